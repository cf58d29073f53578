/*
 * Paints each piece picture once per type, colour and orientation at the requested square size,
 * and keeps it in a hash. A new square size empties the hash. The size share comes from shapeOf,
 * the kanji from pieceKanji and the drawing from makeart::drawKoma.
 */
#include "study/pieceart.h"

#include <QPainter>
#include <array>

#include "assets/makeart.h"

namespace razo {

namespace {

// Share of the square a piece fills, larger for the stronger ranks as in a real set
// (the same proportions as the sprite sheet's pieces on the documented board).
struct Shape {
    double w, h;
};
Shape shapeOf(PieceType t) {
    // Promoted pieces take their base piece's size.
    switch (unpromoted(t)) {
    case King: return {0.90, 0.94};
    case Rook:
    case Bishop: return {0.87, 0.92};
    case Gold:
    case Silver: return {0.85, 0.90};
    case Knight: return {0.82, 0.88};
    case Lance: return {0.80, 0.88};
    default: return {0.77, 0.86};
    }
}

}  // namespace

QString pieceKanji(PieceType t, Color c) {
    static const std::array<const char16_t*, 15> names{u"",   u"歩", u"香", u"桂", u"銀", u"角", u"飛", u"金",
                                                       u"玉", u"と", u"杏", u"圭", u"全", u"馬", u"龍"};
    if (t == King && c == White) return QStringLiteral("王");
    // Types past Dragon get an empty string.
    return t <= Dragon ? QString::fromUtf16(names[t]) : QString();
}

const QImage& PieceArt::image(PieceType t, Color c, bool turned, QSize cell) {
    if (cell != size_) {
        cache_.clear();
        size_ = cell;
    }
    // Type in the low four bits, colour at bit 4, turned at bit 5; type 3, colour 1, turned gives
    // 3|16|32 = 51.
    const int key = int(t) | (int(c) << 4) | (int(turned) << 5);
    auto it = cache_.find(key);
    if (it != cache_.end()) return *it;

    // At least 1x1, so an empty cell still gives an image.
    QImage img(cell.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        const Shape s = shapeOf(t);
        const double w = cell.width() * s.w, h = cell.height() * s.h;
        // Centred, then lowered by 2% of the square's height.
        const QRectF r((cell.width() - w) / 2.0, (cell.height() - h) / 2.0 + cell.height() * 0.02, w, h);
        makeart::KomaStyle st;
        st.edge = qMax(1.0, cell.width() / 40.0);
        st.bold = cell.width() / 45.0;
        st.glyph = 0.70;
        st.ink = t > King ? QColor(200, 22, 18) : QColor(Qt::black);
        makeart::drawKoma(p, r, pieceKanji(t, c), st);
    }
    // Mirroring both ways turns the picture by 180°; the painter has already ended with its block.
    if (turned) img = img.mirrored(true, true);
    return *cache_.insert(key, img);
}

}  // namespace razo
