#pragma once
// What makePicture precomputes so that a redraw is little more than one copy of the
// board bitmap: every sprite already scaled to the square, and the labels as a list
// of the few pixels they touch.
#include <QImage>
#include <QRect>
#include <QSize>
#include <QtGlobal>
#include <array>
#include <vector>

#include "banpicture.h"

namespace razo {

inline constexpr int kDestW = 38;  // masw - 1
inline constexpr int kDestH = 41;  // mash - 1

// One sheet cell scaled to 38x41: the AND mask (alpha kept at 0xff) and the XOR sprite
// (alpha cleared, so the picture stays opaque), and per row the one span a blit must
// touch. Outside the span every pixel has a white mask and a black sprite.
struct ScaledSprite {
    struct Span {
        quint8 lo = 0, len = 0;
        bool copy = false;  // every mask pixel in it is black: the result is `fill`
    };
    std::array<quint32, kDestW * kDestH> mask{};
    std::array<quint32, kDestW * kDestH> sprite{};
    std::array<quint32, kDestW * kDestH> fill{};  // 0xff000000 ^ sprite
    std::array<Span, kDestH> spans{};
};

// A pixel some label touched: premultiplied colour with the text's coverage as alpha.
struct LabelPixel {
    int x = 0, y = 0;
    quint32 premul = 0;
};

struct Picture::Cache {
    // Indexed by the sprite index as the normal orientation reads it; the reversed
    // orientation uses index (kom + 16) % 32, which names the same sheet cell.
    std::array<ScaledSprite, 32> sprites;
    std::array<std::vector<LabelPixel>, 2> labels;  // per orientation

    // When no label pixel lies where a piece can be drawn, drawing the labels first
    // gives the same picture, so a redraw starts from the board with its labels.
    std::array<QImage, 2> labelledBoard;
    std::array<bool, 2> labelsClear{};

    // What the cache was made from; a Picture changed by hand gets a new one.
    qint64 boardKey = 0, sheetKey = 0;
    double komaw = 0, komah = 0;
    QRect pieceArea;  // every pixel any square's sprite can touch
};

// Lets the documented font names find the IPA fonts; safe to call more than once.
void insertFontSubstitutes();
// The label layer of one orientation for a picture of the given size; empty without
// a running QGuiApplication (no fonts to draw with).
std::vector<LabelPixel> labelLayer(QSize size, int rev);
// Composites a label layer onto an RGB32 image exactly as drawing the text would.
void blendLabels(QImage& img, const std::vector<LabelPixel>& layer);

}  // namespace razo
