// The board picture: sprite indices, where and from which sheet cell a piece is drawn,
// the error for an unknown piece, and the redraw of whole positions.
#include <QRandomGenerator>
#include <QTest>

#include "display/banpicture.h"

using namespace razo;

namespace {

constexpr int kSheetW = 344, kSheetH = 288;

// A board of random pixels: any pixel a draw touches by mistake shows.
QImage noiseBoard(quint32 seed = 7) {
    QImage img(376, 403, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) line[x] = 0xff000000u | (rng.generate() & 0xffffff);
    }
    return img;
}

QRgb cellColour(int row, int col) { return qRgb(40 * row + 20, 25 * col + 30, 0x99); }

// A sheet in the documented layout: each sprite cell black with a block of its own
// colour inset 6 pixels; each mask cell white with the same block black. The rows are
// 48 pixels apart, where the drawing reads them (row 3 one pixel higher than the
// pattern of the others), so no cell spills into a neighbour's read.
QImage cellSheet() {
    QImage img(kSheetW, kSheetH, QImage::Format_RGB32);
    img.fill(qRgb(0, 0, 0));
    const double komaw = 345 / 8.0;
    for (int row = 0; row < 6; ++row) {
        const bool mask = row == 2 || row == 5;
        for (int col = 0; col < 8; ++col) {
            const int x0 = int(col * komaw), x1 = int((col + 1) * komaw);
            const int y0 = 48 * row, y1 = 48 * (row + 1);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const bool inner = x >= x0 + 6 && x < x1 - 6 && y >= y0 + 6 && y < y1 - 6;
                    QRgb v = mask ? (inner ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
                                  : (inner ? cellColour(row, col) : qRgb(0, 0, 0));
                    img.setPixel(x, y, v);
                }
        }
    }
    return img;
}

// "rc" for the sheet cell drawn on screen square (col, row), "--" for an untouched one.
QString cellAt(const Picture& pic, int col, int row) {
    const QPoint p(13 + 39 * col + 19, 12 + 42 * row + 21);
    const QRgb v = pic.image.pixel(p);
    if (v == pic.board.pixel(p)) return QStringLiteral("--");
    for (int r : {0, 1, 3, 4})
        for (int c = 0; c < 8; ++c)
            if (v == cellColour(r, c)) return QString::number(r) + QString::number(c);
    return QStringLiteral("??");
}

Game gameWith(int rev) {
    Game st;
    st.reverse = rev;
    return st;
}

// Pixels that differ between a and b outside the rectangle r.
int changedOutside(const QImage& a, const QImage& b, const QRect& r) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!r.contains(x, y) && a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

}  // namespace

class TestDisplayPicture : public QObject {
    Q_OBJECT
private slots:
    void spriteIndexTable_data();
    void spriteIndexTable();
    void pieceLandsInItsSquareOnly_data();
    void pieceLandsInItsSquareOnly();
    void startingPosition_data();
    void startingPosition();
    void unknownPieceCodes();
    void indexOutsideSheetIsReported();
    void emptySheetDrawsNothing();
    void realArtworkLoads();
    void redrawReusesBufferAndClearsFrame();
};

void TestDisplayPicture::spriteIndexTable_data() {
    // clang-format off
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("index");
    const char* codes[] = {"HI", "KA", "KI", "GI", "KE", "KY", "FU", "OU",
                           "RY", "UM", "NG", "NK", "NY", "TO"};
    const int first[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15};
    const int second[] = {17, 18, 19, 20, 21, 22, 23, 16, 25, 26, 28, 29, 30, 31};
    for (int i = 0; i < 14; ++i) {
        QTest::addRow("+%s", codes[i]) << QStringLiteral("+") + codes[i] << first[i];
        QTest::addRow("-%s", codes[i]) << QStringLiteral("-") + codes[i] << second[i];
    }
    QTest::newRow("+XX unknown") << "+XX" << -1;
    QTest::newRow("-XX unknown") << "-XX" << 15;
    QTest::newRow("lower case is unknown") << "+fu" << -1;
    QTest::newRow("sign alone") << "+" << -1;
    // clang-format on
}

void TestDisplayPicture::spriteIndexTable() {
    QFETCH(QString, cell);
    QFETCH(int, index);
    QCOMPARE(spriteIndex(cell), index);
}

void TestDisplayPicture::pieceLandsInItsSquareOnly_data() {
    // clang-format off
    QTest::addColumn<int>("rev");
    QTest::addColumn<int>("bax");
    QTest::addColumn<int>("bay");
    QTest::addColumn<QPoint>("topLeft");  // of the 38x41 destination
    QTest::newRow("normal 9一 top left") << 0 << 9 << 1 << QPoint(13, 13);
    QTest::newRow("normal 1九 bottom right") << 0 << 1 << 9 << QPoint(325, 349);
    QTest::newRow("normal 7六") << 0 << 7 << 6 << QPoint(91, 223);
    QTest::newRow("reversed 1九 top left") << 1 << 1 << 9 << QPoint(13, 13);
    QTest::newRow("reversed 9一 bottom right") << 1 << 9 << 1 << QPoint(325, 349);
    QTest::newRow("reversed 7六") << 1 << 7 << 6 << QPoint(247, 139);
    // clang-format on
}

// The block inside the mask takes the sprite's colour; the rest of the 38x41 box,
// outside the piece's mask, and everything outside the box keep the board.
void TestDisplayPicture::pieceLandsInItsSquareOnly() {
    QFETCH(int, rev);
    QFETCH(int, bax);
    QFETCH(int, bay);
    QFETCH(QPoint, topLeft);
    Picture pic = makePicture(noiseBoard(), cellSheet());
    komadraw(gameWith(rev), pic, 7, bax, bay);
    const QRgb pawn = rev ? cellColour(3, 7) : cellColour(0, 7);
    QCOMPARE(pic.image.pixel(topLeft + QPoint(19, 20)), pawn);
    QCOMPARE(pic.image.pixel(topLeft + QPoint(12, 12)), pawn);
    for (int i = 0; i < 38; ++i)
        for (int j = 0; j < 41; ++j) {
            if (i >= 4 && i < 34 && j >= 4 && j < 38) continue;  // the block, give or take a pixel
            const QPoint p = topLeft + QPoint(i, j);
            QVERIFY2(pic.image.pixel(p) == pic.board.pixel(p),
                     qPrintable(QStringLiteral("(%1,%2)").arg(i).arg(j)));
        }
    QCOMPARE(changedOutside(pic.image, pic.board, QRect(topLeft, QSize(38, 41))), 0);
}

void TestDisplayPicture::startingPosition_data() {
    // clang-format off
    QTest::addColumn<int>("rev");
    QTest::addColumn<QStringList>("screen");  // rows top to bottom, columns left to right
    QTest::newRow("normal: first player below, file 9 left") << 0 << QStringList{
        "36 35 34 33 30 33 34 35 36", "-- 31 -- -- -- -- -- 32 --", "37 37 37 37 37 37 37 37 37",
        "-- -- -- -- -- -- -- -- --", "-- -- -- -- -- -- -- -- --", "-- -- -- -- -- -- -- -- --",
        "07 07 07 07 07 07 07 07 07", "-- 02 -- -- -- -- -- 01 --", "06 05 04 03 10 03 04 05 06"};
    QTest::newRow("reversed: second player below, file 1 left") << 1 << QStringList{
        "36 35 34 33 40 33 34 35 36", "-- 31 -- -- -- -- -- 32 --", "37 37 37 37 37 37 37 37 37",
        "-- -- -- -- -- -- -- -- --", "-- -- -- -- -- -- -- -- --", "-- -- -- -- -- -- -- -- --",
        "07 07 07 07 07 07 07 07 07", "-- 02 -- -- -- -- -- 01 --", "06 05 04 03 00 03 04 05 06"};
    // clang-format on
}

void TestDisplayPicture::startingPosition() {
    QFETCH(int, rev);
    QFETCH(QStringList, screen);
    Game st = gameWith(rev);
    Picture pic = makePicture(noiseBoard(), cellSheet());
    const QStringList said = BanInit(st, pic);
    QStringList seen;
    for (int row = 0; row < 9; ++row) {
        QStringList line;
        for (int col = 0; col < 9; ++col) line << cellAt(pic, col, row);
        seen << line.join(u' ');
    }
    QCOMPARE(seen, screen);
    QVERIFY(said.isEmpty());
}

// +XX has no sprite: one message per such cell and redraw, nothing drawn. -XX lands
// on index 15 and is drawn, silently, as the first player's promoted pawn.
void TestDisplayPicture::unknownPieceCodes() {
    Game st = gameWith(0);
    st.ban[5][5] = QStringLiteral("+XX");
    st.ban[2][2] = QStringLiteral("+XX");
    st.ban[7][3] = QStringLiteral("-XX");
    Picture pic = makePicture(noiseBoard(), cellSheet());
    const QString text = QStringLiteral("error? 駒番号が間違っています-1");
    QCOMPARE(BanReload(st, pic), QStringList({text, text}));
    QCOMPARE(cellAt(pic, 4, 4), QStringLiteral("--"));
    QCOMPARE(cellAt(pic, 7, 1), QStringLiteral("--"));
    QCOMPARE(cellAt(pic, 2, 2), QStringLiteral("17"));
    QCOMPARE(BanReload(st, pic).size(), 2);  // every redraw says it again
}

void TestDisplayPicture::indexOutsideSheetIsReported() {
    Picture pic = makePicture(noiseBoard(), cellSheet());
    QStringList said;
    for (int kom : {-1, 32, 1000, -17}) said << komadraw(gameWith(0), pic, kom, 5, 5);
    QCOMPARE(said, QStringList({QStringLiteral("error? 駒番号が間違っています-1"),
                                QStringLiteral("error? 駒番号が間違っています32"),
                                QStringLiteral("error? 駒番号が間違っています1000"),
                                QStringLiteral("error? 駒番号が間違っています-17")}));
    QCOMPARE(pic.image, pic.board);
}

// A sheet that failed to load leaves every source read outside it: nothing is drawn
// and nothing outside the sheet is read.
void TestDisplayPicture::emptySheetDrawsNothing() {
    Game st;
    Picture bare = makePicture(noiseBoard(), cellSheet());
    BanReload(st, bare);
    Picture pic = makePicture(noiseBoard(), QImage());
    BanInit(st, pic);
    QCOMPARE(pic.image, bare.image);
    QImage speck(3, 2, QImage::Format_RGB32);  // cells smaller than a pixel
    speck.fill(qRgb(0, 0, 0));
    Picture tiny = makePicture(noiseBoard(), speck);
    BanInit(st, tiny);
    QCOMPARE(tiny.image.size(), QSize(376, 403));
}

void TestDisplayPicture::realArtworkLoads() {
    Picture pic = makePicture();
    QCOMPARE(pic.board.size(), QSize(376, 403));
    QCOMPARE(pic.sheet.size(), QSize(344, 288));
    QCOMPARE(pic.komaw, 43.125);
    QVERIFY(qAbs(pic.komah - 48.1666667) < 1e-6);
    QCOMPARE(pic.image.format(), QImage::Format_RGB32);
    Game st;
    QVERIFY(BanInit(st, pic).isEmpty());
    int drawn = 0;
    for (int col = 0; col < 9; ++col)
        for (int row = 0; row < 9; ++row) {
            const QRect box(13 + 39 * col, 13 + 42 * row, 38, 41);
            bool differs = false;
            for (int y = box.top(); y <= box.bottom() && !differs; ++y)
                for (int x = box.left(); x <= box.right() && !differs; ++x)
                    differs = pic.image.pixel(x, y) != pic.board.pixel(x, y);
            drawn += differs;
        }
    QCOMPARE(drawn, 40);
}

// The kept image is redrawn in place (no new buffer per redraw), and a redraw wipes
// the last-move frame.
void TestDisplayPicture::redrawReusesBufferAndClearsFrame() {
    Game st;
    Picture pic = makePicture(noiseBoard(), cellSheet());
    BanInit(st, pic);
    const QImage first = pic.image.copy();
    const uchar* buffer = pic.image.constBits();
    st.moves[5] = QStringLiteral("+7776FU");
    st.tesu = 5;
    st.lasttesu = 9;
    markdest(st, pic);
    QVERIFY(pic.image != first);
    BanReload(st, pic);
    QCOMPARE(pic.image, first);
    QCOMPARE(pic.image.constBits(), buffer);
}

QTEST_MAIN(TestDisplayPicture)
#include "test_display_picture.moc"
