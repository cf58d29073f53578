#pragma once
// A piece stand of the study view: one picture for each kind in hand with its count
// beside it (one pawn and "3" for three pawns), clickable for a drop, the lifted kind
// drawn as a lifted piece is on the board.
#include <QList>
#include <QWidget>

#include "core/rules/position.h"
#include "study/pieceart.h"

namespace razo {

struct StandEntry {
    PieceType kind = NoType;
    int count = 0;
    QString countText() const { return count > 1 ? QString::number(count) : QString(); }
    bool operator==(const StandEntry&) const = default;
};

class StudyStand : public QWidget {
    Q_OBJECT
public:
    explicit StudyStand(Color owner, QWidget* parent = nullptr);

    void setHand(const Position& pos);
    // Whose stand this is; the top side's pieces are drawn turned.
    Color owner() const { return owner_; }
    void setTurned(bool turned);
    void setLifted(PieceType kind);
    PieceType lifted() const { return lifted_; }
    // The kinds held, strongest first, as they are drawn from the top.
    const QList<StandEntry>& entries() const { return entries_; }
    // The rectangle (logical pixels) of entry i for the widget's size.
    QRect entryRect(int i) const;

    QImage render(QSize logical, qreal dpr);

    QSize sizeHint() const override { return {90, 340}; }
    QSize minimumSizeHint() const override { return {44, 120}; }

signals:
    void pieceClicked(PieceType kind);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void paintDevice(QPainter& p, QSize device, qreal dpr);
    QRect entryRectFor(int i, QSize size) const;

    Color owner_;
    bool turned_ = false;
    PieceType lifted_ = NoType;
    QList<StandEntry> entries_;
    PieceArt art_;
};

inline const QColor kStandWood{214, 170, 96};

}  // namespace razo
