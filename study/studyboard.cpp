#include "study/studyboard.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "core/gamepos.h"

namespace razo {

namespace {

const char16_t* const kFiles[9] = {u"９", u"８", u"７", u"６", u"５", u"４", u"３", u"２", u"１"};
const char16_t* const kRanks[9] = {u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九"};
constexpr double kAspect = 1.09;             // a square is a little taller than wide, as on a real board
constexpr double kLabel = 0.55, kRim = 0.2;  // shares of a square's width

}  // namespace

QRect BoardGeometry::cell(int col, int row) const {
    return {x0 + line + col * (cw + line), y0 + line + row * (ch + line), cw, ch};
}

QRect BoardGeometry::grid() const { return {x0, y0, 9 * cw + 10 * line, 9 * ch + 10 * line}; }

int BoardGeometry::colAt(int x) const {
    const int d = x - x0 - line;
    if (d < 0 || cw <= 0) return -1;
    const int c = d / (cw + line);
    return c < 9 && d % (cw + line) < cw ? c : -1;
}

int BoardGeometry::rowAt(int y) const {
    const int d = y - y0 - line;
    if (d < 0 || ch <= 0) return -1;
    const int r = d / (ch + line);
    return r < 9 && d % (ch + line) < ch ? r : -1;
}

// Every length is a whole number of device pixels: lines are never split across two
// pixel columns, and all squares get the same width.
BoardGeometry boardGeometry(QSize device, qreal dpr) {
    BoardGeometry g;
    g.line = qMax(1, int(std::lround(dpr)));
    g.frame = 2 * g.line;
    const double w = device.width(), h = device.height();
    // The labels take a little over half a square above and to the right, and a rim of
    // wood a fifth of a square shows on the other two sides.
    const double byW = (w - 10 * g.line - 2 * g.frame) / (9.0 + kLabel + kRim);
    const double byH = (h - 10 * g.line - 2 * g.frame) / (9.0 * kAspect + kLabel + kRim);
    g.cw = qMax(4, int(std::floor(qMin(byW, byH))));
    g.ch = qMax(4, int(std::lround(g.cw * kAspect)));
    g.labelSize = int(g.cw * kLabel);
    g.rim = int(g.cw * kRim);
    if (9 * g.ch + 10 * g.line + 2 * g.frame + g.labelSize + g.rim > h)
        g.ch = qMax(4, int((h - 10 * g.line - 2 * g.frame - g.labelSize - g.rim) / 9));
    const QRect grid(0, 0, 9 * g.cw + 10 * g.line, 9 * g.ch + 10 * g.line);
    const int totalW = grid.width() + 2 * g.frame + g.labelSize + g.rim;
    const int totalH = grid.height() + 2 * g.frame + g.labelSize + g.rim;
    g.x0 = qMax(0, (device.width() - totalW) / 2) + g.frame + g.rim;
    g.y0 = qMax(0, (device.height() - totalH) / 2) + g.frame + g.labelSize;
    return g;
}

StudyBoard::StudyBoard(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StudyBoard::setPosition(const Position& pos) {
    pos_ = pos;
    update();
}

void StudyBoard::setGame(const Game& st) {
    Position pos;
    for (int file = 1; file <= 9; ++file)
        for (int rank = 1; rank <= 9; ++rank) {
            const QString& code = st.ban[size_t(file)][size_t(rank)];
            if (code.size() != 3) continue;
            const PieceType t = typeFromCsa(QStringView(code).sliced(1));
            if (t == NoType || (code[0] != u'+' && code[0] != u'-')) continue;
            pos.put(makeSquare(file, rank), makePiece(code[0] == u'-' ? White : Black, t));
        }
    setPosition(pos);
}

void StudyBoard::setLastMove(int sq) {
    last_ = sq >= 0 && sq < kSquares ? sq : -1;
    update();
}

void StudyBoard::setLifted(int sq) {
    lifted_ = sq >= 0 && sq < kSquares ? sq : -1;
    update();
}

void StudyBoard::setFrames(const std::vector<std::pair<int, Mark>>& frames) {
    if (frames == frames_) return;
    frames_ = frames;
    update();
}

void StudyBoard::setFlipped(bool flipped) {
    flipped_ = flipped;
    update();
}

int StudyBoard::squareOf(int col, int row) const {
    const int file = flipped_ ? col + 1 : 9 - col;
    const int rank = flipped_ ? 9 - row : row + 1;
    return makeSquare(file, rank);
}

// The lines, squares (those of `last` and `lifted` in their colours; -1 for none), star
// points and labels: everything but the pieces.
void StudyBoard::paintBack(QPainter& p, const BoardGeometry& g, QSize device, int last, int lifted) const {
    p.fillRect(QRect(QPoint(0, 0), device), BoardColors::surround);
    const QRect grid = g.grid();
    const QRect wood =
        grid.adjusted(-g.frame - g.rim, -g.frame - g.labelSize, g.frame + g.labelSize, g.frame + g.rim);
    p.fillRect(wood, BoardColors::wood);
    p.fillRect(grid.adjusted(-g.frame, -g.frame, g.frame, g.frame), BoardColors::line);
    p.fillRect(grid.adjusted(g.line, g.line, -g.line, -g.line), BoardColors::line);

    // Squares are filled over one solid block of line colour: what is left between them
    // is the lines, whole device pixels wide.
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 9; ++col) {
            const int sq = squareOf(col, row);
            QColor c = BoardColors::wood;
            if (sq == lifted) c = BoardColors::lifted;
            else if (sq == last) c = BoardColors::lastMove;
            p.fillRect(g.cell(col, row), c);
        }

    paintStars(p, g);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QFont font(QStringLiteral("IPAGothic"));
    font.setPixelSize(qMax(6, int(g.labelSize * 0.62)));
    p.setFont(font);
    p.setPen(BoardColors::line);
    for (int i = 0; i < 9; ++i) {
        const QRect c = g.cell(i, i);
        const int n = flipped_ ? 8 - i : i;
        p.drawText(QRect(c.left(), grid.top() - g.frame - g.labelSize, c.width(), g.labelSize),
                   Qt::AlignCenter, QString::fromUtf16(kFiles[n]));
        p.drawText(QRect(grid.right() + g.frame + 1, c.top(), g.labelSize, c.height()), Qt::AlignCenter,
                   QString::fromUtf16(kRanks[n]));
    }
    p.restore();
}

// Star points where the lines of the third and sixth squares cross.
void StudyBoard::paintStars(QPainter& p, const BoardGeometry& g) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(BoardColors::line);
    const double dot = qMax(1.5, g.cw / 14.0);
    for (int i : {3, 6})
        for (int j : {3, 6}) {
            const double x = g.x0 + i * (g.cw + g.line) + g.line / 2.0;
            const double y = g.y0 + j * (g.ch + g.line) + g.line / 2.0;
            p.drawEllipse(QPointF(x, y), dot, dot);
        }
    p.restore();
}

void StudyBoard::paintPieces(QPainter& p, const BoardGeometry& g) {
    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 9; ++col) paintPiece(p, g, col, row);
    p.setOpacity(1.0);

    for (int row = 0; row < 9; ++row)
        for (int col = 0; col < 9; ++col) paintFrame(p, g, col, row, frameOf(squareOf(col, row)));
}

// 0 none, 1 a hint frame, 2 a wrong-click frame (the later one of a square wins).
int StudyBoard::frameOf(int sq) const {
    int f = 0;
    for (const auto& [at, kind] : frames_)
        if (at == sq && (kind == Mark::Hint || kind == Mark::Wrong)) f = kind == Mark::Hint ? 1 : 2;
    return f;
}

// Hint and wrong-click frames: bands of whole device pixels just inside the square.
void StudyBoard::paintFrame(QPainter& p, const BoardGeometry& g, int col, int row, int frame) {
    if (frame == 0) return;
    const int band = qMax(2, g.cw / 14);
    const QRect c = g.cell(col, row);
    const QColor colour = frame == 1 ? BoardColors::hint : BoardColors::wrong;
    p.fillRect(QRect(c.left(), c.top(), c.width(), band), colour);
    p.fillRect(QRect(c.left(), c.bottom() - band + 1, c.width(), band), colour);
    p.fillRect(QRect(c.left(), c.top(), band, c.height()), colour);
    p.fillRect(QRect(c.right() - band + 1, c.top(), band, c.height()), colour);
}

void StudyBoard::paintPiece(QPainter& p, const BoardGeometry& g, int col, int row) {
    const int sq = squareOf(col, row);
    const Piece pc = pos_.at(sq);
    if (!isPiece(pc)) return;
    const bool turned = (colorOf(pc) == White) != flipped_;
    const QRect c = g.cell(col, row);
    p.setOpacity(sq == lifted_ ? 0.45 : 1.0);
    p.drawImage(c.topLeft(), art_.image(typeOf(pc), colorOf(pc), turned, c.size()));
}

// A redraw is one copy of the kept board. The whole board (lines, squares, star
// points, labels) is drawn again only for a new size, screen ratio or orientation
// (its fills and text cost several copies of the board); after that only the squares
// whose piece or mark changed since the last paint are drawn again, each the way the
// full drawing does it. A square holds nothing but its fill and the star points'
// edges, so no second, plain copy of the board is kept to restore one from.
void StudyBoard::paintDevice(QPainter& p, QSize device, qreal dpr) {
    const BoardGeometry g = boardGeometry(device, dpr);
    if (board_.size() != device || backDpr_ != dpr || backFlipped_ != flipped_) {
        board_ = QImage();  // the old one's memory goes before the new one is taken
        if (!device.isEmpty()) {
            board_ = QImage(device, QImage::Format_RGB32);
            QPainter bp(&board_);
            paintBack(bp, g, device, -1, -1);
        }
        backDpr_ = dpr;
        backFlipped_ = flipped_;
        shown_.fill(0);  // every square plain and empty
    }
    if (!board_.isNull()) {
        QPainter bp(&board_);
        for (int row = 0; row < 9; ++row)
            for (int col = 0; col < 9; ++col) {
                const int sq = squareOf(col, row);
                // What the square shows: its piece, and which mark it has (the lifted
                // one wins, as in the full drawing).
                const int mark = sq == lifted_ ? 2 : sq == last_ ? 1 : 0;
                const int frame = frameOf(sq);
                const int state = int(pos_.at(sq)) << 4 | frame << 2 | mark;
                if (shown_[size_t(sq)] == state) continue;
                shown_[size_t(sq)] = state;
                const QRect c = g.cell(col, row);
                bp.fillRect(c, mark == 2   ? BoardColors::lifted
                               : mark == 1 ? BoardColors::lastMove
                                           : BoardColors::wood);
                // The full drawing puts the star points over the squares.
                bp.save();
                bp.setClipRect(c);
                paintStars(bp, g);
                bp.restore();
                paintPiece(bp, g, col, row);
                bp.setOpacity(1.0);
                paintFrame(bp, g, col, row, frame);
            }
    }
    p.drawImage(0, 0, board_);
}

void StudyBoard::paintDirect(QPainter& p, QSize device, qreal dpr) {
    const BoardGeometry g = boardGeometry(device, dpr);
    paintBack(p, g, device, last_, lifted_);
    paintPieces(p, g);
}

QImage StudyBoard::render(QSize logical, qreal dpr) {
    const QSize device(int(std::lround(logical.width() * dpr)), int(std::lround(logical.height() * dpr)));
    QImage img(device, QImage::Format_RGB32);
    QPainter p(&img);
    paintDevice(p, device, dpr);
    p.end();
    img.setDevicePixelRatio(dpr);
    return img;
}

void StudyBoard::paintEvent(QPaintEvent*) {
    const qreal dpr = devicePixelRatioF();
    QPainter p(this);
    // Draw in device pixels: every rectangle then starts and ends on a whole pixel.
    p.scale(1.0 / dpr, 1.0 / dpr);
    paintDevice(p, QSize(int(std::lround(width() * dpr)), int(std::lround(height() * dpr))), dpr);
}

int StudyBoard::squareAt(QPointF logicalPos) const {
    const qreal dpr = devicePixelRatioF();
    const BoardGeometry g =
        boardGeometry(QSize(int(std::lround(width() * dpr)), int(std::lround(height() * dpr))), dpr);
    const int col = g.colAt(int(logicalPos.x() * dpr)), row = g.rowAt(int(logicalPos.y() * dpr));
    return col < 0 || row < 0 ? -1 : squareOf(col, row);
}

QRect StudyBoard::squareRect(int file, int rank) const {
    const qreal dpr = devicePixelRatioF();
    const BoardGeometry g =
        boardGeometry(QSize(int(std::lround(width() * dpr)), int(std::lround(height() * dpr))), dpr);
    const int col = flipped_ ? file - 1 : 9 - file, row = flipped_ ? 9 - rank : rank - 1;
    const QRect c = g.cell(col, row);
    return QRectF(c.left() / dpr, c.top() / dpr, c.width() / dpr, c.height() / dpr).toRect();
}

void StudyBoard::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) return emit cancelled();
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    const int sq = squareAt(e->position());
    if (sq >= 0) emit squareClicked(fileOf(sq), rankOf(sq));
}

}  // namespace razo
