#include "core/gametree.h"

#include "core/gamepos.h"
#include "core/formats/ki2quick.h"
#include "core/formats/kif.h"
#include "core/formats/kifhead.h"
#include "core/notation.h"

namespace razo {

namespace {

struct Builder {
    GameTree& tree;

    // Adds m, legal in pos, as the last child of parent; pos is moved past it.
    int add(int parent, Position& pos, const Move& m, int prevTo) {
        MoveNode n;
        n.move = m;
        n.code = moveToString(m);
        n.same = prevTo != 0 && squareNumber(m.to) == prevTo;
        n.text = sideMarkOf(colorOf(m.piece)) + kifText(pos, m, prevTo, SameStyle::SameOnly);
        n.ply = tree.nodes[size_t(parent)].ply + 1;
        n.parent = parent;
        const int index = int(tree.nodes.size());
        tree.nodes.push_back(std::move(n));
        tree.nodes[size_t(parent)].children.push_back(index);
        pos.doMove(m);
        return index;
    }
};

int prevToOf(const GameTree& tree, int n) { return n > 0 ? squareNumber(tree.nodes[size_t(n)].move.to) : 0; }

// A variation's KI2 move ("▲７六歩", its mark first): the reader's shortcut for a plain
// token, as for the main line, so a joseki tree of variations reads no slower than the
// same number of main-line moves; the full reading decides anything less plain.
std::optional<Move> ki2MoveOn(const Position& pos, const QString& token, int prevTo) {
    QStringView t = token;
    const QChar mark = t.isEmpty() ? QChar() : t.front();
    const bool black = mark == u'▲' || mark == u'☗';
    const bool white = mark == u'△' || mark == u'☖' || mark == u'▽';
    if ((black && pos.sideToMove() == Black) || (white && pos.sideToMove() == White))
        if (const std::optional<Move> m = quickKi2Move(pos, t.sliced(1), prevTo)) return m;
    return parseKi2Move(pos, token, prevTo).move;
}

}  // namespace

std::vector<int> GameTree::pathTo(int n) const {
    std::vector<int> path;
    for (; n > 0 && n < int(nodes.size()); n = nodes[size_t(n)].parent) path.push_back(n);
    return {path.rbegin(), path.rend()};
}

std::vector<int> GameTree::mainLine() const {
    std::vector<int> line;
    for (int n = 0; !nodes.empty() && !nodes[size_t(n)].children.empty();) {
        n = nodes[size_t(n)].children.front();
        line.push_back(n);
    }
    return line;
}

Position GameTree::positionAt(int n) const {
    Position pos = start;
    for (const int k : pathTo(n)) pos.doMove(nodes[size_t(k)].move);
    return pos;
}

namespace {

// A CSA end line ("%TORYO", "%+ILLEGAL_ACTION") in the words a KIF record uses for
// it; "" for anything else.
QString csaResult(const QString& line) {
    static const struct {
        const char* code;
        const char16_t* words;
    } kEnds[] = {
        {"%TORYO", u"投了"},          {"%CHUDAN", u"中断"},
        {"%SENNICHITE", u"千日手"},   {"%TIME_UP", u"切れ負け"},
        {"%ILLEGAL_MOVE", u"反則負け"}, {"%+ILLEGAL_ACTION", u"先手の反則負け"},
        {"%-ILLEGAL_ACTION", u"後手の反則負け"}, {"%JISHOGI", u"持将棋"},
        {"%KACHI", u"入玉勝ち"},      {"%HIKIWAKE", u"引き分け"},
        {"%MAX_MOVES", u"最大手数"},  {"%TSUMI", u"詰み"},
        {"%FUZUMI", u"不詰"},         {"%MATTA", u"待った"},
        {"%ERROR", u"エラー"},
    };
    const QString code = line.section(u',', 0, 0).trimmed();
    for (const auto& e : kEnds)
        if (code == QLatin1String(e.code)) return QString::fromUtf16(e.words);
    return QString();
}

}  // namespace

GameTree buildGameTree(const Game& st) {
    GameTree tree;
    // Room for every move the record writes, so a tree of thousands of variation moves
    // is not moved again and again as it grows.
    size_t written = 1;
    while (written < size_t(kMoveCells) && !st.moves[written].isEmpty()) ++written;
    for (const RecordExtras::Variation& v : st.extras.variations) written += size_t(v.moves.size());
    tree.nodes.reserve(written);
    tree.nodes.emplace_back();
    tree.result = st.extras.result.isEmpty() ? csaResult(st.extras.resultLine) : st.extras.result;
    tree.nodes[0].comments = st.extras.comments.value(0);
    const GamePositionResult g = positionFromGame(st);
    if (!g.position) {
        tree.stoppedAt = 1;
        tree.stopReason = g.error;
        tree.positionError = g.error;
        return tree;
    }
    tree.start = *g.position;
    Builder b{tree};

    // The main line: each move is played for the side its sign names, as a record
    // states its mover; the first move the pieces cannot make ends the line.
    Position pos = tree.start;
    int last = 0;
    for (int ply = 1; ply < kMoveCells && !st.moves[size_t(ply)].isEmpty(); ++ply) {
        const QString& code = st.moves[size_t(ply)];
        pos.setSideToMove(code.startsWith(u'-') ? White : Black);
        const MoveParse p = moveFromString(pos, code);
        if (!p.move) {
            tree.stoppedAt = ply;
            tree.stopReason = p.reason;
            break;
        }
        last = b.add(last, pos, *p.move, prevToOf(tree, last));
        MoveNode& n = tree.nodes[size_t(last)];
        n.comments = st.extras.comments.value(ply);
        n.seconds = ply < st.extras.seconds.size() ? st.extras.seconds[ply] : -1;
    }

    // NOTE: some CSA writers put "T0" after every move (samples/ryuosen2008-7.csa); a
    // main line whose times are all zero says nothing of them.
    bool anyTime = false, allZero = true;
    for (const int k : tree.mainLine()) {
        const int s = tree.nodes[size_t(k)].seconds;
        anyTime = anyTime || s >= 0;
        allZero = allZero && s <= 0;
    }
    if (anyTime && allZero && tree.mainLine().size() > 1)
        for (const int k : tree.mainLine()) tree.nodes[size_t(k)].seconds = -1;

    // Variations, in the order a record writes them: each branches off the latest line
    // read that reaches the ply before it.
    // NOTE: some writers list variations flat, each off the main line, even after a
    // shorter variation; a line that does not reach the ply hands over to the line
    // read before it.
    std::vector<int> lines{last};  // the last node of each line read, oldest first
    std::vector<int> path;
    // The node whose position pos holds between variations; none for the main line's end,
    // whose moves may have named their side out of turn.
    int posAt = -1;
    const bool kif = st.extras.format == u"KIF";
    for (const RecordExtras::Variation& v : st.extras.variations) {
        int at = -1;
        for (auto line = lines.rbegin(); line != lines.rend() && at < 0; ++line) {
            int n = *line;
            while (n > 0 && tree.nodes[size_t(n)].ply >= v.ply) n = tree.nodes[size_t(n)].parent;
            if (tree.nodes[size_t(n)].ply == v.ply - 1) at = n;
        }
        if (at < 0) {
            tree.unreadVariations << QStringLiteral("%1手目: ").arg(v.ply) + v.moves.value(0);
            continue;
        }
        // The position at the branch: backed up from the end of the variation before when
        // the branch lies on its way (as records list them: a joseki tree of thousands of
        // variations then costs a few moves each), else played from the start.
        bool backed = false;
        path.clear();
        if (posAt >= 0) {
            int n = posAt;
            for (; n > 0 && tree.nodes[size_t(n)].ply > tree.nodes[size_t(at)].ply; n = tree.nodes[size_t(n)].parent)
                path.push_back(n);
            if (n == at) {
                for (const int k : path) pos.undoMove(tree.nodes[size_t(k)].move);
                backed = true;
            }
        }
        if (!backed) {
            path.clear();
            for (int n = at; n > 0; n = tree.nodes[size_t(n)].parent) path.push_back(n);
            pos = tree.start;
            for (auto k = path.rbegin(); k != path.rend(); ++k) pos.doMove(tree.nodes[size_t(*k)].move);
        }
        int node = at;
        for (qsizetype i = 0; i < v.moves.size(); ++i) {
            const QString& token = v.moves[i];
            const int prevTo = prevToOf(tree, node);
            std::optional<Move> m;
            if (kif) m = kifMoveOn(pos, token, prevTo);
            else m = ki2MoveOn(pos, token, prevTo);
            if (!m) {
                // An ending word ends the line quietly; anything else is said.
                QStringView word = trimBlanks(token);
                if (!word.isEmpty() && (word.front() == u'▲' || word.front() == u'△')) word = word.sliced(1);
                if (endWord(word).isEmpty())
                    tree.unreadVariations
                        << QStringLiteral("%1手目: ").arg(tree.nodes[size_t(node)].ply + 1) + token;
                break;
            }
            // A variation that repeats a move already in the tree follows it instead of
            // doubling the branch.
            int same = -1;
            for (const int c : tree.nodes[size_t(node)].children)
                if (tree.nodes[size_t(c)].move == *m) same = c;
            const QStringList comments =
                (i == 0 ? v.comments.value(0) : QStringList()) + v.comments.value(int(i) + 1);
            if (same >= 0) {
                node = same;
                pos.doMove(*m);
                tree.nodes[size_t(node)].comments += comments;
                continue;
            }
            node = b.add(node, pos, *m, prevTo);
            tree.nodes[size_t(node)].comments = comments;
        }
        posAt = node;
        if (node != at) lines.push_back(node);
    }
    return tree;
}

GameTree lineTree(const Position& start, const std::vector<Move>& moves) {
    GameTree tree;
    tree.start = start;
    tree.nodes.reserve(moves.size() + 1);
    tree.nodes.emplace_back();
    Builder b{tree};
    Position pos = start;
    int last = 0;
    for (const Move& m : moves) {
        pos.setSideToMove(colorOf(m.piece));
        last = b.add(last, pos, m, prevToOf(tree, last));
    }
    return tree;
}

}  // namespace razo
