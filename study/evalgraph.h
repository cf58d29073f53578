#pragma once
// The game's evaluation as a line over the plies, from 先手's point of view (up is good
// for 先手). The scale is clamped so one mate or a lost position does not flatten the rest;
// the player's missed moves and accepted alternatives are marked on the line. A click
// on the line names the ply under it. Knows no engine: it is given plain centipawns.
#include <QList>
#include <QVector>
#include <QWidget>
#include <optional>

namespace razo {

class EvalGraph : public QWidget {
    Q_OBJECT
public:
    // The top and bottom of the scale; a mate is drawn here.
    static constexpr int kClampCp = 2000;

    explicit EvalGraph(QWidget* parent = nullptr);

    // One value per ply (index = ply), centipawns from 先手's view; nothing where the
    // position is not evaluated (yet). Values beyond the scale are drawn at its edge.
    void setValues(const QVector<std::optional<int>>& cpByPly);
    void setValue(int ply, std::optional<int> cp);  // one ply; the list grows as needed
    const QVector<std::optional<int>>& values() const { return values_; }
    // Plies marked on the line: moves the player missed, and alternatives accepted.
    void setMarks(const QList<int>& missed, const QList<int>& accepted = {});
    const QList<int>& missed() const { return missed_; }
    const QList<int>& accepted() const { return accepted_; }
    // The ply shown elsewhere (a vertical line), -1 for none.
    void setCurrentPly(int ply);
    int currentPly() const { return current_; }

    // Where a ply and a value are drawn, and the ply nearest to a point; for the clicks
    // and the tests. plyAt gives -1 when the graph has no plies.
    static int clamped(int cp);
    QPointF pointFor(int ply, int cp) const;
    int plyAt(const QPoint& p) const;

    QSize sizeHint() const override { return {360, 140}; }
    QSize minimumSizeHint() const override { return {120, 60}; }

signals:
    void plyClicked(int ply);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QRectF plotArea() const;

    QVector<std::optional<int>> values_;
    QList<int> missed_, accepted_;
    int current_ = -1;
};

}  // namespace razo
