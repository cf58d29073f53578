// The study board keeps its drawn picture between paints and draws again only the
// squares that changed: after every kind of change (a move, a capture, a mark moved or
// taken away, a lifted piece, the board turned, a new size or screen ratio) what it
// paints is exactly what drawing everything from scratch paints.
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <functional>
#include <vector>

#include "study/studyboard.h"

using namespace razo;

namespace {

// The start position with the pieces on `from` taken off and those in `to` put down.
Position changed(std::vector<int> from, std::vector<std::pair<int, Piece>> to) {
    const Position start = Position::startPosition();
    Position pos;
    for (int sq = 0; sq < kSquares; ++sq)
        if (std::find(from.begin(), from.end(), sq) == from.end()) pos.put(sq, start.at(sq));
    for (const auto& [sq, pc] : to) pos.put(sq, pc);
    return pos;
}

QImage direct(StudyBoard& board, QSize device, qreal dpr) {
    QImage img(device, QImage::Format_RGB32);
    QPainter p(&img);
    board.paintDirect(p, device, dpr);
    p.end();
    img.setDevicePixelRatio(dpr);
    return img;
}

// The changes a board goes through, in order; each leaves something for the next to undo.
struct Step {
    const char* what;
    std::function<void(StudyBoard&)> apply;
};
std::vector<Step> steps() {
    const int s77 = makeSquare(7, 7), s76 = makeSquare(7, 6), s33 = makeSquare(3, 3);
    const int s22 = makeSquare(2, 2), s88 = makeSquare(8, 8);
    return {
        {"start position", [](StudyBoard& b) { b.setPosition(Position::startPosition()); }},
        {"a pawn moved, last move marked",
         [=](StudyBoard& b) {
             b.setPosition(changed({s77}, {{s76, makePiece(Black, Pawn)}}));
             b.setLastMove(s76);
         }},
        // ３三 touches a star point: its mark goes under the point's corner.
        {"a piece lifted beside a star point", [=](StudyBoard& b) { b.setLifted(s33); }},
        {"the lifted piece is also the last move", [=](StudyBoard& b) { b.setLastMove(s33); }},
        {"a capture with promotion, lift put back",
         [=](StudyBoard& b) {
             b.setLifted(-1);
             b.setPosition(changed({s77, s88, s22}, {{s76, makePiece(Black, Pawn)}, {s22, makePiece(Black, Horse)}}));
             b.setLastMove(s22);
         }},
        {"no last move", [](StudyBoard& b) { b.setLastMove(-1); }},
        {"turned", [=](StudyBoard& b) {
             b.setFlipped(true);
             b.setLastMove(s22);
             b.setLifted(s76);
         }},
        {"turned back, a bishop dropped",
         [=](StudyBoard& b) {
             b.setFlipped(false);
             b.setPosition(changed({}, {{makeSquare(5, 5), makePiece(Black, Bishop)}}));
         }},
    };
}

}  // namespace

class StudyBoardKeptTest : public QObject {
    Q_OBJECT
private slots:
    void sameAsDirect_data();
    void sameAsDirect();
    void widgetSameAsDirect();
};

void StudyBoardKeptTest::sameAsDirect_data() {
    QTest::addColumn<QSize>("logical");
    QTest::addColumn<qreal>("dpr");
    QTest::newRow("documented size, 1") << QSize(440, 470) << 1.0;
    QTest::newRow("documented size, 1.5") << QSize(440, 470) << 1.5;
    QTest::newRow("documented size, 2") << QSize(440, 470) << 2.0;
    QTest::newRow("odd size, 1.5") << QSize(333, 401) << 1.5;
    QTest::newRow("small, 2") << QSize(230, 240) << 2.0;
    QTest::newRow("large, 1") << QSize(1600, 1600) << 1.0;
}

// One board taken through every step, rendered after each (and at another size and
// back in between, as a resize does), against a drawing from scratch.
void StudyBoardKeptTest::sameAsDirect() {
    QFETCH(QSize, logical);
    QFETCH(qreal, dpr);
    const QSize device(qRound(logical.width() * dpr), qRound(logical.height() * dpr));
    StudyBoard board;
    for (const Step& step : steps()) {
        step.apply(board);
        QVERIFY2(board.render(logical, dpr) == direct(board, device, dpr), step.what);
        board.render(logical + QSize(17, 9), dpr);
        QVERIFY2(board.render(logical, dpr) == direct(board, device, dpr), step.what);
    }
}

// The widget's own paint (a painter scaled to device pixels, so also under the
// QT_SCALE_FACTOR runs) shows what drawing from scratch shows, step after step.
void StudyBoardKeptTest::widgetSameAsDirect() {
    StudyBoard board;
    board.resize(421, 457);
    const qreal dpr = board.devicePixelRatioF();
    for (const Step& step : steps()) {
        step.apply(board);
        const QImage shown = board.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage want = direct(board, shown.size(), dpr);
        QCOMPARE(shown.size(), QSize(qRound(421 * dpr), qRound(457 * dpr)));
        QVERIFY2(shown == want, step.what);
    }
}

QTEST_MAIN(StudyBoardKeptTest)
#include "test_study_boardkept.moc"
