// The writers walk the tree the readers built: a line, then each branch off it from
// the latest ply back to the earliest, every branch followed by its own branches. That
// is the order the KIF and KI2 readers attach a variation in (to the latest line read
// that reaches its ply), so what is written here reads back to the same tree.
#include "core/formats/write.h"

#include <array>
#include <vector>

#include "core/rules/piecetable.h"
#include "core/rules/textrules.h"

namespace razo {

namespace {

// Header keys the writers make themselves from the tree and the players.
bool madeByWriter(const QString& key) {
    static const QStringList kMade{
        QStringLiteral("先手"),       QStringLiteral("後手"),       QStringLiteral("下手"),
        QStringLiteral("上手"),       QStringLiteral("手合割"),     QStringLiteral("先手の持駒"),
        QStringLiteral("後手の持駒"), QStringLiteral("下手の持駒"), QStringLiteral("上手の持駒")};
    return kMade.contains(key);
}

QString headerValue(const RecordHead& head, const QString& key) {
    for (const auto& [k, v] : head.header)
        if (k == key) return v;
    return QString();
}

// 1..99 in kanji, as hands count pieces: 二, 十, 十八, 二十.
QString kanjiCount(int n) {
    if (n < 10) return kanjiDigit(n);
    QString s;
    if (n / 10 > 1) s += kanjiDigit(n / 10);
    s += u'十';
    if (n % 10) s += kanjiDigit(n % 10);
    return s;
}

// "飛　角　金二　歩三", strongest first, or なし.
QString handText(const Position& pos, Color c) {
    static constexpr PieceType kOrder[] = {Rook, Bishop, Gold, Silver, Knight, Lance, Pawn};
    QStringList items;
    for (const PieceType t : kOrder) {
        const int n = pos.hand(c, t);
        if (n <= 0) continue;
        items << notationName(t) + (n > 1 ? kanjiCount(n) : QString());
    }
    return items.isEmpty() ? QStringLiteral("なし") : items.join(u'\u3000');
}

// One character per piece on a diagram: 杏 圭 全 for the promoted lance, knight, silver.
QString diagramName(PieceType t) {
    switch (t) {
    case ProLance: return QStringLiteral("杏");
    case ProKnight: return QStringLiteral("圭");
    case ProSilver: return QStringLiteral("全");
    case Dragon: return QStringLiteral("龍");
    default: return notationName(t);
    }
}

bool isStandardStart(const Position& pos) { return pos == Position::startPosition(); }

// " 0:12/00:00:12": the move's time and its mover's total so far.
QString kifTime(int seconds, int total) {
    return QStringLiteral("(%1:%2/%3:%4:%5)")
        .arg(seconds / 60, 2, 10, QChar(u' '))
        .arg(seconds % 60, 2, 10, QChar(u'0'))
        .arg(total / 3600, 2, 10, QChar(u'0'))
        .arg(total / 60 % 60, 2, 10, QChar(u'0'))
        .arg(total % 60, 2, 10, QChar(u'0'));
}

// The lines of a KIF or KI2 record before its moves: the header, the players and the
// start position (手合割 for the standard one, else a board diagram).
void writeHead(QStringList& out, const GameTree& tree, const RecordHead& head) {
    for (const auto& [k, v] : head.header)
        if (!madeByWriter(k)) out << k + u'：' + v;
    if (isStandardStart(tree.start)) {
        out << QStringLiteral("手合割：平手");
    } else {
        if (const QString h = headerValue(head, QStringLiteral("手合割")); !h.isEmpty())
            out << QStringLiteral("手合割：") + h;
        const QString diagram = boardDiagram(tree.start);
        out << diagram.split(kCrLf, Qt::SkipEmptyParts);
    }
    out << QStringLiteral("先手：") + head.sente << QStringLiteral("後手：") + head.gote;
}

// A result as a KIF or KI2 record words it: the side of a foul is the side to move
// there, so KIF has no word for it.
QString kifResult(const QString& result) {
    if (result.endsWith(QStringLiteral("の反則負け"))) return QStringLiteral("反則負け");
    return result;
}

void comments(QStringList& out, const MoveNode& n) {
    for (const QString& c : n.comments) out << u'*' + c;
}

// The nodes from `first` (a child) down its first children.
std::vector<int> lineFrom(const GameTree& tree, int first) {
    std::vector<int> nodes;
    for (int n = first;;) {
        nodes.push_back(n);
        const MoveNode& m = tree.nodes[size_t(n)];
        if (m.children.empty()) break;
        n = m.children.front();
    }
    return nodes;
}

// Writes the heading of every branch off the line `nodes`, latest first, each followed
// by what branch(index in nodes, first node of the branch) writes. Only a line's own
// first child branches off it; the first node of a branch is its parent line's.
template <class Branch>
void branchesOff(const GameTree& tree, const std::vector<int>& nodes, QStringList& out, Branch branch) {
    for (size_t i = nodes.size(); i-- > 0;) {
        const MoveNode& m = tree.nodes[size_t(nodes[i])];
        const std::vector<int>& siblings = tree.nodes[size_t(m.parent)].children;
        if (siblings.front() != nodes[i]) continue;
        for (size_t s = 1; s < siblings.size(); ++s) {
            out << QString() << QStringLiteral("変化：%1手").arg(m.ply);
            branch(i, siblings[s]);
        }
    }
}

struct KifWriter {
    const GameTree& tree;
    QStringList out;

    // The moves from node `first` (a child) down its first children, then the branches
    // off that line; totals are each side's time used before `first`.
    void line(int first, std::array<int, 2> totals) {
        const std::vector<int> nodes = lineFrom(tree, first);
        Position pos = tree.positionAt(tree.nodes[size_t(first)].parent);
        std::vector<std::array<int, 2>> totalsBefore;
        for (const int k : nodes) {
            const MoveNode& m = tree.nodes[size_t(k)];
            totalsBefore.push_back(totals);
            const int parent = m.parent;
            const int prevTo = parent > 0 ? squareNumber(tree.nodes[size_t(parent)].move.to) : 0;
            QString l = QStringLiteral("%1 ").arg(m.ply, 4) + kifMoveBody(pos, m.move, prevTo);
            if (m.seconds >= 0) {
                const int side = colorOf(m.move.piece);
                totals[size_t(side)] += m.seconds;
                l = l.leftJustified(20, u' ') + kifTime(m.seconds, totals[size_t(side)]);
            }
            out << l;
            comments(out, m);
            pos.doMove(m.move);
        }
        if (first == firstOfMain && !tree.result.isEmpty())
            out << QStringLiteral("%1 ").arg(tree.nodes[size_t(nodes.back())].ply + 1, 4) + kifResult(tree.result);
        branchesOff(tree, nodes, out, [&](size_t i, int branch) { line(branch, totalsBefore[i]); });
    }
    int firstOfMain = -1;
};

struct Ki2Writer {
    const GameTree& tree;
    QStringList out;

    void line(int first) {
        const std::vector<int> nodes = lineFrom(tree, first);
        // Six moves a line, and a break after a move with a comment, which belongs
        // below the line that ends with that move.
        QString row;
        int inRow = 0;
        for (const int k : nodes) {
            const MoveNode& m = tree.nodes[size_t(k)];
            row += m.text;
            ++inRow;
            if (inRow == 6 || !m.comments.isEmpty()) {
                out << row;
                comments(out, m);
                row.clear();
                inRow = 0;
            } else {
                row += QStringLiteral("    ");
            }
        }
        if (!row.isEmpty()) out << row.trimmed();
        if (first == firstOfMain && !tree.result.isEmpty()) {
            const MoveNode& last = tree.nodes[size_t(nodes.back())];
            const QString winner = colorOf(last.move.piece) == Black ? QStringLiteral("先手") : QStringLiteral("後手");
            out << QStringLiteral("まで%1手で").arg(last.ply) +
                       (tree.result == u"投了" ? winner + QStringLiteral("の勝ち") : kifResult(tree.result));
        }
        branchesOff(tree, nodes, out, [&](size_t, int branch) { line(branch); });
    }
    int firstOfMain = -1;
};

// The KIF word of a result as a CSA end line; empty for a word CSA has none for.
QString csaEnd(const QString& result) {
    static const struct {
        const char16_t* words;
        const char* code;
    } kEnds[] = {
        {u"投了", "%TORYO"},          {u"中断", "%CHUDAN"},         {u"千日手", "%SENNICHITE"},
        {u"切れ負け", "%TIME_UP"},    {u"反則負け", "%ILLEGAL_MOVE"}, {u"先手の反則負け", "%+ILLEGAL_ACTION"},
        {u"後手の反則負け", "%-ILLEGAL_ACTION"}, {u"持将棋", "%JISHOGI"}, {u"入玉勝ち", "%KACHI"},
        {u"引き分け", "%HIKIWAKE"},   {u"最大手数", "%MAX_MOVES"},  {u"詰み", "%TSUMI"},
        {u"不詰", "%FUZUMI"},         {u"待った", "%MATTA"},        {u"エラー", "%ERROR"},
    };
    for (const auto& e : kEnds)
        if (result == QStringView(e.words)) return QString::fromLatin1(e.code);
    return QString();
}

// A comment line as CSA carries it. A line that itself begins with '*' would read as
// an engine's line ("'**"), which readers leave out, so a blank goes before it.
QString csaComment(const QString& c) { return c.startsWith(u'*') ? QStringLiteral("'* ") + c : QStringLiteral("'*") + c; }

}  // namespace

RecordHead headOf(const Game& st, const QString& event) {
    RecordHead h;
    h.sente = st.sente;
    h.gote = st.gote;
    h.header = st.extras.header;
    if (!event.isEmpty() && headerValue(h, QStringLiteral("棋戦")).isEmpty())
        h.header.prepend({QStringLiteral("棋戦"), event});
    return h;
}

QString kifMoveBody(const Position& before, const Move& m, int prevTo) {
    QString s;
    const int to = squareNumber(m.to);
    if (prevTo != 0 && to == prevTo) s = QStringLiteral("同\u3000");
    else s = zenDigit(fileOf(m.to)) + kanjiDigit(rankOf(m.to));
    if (m.isDrop()) return s + notationName(m.drop) + u'打';
    const PieceType t = typeOf(before.at(m.from));
    const Color c = colorOf(before.at(m.from));
    s += notationName(t);
    if (m.promote) s += u'成';
    else if (canPromote(t) && (inZone(c, m.from) || inZone(c, m.to))) s += QStringLiteral("不成");
    return s + QStringLiteral("(%1%2)").arg(fileOf(m.from)).arg(rankOf(m.from));
}

QString boardDiagram(const Position& pos) {
    QStringList out;
    out << QStringLiteral("後手の持駒：") + handText(pos, White);
    out << QStringLiteral("  ９ ８ ７ ６ ５ ４ ３ ２ １");
    out << QStringLiteral("+---------------------------+");
    for (int r = 1; r <= 9; ++r) {
        QString row = QStringLiteral("|");
        for (int f = 9; f >= 1; --f) {
            const Piece p = pos.at(makeSquare(f, r));
            if (p == kEmpty) row += QStringLiteral(" ・");
            else row += (colorOf(p) == White ? u'v' : u' ') + diagramName(typeOf(p));
        }
        out << row + u'|' + kanjiDigit(r);
    }
    out << QStringLiteral("+---------------------------+");
    out << QStringLiteral("先手の持駒：") + handText(pos, Black);
    if (pos.sideToMove() == White) out << QStringLiteral("後手番");
    return out.join(kCrLf) + kCrLf;
}

QString writeKif(const GameTree& tree, const RecordHead& head) {
    KifWriter w{tree, {}};
    w.out << QStringLiteral("#KIF version=2.0 encoding=UTF-8");
    writeHead(w.out, tree, head);
    w.out << QStringLiteral("手数----指手---------消費時間--");
    if (!tree.nodes.empty()) {
        comments(w.out, tree.nodes[0]);
        const std::vector<int>& first = tree.nodes[0].children;
        if (!first.empty()) {
            // The first move's alternatives are the main line's last branches.
            w.firstOfMain = first.front();
            w.line(first.front(), {0, 0});
        } else if (!tree.result.isEmpty()) {
            w.out << QStringLiteral("   1 ") + kifResult(tree.result);
        }
    }
    return w.out.join(kCrLf) + kCrLf;
}

QString writeKi2(const GameTree& tree, const RecordHead& head) {
    Ki2Writer w{tree, {}};
    w.out << QStringLiteral("#KI2 version=2.0 encoding=UTF-8");
    writeHead(w.out, tree, head);
    if (!tree.nodes.empty()) {
        comments(w.out, tree.nodes[0]);
        const std::vector<int>& first = tree.nodes[0].children;
        if (!first.empty()) {
            w.firstOfMain = first.front();
            w.line(first.front());
        }
    }
    return w.out.join(kCrLf) + kCrLf;
}

QString writeCsa(const GameTree& tree, const RecordHead& head) {
    QStringList out;
    out << QStringLiteral("'CSA encoding=UTF-8") << QStringLiteral("V2.2");
    out << QStringLiteral("N+") + head.sente << QStringLiteral("N-") + head.gote;
    if (const QString e = headerValue(head, QStringLiteral("棋戦")); !e.isEmpty()) out << QStringLiteral("$EVENT:") + e;
    for (int r = 1; r <= 9; ++r) {
        QString row = QStringLiteral("P%1").arg(r);
        for (int f = 9; f >= 1; --f) {
            const Piece p = tree.start.at(makeSquare(f, r));
            if (p == kEmpty) row += QStringLiteral(" * ");
            else row += (colorOf(p) == Black ? u'+' : u'-') + csaCodeOf(typeOf(p));
        }
        out << row;
    }
    for (const Color c : {Black, White}) {
        QString hand;
        for (const PieceType t : {Rook, Bishop, Gold, Silver, Knight, Lance, Pawn})
            for (int i = 0; i < tree.start.hand(c, t); ++i) hand += QStringLiteral("00") + csaCodeOf(t);
        if (!hand.isEmpty()) out << (c == Black ? QStringLiteral("P+") : QStringLiteral("P-")) + hand;
    }
    out << (tree.start.sideToMove() == Black ? QStringLiteral("+") : QStringLiteral("-"));
    if (!tree.nodes.empty())
        for (const QString& c : tree.nodes[0].comments) out << csaComment(c);
    for (const int k : tree.mainLine()) {
        const MoveNode& m = tree.nodes[size_t(k)];
        out << m.code;
        if (m.seconds >= 0) out << QStringLiteral("T%1").arg(m.seconds);
        for (const QString& c : m.comments) out << csaComment(c);
    }
    if (const QString end = csaEnd(tree.result); !end.isEmpty()) out << end;
    return out.join(kCrLf) + kCrLf;
}

QString writeRecord(RecordFormat format, const GameTree& tree, const RecordHead& head) {
    switch (format) {
    case RecordFormat::Kif: return writeKif(tree, head);
    case RecordFormat::Ki2: return writeKi2(tree, head);
    case RecordFormat::Csa: break;
    }
    return writeCsa(tree, head);
}

}  // namespace razo
