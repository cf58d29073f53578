// Playing record moves on the board, and regrouping a stand.
#include <QRandomGenerator>
#include <QTest>

#include "core/formats/boardtext.h"
#include "core/komamove.h"
#include "test_core_support.h"

using namespace razo;

namespace {

// Tests komamove, which plays one CSA-style move string on a Game, and komadaisort and standAdd,
// which keep a stand list grouped by kind. Each moves row builds a position with setUp and plays
// one move at ply 37. It then compares the listed cells, both stand lists, the returned messages
// and whether the move was applied. kHead is the lead-in of every failure message, which goes on
// with the ply, the side and the parts of the move that were read. The last test runs standAdd
// against appending then calling komadaisort, over thousands of random lists.
const QString kHead = QStringLiteral("棋譜に未対応の箇所があるか、間違っています。");

// The start position plus cells, two stands, orientation and ply.
Game setUp(const QStringList& cells, const QStringList& list0, const QStringList& list1, bool reversed,
           int tesu) {
    // The position starts from banSetStart and test::putCells writes the given cells over it; both
    // stand lists are then replaced whole by the row's lists.
    Game st;
    banSetStart(st);
    test::putCells(st, cells);
    st.list1[0] = list0;
    st.list1[1] = list1;
    // reverse holds 1 or 0 rather than a bool; with 0, list 0 is the first player's stand, and
    // with 1 the lists swap (see the reversed rows).
    st.reverse = reversed ? 1 : 0;
    st.tesu = tesu;
    return st;
}

}  // namespace

class TestCoreKomamove : public QObject {
    Q_OBJECT
private slots:
    void moves_data();
    void moves();
    void ignoredMoves_data();
    void ignoredMoves();
    void sort_data();
    void sort();
    void sortWithUnsetOrientation();
    void addMatchesAppendAndSort();
};

void TestCoreKomamove::moves_data() {
    // clang-format off
    QTest::addColumn<QStringList>("cells");   // set up before the move ("55-TO")
    // Stand contents before the move; list 0 is the first player's unless reversed is set.
    QTest::addColumn<QStringList>("list0");
    QTest::addColumn<QStringList>("list1");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<QString>("mstr");
    QTest::addColumn<QStringList>("after");   // expected cells afterwards
    QTest::addColumn<QStringList>("list0After");
    QTest::addColumn<QStringList>("list1After");
    QTest::addColumn<QString>("message");     // "" when none
    QTest::addColumn<bool>("applied");  // the move went through to the end

    const QStringList none;
    // Each after entry is a file digit, a rank digit and the expected text; two digits alone, as
    // "77", mean that square must be empty afterwards.
    QTest::newRow("pawn push") << none << none << none << false << "+7776FU"
        << QStringList{"76+FU", "77"} << none << none << QString() << true;
    QTest::newRow("promotion is just the code") << QStringList{"24+FU", "23"} << none << none << false
        << "+2423TO" << QStringList{"23+TO", "24"} << none << none << QString() << true;
    // The second player's 22 bishop goes to 88 and takes the first player's bishop; the code UM is
    // written as read, and the captured bishop joins list 1 as △角, which is then regrouped to 飛,
    // 角, 歩.
    QTest::newRow("bishop takes bishop, promoted, stand regrouped")
        << none << none << QStringList{"△歩", "△飛"} << false << "-2288UM"
        << QStringList{"88-UM", "22"} << none << QStringList{"△飛", "△角", "△歩"} << QString() << true;
    // A captured tokin is stored as a pawn with the capturer's mark, so list 1 gets △歩.
    QTest::newRow("captured tokin goes back as a pawn")
        << QStringList{"55+TO", "54-FU"} << none << none << false << "-5455FU"
        << QStringList{"55-FU", "54"} << none << QStringList{"△歩"} << QString() << true;
    // With reversed set, the captured dragon goes to list 1 as a rook with the first player's
    // mark.
    QTest::newRow("reversed: first player's stand is list 1")
        << QStringList{"55-RY", "56+GI"} << none << none << true << "+5655GI"
        << QStringList{"55+GI"} << none << QStringList{"▲飛"} << QString() << true;
    QTest::newRow("captured king reads 玉 on either stand")
        << QStringList{"55+OU", "54-KI"} << none << none << false << "-5455KI"
        << QStringList{"55-KI"} << none << QStringList{"△玉"} << QString() << true;
    // XX is no known code, so the captured piece is entered as 玉, which sorts ahead of the ▲歩
    // already there.
    QTest::newRow("unknown code regroups as the first kind")
        << QStringList{"55-XX", "56+FU"} << QStringList{"▲歩"} << none << false << "+5655FU"
        << QStringList{"55+FU"} << QStringList{"▲玉", "▲歩"} << none << QString() << true;
    // A drop only removes the matching entry; the remaining 歩 and 金 keep their order.
    QTest::newRow("drop takes the entry off, no regrouping")
        << none << QStringList{"▲歩", "▲角", "▲金"} << none << false << "+0055KA"
        << QStringList{"55+KA"} << QStringList{"▲歩", "▲金"} << none << QString() << true;
    // From 歩, 角, 歩 the last 歩 goes, leaving 歩, 角; taking the first one would leave 角, 歩, which is
    // how this row tells the two apart.
    QTest::newRow("drop takes the last equal entry")
        << none << QStringList{"▲歩", "▲角", "▲歩"} << none << false << "+0055FU"
        << QStringList{"55+FU"} << QStringList{"▲歩", "▲角"} << none << QString() << true;
    // Without reversal the second player draws on list 1; list 0's ▲金 stays.
    QTest::newRow("second player drops from list 1") << none << QStringList{"▲金"} << QStringList{"△金"}
        << false << "-0045KI" << QStringList{"45-KI"} << QStringList{"▲金"} << none << QString() << true;
    // With reversal the second player's stand is list 0, so its △金 is used up and the list ends
    // empty.
    QTest::newRow("reversed: second player drops from list 0") << none << QStringList{"△金"} << none
        << true << "-0045KI" << QStringList{"45-KI"} << none << none << QString() << true;
    // List 0 holds only a △ piece, so no ▲角 can be found; the board and both stands stay as they
    // were and the move is not applied.
    QTest::newRow("drop the stand cannot supply") << none << QStringList{"△角"} << QStringList{"▲角"}
        << false << "+0055KA" << QStringList{"55"} << QStringList{"△角"} << QStringList{"▲角"}
        << kHead + "37手目、+、5 5 KA \r\n先手駒台処理▲角" << false;
    // An empty stand gives the same failure; the message ends with the stand entry that was looked
    // for.
    QTest::newRow("second player's drop, empty stand") << none << none << none << false << "-0055HI"
        << QStringList{"55"} << none << none << kHead + "37手目、-、5 5 HI \r\n後手駒台処理△飛" << false;
    // A drop onto an enemy piece captures it first, and the captured piece can be dropped.
    QTest::newRow("drop onto a piece") << none << none << none << false << "-0028HI"
        << QStringList{"28-HI"} << none << none << QString() << true;
    // The silver at 79 cannot land on the mover's own gold at 69; both pieces stay in place.
    QTest::newRow("onto the mover's own piece") << none << none << none << false << "+7969GI"
        << QStringList{"79+GI", "69+KI"} << none << none << kHead + "37手目、+、6 9 GI \r\n" << false;
    // The message shows the destination characters as read, x included.
    QTest::newRow("destination not a digit") << none << none << none << false << "+77x6FU"
        << QStringList{"77+FU"} << none << none << kHead + "37手目、+、x 6 FU \r\n" << false;
    QTest::newRow("source not a digit") << none << none << none << false << "+7Y76FU"
        << QStringList{"77+FU", "76"} << none << none << kHead + "37手目、+、7 6 FU \r\n" << false;
    // The capture is done before the source is read; it stays, demoted.
    QTest::newRow("capture survives a bad source") << QStringList{"55-NG"} << none << none << false
        << "+ 955NG" << QStringList{"55-GI"} << QStringList{"▲銀"} << none
        << kHead + "37手目、+、5 5 NG \r\n" << false;
    // The capturer's list already holds a △歩, so regrouping reports a foreign entry; the move
    // still counts as applied and the message is the bare stand warning, without kHead.
    QTest::newRow("foreign entry in the capturer's stand") << QStringList{"55-FU", "56+FU"}
        << QStringList{"△歩"} << none << false << "+5655FU"
        << QStringList{"55+FU"} << QStringList{"△歩", "▲歩"} << none
        << QStringLiteral("▲の駒台に別のもの(△歩)が入っているようです。") << true;
    // Rank 0 is index 0 of ban, outside squares 1 to 9, and the move still goes through.
    QTest::newRow("rank 0 lies outside the board, still in the array") << none << none << none << false
        << "+7770FU" << QStringList{"70+FU", "77"} << none << none << QString() << true;
    // clang-format on
}

void TestCoreKomamove::moves() {
    QFETCH(QStringList, cells);
    QFETCH(QStringList, list0);
    QFETCH(QStringList, list1);
    QFETCH(bool, reversed);
    QFETCH(QString, mstr);
    QFETCH(QStringList, after);
    QFETCH(QStringList, list0After);
    QFETCH(QStringList, list1After);
    QFETCH(QString, message);
    QFETCH(bool, applied);
    // Ply 37 is the number quoted in every failure message above.
    Game st = setUp(cells, list0, list1, reversed, 37);
    // The held slot must come through every move untouched; this is checked below.
    st.held() = QStringLiteral("+KE");
    const int before = pieceTotal(st);
    const MoveOutcome out = komamove(st, mstr);
    // Each expected cell is read as a file digit, a rank digit and the rest as the cell's text.
    for (const QString& c : after) QCOMPARE(st.ban[c.at(0).digitValue()][c.at(1).digitValue()], c.mid(2));
    QCOMPARE(st.list1[0], list0After);
    QCOMPARE(st.list1[1], list1After);
    QCOMPARE(out.messages, message.isEmpty() ? QStringList{} : QStringList{message});
    // ok() is true exactly when no message came back, including the foreign-stand row where the
    // move is also applied.
    QCOMPARE(out.ok(), message.isEmpty());
    QCOMPARE(out.applied, applied);
    QCOMPARE(st.held(), QStringLiteral("+KE"));
    QCOMPARE(st.tesu, 37);
    // Indexes 3 and 4 are the destination digits; a 0 there, as in +7770FU, sends the piece
    // outside the squares, so that row is left out of the total check below.
    const bool onBoard = mstr.at(3) != u'0' && mstr.at(4) != u'0';
    if (message.isEmpty() && onBoard) QCOMPARE(pieceTotal(st), before);
}

// None of these strings is seven characters long, so each must leave the position, messages and
// stand flags as they were.
void TestCoreKomamove::ignoredMoves_data() {
    // clang-format off
    QTest::addColumn<QString>("mstr");
    QTest::newRow("empty") << QString();
    QTest::newRow("six") << QStringLiteral("+7776");
    QTest::newRow("eight") << QStringLiteral("+7776FUX");
    QTest::newRow("six, damaged") << QStringLiteral("+xx76F");
    // clang-format on
}

void TestCoreKomamove::ignoredMoves() {
    QFETCH(QString, mstr);
    // One stand entry is present so that any stray change to a stand would show in positionText.
    Game st = setUp({}, {QStringLiteral("▲歩")}, {}, false, 5);
    const QString before = positionText(st);
    const MoveOutcome out = komamove(st, mstr);
    QVERIFY(out.ok());
    QCOMPARE(positionText(st), before);
    QVERIFY(!out.applied);
    // Neither stand may be flagged as changed for a move that was ignored.
    QCOMPARE(out.stands, (std::array<bool, 2>{}));
}

// komadaisort orders a list as 玉, 王, 飛, 角, 金, 銀, 桂, 香, 歩; n picks the list, and the mark it
// expects follows n and the orientation.
void TestCoreKomamove::sort_data() {
    // clang-format off
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<int>("n");
    QTest::addColumn<QStringList>("sorted");
    QTest::addColumn<QString>("message");
    QTest::newRow("pawn bishop pawn") << QStringList{"▲歩", "▲角", "▲歩"} << false << 0
        << QStringList{"▲角", "▲歩", "▲歩"} << QString();
    QTest::newRow("every kind") << QStringList{"△歩", "△香", "△桂", "△銀", "△金", "△角", "△飛", "△王", "△玉"}
        << false << 1 << QStringList{"△玉", "△王", "△飛", "△角", "△金", "△銀", "△桂", "△香", "△歩"} << QString();
    QTest::newRow("reversed list 0 is the second player's") << QStringList{"△歩", "△角"} << true << 0
        << QStringList{"△角", "△歩"} << QString();
    // A foreign mark leaves the list in its old order, and the message names the first foreign
    // entry.
    QTest::newRow("foreign mark") << QStringList{"▲歩", "△歩", "▲角"} << false << 0
        << QStringList{"▲歩", "△歩", "▲角"} << QStringLiteral("▲の駒台に別のもの(△歩)が入っているようです。");
    QTest::newRow("foreign mark, reversed") << QStringList{"▲金"} << true << 0
        << QStringList{"▲金"} << QStringLiteral("△の駒台に別のもの(▲金)が入っているようです。");
    // A promoted name is no stand kind, so it is reported as foreign even with the right mark.
    QTest::newRow("promoted name") << QStringList{"▲成銀"} << false << 0
        << QStringList{"▲成銀"} << QStringLiteral("▲の駒台に別のもの(▲成銀)が入っているようです。");
    QTest::newRow("empty") << QStringList{} << false << 1 << QStringList{} << QString();
    // clang-format on
}

void TestCoreKomamove::sort() {
    QFETCH(QStringList, list);
    QFETCH(bool, reversed);
    QFETCH(int, n);
    QFETCH(QStringList, sorted);
    QFETCH(QString, message);
    Game st;
    st.reverse = reversed ? 1 : 0;
    st.list1[n] = list;
    // The other list holds a lone "x" that must come out unchanged.
    st.list1[1 - n] = QStringList{QStringLiteral("x")};
    QCOMPARE(komadaisort(st, n), message);
    QCOMPARE(st.list1[n], sorted);
    QCOMPARE(st.list1[1 - n], QStringList{QStringLiteral("x")});  // the other list is not touched
}

void TestCoreKomamove::sortWithUnsetOrientation() {
    // reverse here is left at its default rather than set to 0.
    Game st;  // reverse unset counts as 0: list 0 is the first player's
    st.list1[0] = QStringList{QStringLiteral("▲歩"), QStringLiteral("▲飛")};
    st.list1[1] = QStringList{QStringLiteral("▲歩")};
    QVERIFY(komadaisort(st, 0).isEmpty());
    QCOMPARE(st.list1[0], (QStringList{QStringLiteral("▲飛"), QStringLiteral("▲歩")}));
    // With no orientation set, list 1 belongs to the second player, so a ▲ entry there is foreign.
    QCOMPARE(komadaisort(st, 1), QStringLiteral("△の駒台に別のもの(▲歩)が入っているようです。"));
}

// The quick placement against appending and regrouping: lists in order (as komadaisort
// leaves them), out of order, with equal texts that are not the shared ones, with
// foreign entries; items of either mark and foreign ones; both orientations.
void TestCoreKomamove::addMatchesAppendAndSort() {
    // The kinds in the order komadaisort gives them.
    const QStringList kinds{"玉", "王", "飛", "角", "金", "銀", "桂", "香", "歩"};
    // Entries that are no stand kind, so they end up reported as foreign.
    const QStringList odd{"成銀", "と", "", "x"};
    // A fixed seed makes every run draw the same rounds.
    QRandomGenerator rng(20261213);
    const auto randomItem = [&](bool foreign) {
        const QString mark = rng.bounded(2) ? QStringLiteral("▲") : QStringLiteral("△");
        if (foreign && rng.bounded(4) == 0) return mark + odd[rng.bounded(qsizetype(odd.size()))];
        return mark + kinds[rng.bounded(qsizetype(kinds.size()))];
    };
    int quick = 0;
    for (int round = 0; round < 4000; ++round) {
        Game a;
        a.reverse = rng.bounded(2);
        const int n = rng.bounded(2);
        // List n belongs to the first player when n equals rev(), so its own mark is ▲; otherwise
        // it is △.
        const QString own = (n == a.rev()) ? QStringLiteral("▲") : QStringLiteral("△");
        QStringList list;
        const int size = rng.bounded(12);
        // In about one round in five the list is filled from randomItem, which may bring the other
        // mark or odd entries.
        const bool foreign = rng.bounded(5) == 0;
        for (int i = 0; i < size; ++i)
            list << (foreign ? randomItem(true) : own + kinds[rng.bounded(qsizetype(kinds.size()))]);
        a.list1[n] = list;
        a.list1[1 - n] = QStringList{QStringLiteral("x")};
        // Most rounds start from a list komadaisort has put in order, as a game does.
        if (rng.bounded(4) != 0) komadaisort(a, n);
        // b is the reference: append the item, then regroup with komadaisort.
        Game b = a;
        const QString item = rng.bounded(6) == 0 ? randomItem(true) : own + kinds[rng.bounded(qsizetype(kinds.size()))];
        b.list1[n].append(item);
        const QString wantMessage = komadaisort(b, n);
        // standAdd must give both the same message and the same list as the reference.
        const QString message = standAdd(a, n, item);
        QCOMPARE(message, wantMessage);
        QCOMPARE(a.list1[n], b.list1[n]);
        QCOMPARE(a.list1[1 - n], QStringList{QStringLiteral("x")});
        // Counts rounds where the reference regrouped cleanly into a list that is not empty.
        if (wantMessage.isEmpty() && !a.list1[n].isEmpty()) ++quick;
    }
    QVERIFY(quick > 1000);  // many rounds added to a list in order, the quick placement's case
}

QTEST_GUILESS_MAIN(TestCoreKomamove)
#include "test_core_komamove.moc"
