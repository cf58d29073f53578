/*
 * Draws one player's piece stand as equal rows, one per kind in hand, and turns left clicks on a
 * row into pieceClicked. setHand, setTurned and setLifted store state and call update().
 * paintEvent and render both paint through paintDevice in device pixels, and entryRectFor gives
 * the row layout to painting and hit testing alike. When the stand is turned, the rows run from
 * the bottom and each picture moves to the right end of its row.
 */
#include "study/studystand.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace razo {

namespace {
// The order of entries from the first row, rooks first and pawns last. It also sets which kinds
// setHand picks up.
constexpr PieceType kOrder[] = {Rook, Bishop, Gold, Silver, Knight, Lance, Pawn};
constexpr int kRows = 7;  // room for every kind, so a picture never moves when another comes
}  // namespace

StudyStand::StudyStand(Color owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StudyStand::setHand(const Position& pos) {
    entries_.clear();
    for (const PieceType t : kOrder)
        if (const int n = pos.hand(owner_, t); n > 0) entries_.push_back({t, n});
    update();
}

void StudyStand::setTurned(bool turned) {
    turned_ = turned;
    update();
}

void StudyStand::setLifted(PieceType kind) {
    lifted_ = kind;
    update();
}

// Rows of equal height from the top (from the bottom when turned, as the top player's
// stand is seen from across the board); the picture on the left, the count beside it.
QRect StudyStand::entryRectFor(int i, QSize size) const {
    // Example for a 90x340 stand: h = 340/7 = 48, w = min(90, lround(67.2)) = 67 and x = (90-67)/2
    // = 11. Entry 0 of a turned stand lands in row 6, at y = 288.
    const int h = size.height() / kRows;
    const int w = qMin(size.width(), int(std::lround(h * 1.4)));
    const int row = turned_ ? kRows - 1 - i : i;
    return {(size.width() - w) / 2, row * h, w, h};
}

QRect StudyStand::entryRect(int i) const { return entryRectFor(i, size()); }

void StudyStand::paintDevice(QPainter& p, QSize device, qreal dpr) {
    p.fillRect(QRect(QPoint(0, 0), device), kStandWood);
    QFont font(QStringLiteral("IPAGothic"));
    for (int i = 0; i < entries_.size(); ++i) {
        const StandEntry& e = entries_[i];
        const QRect r = entryRectFor(i, device);
        // The picture takes a square of the row's height at one end; the count the rest.
        const int ph = r.height(), pw = qMin(r.width(), int(ph / 1.09));
        const QRect pic(turned_ ? r.right() + 1 - pw : r.left(), r.top(), pw, ph);
        if (e.kind == lifted_) p.fillRect(pic, QColor(178, 206, 232));
        // A lifted kind is drawn faint over a light blue fill. Opacity goes back to 1 before the
        // count so the number stays solid.
        p.setOpacity(e.kind == lifted_ ? 0.45 : 1.0);
        p.drawImage(pic.topLeft(), art_.image(e.kind, owner_, turned_, pic.size()));
        p.setOpacity(1.0);
        if (!e.countText().isEmpty()) {
            font.setPixelSize(qMax(6, int(ph * 0.42)));
            font.setBold(true);
            p.setFont(font);
            p.setPen(QColor(40, 26, 12));
            // When turned, the count sits left of the picture and is rotated 180 degrees about its
            // own centre, so the order and the reading direction mirror the picture.
            const QRect text = turned_ ? QRect(r.left(), r.top(), r.width() - pw, ph)
                                       : QRect(pic.right() + 1, r.top(), r.width() - pw, ph);
            p.save();
            if (turned_) {
                p.translate(text.center());
                p.rotate(180);
                p.translate(-text.center());
            }
            p.drawText(text, Qt::AlignCenter, e.countText());
            p.restore();
        }
    }
    // Sizes here come from the device size alone, so the ratio is never used.
    Q_UNUSED(dpr);
}

QImage StudyStand::render(QSize logical, qreal dpr) {
    const QSize device(int(std::lround(logical.width() * dpr)), int(std::lround(logical.height() * dpr)));
    QImage img(device, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintDevice(p, device, dpr);
    p.end();
    img.setDevicePixelRatio(dpr);
    return img;
}

// Scaling by 1/dpr lets paintDevice work in whole device pixels. The device size is the logical
// size rounded after multiplying by the ratio.
void StudyStand::paintEvent(QPaintEvent*) {
    const qreal dpr = devicePixelRatioF();
    QPainter p(this);
    p.scale(1.0 / dpr, 1.0 / dpr);
    paintDevice(p, QSize(int(std::lround(width() * dpr)), int(std::lround(height() * dpr))), dpr);
}

void StudyStand::mousePressEvent(QMouseEvent* e) {
    // Other buttons go to QWidget. A left click that hits no row does nothing.
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    for (int i = 0; i < entries_.size(); ++i)
        if (entryRect(i).contains(e->position().toPoint())) {
            emit pieceClicked(entries_[i].kind);
            return;
        }
}

}  // namespace razo
