#include "banpicture.h"

#include <QFont>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "bancache.h"

// The artwork lives in a static library, whose resources must be registered by hand.
// Q_INIT_RESOURCE declares a global function, so this has to sit outside the namespace.
static void initAssets() {
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(assets); });
}

namespace razo {

namespace {

const QString kPieceIndex = QStringLiteral("@@@HIKAKIGIKEKYFUOURYUM@@NGNKNYTO");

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

// Nearest-neighbour scaling of the source rectangle (left, top, w x h) of the sheet to
// 38x41: dest pixel i samples floor(left + (i + 0.5) * w / 38). A sample outside the
// sheet reads as `outside`, so it leaves the picture as it was.
void scaleCell(const QImage& sheet, double left, double top, double w, double h,
               quint32 keep, quint32 outside, std::array<quint32, kDestW * kDestH>& out) {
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
// multiple of four pixels where the widening only meets pixels that change nothing.
void findSpans(ScaledSprite& s) {
    for (int j = 0; j < kDestH; ++j) {
        const int row = j * kDestW;
        int lo = kDestW, hi = 0;
        for (int i = 0; i < kDestW; ++i) {
            s.fill[row + i] = 0xff000000u ^ s.sprite[row + i];
            const quint32 m = s.mask[row + i] & 0xffffffu;
            if (m == 0xffffffu && s.sprite[row + i] == 0) continue;
            lo = std::min(lo, i);
            hi = i + 1;
        }
        if (lo >= hi) continue;  // an empty row: span of length 0
        bool copy = true;
        for (int i = lo; i < hi && copy; ++i) copy = (s.mask[row + i] & 0xffffffu) == 0;
        if (!copy) {
            while ((hi - lo) % 4 != 0 && hi < kDestW) ++hi;
            while ((hi - lo) % 4 != 0 && lo > 0) --lo;
        }
        s.spans[j] = {quint8(lo), quint8(hi - lo), copy};
    }
}

// The bounding box of the 81 squares' 38x41 sprite boxes.
QRect pieceArea(const Picture& pic) {
    return QRect(pic.banx, pic.bany + 1, pic.masw * 8 + kDestW, pic.mash * 8 + kDestH);
}

// Scales every sheet cell and renders the labels; pic.board and pic.sheet are RGB32.
std::shared_ptr<const Picture::Cache> buildCache(const Picture& pic) {
    auto cache = std::make_shared<Picture::Cache>();
    const double w = pic.komaw - 1, h = pic.komah - 1;
    for (int kom = 0; kom < 32; ++kom) {
        const SheetCell c = sheetCell(kom, pic.komah);
        const double left = c.column * pic.komaw;
        const double maskTop = c.secondRow ? c.t + pic.komah - 1 : c.t + 2 * pic.komah - 1;
        ScaledSprite& s = cache->sprites[kom];
        scaleCell(pic.sheet, left, maskTop, w, h, 0xffffffffu, 0xffffffffu, s.mask);
        scaleCell(pic.sheet, left, c.t - 1, w, h, 0x00ffffffu, 0u, s.sprite);
        findSpans(s);
    }
    cache->boardKey = pic.board.cacheKey();
    cache->sheetKey = pic.sheet.cacheKey();
    cache->komaw = pic.komaw;
    cache->komah = pic.komah;
    cache->pieceArea = pieceArea(pic);
    for (int rev = 0; rev < 2; ++rev) {
        cache->labels[rev] = labelLayer(pic.board.size(), rev);
        cache->labelsClear[rev] = std::none_of(
            cache->labels[rev].begin(), cache->labels[rev].end(),
            [&](const LabelPixel& lp) { return cache->pieceArea.contains(lp.x, lp.y); });
        cache->labelledBoard[rev] = pic.board.copy();
        blendLabels(cache->labelledBoard[rev], cache->labels[rev]);
    }
    return cache;
}

// The cache of pic, made again when the Picture no longer matches it (a test or
// caller that filled or changed the Picture by hand).
const Picture::Cache& cacheOf(Picture& pic) {
    if (pic.board.format() != QImage::Format_RGB32)
        pic.board = pic.board.convertToFormat(QImage::Format_RGB32);
    if (pic.sheet.format() != QImage::Format_RGB32)
        pic.sheet = pic.sheet.convertToFormat(QImage::Format_RGB32);
    const Picture::Cache* c = pic.cache.get();
    if (!c || c->boardKey != pic.board.cacheKey() || c->sheetKey != pic.sheet.cacheKey()
        || c->komaw != pic.komaw || c->komah != pic.komah || c->pieceArea != pieceArea(pic))
        pic.cache = buildCache(pic);
    return *pic.cache;
}

// Resets pic.image to background (board-sized, RGB32), reusing its pixel buffer.
void clearTo(Picture& pic, const QImage& background) {
    if (pic.image.size() != background.size() || pic.image.format() != QImage::Format_RGB32
        || pic.image.bytesPerLine() != background.bytesPerLine()) {
        pic.image = background.copy();
        return;
    }
    if (background.isNull()) return;
    uchar* d = pic.image.bits();
    const uchar* s = background.constBits();
    const qsizetype bpl = background.bytesPerLine();
    std::memcpy(d, s, size_t(bpl) * background.height());
}

using Vec4 = quint32 __attribute__((vector_size(16)));

// d = s over n >= 4 pixels; the last four may overlap, which a copy does not mind.
inline void copyPixels(quint32* d, const quint32* s, int n) {
    Vec4 v;
    for (int k = 0; k + 4 < n; k += 4) {
        std::memcpy(&v, s + k, sizeof v);
        std::memcpy(d + k, &v, sizeof v);
    }
    std::memcpy(&v, s + n - 4, sizeof v);
    std::memcpy(d + n - 4, &v, sizeof v);
}

// d = (d & m) ^ p over n pixels, four at a time.
inline void andXor(quint32* d, const quint32* m, const quint32* p, int n) {
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        Vec4 dv, mv, pv;
        std::memcpy(&dv, d + k, sizeof dv);
        std::memcpy(&mv, m + k, sizeof mv);
        std::memcpy(&pv, p + k, sizeof pv);
        dv = (dv & mv) ^ pv;
        std::memcpy(d + k, &dv, sizeof dv);
    }
    for (; k < n; ++k) d[k] = (d[k] & m[k]) ^ p[k];
}

// AND then XOR one prepared sprite onto the opaque img with its top-left at (x0, y0),
// clipped to the picture.
void blit(QImage& img, const ScaledSprite& s, int x0, int y0) {
    uchar* bits = img.bits();
    const qsizetype bpl = img.bytesPerLine();
    if (x0 >= 0 && y0 >= 0 && x0 + kDestW <= img.width() && y0 + kDestH <= img.height()) {
        for (int j = 0; j < kDestH; ++j) {
            const ScaledSprite::Span sp = s.spans[j];
            if (sp.len == 0) continue;
            quint32* d = reinterpret_cast<quint32*>(bits + (y0 + j) * bpl) + x0 + sp.lo;
            const int k = j * kDestW + sp.lo;
            if (sp.copy && sp.len >= 4)
                copyPixels(d, s.fill.data() + k, sp.len);
            else
                andXor(d, s.mask.data() + k, s.sprite.data() + k, sp.len);
        }
        return;
    }
    // Partly outside: only squares placed off the board by hand get here.
    const int i0 = std::max(0, -x0), i1 = std::min(kDestW, img.width() - x0);
    const int j0 = std::max(0, -y0), j1 = std::min(kDestH, img.height() - y0);
    for (int j = j0; j < j1; ++j) {
        quint32* row = reinterpret_cast<quint32*>(bits + (y0 + j) * bpl);
        for (int i = i0; i < i1; ++i)
            row[x0 + i] = (row[x0 + i] & s.mask[j * kDestW + i]) ^ s.sprite[j * kDestW + i];
    }
}

// komadraw without the look-ups a whole redraw does once.
void drawPiece(const Game& st, Picture& pic, const Port& port, const Picture::Cache& cache,
               int kom, int bax, int bay) {
    if (kom < 0 || kom > 31) {
        // Any such index addresses a rectangle outside the sheet: report and draw nothing.
        port.say(QStringLiteral("error? 駒番号が間違っています") + QString::number(kom));
        return;
    }
    const bool rev = st.rev() != 0;
    const int x = rev ? pic.banx + pic.masw * (bax - 1) : pic.banx + pic.masw * (9 - bax);
    const int r = rev ? 10 - bay : bay;
    const int y = pic.bany + pic.mash * (r - 1);
    blit(pic.image, cache.sprites[rev ? (kom + 16) % 32 : kom], x, y + 1);
}

}  // namespace

Picture makePicture() {
    initAssets();
    const QImage board(QStringLiteral(":/assets/board.png"));
    const QImage sheet(QStringLiteral(":/assets/sprites.png"));
    return makePicture(board, sheet);  // converts both to RGB32
}

Picture makePicture(const QImage& board, const QImage& sheet) {
    insertFontSubstitutes();
    Picture pic;
    pic.board = board.convertToFormat(QImage::Format_RGB32);
    pic.sheet = sheet.convertToFormat(QImage::Format_RGB32);
    pic.komaw = (pic.sheet.width() + 1) / 8.0;
    pic.komah = (pic.sheet.height() + 1) / 6.0;
    pic.banx = 13;
    pic.bany = 12;
    pic.masw = 39;
    pic.mash = 42;
    pic.image = pic.board.copy();
    pic.cache = buildCache(pic);
    return pic;
}

int spriteIndex(const QString& cell) {
    // Characters 2-3, fewer when the cell is shorter (an empty code is found at 1).
    const int p = int(kPieceIndex.indexOf(QStringView(cell).mid(1, 2))) + 1;  // 0: not found
    const int k = p / 2 - 1;
    if (cell.startsWith(u'-')) return k == 8 ? 16 : k + 16;
    return k;
}

void komadraw(const Game& st, Picture& pic, const Port& port, int kom, int bax, int bay) {
    drawPiece(st, pic, port, cacheOf(pic), kom, bax, bay);
}

// Labels go on last, as text drawn over the pieces would; when they cannot meet a
// piece (the usual geometry) they come with the background in the same copy.
void BanReload(const Game& st, Picture& pic, const Port& port) {
    const Picture::Cache& cache = cacheOf(pic);
    const int rev = st.rev() ? 1 : 0;
    clearTo(pic, cache.labelsClear[rev] ? cache.labelledBoard[rev] : pic.board);
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j)
            if (!st.ban[i][j].isEmpty())
                drawPiece(st, pic, port, cache, spriteIndex(st.ban[i][j]), i, j);
    if (!cache.labelsClear[rev]) blendLabels(pic.image, cache.labels[rev]);
}

void BanInit(Game& st, Picture& pic, const Port& port) {
    banSetStart(st);
    BanReload(st, pic, port);
}

}  // namespace razo
