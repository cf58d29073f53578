// Pointer pixel to square, and the yellow frame on the last move's destination.
#include <QTest>

#include "display/banpicture.h"

using namespace razo;

namespace {

// A uniform grey board, so any pixel the frame turns yellow stands out and every other pixel has
// one known value before the frame is drawn.
QImage greyBoard() {
    QImage img(376, 403, QImage::Format_RGB32);
    img.fill(qRgb(128, 128, 128));
    return img;
}

// An all-black sprite sheet for makePicture; these tests look only at the pointer mapping and the
// frame.
QImage blankSheet() {
    QImage img(344, 288, QImage::Format_RGB32);
    img.fill(qRgb(0, 0, 0));
    return img;
}

// A frame of 3-pixel lines centred on the edges of the rectangle (x0,y0)-(x1,y1).
bool onFrame(int x, int y, int x0, int y0, int x1, int y1) {
    // The outer box reaches one pixel past each corner and the hole starts two pixels inside, so
    // each line covers the corner coordinate and one pixel either side: with x0 = 90, x 89, 90 and
    // 91 are on the frame and 92 is not.
    const bool inOuter = x >= x0 - 1 && x <= x1 + 1 && y >= y0 - 1 && y <= y1 + 1;
    const bool inHole = x >= x0 + 2 && x <= x1 - 2 && y >= y0 + 2 && y <= y1 - 2;
    return inOuter && !inHole;
}

}  // namespace

class TestDisplayPointer : public QObject {
    Q_OBJECT
private slots:
    void pointerSquare_data();
    void pointerSquare();
    void frameOnDestination_data();
    void frameOnDestination();
    void noFrame_data();
    void noFrame();
};

void TestDisplayPointer::pointerSquare_data() {
    // clang-format off
    QTest::addColumn<int>("rev");
    QTest::addColumn<int>("X");
    QTest::addColumn<int>("Y");
    QTest::addColumn<int>("mx");
    QTest::addColumn<int>("my");
    // mx is the file and my the rank, each 99 when that coordinate alone falls off the board; on
    // the normal side X 12 to 364 gives files 9 down to 1 and Y 11 to 388 gives ranks 1 to 9, and
    // reversing swaps file 9 with 1 and rank 1 with 9 while off-board stays off.
    QTest::newRow("top left square") << 0 << 20 << 20 << 9 << 1;
    QTest::newRow("bottom right square") << 0 << 360 << 385 << 1 << 9;
    QTest::newRow("right of the board") << 0 << 400 << 20 << 99 << 1;
    QTest::newRow("reversed top left") << 1 << 20 << 20 << 1 << 9;
    QTest::newRow("reversed bottom right") << 1 << 360 << 385 << 9 << 1;
    QTest::newRow("Y 11 still rank 1") << 0 << 20 << 11 << 9 << 1;
    QTest::newRow("Y 10 above") << 0 << 20 << 10 << 9 << 99;
    QTest::newRow("X 12 still file 9") << 0 << 12 << 20 << 9 << 1;
    QTest::newRow("X 11 left of it") << 0 << 11 << 20 << 99 << 1;
    QTest::newRow("Y 388 rank 9") << 0 << 20 << 388 << 9 << 9;
    // Ranks here begin one pixel above the drawn square: rank 1 takes Y 11 to 52 while its frame
    // spans 12 to 53, so Y 389 misses rank 9 although the frame reaches it.
    QTest::newRow("Y 389 off though inside the square") << 0 << 20 << 389 << 9 << 99;
    QTest::newRow("Y 52 rank 1") << 0 << 20 << 52 << 9 << 1;
    QTest::newRow("Y 53 rank 2 already") << 0 << 20 << 53 << 9 << 2;
    QTest::newRow("X 364 file 1") << 0 << 364 << 20 << 1 << 1;
    QTest::newRow("X 365 off") << 0 << 365 << 20 << 99 << 1;
    QTest::newRow("reversed X 11 off") << 1 << 11 << 20 << 99 << 9;
    QTest::newRow("reversed Y 389 off") << 1 << 20 << 389 << 1 << 99;
    // Far outside on both axes gives 99 for each.
    QTest::newRow("far negative") << 0 << -5000 << -5000 << 99 << 99;
    // clang-format on
}

void TestDisplayPointer::pointerSquare() {
    QFETCH(int, rev);
    QFETCH(int, X);
    QFETCH(int, Y);
    QFETCH(int, mx);
    QFETCH(int, my);
    const Picture pic = makePicture(greyBoard(), blankSheet());
    Game st;
    st.reverse = rev;
    // pointerMove writes the square under (X, Y) into st.mx and st.my; only the reverse flag is
    // set beforehand, so both results come from the pixel and the orientation alone.
    pointerMove(st, pic, X, Y);
    QCOMPARE(st.mx, mx);
    QCOMPARE(st.my, my);
}

void TestDisplayPointer::frameOnDestination_data() {
    // clang-format off
    QTest::addColumn<int>("rev");
    QTest::addColumn<QString>("move");
    QTest::addColumn<QRect>("corners");  // (x0, y0) to (x1, y1), the lines' centres
    // The corners follow x0 = 12 + 39·(9 − f) and y0 = 12 + 42·(r − 1), with x1 = x0 + 38 and y1 =
    // y0 + 41; for 7六, 12 + 39·2 = 90 and 12 + 42·5 = 222. Reversed, f and r become 10 − f and 10
    // − r, giving 246 and 138.
    QTest::newRow("7六 normal") << 0 << "+7776FU" << QRect(QPoint(90, 222), QPoint(128, 263));
    QTest::newRow("7六 reversed") << 1 << "+7776FU" << QRect(QPoint(246, 138), QPoint(284, 179));
    // Only characters 3 and 4 of the move, the destination, choose the square: a capture and a
    // drop from 00 are framed on their destination like any other move.
    QTest::newRow("9一 normal, top left corner") << 0 << "-8291RY" << QRect(QPoint(12, 12), QPoint(50, 53));
    QTest::newRow("1九 normal, bottom right") << 0 << "+0019KY" << QRect(QPoint(324, 348), QPoint(362, 389));
    // clang-format on
}

// Yellow exactly on the 3-pixel band around the square, every other pixel untouched.
void TestDisplayPointer::frameOnDestination() {
    QFETCH(int, rev);
    QFETCH(QString, move);
    QFETCH(QRect, corners);
    Game st;
    st.reverse = rev;
    // The move at ply 5 with the record ending at ply 6 is the case that draws a frame; noFrame's
    // rows cover the values of tesu that do not.
    st.moves[5] = move;
    st.tesu = 5;
    st.lasttesu = 6;
    Picture pic = makePicture(greyBoard(), blankSheet());
    // The frame is laid over a redrawn picture, and the snapshot is taken after the redraw so only
    // markdest's own pixels count.
    BanReload(st, pic);
    const QImage before = pic.image.copy();
    markdest(st, pic);
    const QRgb yellow = qRgb(255, 255, 0);
    int wrong = 0;
    // Counts every pixel that is yellow off the band or anything but yellow on it, over the whole
    // image, so a frame on the wrong square or of the wrong width fails here.
    for (int y = 0; y < pic.image.height(); ++y)
        for (int x = 0; x < pic.image.width(); ++x) {
            const bool frame =
                onFrame(x, y, corners.left(), corners.top(), corners.right(), corners.bottom());
            const QRgb want = frame ? yellow : before.pixel(x, y);
            if (pic.image.pixel(x, y) != want) ++wrong;
        }
    QCOMPARE(wrong, 0);
    // The line is centred: one pixel either side of each corner's coordinates.
    QCOMPARE(pic.image.pixel(corners.left() - 1, corners.center().y()), yellow);
    QCOMPARE(pic.image.pixel(corners.left() + 1, corners.center().y()), yellow);
    // Two pixels in from the left corner is already inside the hole, and two pixels out is past
    // the band.
    QVERIFY(pic.image.pixel(corners.left() + 2, corners.center().y()) != yellow);
    QVERIFY(pic.image.pixel(corners.left() - 2, corners.center().y()) != yellow);
}

void TestDisplayPointer::noFrame_data() {
    // clang-format off
    QTest::addColumn<int>("tesu");
    QTest::addColumn<int>("lasttesu");
    QTest::addColumn<QString>("move");
    // Each row differs from frameOnDestination in one way: tesu equal to or beyond lasttesu, tesu
    // zero, negative or past the move list, or a destination that is not two ASCII digits.
    QTest::newRow("the record's last move") << 5 << 5 << "+7776FU";
    QTest::newRow("past the end") << 7 << 5 << "+7776FU";
    QTest::newRow("ply 0") << 0 << 5 << "+7776FU";
    QTest::newRow("negative ply") << -3 << 5 << "+7776FU";
    QTest::newRow("ply beyond the list") << 1529 << 3000 << "+7776FU";
    QTest::newRow("empty move") << 5 << 9 << "";
    QTest::newRow("three characters") << 5 << 9 << "+77";
    QTest::newRow("rank missing") << 5 << 9 << "+777";
    QTest::newRow("file not a digit") << 5 << 9 << "+77X6FU";
    // A full-width digit does not count as a digit for the file.
    QTest::newRow("full-width digit") << 5 << 9 << "+77７6FU";
    // clang-format on
}

void TestDisplayPointer::noFrame() {
    QFETCH(int, tesu);
    QFETCH(int, lasttesu);
    QFETCH(QString, move);
    Game st;
    // Every cell holds the same move, so whichever ply markdest reads, tesu, lasttesu and the move
    // text alone decide that no frame appears.
    for (int i = 0; i < kMoveCells; ++i) st.moves[size_t(i)] = move;
    st.tesu = tesu;
    st.lasttesu = lasttesu;
    Picture pic = makePicture(greyBoard(), blankSheet());
    BanReload(st, pic);
    const QImage before = pic.image.copy();
    markdest(st, pic);
    // Whole-image equality: markdest must leave every pixel as the redraw left it.
    QCOMPARE(pic.image, before);
}

QTEST_MAIN(TestDisplayPointer)
#include "test_display_pointer.moc"
