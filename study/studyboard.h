#pragma once
// The study view's board: painted with QPainter in device pixels at whatever size the
// widget has, so its lines stay one solid colour and its squares equal at any device
// pixel ratio. It shows a position, the last move's square, a lifted piece and either
// orientation, and reports the square clicked.
#include <QImage>
#include <QRect>
#include <QWidget>
#include <array>
#include <utility>
#include <vector>

#include "core/rules/position.h"
#include "core/state.h"
#include "display/banpicture.h"
#include "study/pieceart.h"

namespace razo {

// Where everything of the board lies, in device pixels. Columns and rows count from
// the top left of the screen whatever the orientation.
struct BoardGeometry {
    int line = 1;        // width of an inner line
    int frame = 2;       // width of the outer frame
    int cw = 0, ch = 0;  // a square's size
    int x0 = 0, y0 = 0;  // top left of the first inner line (the frame lies outside it)
    int labelSize = 0;   // space for the file numbers above and the ranks on the right
    int rim = 0;         // wood left and below the frame

    QRect cell(int col, int row) const;
    QRect grid() const;  // the lines and squares, without the frame
    // The column and row under a device point, or -1.
    int colAt(int x) const;
    int rowAt(int y) const;
};
BoardGeometry boardGeometry(QSize device, qreal dpr);

struct BoardColors {
    static inline const QColor surround{96, 64, 36};
    static inline const QColor wood{226, 186, 110};
    static inline const QColor line{40, 26, 12};
    static inline const QColor lastMove{250, 216, 84};
    static inline const QColor lifted{178, 206, 232};
    static inline const QColor hint{0, 140, 235};
    static inline const QColor wrong{220, 30, 30};
};

class StudyBoard : public QWidget {
    Q_OBJECT
public:
    explicit StudyBoard(QWidget* parent = nullptr);

    void setPosition(const Position& pos);
    // The pieces on a Game's board (codes such as "+FU", "-UM"); unknown codes are left
    // off. A piece the player has lifted stays on its square, drawn faintly.
    void setGame(const Game& st);
    const Position& position() const { return pos_; }
    // The square (0..80) of the last move, or -1 for none.
    void setLastMove(int sq);
    void setLifted(int sq);
    // Frames over squares (0..80), the documented board's hint and wrong-click frames.
    void setFrames(const std::vector<std::pair<int, Mark>>& frames);
    const std::vector<std::pair<int, Mark>>& frames() const { return frames_; }
    // true: the second player sits at the bottom.
    void setFlipped(bool flipped);
    bool flipped() const { return flipped_; }

    // Paints the whole board into a device-pixel painter of the given size.
    void paintDevice(QPainter& p, QSize device, qreal dpr);
    // The same picture drawn step by step with nothing kept: the reference paintDevice
    // is tested against.
    void paintDirect(QPainter& p, QSize device, qreal dpr);
    // The board as an image of size*dpr device pixels, as the screen shows it.
    QImage render(QSize logical, qreal dpr);

    // The square (0..80) under a point of the widget, or -1.
    int squareAt(QPointF logicalPos) const;
    // The rectangle (logical pixels) of square (file, rank) in the widget.
    QRect squareRect(int file, int rank) const;

    QSize sizeHint() const override { return {440, 470}; }
    QSize minimumSizeHint() const override { return {200, 214}; }

signals:
    // A click on a square: file and rank 1..9.
    void squareClicked(int file, int rank);
    void cancelled();  // the right button

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    int squareOf(int col, int row) const;
    void paintBack(QPainter& p, const BoardGeometry& g, QSize device, int last, int lifted) const;
    static void paintStars(QPainter& p, const BoardGeometry& g);
    void paintPieces(QPainter& p, const BoardGeometry& g);
    void paintPiece(QPainter& p, const BoardGeometry& g, int col, int row);
    int frameOf(int sq) const;
    static void paintFrame(QPainter& p, const BoardGeometry& g, int col, int row, int frame);

    Position pos_;
    int last_ = -1;
    int lifted_ = -1;
    std::vector<std::pair<int, Mark>> frames_;
    bool flipped_ = false;
    PieceArt art_;
    // The board as last painted, for one size, ratio and orientation, and what each
    // square (0..80) of it shows: piece << 4 | frame << 2 | mark.
    QImage board_;
    qreal backDpr_ = 0;
    bool backFlipped_ = false;
    std::array<int, kSquares> shown_{};
};

}  // namespace razo
