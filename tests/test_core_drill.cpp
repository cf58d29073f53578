// Drilling a tree's lines: the lines and their keys, the reply chosen where the other
// side branches (a table of cases), every line reached within as many sessions as there
// are lines, coverage, and the key that makes two move orders one item.
#include <QTest>

#include "core/drill.h"
#include "core/rules/usimove.h"

using namespace razo;

namespace {

// A tree from lines of USI moves played from the start, merged where they agree; the
// first line given is the main line.
GameTree treeOf(const QStringList& lines) {
    GameTree t;
    t.start = Position::startPosition();
    t.nodes.emplace_back();
    for (const QString& line : lines) {
        int at = 0;
        Position p = t.start;
        for (const QString& text : line.split(u' ', Qt::SkipEmptyParts)) {
            const std::optional<Move> m = usiToMove(p, text);
            if (!m) qFatal("bad test move %s", qPrintable(text));
            int next = -1;
            for (const int c : t.nodes[size_t(at)].children)
                if (t.nodes[size_t(c)].move == *m) next = c;
            if (next < 0) {
                MoveNode n;
                n.move = *m;
                n.ply = t.nodes[size_t(at)].ply + 1;
                n.parent = at;
                next = int(t.nodes.size());
                t.nodes.push_back(n);
                t.nodes[size_t(at)].children.push_back(next);
            }
            at = next;
            p.doMove(*m);
        }
    }
    return t;
}

// Four lines, branching only on 後手's moves; the second transposes into the first
// after four plies.
const QStringList kLines{
    QStringLiteral("7g7f 3c3d 2g2f 8c8d 2f2e"),
    QStringLiteral("7g7f 8c8d 2g2f 3c3d 2f2e"),
    QStringLiteral("7g7f 3c3d 2g2f 4c4d 2f2e"),
    QStringLiteral("7g7f 5c5d 2g2f"),
};

const QDateTime kT0(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);

}  // namespace

class TestCoreDrill : public QObject {
    Q_OBJECT
private slots:
    void lines();
    void chooseBranch_data();
    void chooseBranch();
    void everyLineWithinAsManySessions();
    void replyFollowsTheCounters();
    void coverageLists();
    void transpositionIsOneKey();
};

// Lines in the record's order, each key the start and its moves; the lines through a
// node are a run.
void TestCoreDrill::lines() {
    const GameTree tree = treeOf(kLines);
    const TreeLines lines(tree);
    QCOMPARE(lines.count(), 4);
    // Merged: 7g7f, then 3c3d (lines 0 and 2), 8c8d (1), 5c5d (3) in first-seen order.
    const QString start = QStringLiteral("sfen ") + sfenWithoutMoveNumber(Position::startPosition());
    QCOMPARE(lines.key(0), start + QStringLiteral(" moves ") + kLines[0]);
    QCOMPARE(lines.key(1), start + QStringLiteral(" moves ") + kLines[2]);
    QCOMPARE(lines.key(2), start + QStringLiteral(" moves ") + kLines[1]);
    QCOMPARE(lines.key(3), start + QStringLiteral(" moves ") + kLines[3]);
    QCOMPARE(lines.linesThrough(0), std::make_pair(0, 4));
    const int first = tree.nodes[0].children[0];  // 7g7f
    QCOMPARE(lines.linesThrough(first), std::make_pair(0, 4));
    QCOMPARE(lines.linesThrough(tree.nodes[size_t(first)].children[0]), std::make_pair(0, 2));  // 3c3d
    QCOMPARE(lines.leaf(3), tree.nodes[size_t(first)].children[2] + 1);  // 5c5d then 2g2f
    // A tree of the start alone is one empty line.
    QCOMPARE(TreeLines(treeOf({})).count(), 1);
}

void TestCoreDrill::chooseBranch_data() {
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<QList<int>>("hoursAgo");  // -1: never
    QTest::addColumn<int>("chosen");
    QTest::newRow("nothing to choose") << QList<int>{} << QList<int>{} << -1;
    QTest::newRow("all unseen: the record's first") << QList<int>{0, 0, 0} << QList<int>{-1, -1, -1} << 0;
    QTest::newRow("fewest times") << QList<int>{2, 1, 3} << QList<int>{1, 5, 9} << 1;
    QTest::newRow("fewest times beats longest ago") << QList<int>{3, 2} << QList<int>{100, 1} << 1;
    QTest::newRow("equal times: longest ago") << QList<int>{2, 2, 2} << QList<int>{3, 7, 5} << 1;
    QTest::newRow("never seen before seen") << QList<int>{1, 1} << QList<int>{4, -1} << 1;
    QTest::newRow("a full tie: the record's order") << QList<int>{1, 1} << QList<int>{4, 4} << 0;
}

void TestCoreDrill::chooseBranch() {
    QFETCH(QList<int>, times);
    QFETCH(QList<int>, hoursAgo);
    QFETCH(int, chosen);
    std::vector<LineSeen> c;
    for (qsizetype i = 0; i < times.size(); ++i)
        c.push_back({times[i], hoursAgo[i] < 0 ? QDateTime() : kT0.addSecs(-3600 * hoursAgo[i]), false});
    QCOMPARE(razo::chooseBranch(c), chosen);
}

// Sessions that follow chooseReply wherever 後手 branches reach a new line each time,
// so a tree of L lines is covered in L sessions; the next session goes back to the
// line seen longest ago.
void TestCoreDrill::everyLineWithinAsManySessions() {
    const GameTree tree = treeOf(kLines);
    const TreeLines lines(tree);
    std::vector<LineSeen> seen(size_t(lines.count()));
    auto session = [&](int s) {
        int n = 0;
        while (!tree.nodes[size_t(n)].children.empty()) {
            const bool gote = tree.nodes[size_t(n)].ply % 2 == 1;  // the next move is 後手's
            n = gote ? chooseReply(tree, lines, n, seen) : tree.nodes[size_t(n)].children.front();
        }
        const int line = lines.linesThrough(n).first;
        seen[size_t(line)].times++;
        seen[size_t(line)].last = kT0.addSecs(3600 * s);
        return line;
    };
    QList<int> order;
    for (int s = 0; s < lines.count(); ++s) order.append(session(s));
    std::sort(order.begin(), order.end());
    QCOMPARE(order, (QList<int>{0, 1, 2, 3}));
    QVERIFY(coverage(lines, seen).unseen.empty());
    // All seen once: the fifth session goes back to the first line played.
    QCOMPARE(session(4), 0);
}

// The counters passed in decide: a branch whose lines were all seen more often loses.
void TestCoreDrill::replyFollowsTheCounters() {
    const GameTree tree = treeOf(kLines);
    const TreeLines lines(tree);
    const int first = tree.nodes[0].children[0];
    const std::vector<int>& replies = tree.nodes[size_t(first)].children;  // 3c3d 8c8d 5c5d
    std::vector<LineSeen> seen(4, LineSeen{2, kT0, false});
    seen[3] = {1, kT0, false};  // 5c5d's line seen less
    QCOMPARE(chooseReply(tree, lines, first, seen), replies[2]);
    seen[3] = {2, kT0, false};
    seen[1] = {2, kT0.addSecs(-60), false};  // 3c3d 4c4d seen longest ago
    QCOMPARE(chooseReply(tree, lines, first, seen), replies[0]);
    QCOMPARE(chooseReply(tree, lines, lines.leaf(0), seen), -1);
    QCOMPARE(chooseReply(tree, lines, 999, seen), -1);
    // Counters for fewer lines than the tree has: the others count as never seen.
    QCOMPARE(chooseReply(tree, lines, first, std::vector<LineSeen>(1, LineSeen{5, kT0, false})), replies[0]);
}

void TestCoreDrill::coverageLists() {
    const TreeLines lines(treeOf(kLines));
    const std::vector<LineSeen> seen{{1, kT0, true}, {0, {}, false}, {3, kT0, false}};
    const Coverage c = coverage(lines, seen);
    QCOMPARE(c.lines, 4);
    QCOMPARE(c.covered, (std::vector<int>{0, 2}));
    QCOMPARE(c.missed, (std::vector<int>{0}));
    QCOMPARE(c.unseen, (std::vector<int>{1, 3}));
}

// 2f2e after 7g7f 3c3d 2g2f 8c8d and after 7g7f 8c8d 2g2f 3c3d is one item; after
// 3c3d 4c4d it is another.
void TestCoreDrill::transpositionIsOneKey() {
    const GameTree tree = treeOf(kLines);
    const TreeLines lines(tree);
    auto keyAt = [&](int line) {
        const int leaf = lines.leaf(line);
        return drillKey(tree.positionAt(tree.nodes[size_t(leaf)].parent), tree.nodes[size_t(leaf)].move);
    };
    QCOMPARE(keyAt(0), keyAt(2));
    QVERIFY(!(keyAt(0) == keyAt(1)));
    QCOMPARE(keyAt(0).move, QStringLiteral("2f2e"));
    QVERIFY(!keyAt(0).sfen.endsWith(u'5'));  // the move number is not part of it
}

QTEST_GUILESS_MAIN(TestCoreDrill)
#include "test_core_drill.moc"
