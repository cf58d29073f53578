// The study view's stands: one picture and a count for each kind held, in a fixed
// order, drawn where a click finds them.
#include <QSignalSpy>
#include <QTest>

#include "study/studystand.h"

using namespace razo;

// Lets QList<StandEntry> travel in a QVariant, which QTest::addColumn and QFETCH need for the
// black and white columns below.
Q_DECLARE_METATYPE(QList<razo::StandEntry>)

namespace {

// Counts the pixels in r whose grey level is below 80. The loops run to bottom() and right()
// inclusive, so every pixel of r is read, and an empty QRect() counts 0.
int inkIn(const QImage& img, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += qGray(img.pixel(x, y)) < 80;
    return n;
}

// True only when every pixel of r is exactly the stand's wood colour; an empty QRect() reads no
// pixels and is plain.
bool plain(const QImage& img, const QRect& r) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixel(x, y) != kStandWood.rgb()) return false;
    return true;
}

}  // namespace

class StudyStandTest : public QObject {
    Q_OBJECT
private slots:
    void entries_data();
    void entries();
    void threePawnsOnePicture_data();
    void threePawnsOnePicture();
    void clickAndLift();
};

// In the last row, SFEN lists the black hand as 18P, B, R, 2G, yet the stand must list rook,
// bishop, gold, pawn. A count of 1 shows no text, so only gold "2" and pawn "18" have one.
void StudyStandTest::entries_data() {
    QTest::addColumn<QString>("sfen");
    QTest::addColumn<QList<StandEntry>>("black");
    QTest::addColumn<QList<StandEntry>>("white");
    QTest::addColumn<QStringList>("blackTexts");
    QTest::newRow("none") << kStartSfen << QList<StandEntry>{} << QList<StandEntry>{} << QStringList{};
    QTest::newRow("three pawns") << "4k4/9/9/9/9/9/9/9/4K4 b 3P 1" << QList<StandEntry>{{Pawn, 3}}
                                 << QList<StandEntry>{} << QStringList{"3"};
    QTest::newRow("strongest first, each side its own")
        << "4k4/9/9/9/9/9/9/9/4K4 b 18PBR2Gs2p 1"
        << QList<StandEntry>{{Rook, 1}, {Bishop, 1}, {Gold, 2}, {Pawn, 18}}
        << QList<StandEntry>{{Silver, 1}, {Pawn, 2}} << QStringList{"", "", "2", "18"};
}

void StudyStandTest::entries() {
    QFETCH(QString, sfen);
    QFETCH(QList<StandEntry>, black);
    QFETCH(QList<StandEntry>, white);
    QFETCH(QStringList, blackTexts);
    // The SFEN result holds no position on a parse error; the check stops the row before the
    // dereference below.
    const SfenResult r = sfenToPosition(sfen);
    QVERIFY(r.position);
    // Both stands get the same position, and each must pick out only its own colour's hand.
    StudyStand b(Black), w(White);
    b.setHand(*r.position);
    w.setHand(*r.position);
    QCOMPARE(b.entries(), black);
    QCOMPARE(w.entries(), white);
    QStringList texts;
    for (const StandEntry& e : b.entries()) texts << e.countText();
    QCOMPARE(texts, blackTexts);
}

void StudyStandTest::threePawnsOnePicture_data() {
    QTest::addColumn<bool>("turned");
    QTest::addColumn<qreal>("dpr");
    QTest::newRow("bottom, 1") << false << 1.0;
    QTest::newRow("top, 1") << true << 1.0;
    QTest::newRow("bottom, 2") << false << 2.0;
}

// Three pawns are one pawn picture and a "3": ink in the first row's picture and count
// areas, and nothing anywhere else on the stand.
void StudyStandTest::threePawnsOnePicture() {
    QFETCH(bool, turned);
    QFETCH(qreal, dpr);
    StudyStand stand(Black);
    stand.setTurned(turned);
    stand.setHand(*sfenToPosition("4k4/9/9/9/9/9/9/9/4K4 b 3P 1").position);
    const QSize size(90, 350);
    stand.resize(size);
    // The image is size × dpr pixels, so the logical entry rect is scaled by dpr and kept inside
    // the image before pixels are read.
    const QImage img = stand.render(size, dpr);
    const QRect row =
        QRectF(QRectF(stand.entryRect(0)).topLeft() * dpr, QRectF(stand.entryRect(0)).size() * dpr)
            .toRect()
            .intersected(img.rect());
    // The picture width comes from the row height: a 40-pixel row gives int(36.7) = 36.
    const int pw = int(row.height() / 1.09);
    // An upright stand puts the picture at the row's left and the count to its right; a turned one
    // mirrors that.
    const QRect pic =
        turned ? row.adjusted(row.width() - pw, 0, 0, 0) : row.adjusted(0, 0, pw - row.width(), 0);
    const QRect count = turned ? row.adjusted(0, 0, -pw, 0) : row.adjusted(pw, 0, 0, 0);
    QVERIFY2(inkIn(img, pic) > 10, "the pawn picture");
    QVERIFY2(inkIn(img, count) > 5, "the count");
    // Everything outside that row is bare stand.
    const QRect above(0, 0, img.width(), row.top()),
        below(0, row.bottom() + 1, img.width(), img.height() - row.bottom() - 1);
    // When the row touches an edge, the empty strip becomes QRect(), which plain() accepts.
    QVERIFY(plain(img, above.isEmpty() ? QRect() : above));
    QVERIFY(plain(img, below.isEmpty() ? QRect() : below));

    // The same stand with one pawn has the picture and no count.
    stand.setHand(*sfenToPosition("4k4/9/9/9/9/9/9/9/4K4 b P 1").position);
    // The picture and count areas come from the three-pawn layout, so one pawn must keep the same
    // row.
    const QImage one = stand.render(size, dpr);
    QVERIFY(inkIn(one, pic) > 10);
    QCOMPARE(inkIn(one, count), 0);
}

void StudyStandTest::clickAndLift() {
    // Entries go strongest first, so entry 0 is gold and entry 1 is the pawn; the click at y 340
    // falls below both rows and emits nothing.
    StudyStand stand(White);
    stand.setHand(*sfenToPosition("4k4/9/9/9/9/9/9/9/4K4 w 2gp 1").position);
    stand.resize(90, 350);
    QSignalSpy spy(&stand, &StudyStand::pieceClicked);
    QTest::mouseClick(&stand, Qt::LeftButton, {}, stand.entryRect(1).center());
    QTest::mouseClick(&stand, Qt::LeftButton, {}, stand.entryRect(0).center());
    QTest::mouseClick(&stand, Qt::LeftButton, {}, QPoint(45, 340));  // an empty row
    QCOMPARE(spy.size(), 2);
    QCOMPARE(spy[0][0].value<PieceType>(), Pawn);
    QCOMPARE(spy[1][0].value<PieceType>(), Gold);

    // The lifted kind's picture is on the lifted colour and drawn faintly.
    const QImage before = stand.render(stand.size(), 1.0);
    stand.setLifted(Pawn);
    const QImage after = stand.render(stand.size(), 1.0);
    const QRect pawn = stand.entryRect(1), gold = stand.entryRect(0);
    QCOMPARE(after.copy(gold), before.copy(gold));
    QVERIFY(after.copy(pawn) != before.copy(pawn));
    // One pixel inside the lifted pawn's row carries the lifted background colour.
    QCOMPARE(after.pixel(pawn.topLeft() + QPoint(1, 1)), QColor(178, 206, 232).rgb());
}

// QTEST_MAIN runs each private slot, and each _data slot's rows, in order.
QTEST_MAIN(StudyStandTest)
#include "test_study_stand.moc"
