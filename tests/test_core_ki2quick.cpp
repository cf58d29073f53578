// The KI2 shortcut against the full reader: along real games, every legal move of
// every position is written in standard notation and read back both ways; the
// shortcut either leaves the token to the full reader or finds the same move.
#include <QDirIterator>
#include <QTest>

#include "core/gamepos.h"
#include "core/formats/ki2quick.h"
#include "core/formats/loadany.h"
#include "core/notation.h"

using namespace razo;

namespace {

// Counters summed across every game that checkGame walks; sameAsTheFullReader checks their minimum
// sizes after the walk, so an empty or shrunken data folder cannot pass.
struct Tally {
    int tokens = 0;
    int quick = 0;
    int played = 0;       // moves of the games themselves
    int playedQuick = 0;  // of which the shortcut read
};

// Plays the game's moves on the engine, checking every legal move at each position.
void checkGame(const Game& st, Tally& tally) {
    // The start may be a handicap or a diagram position. QVERIFY2 returns only from checkGame, so
    // the caller looks at QTest::currentTestFailed afterwards.
    GamePositionResult start = positionFromGame(st);
    QVERIFY2(start.position, qPrintable(start.error));
    Position pos = *start.position;
    // A value of 0 means there is no previous move. After each ply it holds squareNumber of the
    // last destination, which kifText, parseKi2Move and quickKi2Move all take for 同.
    int prevTo = 0;
    // Moves are stored from index 1 and tesu is one past the last, so the loop covers moves[1]
    // through moves[tesu-1].
    for (int ply = 1; ply < st.tesu; ++ply) {
        MoveList legal;
        generateLegal(pos, legal);
        for (const Move& m : legal) {
            // Each legal move is written once per SameStyle value, so every move gives two tokens.
            for (SameStyle style : {SameStyle::SameOnly, SameStyle::Ignore}) {
                const QString token = kifText(pos, m, prevTo, style);
                const Ki2Parse full = parseKi2Move(pos, token, prevTo);
                const std::optional<Move> quick = quickKi2Move(pos, token, prevTo);
                ++tally.tokens;
                // A missing result is allowed: the token is left to the full reader and not
                // compared.
                if (!quick) continue;
                ++tally.quick;
                // When the shortcut does answer, the full reader must find a move and it must be
                // the same one; the token is printed on failure.
                QVERIFY2(full.move && *quick == *full.move, qPrintable(token));
            }
        }
        // The played move comes from the record's move string, not from notation, so a fault in
        // the shortcut cannot change which line is followed.
        const MoveParse played = moveFromString(pos, st.moves[ply]);
        QVERIFY2(played.move, qPrintable(st.moves[ply]));
        ++tally.played;
        // Only the SameOnly spelling of the played move counts toward the share checked at the end
        // of sameAsTheFullReader.
        if (quickKi2Move(pos, kifText(pos, *played.move, prevTo, SameStyle::SameOnly), prevTo))
            ++tally.playedQuick;
        // Only the recorded move advances the position. prevTo is updated after it, so the next
        // ply's tokens see this move's destination.
        pos.doMove(*played.move);
        prevTo = squareNumber(played.move->to);
    }
}

}  // namespace

class TestCoreKi2Quick : public QObject {
    Q_OBJECT
private slots:
    void sameAsTheFullReader();
    void leftToTheFullReader_data();
    void leftToTheFullReader();
};

void TestCoreKi2Quick::sameAsTheFullReader() {
    Tally tally;
    int games = 0;
    // Walks every file under the test data's kif folder, subfolders included.
    QDirIterator it(QStringLiteral(RAZO_TESTDATA "/kif"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (formatOfName(info.fileName()) == std::nullopt) continue;
        Game st;
        // Records that fail to load or to give a start position are skipped, not failed: this test
        // needs games to walk, not loaders to succeed.
        if (loadAnyRecord(st, info.path(), info.fileName(), {}).failed()) continue;
        if (!positionFromGame(st).position) continue;
        checkGame(st, tally);
        // Stops at the first failing game, because QVERIFY inside checkGame only left checkGame.
        if (QTest::currentTestFailed()) return;
        ++games;
    }
    QVERIFY(games >= 10);
    QVERIFY(tally.tokens > 100000);
    QVERIFY(tally.quick > 10000);
    // Most moves of real games are plain (drops and words are the rest): the shortcut
    // must actually take them.
    QVERIFY2(tally.playedQuick * 10 > tally.played * 7,
             qPrintable(QStringLiteral("%1 of %2").arg(tally.playedQuick).arg(tally.played)));
}

void TestCoreKi2Quick::leftToTheFullReader_data() {
    // clang-format off
    QTest::addColumn<QString>("sfen");
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("prevTo");
    QTest::addColumn<QString>("expected");  // move string, or empty: left to the full reader
    const QString start = kStartSfen;
    QTest::newRow("plain") << start << "７六歩" << 0 << "+7776FU";
    QTest::newRow("ASCII digits") << start << "26歩" << 0 << "+2726FU";
    // In the start position the golds on 69 and 49 can both reach 58, so the shortcut declines.
    QTest::newRow("two golds could go") << start << "５八金" << 0 << "";
    QTest::newRow("a word") << start << "５八金右" << 0 << "";
    // A word is declined even when only one piece could make the move.
    QTest::newRow("a word on a lone piece") << start << "７六歩直" << 0 << "";
    QTest::newRow("打") << "4k4/9/9/9/9/9/9/9/4K4 b B 1" << "５五角打" << 0 << "+0055KA";
    // With the bishop only in hand, leaving out 打 still gives the drop.
    QTest::newRow("drop without 打") << "4k4/9/9/9/9/9/9/9/4K4 b B 1" << "５五角" << 0 << "+0055KA";
    QTest::newRow("打 while a board piece could go too")
        << "4k4/9/9/9/9/9/9/1B7/4K4 b B 1" << "５五角打" << 0 << "+0055KA";
    // The bishop on 88 reaches 55 along the diagonal, so without 打 the board move is taken.
    QTest::newRow("no 打: the board piece goes") << "4k4/9/9/9/9/9/9/1B7/4K4 b B 1" << "５五角" << 0 << "+8855KA";
    QTest::newRow("打 of a piece not in hand") << start << "５五角打" << 0 << "";
    // Sente already has a pawn on file 5.
    QTest::newRow("second pawn on a file") << "4k4/9/9/9/9/9/4P4/9/4K4 b P 1" << "５五歩打" << 0 << "";
    QTest::newRow("pawn dropped in front of the king") << "4k4/9/9/9/9/9/9/9/4K4 b P 1" << "５二歩打" << 0 << "";
    QTest::newRow("pawn drop elsewhere") << "4k4/9/9/9/9/9/9/9/4K4 b P 1" << "４二歩打" << 0 << "+0042FU";
    // Gote's rook on 55 checks the king on 59, and a drop on 11 does not answer the check.
    QTest::newRow("drop that leaves the check") << "4k4/9/9/9/4r4/9/9/9/4K4 b B 1" << "１一角打" << 0 << "";
    // 57 stands between the rook on 55 and the king on 59.
    QTest::newRow("drop that blocks the check") << "4k4/9/9/9/4r4/9/9/9/4K4 b B 1" << "５七角打" << 0 << "+0057KA";
    QTest::newRow("lance dropped on the last rank") << "4k4/9/9/9/9/9/9/9/4K4 b L 1" << "１一香打" << 0 << "";
    // Lowercase n in hand is gote's knight, so the move string starts with '-'.
    QTest::newRow("white drops") << "4k4/9/9/9/9/9/9/9/4K4 w n 1" << "１七桂打" << 0 << "-0017KE";
    QTest::newRow("nothing reaches") << start << "７五歩" << 0 << "";
    // prevTo is written as file*10+rank, so 53 is the square of gote's pawn that the rook takes.
    QTest::newRow("同") << "4k4/9/4p4/9/4R4/9/9/9/4K4 b - 1" << "同　飛" << 53 << "+5553HI";
    QTest::newRow("同 with no previous move") << start << "同　歩" << 0 << "";
    QTest::newRow("成") << "4k4/9/4p4/9/4R4/9/9/9/4K4 b - 1" << "５三飛成" << 0 << "+5553RY";
    QTest::newRow("forced promotion left out")
        << "4k4/P8/9/9/9/9/9/9/4K4 b - 1" << "９一歩" << 0 << "+9291TO";
    QTest::newRow("不成 where it must promote") << "4k4/P8/9/9/9/9/9/9/4K4 b - 1" << "９一歩不成" << 0 << "";
    QTest::newRow("pinned lone piece")
        << "4k4/9/9/9/4r4/9/4G4/9/4K4 b - 1" << "４七金" << 0 << "";
    QTest::newRow("promoting a gold") << start << "５八金成" << 0 << "";
    QTest::newRow("unknown piece") << start << "７六猫" << 0 << "";
    // clang-format on
}

void TestCoreKi2Quick::leftToTheFullReader() {
    QFETCH(QString, sfen);
    QFETCH(QString, token);
    QFETCH(int, prevTo);
    QFETCH(QString, expected);
    const SfenResult s = sfenToPosition(sfen);
    QVERIFY2(s.position, qPrintable(s.error));
    const std::optional<Move> m = quickKi2Move(*s.position, token, prevTo);
    // An empty expected string means the shortcut must return nothing.
    QCOMPARE(m ? moveToString(*m) : QString(), expected);
    if (m) {
        // Any move the shortcut finds is also checked against the full reader.
        const Ki2Parse full = parseKi2Move(*s.position, token, prevTo);
        QVERIFY(full.move && *full.move == *m);
    }
}

QTEST_GUILESS_MAIN(TestCoreKi2Quick)
#include "test_core_ki2quick.moc"
