/*
 * Plots one optional centipawn value per ply as a line across the widget, with the height clamped
 * to ±kClampCp. There is a dotted grid at half the scale, a solid even line, a vertical line at
 * the current ply, and green and red dots on the accepted and missed plies. Each setter only
 * stores its state and calls update(); paintEvent reads all of it. pointFor maps a ply to an x
 * spread evenly over the plot width and plyAt maps an x back. A left click uses plyAt to pick the
 * ply, makes it current and emits plyClicked.
 */
#include "study/evalgraph.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace razo {

namespace {
// Space around the plot, so the line and the dots (radius 3.5 < 4) stay inside the widget.
constexpr int kMargin = 4;
constexpr qreal kMarkRadius = 3.5;
}  // namespace

EvalGraph::EvalGraph(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("evalGraph"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("評価値の推移（上が先手よし）。点をクリックするとその手を表示します"));
}

void EvalGraph::setValues(const QVector<std::optional<int>>& cpByPly) {
    values_ = cpByPly;
    update();
}

void EvalGraph::setValue(int ply, std::optional<int> cp) {
    if (ply < 0) return;
    // New entries are empty optionals, so plies skipped over break the line until they get values.
    if (ply >= values_.size()) values_.resize(ply + 1);
    values_[ply] = cp;
    update();
}

void EvalGraph::setMarks(const QList<int>& missed, const QList<int>& accepted) {
    missed_ = missed;
    accepted_ = accepted;
    update();
}

void EvalGraph::setCurrentPly(int ply) {
    current_ = ply;
    update();
}

int EvalGraph::clamped(int cp) { return std::clamp(cp, -kClampCp, kClampCp); }

QRectF EvalGraph::plotArea() const {
    // At least one pixel each way, so a tiny widget never gives plyAt a zero width to divide by.
    return QRectF(kMargin, kMargin, std::max(1, width() - 2 * kMargin), std::max(1, height() - 2 * kMargin));
}

QPointF EvalGraph::pointFor(int ply, int cp) const {
    const QRectF a = plotArea();
    // At least 1 so a single value divides safely; it is drawn at the left edge. At 360x140 with
    // 11 values, last = 10 and ply 5 gives x = 4 + 352·5/10 = 180; cp 1000 gives y = 70 −
    // 66·1000/2000 = 37.
    const int last = std::max(1, int(values_.size()) - 1);
    const qreal x = a.left() + a.width() * qreal(std::clamp(ply, 0, last)) / last;
    const qreal y = a.center().y() - (a.height() / 2) * qreal(clamped(cp)) / kClampCp;
    return {x, y};
}

int EvalGraph::plyAt(const QPoint& p) const {
    if (values_.isEmpty()) return -1;
    const QRectF a = plotArea();
    const int last = int(values_.size()) - 1;
    // A single ply takes every click.
    if (last == 0) return 0;
    const qreal t = (p.x() - a.left()) / a.width();
    // The nearest ply: x = 180 on the 352-wide plot gives t = 0.5 and round(0.5·10) = 5. Points
    // off either end are clamped.
    return std::clamp(int(std::lround(t * last)), 0, last);
}

void EvalGraph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF a = plotArea();
    p.fillRect(rect(), QColor(252, 252, 248));
    // Grid: the even line, and half the scale each way.
    p.setPen(QPen(QColor(210, 210, 210), 1, Qt::DotLine));
    for (const int cp : {-kClampCp / 2, kClampCp / 2})
        p.drawLine(QPointF(a.left(), pointFor(0, cp).y()), QPointF(a.right(), pointFor(0, cp).y()));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.drawLine(QPointF(a.left(), a.center().y()), QPointF(a.right(), a.center().y()));
    // A current ply outside the values draws no vertical line.
    if (current_ >= 0 && current_ < values_.size()) {
        p.setPen(QPen(QColor(70, 110, 200), 1));
        const qreal x = pointFor(current_, 0).x();
        p.drawLine(QPointF(x, a.top()), QPointF(x, a.bottom()));
    }
    // The line, broken where a ply is not evaluated.
    QPainterPath line;
    // Whether the path has a point to continue from. A gap resets it, so the next value starts a
    // new piece with moveTo. A lone value between gaps therefore adds no visible segment.
    bool open = false;
    for (int k = 0; k < values_.size(); ++k) {
        if (!values_[k]) {
            open = false;
            continue;
        }
        const QPointF pt = pointFor(k, *values_[k]);
        if (open) line.lineTo(pt);
        else line.moveTo(pt);
        open = true;
    }
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
    auto mark = [&](const QList<int>& plies, const QColor& c) {
        p.setPen(QPen(c.darker(130), 1));
        p.setBrush(c);
        for (const int k : plies) {
            if (k < 0 || k >= values_.size()) continue;
            // A ply not evaluated is marked on the even line, so it is never lost.
            p.drawEllipse(pointFor(k, values_[k].value_or(0)), kMarkRadius, kMarkRadius);
        }
    };
    mark(accepted_, QColor(60, 170, 80));
    // Drawn after the accepted dots, so a ply in both lists shows red.
    mark(missed_, QColor(220, 50, 40));
}

void EvalGraph::mousePressEvent(QMouseEvent* e) {
    // Other buttons do nothing. With no plies plyAt gives -1 and the click is ignored.
    if (e->button() != Qt::LeftButton) return;
    const int ply = plyAt(e->position().toPoint());
    if (ply < 0) return;
    setCurrentPly(ply);
    emit plyClicked(ply);
}

}  // namespace razo
