// The frames a redraw can carry (last move, hint, wrong click, lifted piece) and the
// faint lifted piece: which pixels each touches in either orientation, and nothing else.
#include <QTest>

#include "display/banpicture.h"

using namespace razo;

Q_DECLARE_METATYPE(razo::Mark)

namespace {

QImage greyBoard() {
    QImage img(376, 403, QImage::Format_RGB32);
    img.fill(qRgb(128, 128, 128));
    return img;
}

// The grid rectangle of square (file, rank) on screen: its left and top grid lines
// and the size of a frame, (masw - 1) x (mash - 1) corner to corner.
QRect gridOf(int rev, int file, int rank) {
    const int col = rev ? file - 1 : 9 - file, row = rev ? 9 - rank : rank - 1;
    return QRect(QPoint(12 + 39 * col, 12 + 42 * row), QPoint(12 + 39 * col + 38, 12 + 42 * row + 41));
}

// Whether (x, y) lies on a band `width` pixels wide whose outer edge is outer.
bool onBand(const QRect& outer, int width, int x, int y) {
    return outer.contains(x, y) && !outer.adjusted(width, width, -width, -width).contains(x, y);
}

struct Band {
    QRect outer;
    int width;
};
Band bandOf(Mark kind, const QRect& grid) {
    switch (kind) {
    case Mark::LastMove: return {grid.adjusted(-1, -1, 1, 1), 3};
    case Mark::Hint:
    case Mark::Wrong: return {grid.adjusted(2, 2, -2, -2), 3};
    case Mark::Lifted: break;
    }
    return {grid.adjusted(2, 2, -2, -2), 1};
}

Game gameWith(int rev) {
    Game st;
    st.reverse = rev;
    return st;
}

// Pixels that differ between a and b outside r.
int changedOutside(const QImage& a, const QImage& b, const QRect& r) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!r.contains(x, y) && a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

}  // namespace

class TestDisplayMarks : public QObject {
    Q_OBJECT
private slots:
    void frameOnItsSquareOnly_data();
    void frameOnItsSquareOnly();
    void colours();
    void hintOnLastMoveKeepsBoth();
    void offBoardSquaresDrawNothing_data();
    void offBoardSquaresDrawNothing();
    void liftedPieceIsFaint_data();
    void liftedPieceIsFaint();
    void liftedUnknownCodeGetsFrameOnly();
    void redrawClearsEveryMark();
    void anyImageFormat_data();
    void anyImageFormat();
};

void TestDisplayMarks::frameOnItsSquareOnly_data() {
    // clang-format off
    QTest::addColumn<Mark>("kind");
    QTest::addColumn<int>("rev");
    QTest::addColumn<int>("file");
    QTest::addColumn<int>("rank");
    const std::pair<Mark, const char*> kinds[] = {
        {Mark::LastMove, "last move"}, {Mark::Hint, "hint"}, {Mark::Wrong, "wrong"}, {Mark::Lifted, "lifted"}};
    for (const auto& [kind, name] : kinds)
        for (int rev : {0, 1}) {
            const char* side = rev ? "reversed" : "normal";
            QTest::addRow("%s, %s, 7六", name, side) << kind << rev << 7 << 6;
            QTest::addRow("%s, %s, 9一", name, side) << kind << rev << 9 << 1;
            QTest::addRow("%s, %s, 1九", name, side) << kind << rev << 1 << 9;
        }
    // clang-format on
}

// One colour exactly on the kind's band around the square; every other pixel stays.
void TestDisplayMarks::frameOnItsSquareOnly() {
    QFETCH(Mark, kind);
    QFETCH(int, rev);
    QFETCH(int, file);
    QFETCH(int, rank);
    Picture pic = makePicture(greyBoard(), makePicture().sheet);
    const Game st = gameWith(rev);
    BanReload(st, pic);
    const QImage before = pic.image.copy();
    markSquare(st, pic, file, rank, kind);
    const Band b = bandOf(kind, gridOf(rev, file, rank));
    QSet<QRgb> colours;
    int wrong = 0;
    for (int y = 0; y < pic.image.height(); ++y)
        for (int x = 0; x < pic.image.width(); ++x) {
            if (onBand(b.outer, b.width, x, y)) colours.insert(pic.image.pixel(x, y));
            else if (pic.image.pixel(x, y) != before.pixel(x, y)) ++wrong;
        }
    QCOMPARE(wrong, 0);
    QCOMPARE(colours.size(), 1);
    QVERIFY(*colours.begin() != before.pixel(b.outer.topLeft()));
}

// Yellow as the classic trainer has it; the others tell apart at a glance.
void TestDisplayMarks::colours() {
    const QRect grid = gridOf(0, 5, 5);
    QHash<int, QColor> seen;
    for (Mark kind : {Mark::LastMove, Mark::Hint, Mark::Wrong, Mark::Lifted}) {
        Picture pic = makePicture(greyBoard(), makePicture().sheet);
        const Game st;
        BanReload(st, pic);
        markSquare(st, pic, 5, 5, kind);
        seen[int(kind)] = QColor(pic.image.pixel(bandOf(kind, grid).outer.topLeft()));
    }
    QCOMPARE(seen[int(Mark::LastMove)], QColor(255, 255, 0));
    const QColor hint = seen[int(Mark::Hint)], wrong = seen[int(Mark::Wrong)];
    QVERIFY(hint.blue() >= 200 && hint.red() <= 60);
    QVERIFY(wrong.red() >= 200 && wrong.green() <= 60 && wrong.blue() <= 60);
    QVERIFY(seen[int(Mark::Lifted)].lightness() >= 200);
}

// The square just answered can also be the next move's: the hint sits inside the
// yellow frame, and both stay visible whichever is drawn first.
void TestDisplayMarks::hintOnLastMoveKeepsBoth() {
    const QRect grid = gridOf(0, 3, 4);
    for (bool hintFirst : {false, true}) {
        Picture pic = makePicture(greyBoard(), makePicture().sheet);
        const Game st;
        BanReload(st, pic);
        if (hintFirst) markSquare(st, pic, 3, 4, Mark::Hint);
        markSquare(st, pic, 3, 4, Mark::LastMove);
        if (!hintFirst) markSquare(st, pic, 3, 4, Mark::Hint);
        QCOMPARE(QColor(pic.image.pixel(grid.topLeft())), QColor(255, 255, 0));
        QCOMPARE(QColor(pic.image.pixel(grid.topLeft() + QPoint(1, 20))), QColor(255, 255, 0));
        QVERIFY(QColor(pic.image.pixel(grid.topLeft() + QPoint(3, 20))).blue() >= 200);
    }
}

void TestDisplayMarks::offBoardSquaresDrawNothing_data() {
    // clang-format off
    QTest::addColumn<int>("file");
    QTest::addColumn<int>("rank");
    QTest::newRow("file 0") << 0 << 5;
    QTest::newRow("file 10") << 10 << 5;
    QTest::newRow("rank 0") << 5 << 0;
    QTest::newRow("rank 10") << 5 << 10;
    QTest::newRow("pointer off the board") << 99 << 99;
    QTest::newRow("negative") << -3 << -1000;
    QTest::newRow("huge") << 2147483647 << 1;
    // clang-format on
}

void TestDisplayMarks::offBoardSquaresDrawNothing() {
    QFETCH(int, file);
    QFETCH(int, rank);
    Picture pic = makePicture(greyBoard(), makePicture().sheet);
    for (int rev : {0, 1}) {
        const Game st = gameWith(rev);
        BanReload(st, pic);
        const QImage before = pic.image.copy();
        for (Mark kind : {Mark::LastMove, Mark::Hint, Mark::Wrong, Mark::Lifted})
            markSquare(st, pic, file, rank, kind);
        drawLifted(st, pic, file, rank, QStringLiteral("+HI"));
        QCOMPARE(pic.image, before);
    }
}

void TestDisplayMarks::liftedPieceIsFaint_data() {
    // clang-format off
    QTest::addColumn<int>("rev");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("file");
    QTest::addColumn<int>("rank");
    QTest::newRow("first player's pawn, normal") << 0 << "+FU" << 7 << 7;
    QTest::newRow("first player's pawn, reversed") << 1 << "+FU" << 7 << 7;
    QTest::newRow("second player's dragon, normal") << 0 << "-RY" << 2 << 2;
    QTest::newRow("second player's king, reversed") << 1 << "-OU" << 5 << 1;
    // clang-format on
}

// Each pixel the full piece would change lies about a third of the way from the board
// towards the piece; the rest of the square (bar the thin frame) and the whole picture
// outside it stay. The piece faces the way it did on the board.
void TestDisplayMarks::liftedPieceIsFaint() {
    QFETCH(int, rev);
    QFETCH(QString, cell);
    QFETCH(int, file);
    QFETCH(int, rank);
    const Game st = gameWith(rev);
    Picture pic = makePicture();
    BanReload(st, pic);
    const QImage before = pic.image.copy();
    Picture full = pic;
    komadraw(st, full, spriteIndex(cell), file, rank);
    drawLifted(st, pic, file, rank, cell);

    const QRect grid = gridOf(rev, file, rank);
    const Band frame = bandOf(Mark::Lifted, grid);
    QCOMPARE(changedOutside(pic.image, before, grid.adjusted(1, 1, 0, 0)), 0);
    int pieceChanged = 0, off = 0;
    for (int y = grid.top() + 1; y <= grid.bottom(); ++y)
        for (int x = grid.left() + 1; x <= grid.right(); ++x) {
            if (onBand(frame.outer, frame.width, x, y)) continue;
            const QColor b(before.pixel(x, y)), f(full.image.pixel(x, y)), got(pic.image.pixel(x, y));
            if (f == b) {
                off += got != b;
                continue;
            }
            ++pieceChanged;
            const auto near = [](int g, int b, int f) { return qAbs(g - (b + (f - b) * 35 / 100)) <= 3; };
            if (!near(got.red(), b.red(), f.red()) || !near(got.green(), b.green(), f.green()) ||
                !near(got.blue(), b.blue(), f.blue()))
                ++off;
        }
    QVERIFY(pieceChanged > 300);  // a whole piece, not a speck
    QCOMPARE(off, 0);
    QCOMPARE(QColor(pic.image.pixel(frame.outer.topLeft())).lightness(), 255);
}

// A cell with no sprite gets the frame and nothing else.
void TestDisplayMarks::liftedUnknownCodeGetsFrameOnly() {
    const Game st;
    Picture pic = makePicture();
    BanReload(st, pic);
    Picture framed = pic;
    framed.image = pic.image.copy();
    markSquare(st, framed, 4, 4, Mark::Lifted);
    drawLifted(st, pic, 4, 4, QStringLiteral("+XX"));
    QCOMPARE(pic.image, framed.image);
}

// Every mark lasts until the next redraw, which gives back the plain position.
void TestDisplayMarks::redrawClearsEveryMark() {
    Game st;
    Picture pic = makePicture();
    BanInit(st, pic);
    const QImage plain = pic.image.copy();
    markSquare(st, pic, 7, 6, Mark::LastMove);
    markSquare(st, pic, 2, 6, Mark::Hint);
    markSquare(st, pic, 5, 5, Mark::Wrong);
    drawLifted(st, pic, 7, 7, QStringLiteral("+FU"));
    QVERIFY(pic.image != plain);
    BanReload(st, pic);
    QCOMPARE(pic.image, plain);
}

void TestDisplayMarks::anyImageFormat_data() {
    // clang-format off
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("grey, one byte a pixel") << QImage::Format_Grayscale8;
    QTest::newRow("indexed") << QImage::Format_Indexed8;
    QTest::newRow("16 bits") << QImage::Format_RGB16;
    QTest::newRow("premultiplied") << QImage::Format_ARGB32_Premultiplied;
    // clang-format on
}

// The picture is a public member: whatever image a caller left there, a piece, a
// frame and a lifted piece land where they belong, within the image's own pixels.
void TestDisplayMarks::anyImageFormat() {
    QFETCH(QImage::Format, format);
    const Game st;
    Picture want = makePicture(greyBoard(), makePicture().sheet);
    komadraw(st, want, spriteIndex(QStringLiteral("+KI")), 5, 5);
    markSquare(st, want, 4, 4, Mark::Hint);
    drawLifted(st, want, 6, 6, QStringLiteral("+GI"));
    Picture pic = makePicture(greyBoard(), makePicture().sheet);
    pic.image = pic.image.convertToFormat(format);
    komadraw(st, pic, spriteIndex(QStringLiteral("+KI")), 5, 5);
    markSquare(st, pic, 4, 4, Mark::Hint);
    drawLifted(st, pic, 6, 6, QStringLiteral("+GI"));
    QCOMPARE(pic.image.size(), want.image.size());
    if (format == QImage::Format_ARGB32_Premultiplied)  // no colour lost on the way
        QCOMPARE(pic.image.convertToFormat(QImage::Format_RGB32), want.image);
    else QVERIFY(pic.image != makePicture(greyBoard(), makePicture().sheet).image);
}

QTEST_MAIN(TestDisplayMarks)
#include "test_display_marks.moc"
