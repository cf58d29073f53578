#pragma once
// Replays a loaded record on the rules engine: the first move that cannot be played
// at all, and notices for moves that can be played but break a rule (real records
// hold games lost by such a foul).
#include <QString>
#include <QVector>
#include <optional>

#include "core/gametree.h"
#include "core/state.h"

namespace razo {

struct RuleNotice {
    int ply = 0;   // 手数 of the move (1-based); 0 for the start position itself
    QString text;  // short Japanese text, e.g. "二歩です。"
};

struct ImpossibleMove {
    int ply = 0;
    QString move;    // the move string as the record has it
    QString reason;  // Japanese reason
    QString message;  // "5手目 ▲７六歩: 指せない手です。（移動元に駒がありません）"
};

struct RecordCheck {
    QString positionError;  // the start position itself is unusable
    std::optional<ImpossibleMove> impossible;
    QVector<RuleNotice> notices;  // in ply order, only before `impossible`
    int playedMoves = 0;          // moves replayed before stopping
    bool ok() const { return positionError.isEmpty() && !impossible; }
};

// Replays st.moves[1..st.lasttesu] from the start position in st (ban, stands,
// teban); right after loading, set lasttesu to tesu - 1 first. A start position with
// a piece that can never move or two kings of a side gets a notice at ply 0. The sign of each move decides
// who plays it: a move whose sign is not the side to move is played for the side it names, with a notice (a
// CSA record states the mover, so the sign is trusted over the alternation).
RecordCheck validateRecord(const Game& st);
// The same from the tree read from st at its load (buildGameTree), so the moves are
// read once for the check and for everything after it; the same verdicts and texts.
RecordCheck validateRecord(const Game& st, const GameTree& tree);

}  // namespace razo
