// The study board at device pixel ratios 1, 1.5 and 2: solid lines, equal squares, the
// right square for a click in either orientation, and the last move's square.
#include <QSignalSpy>
#include <QTest>

#include "study/studyboard.h"

using namespace razo;

namespace {

// Runs of one colour along a line of pixels: (start, length, colour).
struct Run {
    int start, length;
    QRgb color;
};
std::vector<Run> runs(const QImage& img, int y, int x0, int x1) {
    std::vector<Run> out;
    for (int x = x0; x < x1; ++x) {
        const QRgb c = img.pixel(x, y);
        if (out.empty() || out.back().color != c) out.push_back({x, 1, c});
        else ++out.back().length;
    }
    return out;
}

std::vector<Run> column(const QImage& img, int x, int y0, int y1) {
    return runs(img.transformed(QTransform().rotate(90)).mirrored(true, false), x, y0, y1);
}

}  // namespace

class StudyBoardTest : public QObject {
    Q_OBJECT
private slots:
    void crispAtAnyRatio_data();
    void crispAtAnyRatio();
    void clickFindsSquare_data();
    void clickFindsSquare();
    void lastMoveAndPieces();
    void screenMatchesRender();
};

void StudyBoardTest::crispAtAnyRatio_data() {
    QTest::addColumn<QSize>("logical");
    QTest::addColumn<qreal>("dpr");
    QTest::newRow("documented size, 1") << QSize(440, 470) << 1.0;
    QTest::newRow("documented size, 1.5") << QSize(440, 470) << 1.5;
    QTest::newRow("documented size, 2") << QSize(440, 470) << 2.0;
    QTest::newRow("odd size, 1.5") << QSize(333, 401) << 1.5;
    QTest::newRow("small, 2") << QSize(230, 240) << 2.0;
    QTest::newRow("large, 1") << QSize(1600, 1600) << 1.0;
}

// Across the middle of a row of empty squares every pixel of the grid is either wood or
// line, never a blend; the lines all have the same width, and the squares all have the
// same width within one device pixel. The same down a column.
void StudyBoardTest::crispAtAnyRatio() {
    QFETCH(QSize, logical);
    QFETCH(qreal, dpr);
    StudyBoard board;
    const QImage img = board.render(logical, dpr);
    QCOMPARE(img.size(), QSize(qRound(logical.width() * dpr), qRound(logical.height() * dpr)));
    const BoardGeometry g = boardGeometry(img.size(), dpr);
    QVERIFY(g.grid().right() < img.width() && g.grid().bottom() < img.height());
    QCOMPARE(g.line, qMax(1, qRound(dpr)));

    const QRgb wood = BoardColors::wood.rgb(), line = BoardColors::line.rgb();
    for (int pass = 0; pass < 2; ++pass) {
        const QRect grid = g.grid();
        const std::vector<Run> rs =
            pass == 0 ? runs(img, g.cell(0, 4).center().y(), grid.left(), grid.right() + 1)
                      : column(img, g.cell(4, 0).center().x(), grid.top(), grid.bottom() + 1);
        QCOMPARE(rs.size(), size_t(19));  // 10 lines, 9 squares
        std::vector<int> squares;
        for (size_t i = 0; i < rs.size(); ++i) {
            const bool isLine = i % 2 == 0;
            QCOMPARE(rs[i].color, isLine ? line : wood);
            if (isLine) QCOMPARE(rs[i].length, g.line);
            else squares.push_back(rs[i].length);
        }
        const auto [lo, hi] = std::minmax_element(squares.begin(), squares.end());
        QVERIFY2(*hi - *lo <= 1, qPrintable(QStringLiteral("squares %1..%2").arg(*lo).arg(*hi)));
        QVERIFY(*lo >= 4);
    }
}

void StudyBoardTest::clickFindsSquare_data() {
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("file");
    QTest::addColumn<int>("rank");
    QTest::newRow("top left") << false << 0 << 0 << 9 << 1;
    QTest::newRow("bottom right") << false << 8 << 8 << 1 << 9;
    QTest::newRow("７六") << false << 2 << 5 << 7 << 6;
    QTest::newRow("flipped top left") << true << 0 << 0 << 1 << 9;
    QTest::newRow("flipped ７六") << true << 6 << 3 << 7 << 6;
}

void StudyBoardTest::clickFindsSquare() {
    QFETCH(bool, flipped);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, file);
    QFETCH(int, rank);
    StudyBoard board;
    board.resize(450, 480);
    board.setFlipped(flipped);
    QSignalSpy spy(&board, &StudyBoard::squareClicked);
    const qreal dpr = board.devicePixelRatioF();
    const BoardGeometry g = boardGeometry(QSize(qRound(450 * dpr), qRound(480 * dpr)), dpr);
    const QPoint at = (QPointF(g.cell(col, row).center()) / dpr).toPoint();
    QTest::mouseClick(&board, Qt::LeftButton, {}, at);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy[0][0].toInt(), file);
    QCOMPARE(spy[0][1].toInt(), rank);
    // A click on the labels or the surround is no square.
    QTest::mouseClick(&board, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(spy.size(), 1);
}

// The last move's square is filled; a piece is drawn inside its square and a square
// without one stays plain wood; turning the board moves both.
void StudyBoardTest::lastMoveAndPieces() {
    StudyBoard board;
    board.setPosition(Position::startPosition());
    board.setLastMove(makeSquare(7, 6));
    for (bool flipped : {false, true}) {
        board.setFlipped(flipped);
        const QImage img = board.render(QSize(440, 470), 1.0);
        const BoardGeometry g = boardGeometry(img.size(), 1.0);
        const QRect last = flipped ? g.cell(6, 3) : g.cell(2, 5);
        QCOMPARE(img.pixel(last.center()), BoardColors::lastMove.rgb());
        const QRect pawn = flipped ? g.cell(8, 2) : g.cell(0, 6);  // ９七歩
        int inked = 0;
        for (int y = pawn.top(); y <= pawn.bottom(); ++y)
            for (int x = pawn.left(); x <= pawn.right(); ++x) inked += qGray(img.pixel(x, y)) < 60;
        QVERIFY2(inked > 10, "the pawn's kanji is drawn");
        const QRect empty = g.cell(4, 4);
        for (int y = empty.top(); y <= empty.bottom(); ++y)
            for (int x = empty.left(); x <= empty.right(); ++x)
                QCOMPARE(img.pixel(x, y), BoardColors::wood.rgb());
    }
}

// What the widget paints on the screen is the rendered board at the screen's ratio (the
// test also runs under QT_SCALE_FACTOR 1.5 and 2), so the checks above hold for it.
void StudyBoardTest::screenMatchesRender() {
    StudyBoard board;
    board.setPosition(Position::startPosition());
    board.resize(421, 457);
    const QImage shown = board.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal dpr = board.devicePixelRatioF();
    QCOMPARE(shown.devicePixelRatio(), dpr);
    QImage want = board.render(board.size(), dpr);
    QCOMPARE(shown.size(), want.size());
    QVERIFY(shown == want);
}

QTEST_MAIN(StudyBoardTest)
#include "test_study_board.moc"
