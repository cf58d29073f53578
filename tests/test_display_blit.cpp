// One sprite blit, pixel by pixel: which sheet pixels each of the 38x41 pixels is
// read from, and that each becomes (picture AND mask) XOR sprite.
#include <QRandomGenerator>
#include <QTest>

#include "display/banpicture.h"

using namespace razo;

namespace {

constexpr int kSheetW = 344, kSheetH = 288;

QImage plainBoard(QRgb c) {
    QImage img(376, 403, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

QImage noiseBoard() {
    QImage img(376, 403, QImage::Format_RGB32);
    QRandomGenerator rng(3);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, 0xff000000u | (rng.generate() & 0xffffff));
    return img;
}

// Every sheet pixel holds its own coordinates, so a drawn pixel names its source.
QImage coordinateSheet() {
    QImage img(kSheetW, kSheetH, QImage::Format_RGB32);
    for (int y = 0; y < kSheetH; ++y)
        for (int x = 0; x < kSheetW; ++x) img.setPixel(x, y, 0xff000000u | quint32(y) << 9 | quint32(x));
    return img;
}
QPoint decode(QRgb v) { return {int(v & 0x1ff), int((v >> 9) & 0x1ff)}; }

// 3x3 blocks of black, white or random colour: masks with holes and ragged edges,
// sprites with black gaps, so every kind of row a real piece can have turns up.
QImage blockySheet() {
    QImage img(kSheetW, kSheetH, QImage::Format_RGB32);
    QRandomGenerator rng(5);
    for (int by = 0; by < kSheetH; by += 3)
        for (int bx = 0; bx < kSheetW; bx += 3) {
            const quint32 kind = rng.bounded(3);
            for (int y = by; y < std::min(by + 3, kSheetH); ++y)
                for (int x = bx; x < std::min(bx + 3, kSheetW); ++x) {
                    QRgb v = 0xff000000u | (rng.generate() & 0xffffff);
                    if (kind < 2) v = kind == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
                    img.setPixel(x, y, v);
                }
        }
    return img;
}

// Each cell a diamond, like a piece's outline: masks black inside and white outside,
// sprites random colours inside and black outside. Rows near the tips are only a few
// pixels wide.
QImage diamondSheet() {
    QImage img(kSheetW, kSheetH, QImage::Format_RGB32);
    QRandomGenerator rng(9);
    const double komaw = 345 / 8.0;
    for (int y = 0; y < kSheetH; ++y)
        for (int x = 0; x < kSheetW; ++x) {
            const int row = y / 48;
            const double cx = (int(x / komaw) + 0.5) * komaw, cy = row * 48 + 24;
            const bool inside = std::abs(x - cx) / 19 + std::abs(y - cy) / 22 < 1;
            const bool mask = row == 2 || row == 5;
            const QRgb colour = 0xff000000u | (rng.generate() & 0xffffff);
            if (mask) img.setPixel(x, y, inside ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
            else img.setPixel(x, y, inside ? colour : qRgb(0, 0, 0));
        }
    return img;
}

Game gameWith(int rev) {
    Game st;
    st.reverse = rev;
    return st;
}

}  // namespace

class TestDisplayBlit : public QObject {
    Q_OBJECT
private slots:
    void sourceRectangles_data();
    void sourceRectangles();
    void everyPixelIsAndThenXor_data();
    void everyPixelIsAndThenXor();
};

// The top-left and bottom-right pixels of a drawn sprite name the sheet pixels they
// came from: on a black board a pixel shows the sprite sample, on a white board the
// mask sample XOR the sprite sample.
void TestDisplayBlit::sourceRectangles_data() {
    // clang-format off
    QTest::addColumn<int>("kom");
    QTest::addColumn<int>("rev");
    QTest::addColumn<QPoint>("sprite00");
    QTest::addColumn<QPoint>("sprite3740");
    QTest::addColumn<QPoint>("mask00");
    QTest::addColumn<QPoint>("mask3740");
    QTest::newRow("0 row 0")
        << 0 << 0 << QPoint(0, 0) << QPoint(41, 46) << QPoint(0, 96) << QPoint(41, 142);
    QTest::newRow("7 row 0 col 7")
        << 7 << 0 << QPoint(302, 0) << QPoint(343, 46) << QPoint(302, 96) << QPoint(343, 142);
    QTest::newRow("+OU row 1 col 0")
        << 8 << 0 << QPoint(0, 48) << QPoint(41, 94) << QPoint(0, 96) << QPoint(41, 142);
    QTest::newRow("-OU row 3, a pixel high")
        << 16 << 0 << QPoint(0, 144) << QPoint(41, 190) << QPoint(0, 240) << QPoint(41, 286);
    QTest::newRow("-TO row 4 col 7")
        << 31 << 0 << QPoint(302, 193) << QPoint(343, 239) << QPoint(302, 241) << QPoint(343, 287);
    QTest::newRow("reversed 0 row 3")
        << 0 << 1 << QPoint(0, 144) << QPoint(41, 190) << QPoint(0, 240) << QPoint(41, 286);
    QTest::newRow("reversed +OU row 4")
        << 8 << 1 << QPoint(0, 193) << QPoint(41, 239) << QPoint(0, 241) << QPoint(41, 287);
    QTest::newRow("reversed -OU row 0")
        << 16 << 1 << QPoint(0, 0) << QPoint(41, 46) << QPoint(0, 96) << QPoint(41, 142);
    QTest::newRow("reversed -TO row 1 col 7")
        << 31 << 1 << QPoint(302, 48) << QPoint(343, 94) << QPoint(302, 96) << QPoint(343, 142);
    // clang-format on
}

void TestDisplayBlit::sourceRectangles() {
    QFETCH(int, kom);
    QFETCH(int, rev);
    QFETCH(QPoint, sprite00);
    QFETCH(QPoint, sprite3740);
    QFETCH(QPoint, mask00);
    QFETCH(QPoint, mask3740);
    const Game st = gameWith(rev);
    const QPoint tl(13 + 39 * 4, 12 + 42 * 4 + 1);  // square 5五 in either orientation
    const QPoint br = tl + QPoint(37, 40);

    Picture dark = makePicture(plainBoard(qRgb(0, 0, 0)), coordinateSheet());
    komadraw(st, dark, kom, 5, 5);
    QCOMPARE(decode(dark.image.pixel(tl)), sprite00);
    QCOMPARE(decode(dark.image.pixel(br)), sprite3740);

    Picture light = makePicture(plainBoard(qRgb(255, 255, 255)), coordinateSheet());
    komadraw(st, light, kom, 5, 5);
    QCOMPARE(decode(light.image.pixel(tl) ^ dark.image.pixel(tl)), mask00);
    QCOMPARE(decode(light.image.pixel(br) ^ dark.image.pixel(br)), mask3740);
    QCOMPARE(qAlpha(light.image.pixel(br)), 255);  // the XOR never touches alpha
}

void TestDisplayBlit::everyPixelIsAndThenXor_data() {
    // clang-format off
    QTest::addColumn<int>("kom");
    QTest::addColumn<int>("rev");
    QTest::addColumn<int>("bax");
    QTest::addColumn<int>("bay");
    QTest::addColumn<bool>("diamonds");  // else blocks
    for (bool diamonds : {false, true}) {
        const char* sheet = diamonds ? "diamonds" : "blocks";
        QTest::addRow("%s: FU on 5五", sheet) << 7 << 0 << 5 << 5 << diamonds;
        QTest::addRow("%s: +OU on 1一", sheet) << 8 << 0 << 1 << 1 << diamonds;
        QTest::addRow("%s: -OU on 9九", sheet) << 16 << 0 << 9 << 9 << diamonds;
        QTest::addRow("%s: -TO reversed on 3七", sheet) << 31 << 1 << 3 << 7 << diamonds;
        QTest::addRow("%s: KI reversed on 8二", sheet) << 3 << 1 << 8 << 2 << diamonds;
        QTest::addRow("%s: off the top right, clipped", sheet) << 4 << 0 << 0 << 0 << diamonds;
        QTest::addRow("%s: off the bottom left, clipped", sheet) << 12 << 0 << 10 << 10 << diamonds;
    }
    // clang-format on
}

// The sampling map is learnt from the coordinate sheet; then, with a sheet of mixed
// blocks or of piece-like shapes on a noise board, each pixel must be board AND mask
// XOR sprite (colour bits only), and nothing outside the box may change.
void TestDisplayBlit::everyPixelIsAndThenXor() {
    QFETCH(int, kom);
    QFETCH(int, rev);
    QFETCH(int, bax);
    QFETCH(int, bay);
    QFETCH(bool, diamonds);
    const Game st = gameWith(rev);
    const int x = rev ? 13 + 39 * (bax - 1) : 13 + 39 * (9 - bax);
    const int y = 12 + 42 * ((rev ? 10 - bay : bay) - 1) + 1;
    const QRect box = QRect(x, y, 38, 41) & QRect(0, 0, 376, 403);
    QVERIFY(!box.isEmpty());

    Picture dark = makePicture(plainBoard(qRgb(0, 0, 0)), coordinateSheet());
    Picture light = makePicture(plainBoard(qRgb(255, 255, 255)), coordinateSheet());
    komadraw(st, dark, kom, bax, bay);
    komadraw(st, light, kom, bax, bay);

    const QImage sheet = diamonds ? diamondSheet() : blockySheet();
    Picture pic = makePicture(noiseBoard(), sheet);
    komadraw(st, pic, kom, bax, bay);
    int wrong = 0;
    for (int py = 0; py < pic.image.height(); ++py)
        for (int px = 0; px < pic.image.width(); ++px) {
            const QRgb board = pic.board.pixel(px, py);
            QRgb want = board;
            if (box.contains(px, py)) {
                const QPoint sprite = decode(dark.image.pixel(px, py));
                const QPoint mask = decode(light.image.pixel(px, py) ^ dark.image.pixel(px, py));
                want = (board & sheet.pixel(mask)) ^ (sheet.pixel(sprite) & 0xffffff);
            }
            if (pic.image.pixel(px, py) != want) ++wrong;
        }
    QCOMPARE(wrong, 0);
}

QTEST_MAIN(TestDisplayBlit)
#include "test_display_blit.moc"
