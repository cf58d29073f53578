// The KIF reader: every construct of a move line, the header and the diagram, the
// endings, comments and variations, and the refusals, each with its exact result.
#include <QTest>

#include "core/formats/kif.h"

using namespace razo;

namespace {

// Keeps the game next to the result, so tests can inspect the game's state even after a refusal.
struct Loaded {
    Game st;
    LoadResult result;
};

Loaded load(const QStringList& lines, const LoadOptions& opt = {}) {
    Loaded l;
    // Lines are joined with '\n'. The name t.kif is what lastfile and the refusal messages are
    // expected to carry.
    l.result = loadKifText(l.st, lines.join(u'\n'), QStringLiteral("t.kif"), opt);
    return l;
}

// Moves from index 1 up to tesu-1. Index 0 and every cell past the last move are left out.
QStringList movesOf(const Game& st) {
    QStringList out;
    for (int i = 1; i < st.tesu; ++i) out.append(st.moves[i]);
    return out;
}

// A minimal header: the two names and the column line that comes before the move lines.
const QStringList kHead{QStringLiteral("先手：甲"), QStringLiteral("後手：乙"),
                        QStringLiteral("手数----指手---------消費時間--")};

// Right-aligns the move number in width 4 and adds a space, e.g. first=2 and "３四歩(33)" give "   2
// ３四歩(33)". first lets a variation start its numbering at its own ply.
QStringList numbered(const QStringList& bodies, int first = 1) {
    QStringList out;
    for (int i = 0; i < bodies.size(); ++i)
        out.append(QStringLiteral("%1 %2").arg(first + i, 4).arg(bodies[i]));
    return out;
}

}  // namespace

class TestCoreKif : public QObject {
    Q_OBJECT
private slots:
    void moveLines_data();
    void moveLines();
    void header_data();
    void header();
    void handicaps_data();
    void handicaps();
    void diagram();
    void diagramOverridesHandicap();
    void firstMoverFromTheFirstMove();
    void endings_data();
    void endings();
    void commentsAndBookmarks();
    void variationsKeepTheMainLine();
    void refusals_data();
    void refusals();
    void moveLimit();
    void optionsAndReload();
};

void TestCoreKif::moveLines_data() {
    // clang-format off
    QTest::addColumn<QStringList>("bodies");
    QTest::addColumn<QStringList>("moves");

    // The fourth move takes on 22, the previous destination, so 同 resolves to square 22.
    QTest::newRow("moves, promotion, 同 with the full-width blank")
        << QStringList{"７六歩(77)", "３四歩(33)", "２二角成(88)", "同　銀(31)"}
        << QStringList{"+7776FU", "-3334FU", "+8822UM", "-3122GI"};
    QTest::newRow("同 without a blank and with a half-width one")
        << QStringList{"７六歩(77)", "３四歩(33)", "２二角成(88)", "同銀(31)", "同 歩(88)"}
        << QStringList{"+7776FU", "-3334FU", "+8822UM", "-3122GI", "+8822FU"};
    QTest::newRow("ASCII digits for the destination")
        << QStringList{"76歩(77)", "3四歩(33)"} << QStringList{"+7776FU", "-3334FU"};
    // A drop has source 00. The side alternates from '+' by ply, whatever the line says.
    QTest::newRow("drop and 不成")
        << QStringList{"５五角打", "６三銀不成(54)", "２三歩成(24)"}
        << QStringList{"+0055KA", "-5463GI", "+2423TO"};
    // Different spellings map to the same code: 竜 and 龍 both give RY, and 成銀 and 全 both give NG.
    QTest::newRow("every name of every piece")
        << QStringList{"５九王(58)", "５一玉(52)", "２二竜(23)", "８八龍(87)", "５五成銀(44)", "５五全(44)",
                       "４四成桂(43)", "４四圭(43)", "１一成香(12)", "１一杏(12)", "５三と(54)", "５七馬(66)"}
        << QStringList{"+5859OU", "-5251OU", "+2322RY", "-8788RY", "+4455NG", "-4455NG",
                       "+4344NK", "-4344NK", "+1211NY", "-1211NY", "+5453TO", "-6657UM"};
    // Time columns in each spacing, and a trailing '+', are dropped before the move is read.
    QTest::newRow("time columns in their spacing variants, and the variation mark")
        << QStringList{"７六歩(77)   ( 0:16/00:00:16)", "３四歩(33)    (00:00 / 00:00:00)",
                       "２六歩(27)   ( 0:4/)", "８四歩(83)   +", "２五歩(26)   ( 1:02/00:01:18) +",
                       "８五歩(84)"}
        << QStringList{"+7776FU", "-3334FU", "+2726FU", "-8384FU", "+2625FU", "-8485FU"};
    // clang-format on
}

void TestCoreKif::moveLines() {
    QFETCH(QStringList, bodies);
    QFETCH(QStringList, moves);
    const Loaded l = load(kHead + numbered(bodies));
    QCOMPARE(l.result.status, LoadResult::Ok);
    QCOMPARE(movesOf(l.st), moves);
    // Even a successful load records the name it was given and the format.
    QCOMPARE(l.st.lastfile, QStringLiteral("t.kif"));
    QCOMPARE(l.st.extras.format, QStringLiteral("KIF"));
}

void TestCoreKif::header_data() {
    // clang-format off
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("names");  // sente|gote
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("header");  // key=value in file order

    const QStringList move = numbered({"７六歩(77)"});
    // Keys with no meaning to the reader are still kept in extras.header, in file order. 棋戦 gives
    // the caption.
    QTest::newRow("full-width colon, unknown keys kept")
        << QStringList{"開始日時：2014/10/22 15:23:19", "棋戦：名人戦", "場所：東京", "先手：羽生", "後手：森内"} + move
        << "羽生|森内" << "razo - 名人戦"
        << QStringList{"開始日時=2014/10/22 15:23:19", "棋戦=名人戦", "場所=東京", "先手=羽生", "後手=森内"};
    QTest::newRow("half-width colon")
        << QStringList{"先手:A", "後手:B", "表題:練習"} + move << "A|B" << "razo - 練習"
        << QStringList{"先手=A", "後手=B", "表題=練習"};
    // 表題 comes first here, yet 棋戦 still sets the caption.
    QTest::newRow("棋戦 wins over 表題 whatever the order")
        << QStringList{"表題：T", "棋戦：E"} + move << "先手|後手" << "razo - E"
        << QStringList{"表題=T", "棋戦=E"};
    // 下手 fills the sente name and 上手 the gote name. With no 棋戦 or 表題 there is no caption, which
    // value_or turns into an empty string.
    QTest::newRow("下手 and 上手 name the players of a handicap game")
        << QStringList{"手合割：平手", "下手：子", "上手：師"} + move << "子|師" << QString()
        << QStringList{"手合割=平手", "下手=子", "上手=師"};
    // Full-width blanks around a value are trimmed and text from '#' on is dropped. An empty name
    // stays empty.
    QTest::newRow("empty name, blanks trimmed, '#' after a value")
        << QStringList{"先手：", "後手：　乙　#note"} + move << "|乙" << QString()
        << QStringList{"先手=", "後手=乙"};
    // clang-format on
}

void TestCoreKif::header() {
    QFETCH(QStringList, lines);
    QFETCH(QString, names);
    QFETCH(QString, caption);
    QFETCH(QStringList, header);
    const Loaded l = load(lines);
    QCOMPARE(l.result.status, LoadResult::Ok);
    QCOMPARE(l.st.sente + u'|' + l.st.gote, names);
    QCOMPARE(l.result.caption.value_or(QString()), caption);
    QStringList got;
    for (const auto& [k, v] : l.st.extras.header) got.append(k + u'=' + v);
    QCOMPARE(got, header);
}

void TestCoreKif::handicaps_data() {
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("removed");  // squares emptied, file*10+rank
    QTest::newRow("平手") << "平手" << QStringList{};
    QTest::newRow("平手 with trailing full-width blanks") << "平手　　" << QStringList{};
    QTest::newRow("香落ち") << "香落ち" << QStringList{"11"};
    // 香落ち removes the lance on 11, and 右香落ち removes the one on 91.
    QTest::newRow("右香落ち") << "右香落ち" << QStringList{"91"};
    QTest::newRow("角落ち") << "角落ち" << QStringList{"22"};
    QTest::newRow("飛車落ち") << "飛車落ち" << QStringList{"82"};
    QTest::newRow("飛香落ち") << "飛香落ち" << QStringList{"82", "11"};
    QTest::newRow("二枚落ち") << "二枚落ち" << QStringList{"82", "22"};
    QTest::newRow("三枚落ち") << "三枚落ち" << QStringList{"82", "22", "11"};
    QTest::newRow("四枚落ち") << "四枚落ち" << QStringList{"82", "22", "11", "91"};
    QTest::newRow("五枚落ち") << "五枚落ち" << QStringList{"82", "22", "11", "91", "81"};
    // The 左 forms remove 21 where the plain five-piece handicap removes 81.
    QTest::newRow("左五枚落ち") << "左五枚落ち" << QStringList{"82", "22", "11", "91", "21"};
    QTest::newRow("六枚落ち") << "六枚落ち" << QStringList{"82", "22", "11", "91", "81", "21"};
    QTest::newRow("左七枚落ち") << "左七枚落ち" << QStringList{"82", "22", "11", "91", "81", "21", "31"};
    QTest::newRow("右七枚落ち") << "右七枚落ち" << QStringList{"82", "22", "11", "91", "81", "21", "71"};
    QTest::newRow("八枚落ち") << "八枚落ち" << QStringList{"82", "22", "11", "91", "81", "21", "31", "71"};
    QTest::newRow("十枚落ち") << "十枚落ち"
                             << QStringList{"82", "22", "11", "91", "81", "21", "31", "71", "41", "61"};
    // clang-format on
}

// The standard position less the upper player's pieces; the upper player moves first.
void TestCoreKif::handicaps() {
    QFETCH(QString, name);
    QFETCH(QStringList, removed);
    // The king on 51 is never removed by any handicap, so the same one-move game works for every
    // row.
    const Loaded l = load(QStringList{QStringLiteral("手合割：") + name} + numbered({"５二玉(51)"}));
    QCOMPARE(l.result.status, LoadResult::Ok);
    Game expected;
    banSetStart(expected);
    // sq holds two digits, file then rank; ban is indexed [file][rank].
    for (const QString& sq : removed) expected.ban[sq.at(0).digitValue()][sq.at(1).digitValue()].clear();
    for (int f = 1; f <= 9; ++f)
        for (int r = 1; r <= 9; ++r) QCOMPARE(l.st.ban[f][r], expected.ban[f][r]);
    // 40 pieces at the start, less those the handicap removes.
    QCOMPARE(l.st.komacount, 40 - removed.size());
    // With pieces removed, gote (the upper player) moves first, so the move string takes '-'; an
    // even game keeps '+'.
    const QString mover = removed.isEmpty() ? QStringLiteral("+") : QStringLiteral("-");
    QCOMPARE(l.st.teban, mover);
    QCOMPARE(l.st.moves[1], mover + QStringLiteral("5152OU"));
}

void TestCoreKif::diagram() {
    const QStringList lines{
        "後手の持駒：飛二 角 金四 銀 桂四 香四 歩十七 ",
        "  ９ ８ ７ ６ ５ ４ ３ ２ １",
        "+---------------------------+",
        "| ・ ・ ・v銀v玉v銀 ・ ・ ・|一",
        "| ・ ・ ・ ・ ・ ・ ・ ・ ・|二",
        "| ・ ・ ・ ・ と ・ ・ ・ ・|三",
        "| ・ ・ ・ ・ ・ ・ 馬 ・ ・|四",
        "| ・ ・ ・ ・ ・ ・ ・ ・ ・|五",
        "| ・ ・ ・ ・ ・ ・ ・ ・ ・|六",
        "| ・ ・ ・ ・ ・ ・ ・ ・ ・|七",
        "| ・ ・ ・ ・ ・ ・ ・ ・ ・|八",
        "| ・ ・ ・ ・ ・ ・ ・ ・v龍|九",
        "+---------------------------+",
        "先手の持駒：銀　歩二",
        "後手番",
        "手数----指手---------消費時間--",
        "   1 ２一龍(19)",
    };
    // The second option is on, and the stand checks below rely on it.
    const Loaded l = load(lines, LoadOptions{false, true});
    QCOMPARE(l.result.status, LoadResult::Ok);
    // A 'v' before a piece in the diagram marks gote's, stored with '-'.
    QCOMPARE(l.st.ban[6][1], QStringLiteral("-GI"));
    QCOMPARE(l.st.ban[5][1], QStringLiteral("-OU"));
    QCOMPARE(l.st.ban[5][3], QStringLiteral("+TO"));
    QCOMPARE(l.st.ban[3][4], QStringLiteral("+UM"));
    QCOMPARE(l.st.ban[1][9], QStringLiteral("-RY"));
    QCOMPARE(l.st.teban, QStringLiteral("-"));
    // Because of 後手番, the first move is gote's dragon from 19 to 21.
    QCOMPARE(l.st.moves[1], QStringLiteral("-1921RY"));
    // Reversed: list 1 is the first player's stand. Grouped strongest first.
    QCOMPARE(l.st.list1[1], (QStringList{"▲銀", "▲歩", "▲歩"}));
    // The sizes follow gote's hand: 飛二 2, 角 1, 金四 4, 銀 1, 桂四 4, 香四 4, 歩十七 17, which totals 33.
    QCOMPARE(l.st.list1[0].size(), 2 + 1 + 4 + 1 + 4 + 4 + 17);
    QCOMPARE(l.st.list1[0].first(), QStringLiteral("△飛"));
    QCOMPARE(l.st.list1[0].last(), QStringLiteral("△歩"));
    // 6 pieces on the board, 3 in sente's hand and 33 in gote's hand.
    QCOMPARE(l.st.komacount, 6 + 3 + 33);

    // The rank after each row may be left out, with or without its closing bar.
    for (const QString& cut : {QStringLiteral("|"), QString()}) {
        QStringList bare = lines;
        for (QString& line : bare)
            if (line.startsWith(u'|')) line = line.left(line.lastIndexOf(u'|')) + cut;
        const Loaded b = load(bare, LoadOptions{false, true});
        QCOMPARE(b.result.status, LoadResult::Ok);
        for (int f = 1; f <= 9; ++f)
            for (int r = 1; r <= 9; ++r) QCOMPARE(b.st.ban[f][r], l.st.ban[f][r]);
    }
}

void TestCoreKif::diagramOverridesHandicap() {
    QStringList lines{"手合割：香落ち", "上手の持駒：なし", "+---------------------------+"};
    for (int r = 1; r <= 9; ++r)
        lines << (r == 1   ? QStringLiteral("| ・ ・ ・ ・v玉 ・ ・ ・ ・|一")
                  : r == 9 ? QStringLiteral("| ・ ・ ・ ・ 玉 ・ ・ ・ ・|九")
                           : QStringLiteral("| ・ ・ ・ ・ ・ ・ ・ ・ ・|"));
    lines << "+---------------------------+"
          << "下手の持駒：金"
          << "上手番"
          << "   1 ４二玉(51)";
    const Loaded l = load(lines);
    QCOMPARE(l.result.status, LoadResult::Ok);
    // Both lance squares are empty, not only 11 as 香落ち alone would give, so the diagram decides
    // the position.
    QCOMPARE(l.st.ban[1][1], QString());
    QCOMPARE(l.st.ban[9][1], QString());
    QCOMPARE(l.st.ban[5][9], QStringLiteral("+OU"));
    QCOMPARE(l.st.list1[0], QStringList{"▲金"});
    // The two kings plus the gold in hand.
    QCOMPARE(l.st.komacount, 3);
    // 上手番 makes gote move first.
    QCOMPARE(l.st.moves[1], QStringLiteral("-5142OU"));
}

// NOTE-backed tolerance: with no 後手番 line, the piece the first move takes tells
// who moves first.
void TestCoreKif::firstMoverFromTheFirstMove() {
    QStringList lines{"+---------------------------+"};
    for (int r = 1; r <= 9; ++r)
        lines << (r == 1   ? QStringLiteral("| ・ ・ ・ ・v玉 ・ ・ ・ ・|")
                  : r == 9 ? QStringLiteral("| ・ ・ ・ ・ 玉 ・ ・ ・ ・|")
                           : QStringLiteral("| ・ ・ ・ ・ ・ ・ ・ ・ ・|"));
    lines << "+---------------------------+";
    // With no side line, the king on 51 is gote's, so gote is taken to move first and the second
    // move is sente's.
    Loaded l = load(lines + numbered({"４二玉(51)", "５八玉(59)"}));
    QCOMPARE(l.st.teban, QStringLiteral("-"));
    QCOMPARE(movesOf(l.st), (QStringList{"-5142OU", "+5958OU"}));
    // A stated side is never second-guessed.
    l = load(lines + QStringList{"先手番"} + numbered({"４二玉(51)"}));
    QCOMPARE(l.st.teban, QStringLiteral("+"));
    QCOMPARE(movesOf(l.st), QStringList{"+5142OU"});
}

void TestCoreKif::endings_data() {
    // clang-format off
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("result");
    for (const char* w : {"投了", "中断", "千日手", "持将棋", "詰み", "不詰", "切れ負け", "反則勝ち", "反則負け",
                          "入玉勝ち", "不戦勝", "不戦敗", "封じ手"})
        QTest::newRow(w) << QStringLiteral("   3 %1   ( 0:03/00:00:07)").arg(QString::fromUtf8(w)) << QString::fromUtf8(w);
    QTest::newRow("flag fall in English") << "   3  Time-up   ( 0:0/)" << "切れ負け";
    // clang-format on
}

// An ending is the record's result, never a move; the まで line is kept as written.
void TestCoreKif::endings() {
    QFETCH(QString, line);
    QFETCH(QString, result);
    // The move after the まで line must not be read into the game.
    const Loaded l = load(kHead + numbered({"７六歩(77)", "３四歩(33)"}) +
                          QStringList{line, "まで2手で後手の勝ち", "   4 ２六歩(27)"});
    QCOMPARE(l.result.status, LoadResult::Ok);
    QCOMPARE(movesOf(l.st), (QStringList{"+7776FU", "-3334FU"}));
    QCOMPARE(l.st.extras.result, result);
    QCOMPARE(l.st.extras.resultLine, QStringLiteral("まで2手で後手の勝ち"));
}

void TestCoreKif::commentsAndBookmarks() {
    // Comments before the first move go to index 0 and those after move n go to n. A line starting
    // with '&' is a bookmark.
    const Loaded l =
        load(kHead + QStringList{"*開始前", "*二行目"} + numbered({"７六歩(77)"}) +
             QStringList{"*初手の感想", "&しおり"} + numbered({"３四歩(33)"}, 2) + QStringList{"**解析 0"});
    QCOMPARE(l.result.status, LoadResult::Ok);
    QCOMPARE(l.st.extras.comments.value(0), (QStringList{"開始前", "二行目"}));
    QCOMPARE(l.st.extras.comments.value(1), QStringList{"初手の感想"});
    // Only the first '*' is removed.
    QCOMPARE(l.st.extras.comments.value(2), QStringList{"*解析 0"});
    QCOMPARE(l.st.extras.bookmarks.size(), 1);
    QCOMPARE(l.st.extras.bookmarks[0].first, 1);
    QCOMPARE(l.st.extras.bookmarks[0].second, QStringLiteral("しおり"));
}

void TestCoreKif::variationsKeepTheMainLine() {
    // The main line ends at まで. Each 変化 names the ply it starts at, and blanks after the colon are
    // allowed.
    const QStringList lines =
        kHead + numbered({"７六歩(77)", "３四歩(33)   +", "２六歩(27)"}) +
        QStringList{"まで3手で中断", "", "変化：2手"} + numbered({"８四歩(83)", "６八銀(79)   +"}, 2) +
        QStringList{"*変化の中の注釈", "", "変化：   3手"} + numbered({"７八金(69)", "投了"}, 3);
    const Loaded l = load(lines);
    QCOMPARE(l.result.status, LoadResult::Ok);
    QCOMPARE(movesOf(l.st), (QStringList{"+7776FU", "-3334FU", "+2726FU"}));
    QCOMPARE(l.st.extras.resultLine, QStringLiteral("まで3手で中断"));
    QCOMPARE(l.st.extras.result, QStringLiteral("中断"));
    QCOMPARE(l.st.extras.variations.size(), 2);
    QCOMPARE(l.st.extras.variations[0].ply, 2);
    // Variation moves are kept as text, without their numbers or the trailing '+'.
    QCOMPARE(l.st.extras.variations[0].moves, (QStringList{"８四歩(83)", "６八銀(79)"}));
    QCOMPARE(l.st.extras.variations[1].ply, 3);
    QCOMPARE(l.st.extras.variations[1].moves, (QStringList{"７八金(69)", "投了"}));
    // A comment inside a variation is not attached to the main line's ply 3.
    QVERIFY(!l.st.extras.comments.contains(3));
}

void TestCoreKif::refusals_data() {
    // clang-format off
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("message");

    const QString notRecord = notARecordMessage(QStringLiteral("t.kif"));
    QTest::newRow("empty") << QStringList{} << notRecord;
    // With no handicap named and no move, the file is not a record. With a handicap named, the
    // empty-game message applies instead.
    QTest::newRow("header only") << QStringList{"先手：A", "後手：B", "手数----指手--"} << notRecord;
    // An empty game as shogi programs save it: the position is named, no move follows.
    const QString noMoves = noMovesMessage(QStringLiteral("t.kif"));
    QTest::newRow("handicap named, no move") << QStringList{"手合割：平手", "先手：A", "後手：B", "手数----指手--"} << noMoves;
    QTest::newRow("handicap named, only an ending") << QStringList{"手合割：香落ち", "   1 投了"} << noMoves;
    // Without a handicap line, a lone ending does not count as a game.
    QTest::newRow("only an ending") << QStringList{"   1 投了"} << notRecord;
    QTest::newRow("garbage") << QStringList{"\u0001\u0002zz", "<html>"} << notRecord;
    QTest::newRow("bad destination")
        << numbered({"７六歩(77)", "０四歩(33)"}) << QStringLiteral("棋譜ファイルの2行目を読み取れません。\r\n   2 ０四歩(33)");
    QTest::newRow("bad source")
        << numbered({"７六歩(7x)"}) << QStringLiteral("棋譜ファイルの1行目を読み取れません。\r\n   1 ７六歩(7x)");
    QTest::newRow("unknown piece")
        << numbered({"７六猫(77)"}) << QStringLiteral("棋譜ファイルの1行目を読み取れません。\r\n   1 ７六猫(77)");
    QTest::newRow("同 on the first move")
        << numbered({"同　歩(77)"}) << QStringLiteral("棋譜ファイルの1行目を読み取れません。\r\n   1 同　歩(77)");
    QTest::newRow("promoting a gold")
        << numbered({"５八金成(69)"}) << QStringLiteral("棋譜ファイルの1行目を読み取れません。\r\n   1 ５八金成(69)");
    QTest::newRow("dropping a promoted piece")
        << numbered({"５五と打"}) << QStringLiteral("棋譜ファイルの1行目を読み取れません。\r\n   1 ５五と打");
    QTest::newRow("doubled digits")
        << numbered({"７七二金(61)"}) << QStringLiteral("棋譜ファイルの1行目を読み取れません。\r\n   1 ７七二金(61)");
    QTest::newRow("unknown handicap without a diagram")
        << QStringList{"手合割：その他"} + numbered({"７六歩(77)"})
        << QStringLiteral("手合割「その他」の開始局面が分かりません。");
    QTest::newRow("diagram row with a stray piece")
        << QStringList{"+---------------------------+", "| ・ ・ ・ ・v猫 ・ ・ ・ ・|一"}
        << QStringLiteral("棋譜ファイルの2行目を読み取れません。\r\n| ・ ・ ・ ・v猫 ・ ・ ・ ・|一");
    QTest::newRow("diagram of three rows")
        << QStringList{"+---------------------------+", "| ・ ・ ・ ・v玉 ・ ・ ・ ・|一",
                       "| ・ ・ ・ ・ ・ ・ ・ ・ ・|二", "| ・ ・ ・ ・ 玉 ・ ・ ・ ・|三", "+---------------------------+"}
        << QStringLiteral("棋譜ファイルの5行目を読み取れません。\r\n+---------------------------+");
    // A row's rank must match its place: the second row says 三 where 二 is due.
    QTest::newRow("diagram row under the wrong rank (a row lost above it)")
        << QStringList{"+---------------------------+", "| ・ ・ ・ ・v玉 ・ ・ ・ ・|一",
                       "| ・ ・ ・ ・ 玉 ・ ・ ・ ・|三"}
        << QStringLiteral("棋譜ファイルの3行目を読み取れません。\r\n| ・ ・ ・ ・ 玉 ・ ・ ・ ・|三");
    QTest::newRow("diagram row with text after its rank")
        << QStringList{"+---------------------------+", "| ・ ・ ・ ・v玉 ・ ・ ・ ・|一段"}
        << QStringLiteral("棋譜ファイルの2行目を読み取れません。\r\n| ・ ・ ・ ・v玉 ・ ・ ・ ・|一段");
    QTest::newRow("bad hand")
        << QStringList{"先手の持駒：歩百"} << QStringLiteral("棋譜ファイルの1行目を読み取れません。\r\n先手の持駒：歩百");
    // clang-format on
}

void TestCoreKif::refusals() {
    QFETCH(QStringList, lines);
    QFETCH(QString, message);
    Loaded l;
    // Set before the load to show that a refusal leaves lastfile untouched.
    l.st.lastfile = QStringLiteral("before.kif");
    l.result = loadKifText(l.st, lines.join(u'\n'), QStringLiteral("t.kif"), {});
    QCOMPARE(l.result.status, LoadResult::Failed);
    QCOMPARE(l.result.message, message);
    QCOMPARE(l.st.lastfile, QStringLiteral("before.kif"));
}

void TestCoreKif::moveLimit() {
    QStringList bodies;
    // 1600 moves: the rooks shuffle 28↔18 and 82↔81, so every move stays possible.
    for (int i = 0; i < 1600; ++i)
        bodies << (i % 2 ? QStringLiteral("８一飛(82)") : QStringLiteral("１八飛(28)"));
    const Loaded l = load(numbered(bodies));
    QCOMPARE(l.result.status, LoadResult::Truncated);
    QCOMPARE(l.result.message, QStringLiteral("1525手まで読み込みました。以降未対応です。"));
    QCOMPARE(l.st.tesu, kMaxMoves + 1);
    // The last stored move is sente's 28→18, which puts the limit on an odd ply.
    QCOMPARE(l.st.moves[kMaxMoves], QStringLiteral("+2818HI"));
    QCOMPARE(l.st.moves[kMaxMoves + 1], QString());
    QCOMPARE(l.st.lastfile, QStringLiteral("t.kif"));
}

// The options fix the user's side and the stand lists; a second load empties what
// the first one left (moves, stands, extras).
void TestCoreKif::optionsAndReload() {
    Game st;
    // The first load leaves a comment and a variation that the second load must clear.
    QStringList first =
        QStringList{"手合割：平手", "*c"} + numbered({"７六歩(77)", "３四歩(33)", "２二角成(88)"});
    first << "変化：2手"
          << "   2 ８四歩(83)";
    QCOMPARE(loadKifText(st, first.join(u'\n'), QStringLiteral("a.kif"), {true, true}).status,
             LoadResult::Ok);
    QCOMPARE(st.userside, std::optional<int>(1));
    QCOMPARE(st.reverse, std::optional<int>(1));
    // Adds a piece to the stand so that the second load must empty it.
    st.list1[0] << QStringLiteral("▲歩");
    QCOMPARE(loadKifText(st, numbered({"２六歩(27)"}).join(u'\n'), QStringLiteral("b.kif"), {}).status,
             LoadResult::Ok);
    QCOMPARE(movesOf(st), QStringList{"+2726FU"});
    // Every cell past the single move is empty; a failure reports the index.
    for (int i = 2; i < kMoveCells; ++i)
        QVERIFY2(st.moves[size_t(i)].isEmpty(), qPrintable(QString::number(i)));
    QVERIFY(st.list1[0].isEmpty());
    QVERIFY(st.extras.variations.isEmpty());
    QVERIFY(st.extras.comments.isEmpty());
    // Default options reset userside to 0.
    QCOMPARE(st.userside, std::optional<int>(0));
    QCOMPARE(st.lastfile, QStringLiteral("b.kif"));
}

QTEST_GUILESS_MAIN(TestCoreKif)
#include "test_core_kif.moc"
