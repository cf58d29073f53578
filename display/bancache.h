#pragma once
// What a Picture keeps so that a redraw is little more than one copy of the board
// bitmap: every sprite already scaled to the square, and per orientation the board
// with its labels already drawn.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QtGlobal>
#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "display/banpicture.h"

namespace razo {

inline constexpr int kDestW = 38;  // masw - 1
inline constexpr int kDestH = 41;  // mash - 1

// One sheet cell scaled to 38x41 as a blit uses it. Each row has one span holding
// every pixel the blit changes; outside it the mask is white and the sprite black, so
// the picture stays. A copy span has an all-black mask: its pixels become the sprite's
// colours with alpha set ("fill"). Any other span is an AND with the mask (alpha kept
// at 0xff) then an XOR with the sprite (alpha cleared, so the picture stays opaque);
// its sprite is kept as fill too, the XOR being fill ^ kOpaque.
inline constexpr quint32 kOpaque = 0xff000000u;
struct ScaledSprite {
    struct Span {
        quint8 lo = 0, len = 0;  // first column and width
        bool copy = false;
        quint16 at = 0;  // where its pixels start in px
    };
    std::array<Span, kDestH> spans{};
    // The spans' pixels one after another: a copy span's `len` fill pixels, any other
    // span's `len` mask pixels then its `len` fill pixels. Only what a blit reads, in
    // the order it reads it.
    std::vector<quint32> px;
};

// Sheet cell kom (as the normal orientation reads it, 0..31) of a sheet whose cells
// are komaw x komah, scaled and packed. A sheet pixel outside the sheet changes
// nothing.
ScaledSprite makeSprite(const QImage& sheet, double komaw, double komah, int kom);
// AND then XOR s onto the opaque RGB32 img with its top-left at (x0, y0), clipped to
// the picture.
void blitSprite(QImage& img, const ScaledSprite& s, int x0, int y0);

// Where a redraw of one orientation starts: the board with that orientation's labels
// when they cannot meet a piece (the usual geometry); otherwise the bare board, and the
// labels are drawn again over the pieces, as text drawn last would be.
struct Backdrop {
    QImage image;
    bool labelsOnTop = false;
};

// Made from a Picture's board, sheet and geometry; its parts are made the first time
// a redraw needs them: most games never show most promoted pieces and never turn the
// board, and the labels (text rendering) are the dearest part of a picture.
struct Picture::Cache {
    // What the cache was made from (shared pixels, no copies); a Picture changed by
    // hand gets a new cache.
    QImage board, sheet;
    qint64 boardKey = 0, sheetKey = 0;
    double komaw = 0, komah = 0;
    QRect pieceArea;  // every pixel any square's sprite can touch

    // Sprite kom as the normal orientation reads it (0..31); the reversed orientation
    // uses (kom + 16) % 32, which names the same sheet cell.
    const ScaledSprite& sprite(int kom) const;
    // The backdrop of orientation rev (0 or 1).
    const Backdrop& backdrop(int rev) const;

private:
    mutable std::array<std::once_flag, 32> spriteMade_;
    mutable std::array<std::unique_ptr<ScaledSprite>, 32> sprites_;
    mutable std::array<std::once_flag, 2> backdropMade_;
    mutable std::array<Backdrop, 2> backdrops_;
};

// The cache of pic, made again when the Picture no longer matches it (a test or
// caller that filled or changed the Picture by hand); board and sheet become RGB32.
const Picture::Cache& cacheOf(Picture& pic);
// Top-left corner of the 38x41 box where the sprite of square (bax, bay) goes, in the
// orientation st.rev(); the square's grid lines run one pixel left of and above it.
QPoint spriteBox(const Game& st, const Picture& pic, int bax, int bay);
// The backdrop of orientation rev for a board whose sprites can touch pieceArea.
Backdrop makeBackdrop(const QImage& board, const QRect& pieceArea, int rev);

// markSquare without the range check, as markdest frames whatever digits a move holds
// (and showPicture draws again a frame asked while the picture was offscreen).
void markFrame(const Game& st, Picture& pic, int file, int rank, Mark kind);

// Lets the documented font names find the IPA fonts; safe to call more than once.
void insertFontSubstitutes();

}  // namespace razo
