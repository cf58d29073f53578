// The study view's move list and comments, ply by ply over KIF, KI2 and CSA records:
// what is shown after each ply, and that nothing of a later ply is shown before it.
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTest>

#include "core/formats/loadany.h"
#include "study/movelist.h"
#include "study/movepanel.h"

using namespace razo;

namespace {

GameTree treeOf(const QString& text, const QString& name) {
    Game st;
    const LoadResult r = loadAnyBytes(st, text.toUtf8(), name, {});
    if (r.failed()) qWarning() << r.message;
    return buildGameTree(st);
}

const QString kKif = QStringLiteral(
    "手合割：平手\n先手：甲\n後手：乙\n手数----指手---------消費時間--\n*序盤の研究\n"
    "   1 ７六歩(77)   ( 0:12/00:00:12)\n*角道を開ける\n"
    "   2 ３四歩(33)   ( 1:05/00:01:05)+\n"
    "   3 ２二角成(88)   ( 0:03/00:00:15)\n*角交換\n"
    "   4 同　銀(31)   ( 0:02/00:01:07)\n*同銀と取る\n"
    "   5 投了   ( 0:10/00:00:25)\nまで4手で後手の勝ち\n\n"
    "変化：2手\n   2 ８四歩(83)   ( 0:01/00:00:01)\n*変化の注釈\n");

}  // namespace

class StudyMoveListTest : public QObject {
    Q_OBJECT
private slots:
    void plyByPly_data();
    void plyByPly();
    void ownTimes();
    void panelShowsView();
};

void StudyMoveListTest::plyByPly_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");     // every line once the game has ended
    QTest::addColumn<QStringList>("comments");  // index: plies played
    QTest::addColumn<QStringList>("secrets");   // texts of the record no ply ever shows

    QTest::newRow("KIF: comments, times, a variation, a result")
        << "a.kif" << kKif
        << QStringList{"   1 ▲７六歩  (棋譜 0:12)", "   2 △３四歩  (棋譜 1:05) +",
                       "   3 ▲２二角成  (棋譜 0:03)", "   4 △同　銀  (棋譜 0:02)", "   5 投了"}
        << QStringList{"序盤の研究", "角道を開ける", "", "角交換", "同銀と取る"}
        << QStringList{"変化の注釈", "８四歩"};
    QTest::newRow("KI2: comments, a result")
        << "a.ki2"
        << QStringLiteral(
               "手合割：平手\n*開始前のコメント\n▲７六歩 "
               "△３四歩\n*二手目のコメント\n▲２六歩\nまで3手で中断\n")
        << QStringList{"   1 ▲７六歩", "   2 △３四歩", "   3 ▲２六歩", "   4 中断"}
        << QStringList{"開始前のコメント", "", "二手目のコメント", ""} << QStringList{};
    QTest::newRow("CSA: '* comments, times, a result")
        << "a.csa"
        << QStringLiteral(
               "V2.2\nPI\n+\n'*開始前\n+7776FU\nT12\n'*角道を開ける\n'*二行目\n-3334FU\nT65\n+2726FU\n%"
               "TORYO\n")
        << QStringList{"   1 ▲７六歩  (棋譜 0:12)", "   2 △３四歩  (棋譜 1:05)", "   3 ▲２六歩", "   4 投了"}
        << QStringList{"開始前", "角道を開ける\n二行目", "", ""} << QStringList{};
    QTest::newRow("CSA: times on the move lines, repetition")
        << "a.csa"
        << QStringLiteral("V2.2\nPI\n+\n+7776FU,T5\n-3334FU,T3600\n'*長考\n+2726FU,T0\n%SENNICHITE\n")
        << QStringList{"   1 ▲７六歩  (棋譜 0:05)", "   2 △３四歩  (棋譜 1:00:00)", "   3 ▲２六歩  (棋譜 0:00)",
                       "   4 千日手"}
        << QStringList{"", "", "長考", ""} << QStringList{};
}

void StudyMoveListTest::plyByPly() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, comments);
    QFETCH(QStringList, secrets);
    const GameTree tree = treeOf(text, name);
    const int plies = int(tree.mainLine().size());
    QCOMPARE(plies, comments.size() - 1);
    for (int played = 0; played <= plies; ++played) {
        const MoveListView v = moveListView(tree, played);
        const bool end = played == plies;
        QCOMPARE(v.lines, lines.mid(0, end ? lines.size() : played));
        QCOMPARE(v.current, played - 1);
        QCOMPARE(v.comment, comments[played]);
        // Nothing of a later ply: not its move, its comment, nor the result.
        const QString shown = v.copyText() + u'\n' + v.comment;
        for (int later = played + 1; later < lines.size(); ++later)
            QVERIFY2(!shown.contains(lines[later].mid(5)),
                     qPrintable(QStringLiteral("ply %1 shows %2").arg(played).arg(lines[later])));
        for (int later = played + 1; later <= plies; ++later)
            if (!comments[later].isEmpty())
                QVERIFY2(!shown.contains(comments[later]),
                         qPrintable(QStringLiteral("ply %1 shows a later comment").arg(played)));
        for (const QString& s : secrets) QVERIFY(!shown.contains(s));
    }
    // Asked past the end or before the start, the view stays at the ends.
    QCOMPARE(moveListView(tree, plies + 5).lines, lines);
    QCOMPARE(moveListView(tree, -3).lines, QStringList{});
}

// The player's own time goes beside the record's, for the plies it is known.
void StudyMoveListTest::ownTimes() {
    const GameTree tree = treeOf(kKif, QStringLiteral("a.kif"));
    const MoveListView v = moveListView(tree, 3, {-1, 5, -1, 3725});
    QCOMPARE(v.lines, (QStringList{"   1 ▲７六歩  (自分 0:05 / 棋譜 0:12)", "   2 △３四歩  (棋譜 1:05) +",
                                   "   3 ▲２二角成  (自分 1:02:05 / 棋譜 0:03)"}));
}

// The panel holds the list as plain, selectable text with the current line marked, and
// the comment below it.
void StudyMoveListTest::panelShowsView() {
    const GameTree tree = treeOf(kKif, QStringLiteral("a.kif"));
    MovePanel panel;
    for (int played : {0, 2, 4, 1}) {
        const MoveListView v = moveListView(tree, played);
        panel.setView(v);
        QCOMPARE(panel.list()->toPlainText(), v.copyText());
        QCOMPARE(panel.commentBox()->toPlainText(), v.comment);
        QVERIFY(panel.list()->textInteractionFlags() & Qt::TextSelectableByMouse);
        const auto marks = panel.list()->extraSelections();
        QCOMPARE(marks.size(), played > 0 ? 1 : 0);
        if (played > 0) QCOMPARE(marks[0].cursor.block().text(), v.lines[played - 1]);
    }
}

QTEST_MAIN(StudyMoveListTest)
#include "test_study_movelist.moc"
