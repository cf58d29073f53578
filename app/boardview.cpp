#include "app/boardview.h"

#include <QMouseEvent>
#include <QPainter>

namespace razo {

BoardView::BoardView(Game& st, Picture& pic, QWidget* parent) : QWidget(parent), st_(st), pic_(pic) {
    setMouseTracking(true);  // pointer moves arrive with no button held
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BoardView::hold(bool on) {
    held_ = on;
    if (!on) update();
}

void BoardView::showNow() {
    showPicture(pic_);
    shown_ = pic_.image;
    repaint();
}

void BoardView::paintEvent(QPaintEvent*) {
    if (!held_) {
        showPicture(pic_);  // drawn now if it was left offscreen while another view was up
        shown_ = pic_.image;
    }
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawImage(1, 1, shown_);
}

// Drawing coordinates start inside the border, so the pointer square is taken
// from the position relative to pixel (1, 1).
void BoardView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    pointerMove(st_, pic_, at.x() - 1, at.y() - 1);
}

// The left press acts on the square of the latest pointer movement (st.mx, st.my),
// not on the press's own position; the right one only puts a lifted piece back, and
// the others do nothing, so a stray wheel or side button never plays.
void BoardView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) emit pressed();
    else if (e->button() == Qt::RightButton) emit cancelled();
}

}  // namespace razo
