// The sprite blits, most of a redraw's work: sheet cells scaled once into packed
// spans, then plain loops over the spans. The reference they are tested against is
// QPainter's own AND and XOR raster operations (tests/test_display_reference.cpp).
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/bancache.h"

namespace razo {

namespace {

// Where sprite kom (as the normal orientation reads it) sits on the sheet: its row,
// column, reference top t and whether its mask lies one row below (a second row).
struct SheetCell {
    int row = 0, column = 0;
    double t = 0;
    bool secondRow = false;
};

SheetCell sheetCell(int kom, double komah) {
    const int column = kom % 8;
    switch (kom / 8) {
    case 0: return {0, column, 1.0, false};
    case 1: return {1, column, komah + 1, true};
    case 2: return {3, column, 3 * komah, false};  // one pixel higher than its neighbours
    default: return {4, column, 4 * komah + 1, true};
    }
}

using CellPixels = std::array<quint32, kDestW * kDestH>;

// Nearest-neighbour scaling of the source rectangle (left, top, w x h) of the sheet to
// 38x41: dest pixel i samples floor(left + (i + 0.5) * w / 38), as QPainter samples a
// scaled image without smoothing. A sample outside the sheet reads as `outside`, so it
// leaves the picture as it was.
void scaleCell(const QImage& sheet, double left, double top, double w, double h, quint32 keep,
               quint32 outside, CellPixels& out) {
    std::array<int, kDestW> sx{};
    for (int i = 0; i < kDestW; ++i) sx[i] = int(std::floor(left + (i + 0.5) * w / kDestW));
    for (int j = 0; j < kDestH; ++j) {
        const int sy = int(std::floor(top + (j + 0.5) * h / kDestH));
        const bool rowIn = sy >= 0 && sy < sheet.height();
        const quint32* line = nullptr;
        if (rowIn) line = reinterpret_cast<const quint32*>(sheet.constScanLine(sy));
        for (int i = 0; i < kDestW; ++i) {
            const bool in = line && sx[i] >= 0 && sx[i] < sheet.width();
            out[j * kDestW + i] = in ? (line[sx[i]] & keep) : outside;
        }
    }
}

// Most of a piece's box is either outside its outline (white mask, black sprite: the
// board stays) or inside it (black mask: the sprite's colour replaces the board), so
// a row is usually one plain copy; otherwise one AND/XOR over the span, widened to a
// multiple of four pixels where the widening only meets pixels that change nothing
// (the compiler's vector loops then need no odd tail). fill is the sprite with alpha set.
void packSpans(const CellPixels& mask, const CellPixels& fill, ScaledSprite& s) {
    for (int j = 0; j < kDestH; ++j) {
        const int row = j * kDestW;
        int lo = kDestW, hi = 0;
        for (int i = 0; i < kDestW; ++i) {
            if ((mask[row + i] & 0xffffffu) == 0xffffffu && fill[row + i] == kOpaque) continue;
            lo = std::min(lo, i);
            hi = i + 1;
        }
        if (lo >= hi) continue;  // an empty row: span of length 0
        bool copy = true;
        for (int i = lo; i < hi && copy; ++i) copy = (mask[row + i] & 0xffffffu) == 0;
        if (!copy) {
            while ((hi - lo) % 4 != 0 && hi < kDestW) ++hi;
            while ((hi - lo) % 4 != 0 && lo > 0) --lo;
        }
        s.spans[j] = {quint8(lo), quint8(hi - lo), copy, quint16(s.px.size())};
        if (!copy) s.px.insert(s.px.end(), mask.begin() + row + lo, mask.begin() + row + hi);
        s.px.insert(s.px.end(), fill.begin() + row + lo, fill.begin() + row + hi);
    }
}

// d = (d & m) ^ (f ^ kOpaque): AND with the mask, XOR with the sprite. The three
// arrays never overlap (the picture and the sprite's own pixels), which lets the
// compiler use whatever vector unit the target has.
inline void andXor(quint32* __restrict d, const quint32* __restrict m, const quint32* __restrict f, int n) {
    for (int k = 0; k < n; ++k) d[k] = (d[k] & m[k]) ^ f[k] ^ kOpaque;
}

// d = s over n >= N pixels, N at a time. Copies of a fixed size become plain loads
// and stores on any target, where a library call for every short row would cost
// more than the copy; the last chunk may overlap the one before, which a copy does
// not mind.
template <int N> inline void copyChunks(quint32* d, const quint32* s, int n) {
    for (int k = 0; k + N < n; k += N) std::memcpy(d + k, s + k, sizeof(quint32) * N);
    std::memcpy(d + n - N, s + n - N, sizeof(quint32) * N);
}

inline void copyPixels(quint32* d, const quint32* s, int n) {
    if (n >= 8) copyChunks<8>(d, s, n);
    else if (n >= 4) copyChunks<4>(d, s, n);
    else
        for (int k = 0; k < n; ++k) d[k] = s[k];
}

}  // namespace

ScaledSprite makeSprite(const QImage& sheet, double komaw, double komah, int kom) {
    ScaledSprite s;
    const double w = komaw - 1, h = komah - 1;
    const SheetCell c = sheetCell(kom, komah);
    const double left = c.column * komaw;
    const double maskTop = c.secondRow ? c.t + komah - 1 : c.t + 2 * komah - 1;
    CellPixels mask, fill;
    scaleCell(sheet, left, maskTop, w, h, 0xffffffffu, 0xffffffffu, mask);
    scaleCell(sheet, left, c.t - 1, w, h, 0x00ffffffu, 0u, fill);  // the XOR sprite
    for (quint32& v : fill) v ^= kOpaque;
    packSpans(mask, fill, s);
    return s;
}

void blitSprite(QImage& img, const ScaledSprite& s, int x0, int y0) {
    // The picture is public: a caller may have put an image of any format there.
    if (!img.isNull() && img.format() != QImage::Format_RGB32) img.convertTo(QImage::Format_RGB32);
    uchar* bits = img.bits();
    const qsizetype bpl = img.bytesPerLine();
    if (x0 >= 0 && y0 >= 0 && x0 + kDestW <= img.width() && y0 + kDestH <= img.height()) {
        for (int j = 0; j < kDestH; ++j) {
            const ScaledSprite::Span sp = s.spans[j];
            if (sp.len == 0) continue;
            quint32* d = reinterpret_cast<quint32*>(bits + (y0 + j) * bpl) + x0 + sp.lo;
            const quint32* p = s.px.data() + sp.at;
            if (sp.copy) copyPixels(d, p, sp.len);
            else andXor(d, p, p + sp.len, sp.len);
        }
        return;
    }
    // Partly outside: only squares placed off the board by hand get here.
    const int i0 = std::max(0, -x0), i1 = std::min(kDestW, img.width() - x0);
    const int j0 = std::max(0, -y0), j1 = std::min(kDestH, img.height() - y0);
    for (int j = j0; j < j1; ++j) {
        const ScaledSprite::Span sp = s.spans[j];
        const quint32* p = s.px.data() + sp.at;
        quint32* line = reinterpret_cast<quint32*>(bits + (y0 + j) * bpl);
        for (int i = std::max(i0, int(sp.lo)); i < std::min(i1, sp.lo + sp.len); ++i) {
            const int k = i - sp.lo;
            quint32& d = line[x0 + i];
            d = sp.copy ? p[k] : (d & p[k]) ^ p[sp.len + k] ^ kOpaque;
        }
    }
}

}  // namespace razo
