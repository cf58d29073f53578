// USI move text: reading against the legal moves of a position, and writing back.
#include <QTest>

#include "core/rules/position.h"
#include "core/rules/usimove.h"

using namespace razo;

// Checks the USI move reader and writer against the rules engine. read runs a table of positions
// and move texts. Each text is either refused, or read as a move that is legal, whose squares
// match the CSA form beside it, and that writes back to the same text. roundTrip writes every
// legal move of three positions as USI and reads it back, expecting the identical move. fromSfen
// builds each position.
class UsiMoveTest : public QObject {
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void roundTrip();
};

namespace {
// qFatal ends the whole run, so a mistyped SFEN shows up at once instead of as a move being
// refused.
Position fromSfen(const QString& sfen) {
    const SfenResult r = sfenToPosition(sfen);
    if (!r.position) qFatal("bad test SFEN %s", qPrintable(sfen));
    return *r.position;
}
}  // namespace

void UsiMoveTest::read_data() {
    QTest::addColumn<QString>("sfen");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("csa");  // empty: refused
    const QString start = kStartSfen;
    // Only the two kings are on the board, and Black holds a bishop and a pawn, so drops can land
    // almost anywhere.
    const QString drops = QStringLiteral("4k4/9/9/9/9/9/9/9/4K4 b BP 1");
    // A black pawn on 5d is one step from 5c, inside the promotion zone.
    const QString promo = QStringLiteral("4k4/9/9/4P4/9/9/9/9/4K4 b - 1");
    // clang-format off
    QTest::newRow("pawn") << start << "7g7f" << "+7776FU";
    QTest::newRow("white pawn") << QStringLiteral("lnsgkgsnl/1r5b1/ppppppppp/9/9/2P6/PP1PPPPPP/1B5R1/LNSGKGSNL w - 2")
                                << "3c3d" << "-3334FU";
    QTest::newRow("drop") << drops << "B*5e" << "+0055KA";
    QTest::newRow("pawn drop") << drops << "P*5e" << "+0055FU";
    QTest::newRow("promotion") << promo << "5d5c+" << "+5453TO";
    QTest::newRow("no promotion") << promo << "5d5c" << "+5453FU";
    QTest::newRow("promotion outside zone") << start << "7g7f+" << "";
    QTest::newRow("wrong side") << start << "3c3d" << "";
    QTest::newRow("blocked") << start << "8h2b" << "";
    QTest::newRow("not in hand") << drops << "R*5e" << "";
    QTest::newRow("drop on a piece") << drops << "B*5i" << "";
    QTest::newRow("king drop") << drops << "K*5e" << "";
    QTest::newRow("lower-case drop") << drops << "b*5e" << "";
    QTest::newRow("promoted drop") << drops << "B*5e+" << "";
    QTest::newRow("file zero") << start << "0g7f" << "";
    QTest::newRow("rank j") << start << "7j7f" << "";
    QTest::newRow("too short") << start << "7g7" << "";
    QTest::newRow("too long") << start << "7g7f++" << "";
    QTest::newRow("trailing junk") << start << "7g7fx" << "";
    QTest::newRow("empty") << start << "" << "";
    QTest::newRow("resign") << start << "resign" << "";
    // The rook on 5h checks the king, and stepping aside to 4i escapes.
    QTest::newRow("out of check") << QStringLiteral("4k4/9/9/9/9/9/9/4r4/4K4 b - 1") << "5i4i" << "+5949OU";
    // The rook on 6h covers 5h, so the king may not step there.
    QTest::newRow("into check") << QStringLiteral("4k4/9/9/9/9/9/9/3r5/4K4 b - 1") << "5i5h" << "";
    // The gold on 5h shields the king from the rook on 5e, so a sideways step would expose it.
    QTest::newRow("pinned piece") << QStringLiteral("4k4/9/9/9/4r4/9/9/4G4/4K4 b - 1") << "5h4h" << "";
    // Black already has a pawn on file 5, so a second pawn may not be dropped there.
    QTest::newRow("second pawn on a file") << QStringLiteral("4k4/9/9/9/9/9/4P4/9/4K4 b P 1") << "P*5e" << "";
    // clang-format on
}

void UsiMoveTest::read() {
    QFETCH(QString, sfen);
    QFETCH(QString, text);
    QFETCH(QString, csa);
    const Position pos = fromSfen(sfen);
    const std::optional<Move> m = usiToMove(pos, text);
    QCOMPARE(bool(m), !csa.isEmpty());
    if (!m) return;
    QVERIFY(isLegal(pos, *m));
    // The CSA form names the squares independently of the USI reader.
    const int from = csa.mid(1, 2).toInt(), to = csa.mid(3, 2).toInt();
    // A drop has no source square, and its CSA form writes 00.
    QCOMPARE(m->isDrop() ? 0 : squareNumber(m->from), from);
    QCOMPARE(squareNumber(m->to), to);
    QCOMPARE(moveToUsi(*m), text);
}

// Every legal move of positions full of drops and promotions reads back as itself.
void UsiMoveTest::roundTrip() {
    for (const QString& sfen :
         {kStartSfen, QStringLiteral("l6nl/5+P1gk/2np1S3/p1p4Pp/3P2Sp1/1PPb2P1P/P5GS1/R8/LN4bKL w RGgsn5p 1"),
          QStringLiteral("9/9/9/3k5/9/5K3/9/9/9 b RB2G2S2N2L9Prb2g2s2n2l9p 1")}) {
        const Position pos = fromSfen(sfen);
        MoveList legal;
        generateLegal(pos, legal);
        // With no legal moves the loop below would pass without checking anything.
        QVERIFY(legal.size > 0);
        for (const Move& m : legal) {
            const std::optional<Move> back = usiToMove(pos, moveToUsi(m));
            QVERIFY2(back && *back == m, qPrintable(moveToUsi(m)));
        }
    }
}

QTEST_APPLESS_MAIN(UsiMoveTest)
#include "test_core_usimove.moc"
