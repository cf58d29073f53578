// The typed tree a loaded record is read into: main line, variations in the right
// place, comments, think times and 同, from every reader.
#include <QDirIterator>
#include <QTest>
#include <algorithm>

#include "core/gametree.h"
#include "core/formats/loadany.h"
#include "core/validate.h"

using namespace razo;

class TestCoreGametree : public QObject {
    Q_OBJECT
private slots:
    void branches();
    void commentsAndTimes_data();
    void commentsAndTimes();
    void zeroTimesAreUnsaid();
    void result_data();
    void result();
    void stopsAtImpossibleMove();
    void unreadableStartAndLineTree();
    void realRecords();
    void variationsPlayFromTheirBranch_data();
    void variationsPlayFromTheirBranch();
};

namespace {

GameTree treeOf(const QString& text, const QString& name) {
    Game st;
    const LoadResult r = loadAnyBytes(st, text.toUtf8(), name, {});
    if (r.failed()) qWarning() << r.message;
    return buildGameTree(st);
}

GameTree treeOfFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    Game st;
    if (loadAnyBytes(st, f.readAll(), QFileInfo(path).fileName(), {}).failed()) return {};
    return buildGameTree(st);
}

// The texts of the line from the root down, following child `pick` at each branch
// where given (first child otherwise).
QStringList texts(const GameTree& t, int node) {
    QStringList out;
    for (const int n : t.pathTo(node)) out << t.nodes[size_t(n)].text;
    return out;
}

// Node reached from the root by the given child numbers.
int follow(const GameTree& t, const QList<int>& picks) {
    int n = 0;
    for (const int k : picks) {
        const auto& c = t.nodes[size_t(n)].children;
        if (k >= int(c.size())) return -1;
        n = c[size_t(k)];
    }
    return n;
}

}  // namespace

// A variation of a variation hangs off the line it follows, not the main line; 同 is
// read against the line's own previous move.
void TestCoreGametree::branches() {
    const GameTree t = treeOfFile(QStringLiteral(RAZO_TESTDATA "/kif/kifu-for-js/kif__doh_branch.kifu"));
    QCOMPARE(int(t.mainLine().size()), 3);
    QCOMPARE(texts(t, t.mainLine().back()), (QStringList{"▲７六歩", "△３四歩", "▲２六歩"}));
    const int n2 = follow(t, {0, 0});
    QCOMPARE(int(t.nodes[size_t(n2)].children.size()), 2);
    const int takes = follow(t, {0, 0, 1, 0});
    QCOMPARE(texts(t, takes), (QStringList{"▲７六歩", "△３四歩", "▲２二角成", "△同　銀"}));
    QVERIFY(t.nodes[size_t(takes)].same);
    const int rook = follow(t, {0, 0, 1, 1});
    QVERIFY(rook > 0);
    QCOMPARE(t.nodes[size_t(rook)].text, QStringLiteral("△同　飛"));
    QCOMPARE(t.nodes[size_t(rook)].code, QStringLiteral("-8222HI"));
    QCOMPARE(t.nodes[size_t(rook)].ply, 4);
    QVERIFY(t.unreadVariations.isEmpty());

    const QString ki2 = QStringLiteral(
        "手合割：平手\n▲７六歩 △３四歩 ▲２二角成 △同銀\nまで4手\n\n変化：3手\n▲６六歩 △８四歩\n\n変化：2手\n"
        "△８四歩\n");
    const GameTree k = treeOf(ki2, QStringLiteral("a.ki2"));
    QCOMPARE(texts(k, follow(k, {0, 0, 1, 0})), (QStringList{"▲７六歩", "△３四歩", "▲６六歩", "△８四歩"}));
    QCOMPARE(texts(k, follow(k, {0, 1})), (QStringList{"▲７六歩", "△８四歩"}));
    QCOMPARE(k.nodes[size_t(k.mainLine()[3])].code, QStringLiteral("-3122GI"));

    // Variations listed flat after a shorter one still branch off the main line, and a
    // variation that repeats the main line's move adds no second branch.
    const QString flat = QStringLiteral(
        "手合割：平手\n   1 ３六歩(37)\n   2 ４二玉(51)\n   3 ３五歩(36)\n   4 ３二玉(42)\n\n"
        "変化：1手\n   1 ７六歩(77)\n\n変化：3手\n   3 ３五歩(36)\n*同じ手\n\n変化：4手\n   4 ８四歩(83)\n");
    const GameTree f = treeOf(flat, QStringLiteral("f.kif"));
    QVERIFY(f.unreadVariations.isEmpty());
    QCOMPARE(int(f.nodes[0].children.size()), 2);
    const int third = f.mainLine()[2];
    QCOMPARE(int(f.nodes[size_t(f.mainLine()[1])].children.size()), 1);
    QCOMPARE(f.nodes[size_t(third)].comments, QStringList{"同じ手"});
    QCOMPARE(int(f.nodes[size_t(third)].children.size()), 2);
    QCOMPARE(f.nodes[size_t(f.nodes[size_t(third)].children[1])].text, QStringLiteral("△８四歩"));
}

void TestCoreGametree::commentsAndTimes_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("KIF") << QStringLiteral("a.kif") << QStringLiteral(
        "手合割：平手\n*開始前\n手数----指手---------消費時間--\n"
        "   1 ７六歩(77)   ( 0:12/00:00:12)\n*角道を開ける\n*二行目\n"
        "   2 ３四歩(33)   ( 1:05/00:01:05)\n"
        "   3 ２六歩(27)\n");
    QTest::newRow("CSA") << QStringLiteral("a.csa") << QStringLiteral(
        "V2.2\nPI\n+\n'*開始前\n+7776FU\nT12\n'*角道を開ける\n'*二行目\n'** 120 -3334FU\n-3334FU\nT65\n+2726FU\n");
    QTest::newRow("CSA times on the move lines") << QStringLiteral("a.csa") << QStringLiteral(
        "V2.2\nPI\n+\n'*開始前\n+7776FU,T12\n'*角道を開ける\n'*二行目\n-3334FU,T65\n+2726FU\n%TORYO\n");
    // clang-format on
}

void TestCoreGametree::commentsAndTimes() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    const GameTree t = treeOf(text, name);
    const std::vector<int> line = t.mainLine();
    QCOMPARE(int(line.size()), 3);
    QCOMPARE(t.nodes[0].comments, QStringList{"開始前"});
    QCOMPARE(t.nodes[size_t(line[0])].comments, (QStringList{"角道を開ける", "二行目"}));
    QCOMPARE(t.nodes[size_t(line[0])].seconds, 12);
    QCOMPARE(t.nodes[size_t(line[1])].seconds, 65);
    QCOMPARE(t.nodes[size_t(line[1])].comments, QStringList());
    QCOMPARE(t.nodes[size_t(line[2])].seconds, -1);
    QCOMPARE(t.nodes[size_t(line[2])].code, QStringLiteral("+2726FU"));
}

// A record that writes T0 after every move says nothing of its times; one real zero
// among other times is kept.
void TestCoreGametree::zeroTimesAreUnsaid() {
    const GameTree zeros = treeOf(QStringLiteral("PI\n+\n+7776FU\nT0\n-3334FU\nT0\n"), QStringLiteral("a.csa"));
    for (const int k : zeros.mainLine()) QCOMPARE(zeros.nodes[size_t(k)].seconds, -1);
    const GameTree some = treeOf(QStringLiteral("PI\n+\n+7776FU\nT0\n-3334FU\nT4\n"), QStringLiteral("a.csa"));
    QCOMPARE(some.nodes[size_t(some.mainLine()[0])].seconds, 0);
    QCOMPARE(some.nodes[size_t(some.mainLine()[1])].seconds, 4);
}

// The result at the end of the record, a CSA end line in the words of a KIF one. The
// documented game's own result stays as the documented reader leaves it (none for CSA),
// so the trainer's end text is unchanged.
void TestCoreGametree::result_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    const QString csa = QStringLiteral("PI\n+\n+7776FU\n-3334FU\n");
    QTest::newRow("CSA resigns") << "a.csa" << csa + "%TORYO\n" << QStringLiteral("投了");
    QTest::newRow("CSA with a time") << "a.csa" << csa + "%TORYO,T3\n" << QStringLiteral("投了");
    QTest::newRow("CSA repetition") << "a.csa" << csa + "%SENNICHITE\n" << QStringLiteral("千日手");
    QTest::newRow("CSA illegal action") << "a.csa" << csa + "%-ILLEGAL_ACTION\n" << QStringLiteral("後手の反則負け");
    QTest::newRow("CSA time up") << "a.csa" << csa + "%TIME_UP\n" << QStringLiteral("切れ負け");
    QTest::newRow("CSA first end line") << "a.csa" << csa + "%CHUDAN\n%TORYO\n" << QStringLiteral("中断");
    QTest::newRow("CSA unknown end") << "a.csa" << csa + "%WHATEVER\n" << QString();
    QTest::newRow("CSA none") << "a.csa" << csa << QString();
    QTest::newRow("KIF") << "a.kif"
                         << QStringLiteral("手合割：平手\n   1 ７六歩(77)\n   2 投了\nまで1手で先手の勝ち\n")
                         << QStringLiteral("投了");
}

void TestCoreGametree::result() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, result);
    Game st;
    QVERIFY(!loadAnyBytes(st, text.toUtf8(), name, {}).failed());
    QCOMPARE(buildGameTree(st).result, result);
    if (name.endsWith(u".csa")) QCOMPARE(st.extras.result, QString());
}

// A main line that holds a move the pieces cannot make ends before it, with the reason.
void TestCoreGametree::stopsAtImpossibleMove() {
    const GameTree t =
        treeOf(QStringLiteral("PI\n+\n+7776FU\n-3334FU\n+8821KA\n-8232HI\n"), QStringLiteral("a.csa"));
    QCOMPARE(int(t.mainLine().size()), 2);
    QCOMPARE(t.stoppedAt, 3);
    QVERIFY(!t.stopReason.isEmpty());
}

// A start position that cannot be read is said as such (nothing else is read); a tree
// of one line made from typed moves reads as the same line read from a record.
void TestCoreGametree::unreadableStartAndLineTree() {
    Game bad;
    bad.ban[5][5] = QStringLiteral("+ZZ");
    bad.moves[1] = QStringLiteral("+5554FU");
    const GameTree none = buildGameTree(bad);
    QVERIFY(none.positionError.contains(QStringLiteral("盤面の駒")));
    QCOMPARE(none.stoppedAt, 1);
    QVERIFY(none.mainLine().empty());

    const GameTree read =
        treeOf(QStringLiteral("PI\n+\n+7776FU\n-3334FU\n+8822UM\n-3122GI\n+0045KA\n"), QStringLiteral("a.csa"));
    std::vector<Move> moves;
    for (const int n : read.mainLine()) moves.push_back(read.nodes[size_t(n)].move);
    const GameTree made = lineTree(read.start, moves);
    QVERIFY(made.positionError.isEmpty());
    QCOMPARE(texts(made, made.mainLine().back()), texts(read, read.mainLine().back()));
    QCOMPARE(texts(made, made.mainLine().back()).at(3), QStringLiteral("△同　銀"));
    QVERIFY(made.positionAt(made.mainLine().back()) == read.positionAt(read.mainLine().back()));
    QCOMPARE(made.nodes[size_t(made.mainLine().back())].ply, 5);
}

// Every record kept in the repository: the main line is exactly the moves the record
// validator can replay, and every position along it is the one the moves make.
void TestCoreGametree::variationsPlayFromTheirBranch_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("nodes");
    // Nested branches with captures taken back on the way up (同　飛 after the trade),
    // a branch off an earlier ply of the main line after a deeper one, and drops.
    QTest::newRow("KI2, branches up the line just read")
        << "n.ki2"
        << "手合割：平手\n▲７六歩 △３四歩 ▲２二角成 △同　銀 ▲４五角 △５二金右\n\n変化：6手\n△７二金 ▲３四角\n\n"
           "変化：4手\n△同　飛 ▲６五角 △５四角\n\n変化：5手\n▲７七角 △８八角\n\n変化：2手\n△８四歩 ▲６八銀\n"
        << 15;
    QTest::newRow("KIF, flat variations off the main line")
        << "f.kif"
        << "手合割：平手\n   1 ３六歩(37)\n   2 ４二玉(51)\n   3 ３五歩(36)\n   4 ３二玉(42)\n\n"
           "変化：1手\n   1 ７六歩(77)\n   2 ３四歩(33)\n\n変化：4手\n   4 ８四歩(83)\n\n変化：3手\n   3 ２六歩(27)\n"
        << 8;
}

// Every node's move is the very move the rules engine makes in its parent's position
// (capture and all), however the reading reached that position between variations.
void TestCoreGametree::variationsPlayFromTheirBranch() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, nodes);
    const GameTree t = treeOf(text, name);
    QVERIFY2(t.unreadVariations.isEmpty(), qPrintable(t.unreadVariations.join(u' ')));
    QCOMPARE(int(t.nodes.size()) - 1, nodes);
    for (int n = 1; n < int(t.nodes.size()); ++n) {
        const MoveNode& node = t.nodes[size_t(n)];
        const Position before = t.positionAt(node.parent);
        MoveList legal;
        generateLegal(before, legal);
        QVERIFY2(std::find(legal.begin(), legal.end(), node.move) != legal.end(), qPrintable(node.text));
    }
}

void TestCoreGametree::realRecords() {
    QDirIterator it(QStringLiteral(RAZO_TESTDATA), {"*.kif", "*.kifu", "*.ki2", "*.ki2u", "*.csa"},
                    QDir::Files, QDirIterator::Subdirectories);
    int trees = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        Game st;
        if (loadAnyBytes(st, f.readAll(), QFileInfo(path).fileName(), {}).failed()) continue;
        st.lasttesu = st.tesu - 1;
        const RecordCheck check = validateRecord(st);
        const GameTree t = buildGameTree(st);
        const std::vector<int> line = t.mainLine();
        QVERIFY2(int(line.size()) == (check.impossible ? check.impossible->ply - 1 : st.lasttesu),
                 qPrintable(path));
        for (size_t i = 0; i < line.size(); ++i) QCOMPARE(t.nodes[line[i]].code, st.moves[i + 1]);
        // Children of one node are moves of the same side from the same position.
        for (const MoveNode& n : t.nodes)
            for (const int c : n.children) QCOMPARE(t.nodes[size_t(c)].ply, n.ply + 1);
        ++trees;
    }
    QVERIFY(trees > 20);
}

QTEST_GUILESS_MAIN(TestCoreGametree)
#include "test_core_gametree.moc"
