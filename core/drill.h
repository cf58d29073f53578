#pragma once
// Drilling every line of a record's tree: the lines (one per leaf), which of them the
// player has been through, the reply chosen where the other side branches, and the key
// a drilled move is remembered by. Pure: what was seen when is passed in.
#include <QDateTime>
#include <QList>
#include <QString>
#include <utility>
#include <vector>

#include "core/gametree.h"

namespace razo {

// How often a line has been played through to its end, and when last (null: never).
struct LineSeen {
    int times = 0;
    QDateTime last;
    bool missed = false;  // the last time through, a move of it was missed
};

// The lines of a tree, in the record's order (the main line first, then each variation
// depth first), each known by its leaf. The lines through a node are a run of
// consecutive line numbers, so a question about a subtree is a question about a range.
class TreeLines {
public:
    explicit TreeLines(const GameTree& tree);

    int count() const { return int(leaves_.size()); }
    int leaf(int line) const { return leaves_[size_t(line)]; }
    // The line's key: the start position and its moves in USI
    // ("sfen lnsgkgsnl/… b - moves 7g7f 3c3d"), the same in any file holding the line.
    const QString& key(int line) const { return keys_[size_t(line)]; }
    // The lines through node n: [first, end).
    std::pair<int, int> linesThrough(int n) const { return ranges_[size_t(n)]; }
    // The line a node lies on when the record's first choices are followed below it.
    int firstLineThrough(int n) const { return ranges_[size_t(n)].first; }

private:
    std::vector<int> leaves_;
    std::vector<QString> keys_;
    std::vector<std::pair<int, int>> ranges_;  // per node
};

// The pure rule for a reply: of the candidates (each the least-seen line below one
// child), the one seen fewest times, then the one seen longest ago (never seen before
// any), then the first in the record's order. -1 for an empty list.
int chooseBranch(const std::vector<LineSeen>& candidates);

// The child of node n the other side plays: by chooseBranch over, for each child, the
// line below it seen fewest times (then longest ago). seen is indexed by line number;
// lines it does not reach count as never seen. -1 when n has no child.
int chooseReply(const GameTree& tree, const TreeLines& lines, int n, const std::vector<LineSeen>& seen);

// Which lines were gone through and which not, by line number.
struct Coverage {
    int lines = 0;
    std::vector<int> covered;  // played to the end at least once
    std::vector<int> missed;   // of those, the last time through had a miss
    std::vector<int> unseen;   // never played to the end
};
Coverage coverage(const TreeLines& lines, const std::vector<LineSeen>& seen);

// What a drilled move is remembered by: the position it is asked in (SFEN without
// the move number, so a transposition or another file reaching it is the same item)
// and the move in USI.
struct DrillKey {
    QString sfen;
    QString move;
    bool operator==(const DrillKey&) const = default;
};
DrillKey drillKey(const Position& before, const Move& m);
// The SFEN of pos without its move number.
QString sfenWithoutMoveNumber(const Position& pos);

}  // namespace razo
