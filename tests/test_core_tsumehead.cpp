// Tsume problem headers in KIF records: the defender's hand written as the rest of the
// pieces, and telling a problem from a game by its header; then the problems of the
// shared collection, when it is there.
#include <QDir>
#include <QTest>

#include "core/gamepos.h"
#include "core/formats/kif.h"
#include "core/gametree.h"
#include "core/formats/loadany.h"
#include "core/tsume.h"

using namespace razo;

namespace {

// A one-move problem as problem files lay it out: the second player's hand before the
// diagram, the first player's after it. 先手 holds a knight; on the board a king, a
// pawn and a gold, so the rest is 飛2 角2 金3 銀4 桂3 香4 歩17.
QStringList problem(const QString& defenderHand, const QStringList& header = {},
                    const QString& row2 = QStringLiteral("| ・ ・ ・ ・ ・ ・ ・ 歩 ・|二")) {
    QStringList lines = header;
    lines << QStringLiteral("後手の持駒：") + defenderHand << QStringLiteral("  ９ ８ ７ ６ ５ ４ ３ ２ １")
          << QStringLiteral("+---------------------------+")
          << QStringLiteral("| ・ ・ ・ ・ ・ ・ ・ ・v玉|一") << row2
          << QStringLiteral("| ・ ・ ・ ・ ・ ・ ・ 金 ・|三");
    for (const char16_t* rank : {u"四", u"五", u"六", u"七", u"八", u"九"})
        lines << QStringLiteral("| ・ ・ ・ ・ ・ ・ ・ ・ ・|") + QString::fromUtf16(rank);
    lines << QStringLiteral("+---------------------------+") << QStringLiteral("先手の持駒：桂　")
          << QStringLiteral("先手番") << QStringLiteral("手数----指手---------消費時間--")
          << QStringLiteral("   1 １二金(23)") << QStringLiteral("まで1手で詰み");
    return lines;
}

struct Loaded {
    Game st;
    LoadResult result;
    QString sfen;
};

Loaded load(const QStringList& lines) {
    Loaded l;
    l.result = loadKifText(l.st, lines.join(u'\n'), QStringLiteral("t.kif"), {});
    if (l.result.failed()) return l;
    const GamePositionResult p = positionFromGame(l.st, l.st.teban == u"-" ? White : Black);
    if (p.position) l.sfen = positionToSfen(*p.position);
    return l;
}

// A record with no header: rows 一 to 三 as given (the rest empty), 先手 holding a
// rook and a gold, and the moves.
QStringList bare(const QStringList& rows, const QStringList& moves) {
    QStringList lines{QStringLiteral("後手の持駒：なし"), QStringLiteral("  ９ ８ ７ ６ ５ ４ ３ ２ １"),
                      QStringLiteral("+---------------------------+")};
    const char16_t* ranks[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九"};
    for (int r = 0; r < 9; ++r)
        lines << (r < rows.size() ? rows[r] : QStringLiteral("| ・ ・ ・ ・ ・ ・ ・ ・ ・|")) +
                     QString::fromUtf16(ranks[r]);
    lines << QStringLiteral("+---------------------------+") << QStringLiteral("先手の持駒：飛　金　")
          << QStringLiteral("手数----指手---------消費時間--");
    for (int i = 0; i < moves.size(); ++i) lines << QStringLiteral("%1 %2").arg(i + 1, 4).arg(moves[i]);
    return lines;
}

}  // namespace

class TestCoreTsumeHead : public QObject {
    Q_OBJECT
private slots:
    void restOfPieces_data();
    void restOfPieces();
    void recognised_data();
    void recognised();
    void byTheMoves_data();
    void byTheMoves();
    void sharedProblems();
};

void TestCoreTsumeHead::restOfPieces_data() {
    QTest::addColumn<QString>("hand");
    QTest::addColumn<QString>("row2");
    QTest::addColumn<QString>("sfen");
    const QString pawn = QStringLiteral("| ・ ・ ・ ・ ・ ・ ・ 歩 ・|二");
    const QString all = QStringLiteral("8k/7P1/7G1/9/9/9/9/9/9 b N2r2b3g4s3n4l17p 1");
    // What the real files write out in full is the reference.
    QTest::newRow("written out") << QStringLiteral("飛二　角二　金三　銀四　桂三　香四　歩十七　") << pawn
                                 << all;
    for (const char* form : {"残りの駒全部", "残り全部", "残りすべて", "残り全て", "残りの駒全部　"})
        QTest::newRow(form) << QString::fromUtf8(form) << pawn << all;
    // A promoted piece counts as its own kind; more of a kind than the set gives none.
    QTest::newRow("promoted pawn") << QStringLiteral("残りの駒全部")
                                   << QStringLiteral("| ・ ・ ・ ・ ・ ・ ・ と ・|二")
                                   << QStringLiteral("8k/7+P1/7G1/9/9/9/9/9/9 b N2r2b3g4s3n4l17p 1");
    QTest::newRow("more knights than the set")
        << QStringLiteral("残りの駒全部") << QStringLiteral("| ・ ・ ・ 桂 桂 桂 桂 歩 ・|二")
        << QStringLiteral("8k/3NNNNP1/7G1/9/9/9/9/9/9 b N2r2b3g4s4l17p 1");
}

void TestCoreTsumeHead::restOfPieces() {
    QFETCH(QString, hand);
    QFETCH(QString, row2);
    QFETCH(QString, sfen);
    const Loaded l = load(problem(hand, {}, row2));
    QCOMPARE(l.result.status, LoadResult::Ok);
    QCOMPARE(l.sfen, sfen);
}

void TestCoreTsumeHead::recognised_data() {
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<bool>("tsume");
    QTest::newRow("作品名") << QStringList{"作品名：試作一号", "作者：razo"} << true;
    QTest::newRow("手数") << QStringList{"手数：1"} << true;
    QTest::newRow("表題 詰将棋") << QStringList{"表題：詰将棋第一問"} << true;
    QTest::newRow("棋戦 詰将棋") << QStringList{"棋戦：詰将棋"} << true;
    QTest::newRow("手合割 詰将棋") << QStringList{"手合割：詰将棋　"} << true;
    QTest::newRow("a game") << QStringList{"棋戦：練習対局", "表題：第一局", "先手：甲", "後手：乙"} << false;
    QTest::newRow("no header") << QStringList{} << false;
}

void TestCoreTsumeHead::recognised() {
    QFETCH(QStringList, header);
    QFETCH(bool, tsume);
    const Loaded l = load(problem(QStringLiteral("残りの駒全部"), header));
    QCOMPARE(l.result.status, LoadResult::Ok);
    QCOMPARE(l.st.extras.tsume, tsume);
}

// A record with no header is a problem when the first player checks on every move and
// the line ends in mate.
void TestCoreTsumeHead::byTheMoves_data() {
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<bool>("tsume");
    const QStringList corner{QStringLiteral("| ・ ・ ・ ・ ・ ・ ・ ・v玉|"), QStringLiteral("| ・ ・ ・ ・ ・ ・ ・ ・ ・|"),
                             QStringLiteral("| ・ ・ ・ ・ ・ ・ ・ 金 歩|")};
    QTest::newRow("one-move mate") << corner << QStringList{"１二金(23)"} << true;
    QTest::newRow("mate after a quiet move")
        << corner << QStringList{"９九飛打", "２一玉(11)", "２二金打"} << false;
    QTest::newRow("checks but no mate") << corner << QStringList{"２一金打"} << false;
    QTest::newRow("ends on the defender's move") << corner << QStringList{"２一金打", "同　玉(11)"} << false;
    // The dragon's check from afar: every interposition would be taken with mate.
    const QStringList far{QStringLiteral("| ・ ・ ・ ・ ・ ・ ・ ・v玉|"), QStringLiteral("| ・ ・ ・ ・ ・ ・ 金 ・v歩|")};
    QTest::newRow("mate but for useless interpositions") << far << QStringList{"９一飛打"} << true;
}

void TestCoreTsumeHead::byTheMoves() {
    QFETCH(QStringList, rows);
    QFETCH(QStringList, moves);
    QFETCH(bool, tsume);
    const Loaded l = load(bare(rows, moves));
    QCOMPARE(l.result.status, LoadResult::Ok);
    QVERIFY(!l.st.extras.tsume);
    const GameTree tree = buildGameTree(l.st);
    QCOMPARE(int(tree.mainLine().size()), int(moves.size()));
    QCOMPARE(isTsumeRecord(l.st.extras, tree), tsume);
}

// Problem files of other programs in the shared collection: those whose header says
// so are problems, and the full hand line of one gives the rest of the set.
void TestCoreTsumeHead::sharedProblems() {
    const QDir dir(QStringLiteral(RAZO_CORPUS "/../kif"));
    if (!dir.exists()) QSKIP("the shared KIF collection is not here");
    const struct {
        const char* path;
        bool tsume;
    } files[] = {
        {"tsumemi/testbranch.kif", true},             // 手合割：詰将棋
        {"mog-core-scala/kif__mate__001.kif", true},  // 作品名, 手数
        {"iwate-shogikan/kifudata__tume.kif", true},  // 作品名
        {"playshogi/051806.kif", false},              // only its moves say so
    };
    for (const auto& f : files) {
        const QString path = dir.filePath(QString::fromLatin1(f.path));
        if (!QFileInfo::exists(path)) QSKIP(qPrintable(path + QStringLiteral(" is not here")));
        Game st;
        const LoadResult r = loadAnyRecord(st, QFileInfo(path).path(), QFileInfo(path).fileName(), {});
        QVERIFY2(!r.failed(), qPrintable(path + u' ' + r.message));
        QVERIFY2(st.extras.tsume == f.tsume, f.path);
        QVERIFY2(isTsumeRecord(st.extras, buildGameTree(st)), f.path);
    }
}

QTEST_GUILESS_MAIN(TestCoreTsumeHead)
#include "test_core_tsumehead.moc"
