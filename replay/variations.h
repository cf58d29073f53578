#pragma once
// Variation drills: a record's tree drilled line by line. Where the other side
// branches, a chooser picks the reply so that every line comes round; where the
// player's side branches, every listed move is right and the game follows it. Each
// line's comments are shown after their moves, and the lines played are remembered.
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

#include "core/drill.h"
#include "core/gametree.h"
#include "replay/drill.h"

namespace razo {

// What has been seen of each record's lines, in memory for the run: a line counts as
// seen once a session plays it to its end. "Longest ago" counts in sessions.
class LineMemory {
public:
    struct Seen {
        int through = 0;      // sessions that played the line to its end
        qint64 last = -1;     // the session that did so last, -1 never
        bool missed = false;  // a move was missed that time
    };
    // A line is named by its record and its last node in the record's tree.
    Seen seen(const QString& record, int leaf) const;
    void markThrough(const QString& record, int leaf, bool missed);

private:
    QHash<QString, QHash<int, Seen>> lines_;
    qint64 sessions_ = 0;
};

// Picks which child of node the line goes on with (an index into its children), for
// the record named record.
using LineChooser = std::function<int(const GameTree& tree, const QString& record, int node)>;

// The child whose lines hold the one seen least so far, then the one seen longest
// ago, then the record's order (the main line first): every line of a record with L
// lines is played within L sessions when the player follows the line asked.
LineChooser leastSeenLine(std::shared_ptr<const LineMemory> memory);

// The lines of a tree, in the record's order (the main line first): their last nodes.
std::vector<int> leafLines(const GameTree& tree);
// A line's name: "本譜", or the moves where it leaves its parents' lines,
// "5手目▲７七角・9手目▲１六歩".
QString lineName(const GameTree& tree, int leaf);

// Lines remembered beyond the run (the training log), by their keys (TreeLines::key), so
// the same line in another file counts as one: what is known of each key, and a line
// played to its end.
struct LineStore {
    std::function<std::vector<LineSeen>(const QStringList& keys)> seen;
    std::function<void(const QString& key, bool missed)> done;
    // Told every record drilled (by its hash) with all its lines' keys, for 成績; optional.
    std::function<void(const QString& record, const QStringList& keys)> lines;
    bool on() const { return seen && done; }
};

// A variation drill. The replies are chosen by chooser when given, else by core
// chooseReply over what store knows when it is on, else by leastSeenLine(memory); lines
// played through are kept in store when it is on, else in memory.
std::shared_ptr<Drill> makeVariationDrill(std::shared_ptr<LineMemory> memory, LineChooser chooser = {},
                                          LineStore store = {});

}  // namespace razo
