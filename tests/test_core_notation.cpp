// Standard move notation: writing moves (７六歩, ５五銀左引, ４五角打, ７七同角) and
// reading KI2 tokens back, by table and by a round trip over every legal move of
// positions met in random games.
#include <QRandomGenerator>
#include <QTest>

#include "core/gamepos.h"
#include "core/notation.h"
#include "core/rules/position.h"

using namespace razo;

namespace {

// Builds a Position from an SFEN string and stops the whole test run with qFatal if parsing fails,
// so every table row can take a valid position for granted; the caller gets a copy of the position
// held in the SfenResult.
Position fromSfen(const QString& sfen) {
    const SfenResult r = sfenToPosition(sfen);
    if (!r.position) qFatal("bad test SFEN %s: %s", qPrintable(sfen), qPrintable(r.error));
    return *r.position;
}

// Parses a CSA move such as "+7776FU" against the given position; a move that cannot be read or
// played aborts the run with the parser's reason, so a typo in a table row fails loudly instead of
// comparing against nothing.
Move fromCsa(const Position& pos, const QString& s) {
    const MoveParse p = moveFromString(pos, s);
    if (!p.move) qFatal("bad test move %s: %s", qPrintable(s), qPrintable(p.reason));
    return *p.move;
}

// Each fixture places two or three like pieces that reach one destination, with their squares
// noted after it, so the writer must add words such as 左, 右, 上, 寄, 直 or 引; keep those notes in
// step when editing an SFEN.
const QString kTwoGolds = QStringLiteral("4k4/9/9/9/9/9/9/9/3G1G2K b - 1");       // 6九 4九
const QString kGoldBeside = QStringLiteral("4k4/9/9/9/9/9/9/5G3/4G3K b - 1");     // 5九 4八
const QString kThreeGolds = QStringLiteral("4k4/9/9/9/9/9/9/9/3GGG2K b - 1");     // 6九 5九 4九
const QString kThreeSilvers = QStringLiteral("k8/9/9/3S1S3/9/3S5/9/9/8K b - 1");  // 6四 4四 6六
const QString kTwoDragons = QStringLiteral("k8/7+R1/8+R/9/9/9/9/9/4K4 b - 1");    // 2二 1三
const QString kWhiteGolds = QStringLiteral("3g1g2k/9/9/9/9/9/9/9/4K4 w - 1");     // 6一 4一
const QString kTwoKnights = QStringLiteral("4k4/9/9/9/9/9/9/9/N1N1K4 b - 1");     // 9九 7九
const QString kTwoHorses = QStringLiteral("+B+B2k4/9/9/9/9/9/9/9/4K4 b - 1");     // 9一 8一
// The bishop on ２三 sits inside the promotion zone, so its move to ４五 may promote and the
// unpromoted form is written with 不成; a drop to ４五 gets 打 only because a board bishop could also
// reach that square, as the row without a board bishop shows.
const QString kBishopAndHand = QStringLiteral("4k4/9/7B1/9/9/9/9/9/4K4 b B 1");   // 2三, one in hand

}  // namespace

class NotationTest : public QObject {
    Q_OBJECT
private slots:
    void writes_data();
    void writes();
    void sameSquareStyles();
    void reads_data();
    void reads();
    void roundTripOnRandomGames();
};

// Each row gives a position, a move in CSA form and the exact text kifText must produce, with no
// side mark in front.
void NotationTest::writes_data() {
    // clang-format off
    QTest::addColumn<QString>("sfen");
    QTest::addColumn<QString>("move");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << kStartSfen << "+7776FU" << "７六歩";
    QTest::newRow("white plain") << "lnsgkgsnl/1r5b1/ppppppppp/9/9/2P6/PP1PPPPPP/1B5R1/LNSGKGSNL w - 2"
                                 << "-3334FU" << "３四歩";
    // A pawn going from ２四 to ２三 enters the zone, so both TO and FU are playable and the
    // unpromoted one carries 不成; a gold, which cannot promote, gets no such word.
    QTest::newRow("promotes") << "4k4/9/9/7P1/9/9/9/9/4K4 b - 1" << "+2423TO" << "２三歩成";
    QTest::newRow("declines") << "4k4/9/9/7P1/9/9/9/9/4K4 b - 1" << "+2423FU" << "２三歩不成";
    QTest::newRow("silver declines") << "4k4/9/9/4S4/9/9/9/9/4K4 b - 1" << "+5463GI" << "６三銀不成";
    QTest::newRow("silver promotes") << "4k4/9/9/4S4/9/9/9/9/4K4 b - 1" << "+5463NG" << "６三銀成";
    QTest::newRow("gold: nothing to decline") << "4k4/9/9/4G4/9/9/9/9/4K4 b - 1" << "+5453KI" << "５三金";
    QTest::newRow("promoted silver") << "4k4/9/9/4+S4/9/9/9/9/4K4 b - 1" << "+5453NG" << "５三成銀";
    QTest::newRow("tokin") << "4k4/9/9/4+P4/9/9/9/9/4K4 b - 1" << "+5453TO" << "５三と";
    QTest::newRow("king") << kStartSfen << "+5958OU" << "５八玉";
    QTest::newRow("drop, a bishop could go") << kBishopAndHand << "+0045KA" << "４五角打";
    QTest::newRow("board bishop beside a hand one") << kBishopAndHand << "+2345KA" << "４五角不成";
    QTest::newRow("drop, no bishop could go") << "4k4/9/9/9/9/9/9/9/4K4 b B 1" << "+0045KA" << "４五角";
    // Golds on ６九 and ４九 both reach ５八; from Black's side the higher file is the left, so 6958 is
    // 左 and 4958 is 右.
    QTest::newRow("golds left") << kTwoGolds << "+6958KI" << "５八金左";
    QTest::newRow("golds right") << kTwoGolds << "+4958KI" << "５八金右";
    // Here the golds differ by direction rather than side: the one from ５九 moves up (上), the one
    // from ４八 moves sideways (寄).
    QTest::newRow("gold up") << kGoldBeside << "+5958KI" << "５八金上";
    QTest::newRow("gold sideways") << kGoldBeside << "+4858KI" << "５八金寄";
    QTest::newRow("three golds left") << kThreeGolds << "+6958KI" << "５八金左";
    // With three golds the middle one moving straight up is written 直, which also tells it from 上.
    QTest::newRow("three golds straight") << kThreeGolds << "+5958KI" << "５八金直";
    QTest::newRow("three golds right") << kThreeGolds << "+4958KI" << "５八金右";
    QTest::newRow("silver up") << kThreeSilvers << "+6655GI" << "５五銀上";
    // Silvers on ６四 and ６六 are both left of ４四, so 左 alone leaves two; the one from ６四 moves back
    // and gets 引 as well.
    QTest::newRow("silver left back") << kThreeSilvers << "+6455GI" << "５五銀左引";
    QTest::newRow("silver right") << kThreeSilvers << "+4455GI" << "５五銀右";
    QTest::newRow("dragon left") << kTwoDragons << "+2224RY" << "２四竜左";
    QTest::newRow("dragon right") << kTwoDragons << "+1324RY" << "２四竜右";
    // White's left and right are mirrored: the gold from ４一 is White's left.
    QTest::newRow("white gold left") << kWhiteGolds << "-4152KI" << "５二金左";
    QTest::newRow("white gold right") << kWhiteGolds << "-6152KI" << "５二金右";
    QTest::newRow("knight left") << kTwoKnights << "+9987KE" << "８七桂左";
    QTest::newRow("knight right") << kTwoKnights << "+7987KE" << "８七桂右";
    QTest::newRow("horse left") << kTwoHorses << "+9182UM" << "８二馬左";
    QTest::newRow("horse right") << kTwoHorses << "+8182UM" << "８二馬右";
    // Only the horse on ８一 reaches ７二, so no word is added even though two horses stand side by
    // side.
    QTest::newRow("horses, one way each") << kTwoHorses << "+8172UM" << "７二馬";
    // clang-format on
}

void NotationTest::writes() {
    QFETCH(QString, sfen);
    QFETCH(QString, move);
    QFETCH(QString, text);
    const Position pos = fromSfen(sfen);
    QCOMPARE(kifText(pos, fromCsa(pos, move)), text);
}

// The third argument of kifText is the previous move's destination as file times ten plus rank (26
// for ２六); when it matches, the default style writes the square then 同, SameOnly writes 同 and a
// full-width space, and Ignore writes the square only, while 25 does not match and gives plain
// text.
void NotationTest::sameSquareStyles() {
    const Position pos = fromSfen(kStartSfen);
    const Move m = fromCsa(pos, QStringLiteral("+2726FU"));
    QCOMPARE(kifText(pos, m, 26), QStringLiteral("２六同歩"));
    QCOMPARE(kifText(pos, m, 26, SameStyle::SameOnly), QStringLiteral("同　歩"));
    QCOMPARE(kifText(pos, m, 26, SameStyle::Ignore), QStringLiteral("２六歩"));
    QCOMPARE(kifText(pos, m, 25), QStringLiteral("２六歩"));
    // kifText writes no side mark; callers prepend the one from sideMarkOf.
    QCOMPARE(sideMarkOf(Black) + kifText(pos, m), QStringLiteral("▲２六歩"));
    QCOMPARE(sideMarkOf(White), QStringLiteral("△"));
}

// Each row gives a KI2 token, the previous destination (0 when there is none), the expected CSA
// move or an empty string for a refusal, and a fragment that the error message must contain.
void NotationTest::reads_data() {
    // clang-format off
    QTest::addColumn<QString>("sfen");
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("prevTo");
    QTest::addColumn<QString>("move");   // expected CSA move, or empty for an error
    QTest::addColumn<QString>("error");  // part of the expected message
    QTest::newRow("full width") << kStartSfen << "７六歩" << 0 << "+7776FU" << "";
    QTest::newRow("side mark") << kStartSfen << "▲７六歩" << 0 << "+7776FU" << "";
    QTest::newRow("ascii file") << kStartSfen << "7六歩" << 0 << "+7776FU" << "";
    QTest::newRow("ascii square") << kStartSfen << "76歩" << 0 << "+7776FU" << "";
    QTest::newRow("spaces around") << kStartSfen << "  ７六歩 " << 0 << "+7776FU" << "";
    // prevTo 26 makes 同 stand for ２六; the row with prevTo 0 shows that 同 without a previous move
    // is refused.
    QTest::newRow("same, full-width space") << kStartSfen << "同　歩" << 26 << "+2726FU" << "";
    QTest::newRow("same, no space") << kStartSfen << "同歩" << 26 << "+2726FU" << "";
    QTest::newRow("square then same") << kStartSfen << "２六同歩" << 26 << "+2726FU" << "";
    QTest::newRow("same without a previous move") << kStartSfen << "同歩" << 0 << "" << "同";
    QTest::newRow("king as 玉") << kStartSfen << "５八玉" << 0 << "+5958OU" << "";
    QTest::newRow("king as 王") << kStartSfen << "５八王" << 0 << "+5958OU" << "";
    QTest::newRow("wrong side mark") << kStartSfen << "△３四歩" << 0 << "" << "手番";
    QTest::newRow("no such piece") << kStartSfen << "５五金" << 0 << "" << "指せません";
    QTest::newRow("drop with nothing in hand") << kStartSfen << "７六歩打" << 0 << "" << "指せません";
    QTest::newRow("unknown piece") << kStartSfen << "７六象" << 0 << "" << "駒の種類";
    QTest::newRow("no square") << kStartSfen << "歩" << 0 << "" << "升";
    QTest::newRow("empty") << kStartSfen << "" << 0 << "" << "升";
    QTest::newRow("trailing junk") << kStartSfen << "７六歩x" << 0 << "" << "読めない文字";
    // Two golds reach ５八 and the token names neither, so the reader refuses rather than pick one.
    QTest::newRow("ambiguous") << kTwoGolds << "５八金" << 0 << "" << "決まりません";
    QTest::newRow("left") << kTwoGolds << "５八金左" << 0 << "+6958KI" << "";
    // A lone gold accepts a word that is true of it, but the next row refuses a false one: extra
    // words are checked, not ignored.
    QTest::newRow("lone gold, true word") << "4k4/9/9/9/9/9/9/9/3G4K b - 1" << "５八金左" << 0 << "+6958KI" << "";
    QTest::newRow("lone gold, false word") << "4k4/9/9/9/9/9/9/9/3G4K b - 1" << "５八金右" << 0 << "" << "指せません";
    QTest::newRow("more words than needed") << kThreeGolds << "５八金左上" << 0 << "+6958KI" << "";
    QTest::newRow("straight") << kThreeGolds << "５八金直" << 0 << "+5958KI" << "";
    QTest::newRow("silver left back") << kThreeSilvers << "５五銀左引" << 0 << "+6455GI" << "";
    QTest::newRow("left alone is two silvers") << kThreeSilvers << "５五銀左" << 0 << "" << "決まりません";
    QTest::newRow("dragon as 龍") << kTwoDragons << "２四龍右" << 0 << "+1324RY" << "";
    QTest::newRow("white gold left") << kWhiteGolds << "△５二金左" << 0 << "-4152KI" << "";
    QTest::newRow("ascii lance promotes") << "4k4/9/9/9/9/9/9/9/4K3L b - 1" << "1三香成" << 0 << "+1913NY" << "";
    QTest::newRow("lance declines") << "4k4/9/9/9/9/9/9/9/4K3L b - 1" << "１三香不成" << 0 << "+1913KY" << "";
    QTest::newRow("lance declines as 生") << "4k4/9/9/9/9/9/9/9/4K3L b - 1" << "１三香生" << 0 << "+1913KY" << "";
    // With nothing said the lance reads as the unpromoted move, yet a pawn reaching the last rank
    // reads as promoted, since it has no other legal move there.
    QTest::newRow("lance, nothing said") << "4k4/9/9/9/9/9/9/9/4K3L b - 1" << "１三香" << 0 << "+1913KY" << "";
    QTest::newRow("promoted silver as 全") << "4k4/9/9/4+S4/9/9/9/9/4K4 b - 1" << "５三全" << 0 << "+5453NG" << "";
    QTest::newRow("promoted knight as 圭") << "4k4/9/9/4+N4/9/9/9/9/4K4 b - 1" << "５三圭" << 0 << "+5453NK" << "";
    QTest::newRow("promoted lance as 杏") << "4k4/9/9/4+L4/9/9/9/9/4K4 b - 1" << "５三杏" << 0 << "+5453NY" << "";
    QTest::newRow("promoted lance in full") << "4k4/9/9/4+L4/9/9/9/9/4K4 b - 1" << "５三成香" << 0 << "+5453NY" << "";
    QTest::newRow("forced promotion left out") << "4k4/P8/9/9/9/9/9/9/4K4 b - 1" << "９一歩" << 0 << "+9291TO" << "";
    QTest::newRow("drop written") << kBishopAndHand << "４五角打" << 0 << "+0045KA" << "";
    QTest::newRow("board move beside a drop") << kBishopAndHand << "４五角不成" << 0 << "+2345KA" << "";
    QTest::newRow("drop not written") << "4k4/9/9/9/9/9/9/9/4K4 b B 1" << "４五角" << 0 << "+0045KA" << "";
    QTest::newRow("pawn-drop mate refused") << "8k/9/6NG1/9/9/9/9/9/K8 b P 1" << "１二歩" << 0 << "" << "指せません";
    // clang-format on
}

// Error rows must yield no move and a message containing the fragment; success rows must yield the
// expected move, compared by its CSA text, and an empty error.
void NotationTest::reads() {
    QFETCH(QString, sfen);
    QFETCH(QString, token);
    QFETCH(int, prevTo);
    QFETCH(QString, move);
    QFETCH(QString, error);
    const Position pos = fromSfen(sfen);
    const Ki2Parse r = parseKi2Move(pos, token, prevTo);
    if (move.isEmpty()) {
        QVERIFY2(!r.move, qPrintable(r.move ? moveToString(*r.move) : QString()));
        QVERIFY2(r.error.contains(error), qPrintable(r.error));
    } else {
        QVERIFY2(r.move, qPrintable(r.error));
        QCOMPARE(moveToString(*r.move), move);
        QVERIFY(r.error.isEmpty());
    }
}

// Every legal move, written in each style and read back, is the same move; so no two
// moves of a position are ever written alike.
void NotationTest::roundTripOnRandomGames() {
    // The starts mix the opening, middle-game positions with many pieces in hand so drops and
    // their 打 are exercised, and the disambiguation fixtures above.
    const QStringList starts = {
        kStartSfen,
        QStringLiteral("l6nl/5+P1gk/2np1S3/p1p4Pp/3P2Sp1/1PPb2P1P/P5GS1/R8/LN4bKL w RGgsn5p 1"),
        QStringLiteral("k+n7/sg7/9/9/9/9/+r5K1g/7L1/2LN1R1+Bb b RBGSNLP 1"),
        QStringLiteral("9/9/9/3k5/9/5K3/9/9/9 b RB2G2S2N2L9Prb2g2s2n2l9p 1"),
        kThreeGolds,
        kThreeSilvers,
        kTwoDragons,
        kTwoHorses};
    // The fixed seed plays the same games on every run, so a failing position can be reproduced
    // from the printed SFEN.
    QRandomGenerator rng(99);
    int checked = 0;
    for (const QString& sfen : starts) {
        for (int game = 0; game < 3; ++game) {
            Position pos = fromSfen(sfen);
            // No previous move at the start, so 同 cannot apply on the first ply of a game.
            int prevTo = 0;
            for (int ply = 0; ply < 50; ++ply) {
                MoveList legal;
                generateLegal(pos, legal);
                // A position with no legal move ends that game early; there is nothing to write or
                // play.
                if (legal.size == 0) break;
                for (const Move& m : legal) {
                    for (SameStyle style :
                         {SameStyle::SquareThenSame, SameStyle::SameOnly, SameStyle::Ignore}) {
                        // Every legal move is written in all three styles and parsed back with the
                        // same prevTo; a mismatch reports the SFEN, the move, the text and the
                        // parser's error.
                        const QString text = kifText(pos, m, prevTo, style);
                        const Ki2Parse back = parseKi2Move(pos, text, prevTo);
                        QVERIFY2(
                            back.move && *back.move == m,
                            qPrintable(QStringLiteral("%1 %2 -> %3: %4")
                                           .arg(positionToSfen(pos), moveToString(m), text, back.error)));
                        ++checked;
                    }
                }
                // A uniformly chosen legal move continues the game, and its destination becomes
                // prevTo so the next ply can exercise 同.
                const Move next = legal[rng.bounded(legal.size)];
                pos.doMove(next);
                prevTo = squareNumber(next.to);
            }
        }
    }
    // Guards against a vacuous pass: 8 starts, 3 games each, up to 50 plies and 3 styles per legal
    // move should give far more than 10000 checks unless move generation or the loops stop early.
    QVERIFY(checked > 10000);
}

// Runs the slots without creating a GUI application object.
QTEST_GUILESS_MAIN(NotationTest)
#include "test_core_notation.moc"
