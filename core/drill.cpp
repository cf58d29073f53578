#include "core/drill.h"

#include "core/rules/usimove.h"

namespace razo {

TreeLines::TreeLines(const GameTree& tree) : ranges_(tree.nodes.size(), {0, 0}) {
    if (tree.nodes.empty()) return;
    const QString start = QStringLiteral("sfen ") + sfenWithoutMoveNumber(tree.start) + QStringLiteral(" moves");
    // Depth first without recursion (a main line can be thousands of moves deep); each
    // node's moves text is its parent's plus one move, kept only along the current path.
    struct Step {
        int node;
        size_t next;  // the next child to visit
        qsizetype textLength;
    };
    QString text = start;
    std::vector<Step> stack{{0, 0, text.size()}};
    ranges_[0].first = 0;
    while (!stack.empty()) {
        Step& top = stack.back();
        const MoveNode& n = tree.nodes[size_t(top.node)];
        if (n.children.empty()) {
            ranges_[size_t(top.node)] = {int(leaves_.size()), int(leaves_.size()) + 1};
            leaves_.push_back(top.node);
            // A copy of its own, so the path text is never shared and grows in place.
            keys_.emplace_back(text.constData(), text.size());
        }
        if (top.next >= n.children.size()) {
            ranges_[size_t(top.node)].second = int(leaves_.size());
            stack.pop_back();
            continue;
        }
        const int child = n.children[top.next++];
        text.truncate(top.textLength);  // a sibling's moves may follow this node's
        ranges_[size_t(child)].first = int(leaves_.size());
        text += u' ';
        appendUsi(text, tree.nodes[size_t(child)].move);
        stack.push_back({child, 0, text.size()});
    }
}

int chooseBranch(const std::vector<LineSeen>& candidates) {
    int best = -1;
    for (int i = 0; i < int(candidates.size()); ++i) {
        if (best < 0) {
            best = i;
            continue;
        }
        const LineSeen& c = candidates[size_t(i)];
        const LineSeen& b = candidates[size_t(best)];
        if (c.times != b.times) {
            if (c.times < b.times) best = i;
            continue;
        }
        // A line never seen is older than any; equal times keep the record's order.
        const bool older = !c.last.isValid() ? b.last.isValid() : b.last.isValid() && c.last < b.last;
        if (older) best = i;
    }
    return best;
}

namespace {

// The least-seen line of a range, then the one seen longest ago.
LineSeen leastSeen(std::pair<int, int> range, const std::vector<LineSeen>& seen) {
    std::vector<LineSeen> lines;
    lines.reserve(size_t(range.second - range.first));
    for (int l = range.first; l < range.second; ++l)
        lines.push_back(l < int(seen.size()) ? seen[size_t(l)] : LineSeen{});
    const int i = chooseBranch(lines);
    return i < 0 ? LineSeen{} : lines[size_t(i)];
}

}  // namespace

int chooseReply(const GameTree& tree, const TreeLines& lines, int n, const std::vector<LineSeen>& seen) {
    if (n < 0 || size_t(n) >= tree.nodes.size()) return -1;
    const std::vector<int>& children = tree.nodes[size_t(n)].children;
    std::vector<LineSeen> candidates;
    candidates.reserve(children.size());
    for (const int c : children) candidates.push_back(leastSeen(lines.linesThrough(c), seen));
    const int i = chooseBranch(candidates);
    return i < 0 ? -1 : children[size_t(i)];
}

Coverage coverage(const TreeLines& lines, const std::vector<LineSeen>& seen) {
    Coverage out;
    out.lines = lines.count();
    for (int l = 0; l < lines.count(); ++l) {
        const LineSeen s = l < int(seen.size()) ? seen[size_t(l)] : LineSeen{};
        if (s.times <= 0) {
            out.unseen.push_back(l);
            continue;
        }
        out.covered.push_back(l);
        if (s.missed) out.missed.push_back(l);
    }
    return out;
}

QString sfenWithoutMoveNumber(const Position& pos) {
    QString sfen = positionToSfen(pos);
    const qsizetype space = sfen.lastIndexOf(u' ');
    if (space > 0) sfen.truncate(space);
    return sfen;
}

DrillKey drillKey(const Position& before, const Move& m) { return {sfenWithoutMoveNumber(before), moveToUsi(m)}; }

}  // namespace razo
