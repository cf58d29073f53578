// The record loader: line rules, placements, messages and the state a load leaves.
#include <QTest>

#include "core/formats/boardtext.h"
#include "core/formats/record.h"
#include "test_core_support.h"

using namespace razo;

namespace {

// Tests loadRecordBytes and loadRecord, the CSA record reader: loadLines builds a record from
// lines with test::sjisRecord, names it x.csa and passes the side and orientation options. The
// rows check which lines count as moves, names or first mover, and how placements, P rows and PI
// fill the board and the two stands. They also cover the piece count komacount, the 1525-move
// limit and the $EVENT caption. Failures are checked for their message, the ply reached, and the
// fields a failed load keeps or never touches. A second load must empty what the first one left.
LoadResult loadLines(Game& st, const QStringList& lines, bool secondPlayer = false, bool reversed = false) {
    return loadRecordBytes(st, test::sjisRecord(lines), QStringLiteral("x.csa"), {secondPlayer, reversed});
}

// Moves sit at indexes 1 to tesu - 1.
QStringList storedMoves(const Game& st) {
    QStringList out;
    for (int i = 1; i < st.tesu; ++i) out.append(st.moves[i]);
    return out;
}

// After PI and a lone +, the moves alternate: with count 3 they are +2818HI, -8281HI, +2818HI.
QStringList numbered(int count) {
    QStringList lines{QStringLiteral("PI"), QStringLiteral("+")};
    for (int i = 0; i < count; ++i)
        lines.append(i % 2 ? QStringLiteral("-8281HI") : QStringLiteral("+2818HI"));
    return lines;
}

}  // namespace

class TestCoreLoader : public QObject {
    Q_OBJECT
private slots:
    void lineRules_data();
    void lineRules();
    void failures_data();
    void failures();
    void failedLoadKeepsWhatWasWritten();
    void placements_data();
    void placements();
    void positionRows();
    void standardLessTable_data();
    void standardLessTable();
    void moveLimit_data();
    void moveLimit();
    void reloadEmptiesTheGame();
    void eventCaption_data();
    void eventCaption();
    void fromFile();
};

void TestCoreLoader::lineRules_data() {
    // clang-format off
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QString>("names");   // sente|gote
    QTest::addColumn<QString>("teban");
    QTest::addColumn<int>("komacount");

    // The names the game gets when the record has no N lines.
    const QString dflt = QStringLiteral("先手|後手");
    // The nine standard rows hold 40 pieces, which is where komacount 40 comes from.
    QTest::newRow("rows, + and two moves")
        << test::standardRows() + QStringList{"+", "+7776FU", "-3334FU"}
        << QStringList{"+7776FU", "-3334FU"} << dflt << "+" << 40;
    // Comment, version, blank, time, % and unknown lines are all skipped; with no position line,
    // komacount stays 0.
    QTest::newRow("skipped lines do not count as moves")
        << QStringList{"'+7776FU", "V2.2", "", "T30", "%TORYO", "+2726FU", "%CHUDAN", "XYZ"}
        << QStringList{"+2726FU"} << dflt << "+" << 0;
    // An empty N- line gives an empty second name; a lone - makes the second player move first.
    QTest::newRow("names and second mover")
        << QStringList{"N+山田 花子", "N-", "-", "-3334FU"}
        << QStringList{"-3334FU"} << QStringLiteral("山田 花子|") << "-" << 0;
    // An N line takes the rest of the line as the name, even text that looks like an event or a
    // move.
    QTest::newRow("name lines win over every later rule")
        << QStringList{"N+$EVENT:x", "N-+7776FU", "+2726FU"} << QStringList{"+2726FU"} << "$EVENT:x|+7776FU"
        << "+" << 0;
    // One comma followed by a time is allowed, and the time is dropped.
    QTest::newRow("time after a comma") << QStringList{"+7776FU,T12", "-3334FU,T0"}
        << QStringList{"+7776FU", "-3334FU"} << dflt << "+" << 0;
    // Moves of the wrong length are stored as written; the loader does not check them.
    QTest::newRow("short moves are stored as they are")
        << QStringList{"+77", "-x", "+7776FU"} << QStringList{"+77", "-x", "+7776FU"} << dflt << "+" << 0;
    QTest::newRow("a dollar anywhere skips the line")
        << QStringList{"+7776FU$", "-3334FU"} << QStringList{"-3334FU"} << dflt << "+" << 0;
    // Of several lone signs, the last one sets the first mover.
    QTest::newRow("lone signs choose the first mover, last one wins")
        << QStringList{"-", "+", "-", "-3334FU"} << QStringList{"-3334FU"} << dflt << "-" << 0;
    QTest::newRow("P lines that are no rows are skipped")
        << QStringList{"PX", "P", "+7776FU"} << QStringList{"+7776FU"} << dflt << "+" << 0;
    // Editors that strip trailing blanks leave 28 characters of a row ending in " * ".
    QTest::newRow("row with its trailing blank stripped")
        << QStringList{"P1-KY-KE-GI-KI-OU-KI-GI-KE-KY", "P2 * -HI *  *  *  *  * -KA *"} +
               test::standardRows().mid(2)
        << QStringList{} << dflt << "+" << 40;
    // An empty row stripped to its last star still reads as nine empty squares.
    QTest::newRow("empty row stripped to its last star")
        << test::standardRows() + QStringList{"P5 *  *  *  *  *  *  *  *  *"} << QStringList{} << dflt << "+" << 40;
    // A row missing its lance gives 39 pieces.
    QTest::newRow("rows of a handicap count fewer pieces")
        << QStringList{"P1-KY-KE-GI-KI-OU-KI-GI-KE * "} + test::standardRows().mid(1)
        << QStringList{} << dflt << "+" << 39;
    // clang-format on
}

void TestCoreLoader::lineRules() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, moves);
    QFETCH(QString, names);
    QFETCH(QString, teban);
    QFETCH(int, komacount);
    Game st;
    const LoadResult r = loadLines(st, lines);
    QCOMPARE(r.status, LoadResult::Ok);
    QCOMPARE(r.message, QString());
    QCOMPARE(storedMoves(st), moves);
    // tesu is always one past the last stored move.
    QCOMPARE(st.tesu, moves.size() + 1);
    QCOMPARE(st.sente + u'|' + st.gote, names);
    QCOMPARE(st.teban, teban);
    QCOMPARE(st.komacount, komacount);
    QCOMPARE(st.lastfile, QStringLiteral("x.csa"));
    // No event line means no caption is asked for.
    QCOMPARE(r.caption, std::nullopt);
}

void TestCoreLoader::failures_data() {
    // clang-format off
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("tesu");  // the loader's tesu when it stopped

    // The two messages differ by one character: the first is for comma faults, the second for a
    // move that runs too long.
    const QString multi = QStringLiteral("マルチステートメントには対応していません。");
    const QString tooLong = QStringLiteral("マルチステートメントには対応してません。");
    // The first move was already stored when AL stopped the load, so tesu is 2.
    QTest::newRow("AL") << QStringList{"+7776FU", "P-00AL"} << QStringLiteral("ALには未対応です。") << 2;
    QTest::newRow("AL anywhere in a placement")
        << QStringList{"P+00FUAL"} << QStringLiteral("ALには未対応です。") << 1;
    // Only a single comma followed directly by T is accepted.
    QTest::newRow("one comma without T") << QStringList{"+7776FU,X12"} << multi << 1;
    QTest::newRow("one comma, T elsewhere") << QStringList{"+7776FU,1T"} << multi << 1;
    QTest::newRow("two commas") << QStringList{"+7776FU", "+7776FU,T12,-3334FU"} << multi << 2;
    QTest::newRow("two commas, all times") << QStringList{"+7776FU,T1,T2"} << multi << 1;
    // With a blank instead of a comma, the whole text counts as one move that is too long.
    QTest::newRow("blank before the time") << QStringList{"+7776FU T12"} << tooLong << 1;
    QTest::newRow("long move before the comma") << QStringList{"+7776FUX,T1"} << tooLong << 1;
    QTest::newRow("row rank not a digit")
        << QStringList{"'c", "", "PX-KY-KE-GI-KI-OU-KI-GI-KE-KY"}
        << QStringLiteral("棋譜ファイルの3行目を読み取れません。\r\nPX-KY-KE-GI-KI-OU-KI-GI-KE-KY") << 1;
    QTest::newRow("placement file not a digit")
        << QStringList{"P+55KAx5FU"} << QStringLiteral("棋譜ファイルの1行目を読み取れません。\r\nP+55KAx5FU") << 1;
    QTest::newRow("placement rank not a digit")
        << QStringList{"+7776FU", "P-5*OU"} << QStringLiteral("棋譜ファイルの2行目を読み取れません。\r\nP-5*OU") << 2;
    QTest::newRow("row cut inside a piece")
        << QStringList{"P1-KY-KE-GI-KI-OU-KI-GI-KE-K"}
        << QStringLiteral("棋譜ファイルの1行目を読み取れません。\r\nP1-KY-KE-GI-KI-OU-KI-GI-KE-K") << 1;
    QTest::newRow("row missing whole squares")
        << QStringList{"+7776FU", "P1-KY"} << QStringLiteral("棋譜ファイルの2行目を読み取れません。\r\nP1-KY") << 2;
    QTest::newRow("row of ten squares")
        << QStringList{"P5 *  *  *  *  *  *  *  *  *  * "}
        << QStringLiteral("棋譜ファイルの1行目を読み取れません。\r\nP5 *  *  *  *  *  *  *  *  *  * ") << 1;
    // Names, events and comments alone give neither a position nor a move, so the file is refused.
    QTest::newRow("neither position nor move")
        << QStringList{"N+A", "N-B", "$EVENT:x", "'comment"}
        << QStringLiteral("「x.csa」は棋譜として読めませんでした。\r\n局面も指し手も見つかりません。") << 1;
    QTest::newRow("empty file") << QStringList{}
        << QStringLiteral("「x.csa」は棋譜として読めませんでした。\r\n局面も指し手も見つかりません。") << 1;
    QTest::newRow("PI group not digits")
        << QStringList{"PI82HIAAKA"} << QStringLiteral("棋譜ファイルの1行目を読み取れません。\r\nPI82HIAAKA") << 1;
    // clang-format on
}

void TestCoreLoader::failures() {
    QFETCH(QStringList, lines);
    QFETCH(QString, message);
    QFETCH(int, tesu);
    Game st;
    // lastfile is only written by a load that succeeds.
    st.lastfile = QStringLiteral("before.csa");
    const LoadResult r = loadLines(st, lines);
    QCOMPARE(r.status, LoadResult::Failed);
    QVERIFY(r.failed());
    QCOMPARE(r.message, message);
    QCOMPARE(st.tesu, tesu);
    QCOMPARE(st.lastfile, QStringLiteral("before.csa"));
}

// A load that fails late keeps the rows, stands, moves, sides and caption it had
// written, and touches nothing the start command owns.
void TestCoreLoader::failedLoadKeepsWhatWasWritten() {
    Game st;
    st.lastfile = QStringLiteral("before.csa");
    // The fields a record load must leave alone, set to values it would never write.
    st.lasttesu = 77;
    st.waitx = 3;
    st.waity = 4;
    st.msg = QStringLiteral("request");
    st.held() = QStringLiteral("+FU");
    // File 0 lies outside the board, so the rows must not clear this cell.
    st.ban[0][5] = QStringLiteral("-KI");
    const QStringList lines =
        test::standardRows() +
        QStringList{"P+00FU", "N+A", "$EVENT:Cup", "+", "+7776FU", "-3334FU", "+2726FU,T1,T2", "-8384FU"};
    // Second player and reversed: userside and reverse become 1.
    const LoadResult r = loadLines(st, lines, true, true);
    QCOMPARE(r.status, LoadResult::Failed);
    // The line with two commas stops the load after two moves, so tesu is 3 and move 3 stays
    // empty.
    QCOMPARE(st.tesu, 3);
    QCOMPARE(storedMoves(st), (QStringList{"+7776FU", "-3334FU"}));
    QCOMPARE(st.moves[3], QString());
    QCOMPARE(st.ban[5][1], QStringLiteral("-OU"));
    // P+00FU puts the first player's pawn in list 1 because of the reversal.
    QCOMPARE(st.list1[1], QStringList{QStringLiteral("▲歩")});  // reversed: list 1 is the first player's
    // 40 pieces from the rows and 1 from the hand give 41.
    QCOMPARE(st.komacount, 41);
    QCOMPARE(st.sente, QStringLiteral("A"));
    QCOMPARE(st.userside, std::optional<int>(1));
    QCOMPARE(st.reverse, std::optional<int>(1));
    QCOMPARE(r.caption, std::optional<QString>(QStringLiteral("razo - Cup")));
    QCOMPARE(st.lastfile, QStringLiteral("before.csa"));
    QCOMPARE(st.lasttesu, 77);
    QCOMPARE(st.waitx, 3);
    QCOMPARE(st.waity, 4);
    QCOMPARE(st.msg, QStringLiteral("request"));
    QCOMPARE(st.held(), QStringLiteral("+FU"));
    QCOMPARE(st.ban[0][5], QStringLiteral("-KI"));
}

void TestCoreLoader::placements_data() {
    // clang-format off
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<QStringList>("list0");
    QTest::addColumn<QStringList>("list1");
    QTest::addColumn<int>("komacount");
    QTest::addColumn<QStringList>("cells");  // "55+KA": expected content of a cell

    const QStringList none;
    // Without rows the board starts empty, so 55 holds nothing.
    QTest::newRow("two pawns in hand") << QStringList{"P+00FU00FU"} << false
        << QStringList{"▲歩", "▲歩"} << none << 2 << QStringList{"55"};
    QTest::newRow("reversed: first player's hand is list 1") << QStringList{"P+00FU00FU"} << true
        << none << QStringList{"▲歩", "▲歩"} << 2 << none;
    QTest::newRow("second player's hand") << QStringList{"P-00KA00OU"} << false
        << none << QStringList{"△角", "△王"} << 2 << none;
    // Hand pieces are kept in file order and not regrouped; OU is entered as 玉 for the first
    // player.
    QTest::newRow("kept in file order") << QStringList{"P+00FU00HI00FU00OU"} << false
        << QStringList{"▲歩", "▲飛", "▲歩", "▲玉"} << none << 4 << none;
    // Pieces placed on the board by P+ or P- lines do not add to komacount.
    QTest::newRow("board placements do not count") << QStringList{"P+55KA", "P-51OU"} << false
        << none << none << 0 << QStringList{"55+KA", "51-OU"};
    QTest::newRow("mixed groups") << QStringList{"P-00FU19KY00KI"} << false
        << none << QStringList{"△歩", "△金"} << 2 << QStringList{"19-KY"};
    // A last group shorter than four characters is ignored.
    QTest::newRow("trailing short group not read") << QStringList{"P+00FU00K"} << false
        << QStringList{"▲歩"} << none << 1 << none;
    QTest::newRow("trailing three characters not read") << QStringList{"P+55KA19K"} << false
        << none << none << 0 << QStringList{"55+KA", "19"};
    // An unknown code leaves an entry holding only the mark, and it still counts.
    QTest::newRow("unknown code leaves the mark") << QStringList{"P+00XX"} << false
        << QStringList{"▲"} << none << 1 << none;
    // File 0 of 05 sends the bishop to ban[0][5]; square 55 stays empty.
    QTest::newRow("coordinate 0 lands outside the board") << QStringList{"P+05KA"} << false
        << none << none << 0 << QStringList{"05+KA", "55"};
    // clang-format on
}

void TestCoreLoader::placements() {
    QFETCH(QStringList, lines);
    QFETCH(bool, reversed);
    QFETCH(QStringList, list0);
    QFETCH(QStringList, list1);
    QFETCH(int, komacount);
    QFETCH(QStringList, cells);
    Game st;
    QCOMPARE(loadLines(st, lines, false, reversed).status, LoadResult::Ok);
    QCOMPARE(st.list1[0], list0);
    QCOMPARE(st.list1[1], list1);
    QCOMPARE(st.komacount, komacount);
    for (const QString& c : cells) QCOMPARE(st.ban[c.at(0).digitValue()][c.at(1).digitValue()], c.mid(2));
    // Loading never fills the held slot.
    QCOMPARE(st.held(), QString());
}

void TestCoreLoader::positionRows() {
    Game st;
    QStringList lines = test::standardRows();
    lines << QStringLiteral("P5 *  *  *  *  *  *  *  *  * ")   // empties nothing new
          << QStringLiteral("P7 *  * xFU *  *  *  *  *  * ")   // no sign: the square empties
          << QStringLiteral("P0+FU *  *  *  *  *  *  * +TO");  // rank 0 lies outside the board
    QCOMPARE(loadLines(st, lines).status, LoadResult::Ok);
    // The third cell of the P7 row is file 7, and its xFU has no sign, so 77 is emptied.
    QCOMPARE(st.ban[7][7], QString());
    // The blank second cell empties 87, which held a pawn in the standard rows.
    QCOMPARE(st.ban[8][7], QString());
    QCOMPARE(st.ban[9][0], QStringLiteral("+FU"));
    QCOMPARE(st.ban[1][0], QStringLiteral("+TO"));
    // 40 from the nine rows, none from P5 or P7, and 2 from the signed cells of P0 give 42.
    QCOMPARE(st.komacount, 42);  // every signed cell of every row counts
    QCOMPARE(st.held(), QString());

    // A later row for rank 5 of all blanks empties what an earlier row put there.
    Game st2;
    QCOMPARE(loadLines(st2, {"P5+FU+FU+FU+FU+FU+FU+FU+FU+FU", "P5 *  *  *  *  *  *  *  *  * "}).status,
             LoadResult::Ok);
    for (int f = 1; f <= 9; ++f) QCOMPARE(st2.ban[f][5], QString());
    // The first P5 row counts 9; emptying them again does not lower the count.
    QCOMPARE(st2.komacount, 9);
}

void TestCoreLoader::standardLessTable_data() {
    // clang-format off
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("komacount");
    QTest::addColumn<QStringList>("emptied");  // squares that must be empty afterwards
    // PI alone sets the standard position and its 40 pieces.
    QTest::newRow("PI alone") << QStringList{"PI"} << 40 << QStringList{};
    // Each occupied square named takes one piece off: 40 - 2 = 38.
    QTest::newRow("two-piece handicap") << QStringList{"PI82HI22KA"} << 38 << QStringList{"82", "22"};
    // A square named twice is only emptied once: 40 - 1 = 39.
    QTest::newRow("a square named twice") << QStringList{"PI82HI82HI"} << 39 << QStringList{"82"};
    // Naming an empty square takes nothing off.
    QTest::newRow("an empty square named") << QStringList{"PI55FU"} << 40 << QStringList{"55"};
    QTest::newRow("trailing short group") << QStringList{"PI82H"} << 40 << QStringList{};
    QTest::newRow("off the board") << QStringList{"PI05KA"} << 40 << QStringList{};
    // PI replaces the bishop placed before it at 55.
    QTest::newRow("PI replaces earlier squares") << QStringList{"P+55KA", "PI"} << 40 << QStringList{"55"};
    // The hand pawn counted before PI is not kept in the count: 40 - 1 = 39.
    QTest::newRow("hand pieces do not count") << QStringList{"P+00FU", "PI11KY"} << 39 << QStringList{"11"};
    // Rows after PI overwrite the squares and do not add to the count, so it stays 40 and not 80.
    QTest::newRow("PI then the nine rows") << QStringList{"PI"} + test::standardRows() << 40 << QStringList{};
    QTest::newRow("PI then rows of a handicap")
        << QStringList{"PI"} + test::standardRows().mid(0, 1) +
               QStringList{"P2 *  *  *  *  *  *  *  *  * "} + test::standardRows().mid(2)
        << 38 << QStringList{"82", "22"};
    // clang-format on
}

void TestCoreLoader::standardLessTable() {
    QFETCH(QStringList, lines);
    QFETCH(int, komacount);
    QFETCH(QStringList, emptied);
    Game st;
    QCOMPARE(loadLines(st, lines).status, LoadResult::Ok);
    QCOMPARE(st.komacount, komacount);
    Game start;
    banSetStart(start);
    // The expected board is the start position with the listed squares cleared.
    for (const QString& sq : emptied) start.ban[sq.at(0).digitValue()][sq.at(1).digitValue()].clear();
    for (int f = 1; f <= 9; ++f)
        for (int r = 1; r <= 9; ++r) QCOMPARE(st.ban[f][r], start.ban[f][r]);
}

void TestCoreLoader::moveLimit_data() {
    // clang-format off
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("tail");  // a line after the generated moves
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("tesu");
    // Of 1600 moves only 1525 are kept, so tesu is 1526 and the load is Truncated.
    QTest::newRow("1600 moves") << 1600 << QString() << int(LoadResult::Truncated) << 1526;
    QTest::newRow("exactly 1525") << 1525 << QString() << int(LoadResult::Ok) << 1526;
    // The move past the limit truncates the load before its two commas could fail it.
    QTest::newRow("limit before the comma rule") << 1525 << QStringLiteral("+7776FU,T1,T2")
        << int(LoadResult::Truncated) << 1526;
    // Lines that are no moves past the limit do not count as a cut.
    QTest::newRow("comments past the limit") << 1525 << QStringLiteral("%TORYO") << int(LoadResult::Ok) << 1526;
    // clang-format on
}

void TestCoreLoader::moveLimit() {
    QFETCH(int, count);
    QFETCH(QString, tail);
    QFETCH(int, status);
    QFETCH(int, tesu);
    Game st;
    QStringList lines = numbered(count);
    if (!tail.isEmpty()) lines.append(tail);
    const LoadResult r = loadLines(st, lines);
    QCOMPARE(int(r.status), status);
    QCOMPARE(r.message, status == LoadResult::Truncated
                            ? QStringLiteral("1525手まで読み込みました。以降未対応です。")
                            : QString());
    QCOMPARE(st.tesu, tesu);
    // Move 1525 has index 1524 in numbered, which is even, so it is the + move.
    QCOMPARE(st.moves[1525], QStringLiteral("+2818HI"));
    // Nothing may be stored past the limit, all the way to kMoveCells.
    for (int i = 1526; i < kMoveCells; ++i) QCOMPARE(st.moves[i], QString());
    QCOMPARE(st.lastfile, QStringLiteral("x.csa"));  // a cut record still starts
}

// A second load replaces the first: moves past the new end, stands and names are
// emptied; the held slot and cells outside the board survive.
void TestCoreLoader::reloadEmptiesTheGame() {
    Game st;
    QStringList first = numbered(100);
    // The extra lines give both stands, both names, the second mover and a cell outside the board.
    first << QStringLiteral("P+00FU") << QStringLiteral("P-00KI") << QStringLiteral("N+A")
          << QStringLiteral("N-B") << QStringLiteral("-") << QStringLiteral("P+05FU");
    QCOMPARE(loadLines(st, first).status, LoadResult::Ok);
    // The held slot is set between the loads to show that the second load leaves it alone.
    st.held() = QStringLiteral("-GI");
    QCOMPARE(loadLines(st, numbered(50)).status, LoadResult::Ok);
    QCOMPARE(st.tesu, 51);
    for (int i = 51; i <= 100; ++i) QCOMPARE(st.moves[i], QString());
    QVERIFY(st.list1[0].isEmpty());
    QVERIFY(st.list1[1].isEmpty());
    // The names and mover are back to their defaults.
    QCOMPARE(st.sente + st.gote + st.teban, QStringLiteral("先手後手+"));
    QCOMPARE(st.komacount, 40);
    QCOMPARE(st.held(), QStringLiteral("-GI"));
    // The P+05FU cell at file 0 survives, because the second load's PI only touches the board
    // squares.
    QCOMPARE(st.ban[0][5], QStringLiteral("+FU"));
    // Default options set userside and reverse to 0 rather than leaving them unset.
    QCOMPARE(st.userside, std::optional<int>(0));
    QCOMPARE(st.reverse, std::optional<int>(0));
}

void TestCoreLoader::eventCaption_data() {
    // clang-format off
    QTest::addColumn<QStringList>("lines");
    // Only the last event line counts, so only that caption is compared.
    QTest::addColumn<QStringList>("captions");  // the last one is the caption asked for
    QTest::newRow("upper") << QStringList{"$EVENT:Title"} << QStringList{"razo - Title"};
    // The key is matched without case.
    QTest::newRow("lower") << QStringList{"$event:Title"} << QStringList{"razo - Title"};
    QTest::newRow("rest keeps its case") << QStringList{"$Event:MiXed 名人戦"} << QStringList{"razo - MiXed 名人戦"};
    QTest::newRow("empty rest") << QStringList{"$EVENT:"} << QStringList{"razo - "};
    QTest::newRow("every event line") << QStringList{"$EVENT:A", "$EVENT:B"} << QStringList{"razo - A", "razo - B"};
    QTest::newRow("comment") << QStringList{"'$EVENT:Title"} << QStringList{};
    // Only the exact key followed by a colon counts.
    QTest::newRow("other keys") << QStringList{"$EVENTS:x", "$SITE:x", "$EVENT"} << QStringList{};
    QTest::newRow("no event line") << QStringList{"+7776FU"} << QStringList{};
    // A later failure does not withdraw the caption already found.
    QTest::newRow("stays after a failure") << QStringList{"$EVENT:X", "P+AL"} << QStringList{"razo - X"};
    // clang-format on
}

void TestCoreLoader::eventCaption() {
    QFETCH(QStringList, lines);
    QFETCH(QStringList, captions);
    Game st;
    const LoadResult r = loadLines(st, lines);
    QCOMPARE(r.caption, captions.isEmpty() ? std::nullopt : std::optional<QString>(captions.last()));
}

void TestCoreLoader::fromFile() {
    const QString folder = QStringLiteral(RAZO_FIXTURES);
    // The folder must work with and without a trailing slash.
    for (const QString& dir : {folder, folder + u'/'}) {
        Game st;
        const LoadResult r = loadRecord(st, dir, QStringLiteral("core_short.csa"), {});
        QCOMPARE(r.status, LoadResult::Ok);
        QCOMPARE(st.lastfile, QStringLiteral("core_short.csa"));
        QCOMPARE(st.sente, QStringLiteral("先手太郎"));
        QCOMPARE(st.tesu, 5);
    }
    // A missing file changes nothing at all.
    Game st;
    st.tesu = 9;
    st.ban[5][5] = QStringLiteral("+KA");
    const LoadResult r = loadRecord(st, folder, QStringLiteral("no such file.csa"), {true, true});
    QCOMPARE(r.status, LoadResult::Failed);
    QCOMPARE(r.message, QStringLiteral("ファイルエラーです。"));
    QCOMPARE(st.tesu, 9);
    QCOMPARE(st.ban[5][5], QStringLiteral("+KA"));
    // The open failed, so the options were never applied and userside stays unset.
    QCOMPARE(st.userside, std::nullopt);
    // So does a folder given as the file.
    QCOMPARE(loadRecord(st, folder + QStringLiteral("/.."), QStringLiteral("fixtures"), {}).message,
             QStringLiteral("ファイルエラーです。"));
}

QTEST_GUILESS_MAIN(TestCoreLoader)
#include "test_core_loader.moc"
