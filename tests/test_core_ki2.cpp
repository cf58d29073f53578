// The KI2 reader: moves in standard notation resolved against the position, several
// to a line, with the header, endings, comments and variations KIF records share.
#include <QTest>

#include "core/formats/ki2.h"

using namespace razo;

namespace {

// Bundles the Game the reader fills with the LoadResult it returns, so a test can check both.
struct Loaded {
    Game st;
    LoadResult result;
};

// Lines are joined with '\n' and the file is named "t.ki2", which is the name the tests expect in
// lastfile and in the not-a-record messages.
Loaded load(const QStringList& lines) {
    Loaded l;
    l.result = loadKi2Text(l.st, lines.join(u'\n'), QStringLiteral("t.ki2"), {});
    return l;
}

// Moves are stored from index 1 and tesu is one past the last stored move, so a record of three
// moves has tesu 4.
QStringList movesOf(const Game& st) {
    QStringList out;
    for (int i = 1; i < st.tesu; ++i) out.append(st.moves[i]);
    return out;
}

}  // namespace

class TestCoreKi2 : public QObject {
    Q_OBJECT
private slots:
    void moves_data();
    void moves();
    void errors_data();
    void errors();
    void handicapStartsWithTheUpperPlayer();
    void resultsCommentsVariations();
    void notARecord();
};

void TestCoreKi2::moves_data() {
    // clang-format off
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("moves");

    QTest::newRow("several to a line, 成, 同 with its blank, 打")
        << QStringList{"▲７六歩    △３四歩    ▲２二角成", "△同　銀    ▲５五角打"}
        << QStringList{"+7776FU", "-3334FU", "+8822UM", "-3122GI", "+0055KA"};
    QTest::newRow("no blanks between moves, 同 without a blank")
        << QStringList{"▲７六歩△３四歩▲２二角成△同銀"}
        << QStringList{"+7776FU", "-3334FU", "+8822UM", "-3122GI"};
    // 右 and 左 are read from the mover's side: ▲５八金右 picks the gold on 49, while △５二金左 picks the
    // gold on 41.
    QTest::newRow("右 and 左 for each side")
        << QStringList{"▲５八金右 △５二金左"} << QStringList{"+4958KI", "-4152KI"};
    QTest::newRow("左 and 右 the other way")
        << QStringList{"▲５八金左 △５二金右"} << QStringList{"+6958KI", "-6152KI"};
    QTest::newRow("直 and 寄")
        << QStringList{"▲５八金右 △５二金左 ▲６八金直 △６二金寄"}
        << QStringList{"+4958KI", "-4152KI", "+6968KI", "-5262KI"};
    QTest::newRow("引")
        << QStringList{"▲５八金左 △３四歩 ▲６八玉 △８四歩 ▲５九金引"}
        << QStringList{"+6958KI", "-3334FU", "+5968OU", "-8384FU", "+5859KI"};
    // With golds on 58 and 49, 引 moves the 58 gold back to 59 and 寄 moves the 49 gold sideways to
    // 59.
    QTest::newRow("寄 where the other would come back")
        << QStringList{"▲５八金左 △３四歩 ▲６八玉 △８四歩 ▲５九金寄"}
        << QStringList{"+6958KI", "-3334FU", "+5968OU", "-8384FU", "+4959KI"};
    QTest::newRow("上") << QStringList{"▲５八金左 △５二金右 ▲４八金上"}
                       << QStringList{"+6958KI", "-6152KI", "+4948KI"};
    // The ☗, ☖ and ▽ marks read like ▲ and △, and 不成 keeps the plain KA code.
    QTest::newRow("不成 and the other marks")
        << QStringList{"☗７六歩 ☖３四歩 ☗２二角不成 ▽同　銀"}
        << QStringList{"+7776FU", "-3334FU", "+8822KA", "-3122GI"};
    // clang-format on
}

// The 先手 and 後手 header names fill sente and gote, and lastfile is set to the file name once
// loading succeeds.
void TestCoreKi2::moves() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, moves);
    const Loaded l = load(QStringList{"先手：A", "後手：B", ""} + lines);
    QVERIFY2(!l.result.failed(), qPrintable(l.result.message));
    QCOMPARE(movesOf(l.st), moves);
    QCOMPARE(l.st.sente + l.st.gote, QStringLiteral("AB"));
    QCOMPARE(l.st.extras.format, QStringLiteral("KI2"));
    QCOMPARE(l.st.lastfile, QStringLiteral("t.ki2"));
}

// Each message starts "棋譜ファイルの<line>行目、<ply>手目の<move>を読み取れません。\r\n" and then gives the engine's
// reason. The line number counts file lines, so the blank first line in "a bad square" gives 2行目.
void TestCoreKi2::errors_data() {
    // clang-format off
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("start");  // the message up to the engine's reason
    QTest::addColumn<int>("stored");     // moves stored before the error

    QTest::newRow("two golds could go: the word is missing")
        // The line ends: at the very end of a file "▲５八金" may be "▲５八金右" cut short.
        << QStringList{"▲７六歩 △３四歩", "▲５八金", ""}
        << QStringLiteral("棋譜ファイルの2行目、3手目の▲５八金を読み取れません。\r\n") << 2;
    QTest::newRow("no piece can go there")
        << QStringList{"▲７五歩"} << QStringLiteral("棋譜ファイルの1行目、1手目の▲７五歩を読み取れません。\r\n") << 0;
    QTest::newRow("wrong side to move")
        << QStringList{"▲７六歩 ▲２六歩"}
        << QStringLiteral("棋譜ファイルの1行目、2手目の▲２六歩を読み取れません。\r\n手番が違います。") << 1;
    QTest::newRow("同 on the first move")
        << QStringList{"▲同　歩"} << QStringLiteral("棋譜ファイルの1行目、1手目の▲同　歩を読み取れません。\r\n") << 0;
    QTest::newRow("a bad square")
        << QStringList{"", "▲０六歩"} << QStringLiteral("棋譜ファイルの2行目、1手目の▲０六歩を読み取れません。\r\n") << 0;
    QTest::newRow("an empty move")
        << QStringList{"▲７六歩 △ ▲２六歩"} << QStringLiteral("棋譜ファイルの1行目、2手目の△を読み取れません。\r\n") << 1;
    // clang-format on
}

void TestCoreKi2::errors() {
    QFETCH(QStringList, lines);
    QFETCH(QString, start);
    QFETCH(int, stored);
    const Loaded l = load(lines);
    QCOMPARE(l.result.status, LoadResult::Failed);
    QVERIFY2(l.result.message.startsWith(start), qPrintable(l.result.message));
    // The message must go past the expected start unless that start already ends with '。', as in
    // the wrong-side row, which spells out the whole reason.
    QVERIFY2(l.result.message.size() > start.size() || start.endsWith(u'。'), qPrintable(l.result.message));
    // Moves read before the failing one stay stored, while lastfile stays empty because the load
    // failed.
    QCOMPARE(l.st.tesu, stored + 1);
    QVERIFY(l.st.lastfile.isEmpty());
}

// In a handicap game the upper player moves first, so teban is "-" and the first move is a △ move;
// 下手 fills sente and 上手 fills gote, giving "子師".
void TestCoreKi2::handicapStartsWithTheUpperPlayer() {
    const Loaded l = load({"手合割：香落ち", "下手：子", "上手：師", "", "△３四歩 ▲７六歩 △９二香"});
    QVERIFY2(!l.result.failed(), qPrintable(l.result.message));
    QCOMPARE(l.st.teban, QStringLiteral("-"));
    QCOMPARE(movesOf(l.st), (QStringList{"-3334FU", "+7776FU", "-9192KY"}));
    QCOMPARE(l.st.komacount, 39);
    QCOMPARE(l.st.sente + l.st.gote, QStringLiteral("子師"));
}

// Comments are keyed by ply: 0 for before the first move, 2 for after the second. The main line's
// ending gives both resultLine and result, while the variation keeps its moves as notation text
// and its own 千日手 ending does not change the result.
void TestCoreKi2::resultsCommentsVariations() {
    const Loaded l = load({"棋戦：テスト棋戦", "*開始前", "▲７六歩    △３四歩", "*二手目まで", "▲２六歩",
                           "まで3手で先手の勝ち", "", "変化：2手", "△８四歩    ▲６八銀", "まで3手で千日手"});
    QVERIFY2(!l.result.failed(), qPrintable(l.result.message));
    QCOMPARE(movesOf(l.st), (QStringList{"+7776FU", "-3334FU", "+2726FU"}));
    QCOMPARE(l.result.caption, std::optional<QString>(QStringLiteral("razo - テスト棋戦")));
    QCOMPARE(l.st.extras.comments.value(0), QStringList{"開始前"});
    QCOMPARE(l.st.extras.comments.value(2), QStringList{"二手目まで"});
    QCOMPARE(l.st.extras.resultLine, QStringLiteral("まで3手で先手の勝ち"));
    QCOMPARE(l.st.extras.result, QStringLiteral("投了"));
    QCOMPARE(l.st.extras.variations.size(), 1);
    QCOMPARE(l.st.extras.variations[0].ply, 2);
    QCOMPARE(l.st.extras.variations[0].moves, (QStringList{"△８四歩", "▲６八銀"}));

    const Loaded draw = load({"▲７六歩", "まで1手で千日手"});
    QCOMPARE(draw.st.extras.result, QStringLiteral("千日手"));
}

// Empty text, a header alone and an ending alone all count as not a record.
void TestCoreKi2::notARecord() {
    for (const QStringList& lines :
         {QStringList{}, QStringList{"先手：A", "後手：B"}, QStringList{"まで0手で中断"}}) {
        const Loaded l = load(lines);
        QCOMPARE(l.result.status, LoadResult::Failed);
        QCOMPARE(l.result.message, notARecordMessage(QStringLiteral("t.ki2")));
    }
    // With a 手合割 line but no moves, the reader gives the no-moves message instead.
    const Loaded empty = load({"手合割：平手", "先手：A", "後手：B", "まで0手で中断"});
    QCOMPARE(empty.result.status, LoadResult::Failed);
    QCOMPARE(empty.result.message, noMovesMessage(QStringLiteral("t.ki2")));
}

QTEST_GUILESS_MAIN(TestCoreKi2)
#include "test_core_ki2.moc"
