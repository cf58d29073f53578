// The variation drill: the line to play chosen through the record's tree, the
// player's listed alternatives followed, comments after their moves, lines remembered.
#include "replay/variations.h"

#include <QDateTime>
#include <algorithm>
#include <climits>
#include <optional>
#include <tuple>
#include <utility>

#include "core/gamepos.h"
#include "replay/plies.h"
#include "replay/quiz.h"
#include "replay/steps.h"

namespace razo {

LineMemory::Seen LineMemory::seen(const QString& record, int leaf) const {
    return lines_.value(record).value(leaf);
}

void LineMemory::markThrough(const QString& record, int leaf, bool missed) {
    Seen& s = lines_[record][leaf];
    ++s.through;
    s.last = sessions_++;
    s.missed = missed;
}

std::vector<int> leafLines(const GameTree& tree) {
    std::vector<int> out;
    std::vector<int> todo{0};
    while (!todo.empty()) {
        const int n = todo.back();
        todo.pop_back();
        if (n < 0 || n >= int(tree.nodes.size())) continue;
        const std::vector<int>& kids = tree.nodes[size_t(n)].children;
        if (kids.empty() && n != 0) out.push_back(n);
        for (auto k = kids.rbegin(); k != kids.rend(); ++k) todo.push_back(*k);
    }
    return out;
}

QString lineName(const GameTree& tree, int leaf) {
    QStringList turns;
    for (const int n : tree.pathTo(leaf)) {
        const MoveNode& node = tree.nodes[size_t(n)];
        const std::vector<int>& siblings = tree.nodes[size_t(node.parent)].children;
        if (!siblings.empty() && siblings.front() != n)
            turns << QString::number(node.ply) + QStringLiteral("手目") + node.text;
    }
    return turns.isEmpty() ? QStringLiteral("本譜") : turns.join(u'・');
}

LineChooser leastSeenLine(std::shared_ptr<const LineMemory> memory) {
    return [memory](const GameTree& tree, const QString& record, int node) {
        const std::vector<int>& kids = tree.nodes[size_t(node)].children;
        int best = 0;
        std::tuple<int, qint64> bestKey{INT_MAX, 0};
        for (int i = 0; i < int(kids.size()); ++i) {
            // The least seen line under this child, then the one seen longest ago.
            std::tuple<int, qint64> key{INT_MAX, 0};
            std::vector<int> todo{kids[size_t(i)]};
            while (!todo.empty()) {
                const int n = todo.back();
                todo.pop_back();
                const std::vector<int>& below = tree.nodes[size_t(n)].children;
                if (below.empty()) {
                    const LineMemory::Seen s = memory ? memory->seen(record, n) : LineMemory::Seen{};
                    key = std::min(key, std::tuple<int, qint64>{s.through, s.last});
                }
                todo.insert(todo.end(), below.begin(), below.end());
            }
            if (key < bestKey) {
                bestKey = key;
                best = i;
            }
        }
        return best;
    };
}

namespace {

class VariationDrill final : public Drill {
public:
    VariationDrill(std::shared_ptr<LineMemory> memory, LineChooser chooser, LineStore store)
        : memory_(std::move(memory)),
          chosen_(bool(chooser)),
          chooser_(chooser ? std::move(chooser) : leastSeenLine(memory_)),
          store_(std::move(store)) {}

    bool prepare(Game& st, Trainer& tr) override {
        tree_ = tr.tree;
        record_ = tr.record.hash.isEmpty() ? st.lastfile : tr.record.hash;
        finished_ = false;
        treeLines_.reset();
        lines_ = leafLines(*tree_);
        if (lines_.size() < 2) return false;  // one line: the plain quiz asks it
        if (store_.on()) {
            // Asked once a game: nothing the store knows changes before the line's end.
            treeLines_.emplace(*tree_);
            QStringList keys;
            for (int l = 0; l < treeLines_->count(); ++l) keys << treeLines_->key(l);
            seen_ = store_.seen(keys);
            if (store_.lines && !tr.record.hash.isEmpty()) store_.lines(tr.record.hash, keys);
            seen_.resize(size_t(treeLines_->count()));
        }
        line_ = {0};
        extend();
        const int n = int(line_.size()) - 1;
        if (n != st.lasttesu || line_.back() != lines_.front()) tr.stopNote.clear();
        setLine(st, tr, tree_->start, movesOf(1), 1);
        return true;
    }

    OtherVerdict judge(const Game&, const Trainer&, const OtherMove& om) override {
        OtherVerdict v;
        if (om.ply < 1 || om.ply >= int(line_.size())) return v;
        const QString played = moveToString(om.move);
        for (const int child : tree_->nodes[size_t(line_[size_t(om.ply - 1)])].children) {
            if (code(child) != played) continue;
            line_.resize(size_t(om.ply));
            line_.push_back(child);
            extend();
            v.kind = OtherVerdict::Follow;
            v.line = movesOf(om.ply);
            return v;
        }
        return v;  // not a move the record lists here
    }

    QString noteAfter(int ply) const override {
        if (ply < 1 || ply >= int(line_.size())) return QString();
        return tree_->nodes[size_t(line_[size_t(ply)])].comments.join(QStringLiteral("\r\n"));
    }

    QString finish(const Game&, const Trainer& tr) override {
        if (!finished_ && tree_->nodes[size_t(line_.back())].children.empty()) {
            finished_ = true;
            bool missed = false;
            for (const MoveRecord& r : tr.records) missed = missed || !r.firstTry;
            if (const int l = lineOf(line_.back()); store_.on() && l >= 0) {
                store_.done(treeLines_->key(l), missed);
                // Counted here too, so the end of this game shows it whatever the store did.
                LineSeen& s = seen_[size_t(l)];
                ++s.times;
                s.last = QDateTime::currentDateTimeUtc();
                s.missed = missed;
            } else {
                memory_->markThrough(record_, line_.back(), missed);
            }
        }
        const std::optional<LineCoverage> c = coverage();
        return QStringLiteral("この棋譜の手順") + QString::number(c->lines.size()) +
               QStringLiteral("本のうち") + QString::number(c->covered) + QStringLiteral("本を通りました。");
    }

    std::optional<TsumeOutcome> tsume(const Game&, const Trainer&) const override { return std::nullopt; }

    std::optional<LineCoverage> coverage() const override {
        LineCoverage c;
        for (const int leaf : lines_) {
            LineMemory::Seen s = memory_->seen(record_, leaf);
            if (const int l = lineOf(leaf); store_.on() && l >= 0)
                s = LineMemory::Seen{seen_[size_t(l)].times, -1, seen_[size_t(l)].missed};
            c.lines << LineCoverage::Line{lineName(*tree_, leaf), s.through, s.missed, leaf == line_.back()};
            if (s.through > 0) ++c.covered;
        }
        return c;
    }

private:
    QString code(int node) const { return moveToString(tree_->nodes[size_t(node)].move); }

    // The moves of the line played, from ply `from` on.
    std::vector<Move> movesOf(int from) const {
        std::vector<Move> out;
        for (size_t k = size_t(std::max(from, 1)); k < line_.size(); ++k)
            out.push_back(tree_->nodes[size_t(line_[k])].move);
        return out;
    }

    // The line goes on from its last node to a leaf, the chooser picking at each branch.
    void extend() {
        for (int n = line_.back(); !tree_->nodes[size_t(n)].children.empty();) {
            const std::vector<int>& kids = tree_->nodes[size_t(n)].children;
            const int pick = kids.size() > 1 ? choose(n) : 0;
            n = kids[size_t(pick >= 0 && pick < int(kids.size()) ? pick : 0)];
            line_.push_back(n);
        }
    }

    int choose(int node) const {
        if (chosen_ || !store_.on()) return chooser_(*tree_, record_, node);
        const std::vector<int>& kids = tree_->nodes[size_t(node)].children;
        const int child = chooseReply(*tree_, *treeLines_, node, seen_);
        for (int i = 0; i < int(kids.size()); ++i)
            if (kids[size_t(i)] == child) return i;
        return 0;
    }

    // The store's line number of a leaf, -1 without the store.
    int lineOf(int leaf) const {
        if (!treeLines_) return -1;
        for (int l = 0; l < treeLines_->count(); ++l)
            if (treeLines_->leaf(l) == leaf) return l;
        return -1;
    }

    std::shared_ptr<LineMemory> memory_;
    bool chosen_;  // the chooser was given: it picks even with a store
    LineChooser chooser_;
    LineStore store_;
    std::optional<TreeLines> treeLines_;  // with the store: the tree's lines and their keys
    std::vector<LineSeen> seen_;          // what the store knew of them at the start
    std::shared_ptr<const GameTree> tree_;  // the trainer's tree of the record
    QString record_;
    std::vector<int> lines_;  // the tree's lines by their last nodes, main line first
    std::vector<int> line_;   // the line played: line_[ply] is the node of that ply, [0] the root
    bool finished_ = false;   // this session's line is counted
};

}  // namespace

std::shared_ptr<Drill> makeVariationDrill(std::shared_ptr<LineMemory> memory, LineChooser chooser,
                                          LineStore store) {
    if (!memory) memory = std::make_shared<LineMemory>();
    return std::make_shared<VariationDrill>(std::move(memory), std::move(chooser), std::move(store));
}

}  // namespace razo
