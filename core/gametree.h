#pragma once
// A record as typed moves in a tree, read once from a loaded game: the start position,
// the main line and every variation, each move with what the record says of it. The
// documented mode keeps playing the game's 7-character move codes; everything that
// needs to know what a move is (texts, the move list, drills, the engine) reads this.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/rules/position.h"
#include "core/state.h"

namespace razo {

struct MoveNode {
    Move move;                  // legal in the parent's position
    QString code;               // the documented move code, "+7776FU"
    QString text;               // standard notation with its side mark, "▲７六歩", "△同　角"
    bool same = false;          // to the previous move's square (同)
    int ply = 0;                // 1 for the first move
    QStringList comments;       // the record's comment lines after this move
    int seconds = -1;           // the time its mover spent, -1 when the record does not say
    int parent = -1;            // node index; -1 only for the root
    std::vector<int> children;  // node indices; the first is the line the record follows
};

struct GameTree {
    Position start;
    std::vector<MoveNode> nodes;  // nodes[0] is the root: no move, the record's opening comments
    QString result;               // 投了 …, empty when the record does not say
    // The start position itself cannot be read (a piece or stand item unknown): the
    // tree then holds the root only, and stoppedAt is 1 with this as its reason.
    QString positionError;
    // Where reading stopped short of the record's main line: the ply of the first move
    // that cannot be played (0: the whole line was read) and why.
    int stoppedAt = 0;
    QString stopReason;
    // Variation moves that could not be read, as "N手目: token"; their lines are cut there.
    QStringList unreadVariations;

    // Node indices of the main line, ply 1 first.
    std::vector<int> mainLine() const;
    // The position after node n (the start position for the root).
    Position positionAt(int n) const;
    // Node indices from the first move down to n.
    std::vector<int> pathTo(int n) const;
};

// Reads a freshly loaded game (st.moves[1..tesu-1], the stands, st.extras) into a
// tree. Variation moves are read against the position they branch from: KIF ones with
// their source squares, KI2 ones as KI2 names them.
GameTree buildGameTree(const Game& st);
// A tree of one line: moves played in order from start, each by the side its piece
// names (a drill's question set up on its own position).
GameTree lineTree(const Position& start, const std::vector<Move>& moves);

}  // namespace razo
