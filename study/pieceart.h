#pragma once
// Piece pictures for the study view, drawn by the same koma painter as the artwork
// (assets/makeart_koma.cpp) at the exact device size a square has, so nothing is
// ever scaled from a smaller bitmap.
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

#include "core/rules/position.h"

namespace razo {

// The kanji a piece shows: 玉 for the first player's king, 王 for the second's.
QString pieceKanji(PieceType t, Color c);

class PieceArt {
public:
    // The piece of kind t (upright, or turned for the side at the top) inside a square of
    // `cell` device pixels. Pictures are kept until the square size changes.
    const QImage& image(PieceType t, Color c, bool turned, QSize cell);

private:
    QSize size_;
    QHash<int, QImage> cache_;
};

}  // namespace razo
