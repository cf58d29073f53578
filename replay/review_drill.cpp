// The review of one drill item: the game rewritten to reach the item's position and end
// with its move, which is the one ply asked.
#include "replay/review_drill.h"

#include "core/gamepos.h"
#include "core/rules/usimove.h"
#include "replay/plies.h"
#include "replay/quiz.h"

namespace razo {

std::optional<ItemQuestion> itemQuestion(const DrillKey& key) {
    const SfenResult s = sfenToPosition(key.sfen);
    if (!s.position || !setupProblem(*s.position).isEmpty()) return std::nullopt;
    const std::optional<Move> m = usiToMove(*s.position, key.move);
    if (!m || !isLegal(*s.position, *m)) return std::nullopt;
    return ItemQuestion{*s.position, *m};
}

int itemNode(const GameTree& tree, const Position& target, const Move& m) {
    if (tree.nodes.empty()) return -1;
    // Depth first with one position made and unmade, so a long main line costs one pass.
    struct Step {
        int node;
        size_t next;
    };
    Position pos = tree.start;
    std::vector<Step> stack{{0, 0}};
    int first = -1;
    while (!stack.empty()) {
        Step& top = stack.back();
        const MoveNode& n = tree.nodes[size_t(top.node)];
        if (top.next == 0 && pos == target) {
            for (const int c : n.children)
                if (tree.nodes[size_t(c)].move == m) return top.node;
            if (first < 0) first = top.node;
        }
        if (top.next >= n.children.size()) {
            if (top.node != 0) pos.undoMove(n.move);
            stack.pop_back();
            continue;
        }
        const int child = n.children[top.next++];
        pos.doMove(tree.nodes[size_t(child)].move);
        stack.push_back({child, 0});
    }
    return first;
}

namespace {

class ItemDrill final : public Drill {
public:
    explicit ItemDrill(DrillKey key) : key_(std::move(key)) {}

    bool prepare(Game& st, Trainer& tr) override {
        const std::optional<ItemQuestion> q = itemQuestion(key_);
        if (!q) {
            // Never the whole record in its place: nothing to ask, and the start says so.
            st.lasttesu = 0;
            tr.input.only.clear();
            return true;
        }
        const std::shared_ptr<const GameTree> record = tr.tree;  // kept while tr.tree may change
        const GameTree& tree = *record;
        const int at = itemNode(tree, q->position, q->move);
        std::vector<int> path = at >= 0 ? tree.pathTo(at) : std::vector<int>{};
        Position before = tree.start;
        if (at < 0 || path.size() + 1 >= size_t(kMoveCells)) {
            // No line of the record reaches it (a tsume defence razo chose, a record
            // changed since): the position as it stands.
            setGamePosition(st, q->position);
            before = q->position;
            path.clear();
        }
        std::vector<Move> moves;
        for (const int n : path) moves.push_back(tree.nodes[size_t(n)].move);
        moves.push_back(q->move);
        const int ply = int(moves.size());
        setLine(st, tr, before, std::move(moves), 1);
        // The record's result and cut were about its own end, not this one.
        st.extras.result.clear();
        st.extras.resultLine.clear();
        tr.stopNote.clear();
        tr.userFirst = ply % 2 == 1;
        tr.input.only = {ply};
        // Asked on its own: the game and its tree are the one move from its position.
        if (path.empty()) {
            tr.asLoaded = st;
            tr.tree = std::make_shared<const GameTree>(lineTree(before, {q->move}));
        }
        return true;
    }

    OtherVerdict judge(const Game&, const Trainer&, const OtherMove&) override { return {}; }
    QString noteAfter(int) const override { return QString(); }
    QString finish(const Game&, const Trainer&) override { return QString(); }
    std::optional<TsumeOutcome> tsume(const Game&, const Trainer&) const override { return std::nullopt; }
    std::optional<LineCoverage> coverage() const override { return std::nullopt; }

private:
    DrillKey key_;
};

}  // namespace

std::shared_ptr<Drill> makeItemDrill(const DrillKey& key) { return std::make_shared<ItemDrill>(key); }

}  // namespace razo
