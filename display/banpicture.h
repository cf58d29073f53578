#pragma once
// The board picture: a kept QImage redrawn from the Game, the sprite sheet, the
// mapping between pointer pixels and squares, and the frames drawn over a redraw.
#include <QFont>
#include <QImage>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

#include "core/state.h"

namespace razo {

// The frames a redraw may carry; each stays until the next BanReload.
enum class Mark {
    LastMove,  // yellow, 3 pixels on the square's grid lines
    Hint,      // blue, 3 pixels just inside the grid lines
    Wrong,     // red, 3 pixels just inside the grid lines
    Lifted,    // a thin white line just inside the grid lines
};

// A frame on the board picture: the square as file*10+rank and its kind.
struct SquareMark {
    int square = 0;
    Mark kind = Mark::LastMove;
    bool operator==(const SquareMark&) const = default;
};

struct Picture {
    QImage board;  // the plain 376x403 board bitmap
    QImage sheet;  // the 344x288 sprite sheet (hidden Picture2)
    QImage image;  // Picture1's kept image: what the widget shows
    // The other pixel buffer of image. While the board widget still holds the image
    // it last showed, a redraw draws into this one instead of copying that first, and
    // the two trade places.
    QImage spare;
    double komaw = 0, komah = 0;  // sprite cell size, fractional
    int banx = 13, bany = 12, masw = 39, mash = 42;
    // Made on first use (bancache.h): scaled masks and sprites per sheet cell, and
    // the board with its labels per orientation. Made again by the drawing functions
    // when board, sheet or geometry were changed by hand.
    struct Cache;
    std::shared_ptr<const Cache> cache;
    // The frames drawn since the last BanReload, in drawing order, so another view of
    // the board (the study view) shows the same ones.
    std::vector<SquareMark> marks;

    // True while no view shows the picture (the study view is up): a redraw and the
    // frames then keep only what they would draw, and no artwork is loaded or drawn
    // until showPicture. What was asked since the last redraw, in order:
    struct Pending {
        std::array<std::array<QString, 11>, 11> ban{};  // the board of the last redraw (Game::ban)
        int rev = 0;
        bool redrawn = false;  // a redraw was asked: without one the pixels stand as they are
        struct Frame {
            int file = 0, rank = 0, rev = 0;
            Mark kind = Mark::LastMove;
            QString cell;  // a lifted piece's board cell
        };
        std::vector<Frame> frames;
    };
    bool offscreen = false;
    Pending pending;
};

// Loads the board bitmap and sprite sheet from the program's resources and sets the
// geometry constants. A test may pass its own images.
Picture makePicture();
Picture makePicture(const QImage& board, const QImage& sheet);

// Sprite index 0..31 of a board cell, or -1 for a first player's unknown code.
int spriteIndex(const QString& cell);

// Redraws the whole board from st into pic.image: the board with the labels of the
// orientation, then every piece. Reuses the image's buffer (or the spare one while
// the widget holds it) as long as it has the board's size and format. Returns the
// error texts of pieces it could not draw (the caller shows them).
QStringList BanReload(const Game& st, Picture& pic);
// Writes the starting position into st and redraws.
QStringList BanInit(Game& st, Picture& pic);
// Draws sprite kom on square (bax, bay); a kom outside 0..31 is not drawn and its
// error text returned (empty when drawn).
QString komadraw(const Game& st, Picture& pic, int kom, int bax, int bay);

// The labels' font: "ＭＳ Ｐゴシック" 9 point, shown through its IPA substitute, grey
// antialiasing only so the picture's pixels do not depend on the screen.
QFont labelFont();
// Draws the file and rank labels of orientation rev onto img with QPainter. A redraw
// starts from a copy of the board with these already drawn.
void drawLabels(QImage& img, int rev);

// The picture as the documented screen shows it again after it was offscreen: the
// artwork loaded if it never was, then the last redraw and every frame since, drawn as
// they were asked, so the pixels are those it would have had all along. The errors of
// that redraw were returned when it was asked, and are not said again.
void showPicture(Picture& pic);

// Pointer pixel (X, Y) on the picture to st.mx / st.my (99 off the board).
void pointerMove(Game& st, const Picture& pic, int X, int Y);

// Frames square (file, rank), in shogi coordinates, as the orientation st.rev() shows
// it. A square outside 1..9 gets no frame.
void markSquare(const Game& st, Picture& pic, int file, int rank, Mark kind);
// The square a piece was picked up from: the piece of board cell `cell` (as in ban)
// drawn faintly over what the square shows, and the Lifted frame. A cell with no
// sprite gets the frame alone; a square outside 1..9 gets nothing.
void drawLifted(const Game& st, Picture& pic, int file, int rank, const QString& cell);
// Yellow frame on the destination of moves(tesu); nothing for the last move or a
// move whose destination is not two digits.
void markdest(const Game& st, Picture& pic);

}  // namespace razo
