#include "display/banpicture.h"

#include "core/rules/piecetable.h"

#include <QFont>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

#include "display/bancache.h"

// The artwork lives in a static library, whose resources must be registered by hand.
// Q_INIT_RESOURCE declares a global function, so this has to sit outside the namespace.
static void initAssets() {
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(assets); });
}

namespace razo {

namespace {

const QString kPieceIndex = QStringLiteral("@@@HIKAKIGIKEKYFUOURYUM@@NGNKNYTO");

// The bounding box of the 81 squares' 38x41 sprite boxes.
QRect pieceArea(const Picture& pic) {
    return QRect(pic.banx, pic.bany + 1, pic.masw * 8 + kDestW, pic.mash * 8 + kDestH);
}

// A new cache for pic (board and sheet RGB32); its sprites and backdrops come later.
std::shared_ptr<const Picture::Cache> buildCache(const Picture& pic) {
    auto cache = std::make_shared<Picture::Cache>();
    cache->board = pic.board;
    cache->sheet = pic.sheet;
    cache->boardKey = pic.board.cacheKey();
    cache->sheetKey = pic.sheet.cacheKey();
    cache->komaw = pic.komaw;
    cache->komah = pic.komah;
    cache->pieceArea = pieceArea(pic);
    return cache;
}

}  // namespace

const Picture::Cache& cacheOf(Picture& pic) {
    if (pic.board.format() != QImage::Format_RGB32)
        pic.board = pic.board.convertToFormat(QImage::Format_RGB32);
    if (pic.sheet.format() != QImage::Format_RGB32)
        pic.sheet = pic.sheet.convertToFormat(QImage::Format_RGB32);
    const Picture::Cache* c = pic.cache.get();
    if (!c || c->boardKey != pic.board.cacheKey() || c->sheetKey != pic.sheet.cacheKey() ||
        c->komaw != pic.komaw || c->komah != pic.komah || c->pieceArea != pieceArea(pic))
        pic.cache = buildCache(pic);
    return *pic.cache;
}

QPoint spriteBox(const Game& st, const Picture& pic, int bax, int bay) {
    const bool rev = st.rev() != 0;
    const int x = rev ? pic.banx + pic.masw * (bax - 1) : pic.banx + pic.masw * (9 - bax);
    const int r = rev ? 10 - bay : bay;
    return {x, pic.bany + pic.mash * (r - 1) + 1};
}

namespace {

// Resets pic.image to background (board-sized, RGB32). Whatever it held is about to be
// overwritten, so while another QImage (the widget's last shown picture) shares its
// buffer the redraw moves to the spare buffer rather than copying the shared one.
void clearTo(Picture& pic, const QImage& background) {
    const auto fits = [&](const QImage& img) {
        return img.size() == background.size() && img.format() == QImage::Format_RGB32 &&
               img.bytesPerLine() == background.bytesPerLine();
    };
    if (!pic.image.isNull() && !pic.image.isDetached()) {
        if (fits(pic.spare) && pic.spare.isDetached()) {
            std::swap(pic.image, pic.spare);
        } else {
            pic.spare = pic.image;  // free again once the widget shows the new one
            pic.image = QImage();
        }
    }
    if (!fits(pic.image) || background.isNull()) {
        pic.image = background.copy();
        return;
    }
    std::memcpy(pic.image.bits(), background.constBits(),
                size_t(background.bytesPerLine()) * size_t(background.height()));
}

// komadraw without the look-ups a whole redraw does once.
// Any index outside 0..31 addresses a rectangle outside the sheet: it is reported and
// nothing is drawn.
bool badPiece(int kom, QStringList& errors) {
    if (kom >= 0 && kom <= 31) return false;
    errors.append(QStringLiteral("error? 駒番号が間違っています") + QString::number(kom));
    return true;
}

void drawPiece(const Game& st, Picture& pic, QStringList& errors, const Picture::Cache& cache, int kom,
               int bax, int bay) {
    if (badPiece(kom, errors)) return;
    const QPoint at = spriteBox(st, pic, bax, bay);
    blitSprite(pic.image, cache.sprite(st.rev() ? (kom + 16) % 32 : kom), at.x(), at.y());
}

}  // namespace

const ScaledSprite& Picture::Cache::sprite(int kom) const {
    std::call_once(spriteMade_[kom], [&] {
        sprites_[kom] = std::make_unique<ScaledSprite>(makeSprite(sheet, komaw, komah, kom));
    });
    return *sprites_[kom];
}

const Backdrop& Picture::Cache::backdrop(int rev) const {
    rev = rev ? 1 : 0;
    std::call_once(backdropMade_[rev], [&] { backdrops_[rev] = makeBackdrop(board, pieceArea, rev); });
    return backdrops_[rev];
}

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
    if (cell.size() == 3 && (cell[0] == u'+' || cell[0] == u'-')) {
        const int row = pieceRow(cell[1], cell[2]);
        if (row >= 0) {
            const int k = kPieceRows[size_t(row)].sprite;
            return cell[0] == u'-' ? (k == 8 ? 16 : k + 16) : k;
        }
    }
    // NOTE: any other cell is looked up as the documented search over the index text:
    // characters 2-3, fewer when the cell is shorter (an empty code is found at 1), and
    // a code that straddles two entries ("IK") still finds a place.
    const int p = int(kPieceIndex.indexOf(QStringView(cell).mid(1, 2))) + 1;  // 0: not found
    const int k = p / 2 - 1;
    if (cell.startsWith(u'-')) return k == 8 ? 16 : k + 16;
    return k;
}

namespace {

// Sprite index of a cell as spriteIndex gives it; signed two-letter codes come from a
// table made with spriteIndex itself, so a redraw need not search the index text.
int cellIndex(const QString& cell) {
    static const std::array<std::array<int, 26 * 26>, 2> known = [] {
        std::array<std::array<int, 26 * 26>, 2> t{};
        QString c(3, u'+');
        for (int side = 0; side < 2; ++side)
            for (int a = 0; a < 26; ++a)
                for (int b = 0; b < 26; ++b) {
                    c[0] = side ? u'-' : u'+';
                    c[1] = QChar(u'A' + a);
                    c[2] = QChar(u'A' + b);
                    t[side][a * 26 + b] = spriteIndex(c);
                }
        return t;
    }();
    if (cell.size() == 3 && (cell[0] == u'+' || cell[0] == u'-')) {
        const char16_t a = cell[1].unicode(), b = cell[2].unicode();
        if (a >= u'A' && a <= u'Z' && b >= u'A' && b <= u'Z')
            return known[cell[0] == u'-'][(a - u'A') * 26 + (b - u'A')];
    }
    return spriteIndex(cell);
}

}  // namespace

QString komadraw(const Game& st, Picture& pic, int kom, int bax, int bay) {
    QStringList errors;
    showPicture(pic);  // a piece drawn by hand needs the pixels under it
    drawPiece(st, pic, errors, cacheOf(pic), kom, bax, bay);
    return errors.value(0);
}

QStringList BanReload(const Game& st, Picture& pic) {
    QStringList errors;
    pic.marks.clear();
    if (pic.offscreen) {
        pic.pending.ban = st.ban;
        pic.pending.rev = st.rev();
        pic.pending.redrawn = true;
        pic.pending.frames.clear();
        for (int i = 1; i <= 9; ++i)
            for (int j = 1; j <= 9; ++j)
                if (!st.ban[i][j].isEmpty()) badPiece(cellIndex(st.ban[i][j]), errors);
        return errors;
    }
    const Picture::Cache& cache = cacheOf(pic);
    const int rev = st.rev() ? 1 : 0;
    const Backdrop& backdrop = cache.backdrop(rev);
    clearTo(pic, backdrop.image);
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j)
            if (!st.ban[i][j].isEmpty()) drawPiece(st, pic, errors, cache, cellIndex(st.ban[i][j]), i, j);
    // Labels go over the pieces, as text drawn last would; with the usual geometry
    // they never meet and are already in the backdrop.
    if (backdrop.labelsOnTop) drawLabels(pic.image, rev);
    return errors;
}

QStringList BanInit(Game& st, Picture& pic) {
    banSetStart(st);
    return BanReload(st, pic);
}

void showPicture(Picture& pic) {
    if (!pic.offscreen) return;
    Picture::Pending pending = std::move(pic.pending);
    const std::vector<SquareMark> marks = pic.marks;
    if (pic.board.isNull()) pic = makePicture();
    pic.offscreen = false;
    pic.pending = {};
    Game g;
    if (pending.redrawn) {
        g.ban = pending.ban;
        g.reverse = pending.rev;
        BanReload(g, pic);
    }
    for (const Picture::Pending::Frame& f : pending.frames) {
        g.reverse = f.rev;
        if (f.kind == Mark::Lifted) drawLifted(g, pic, f.file, f.rank, f.cell);
        else markFrame(g, pic, f.file, f.rank, f.kind);
    }
    // The frames were counted when they were asked.
    pic.marks = marks;
}

}  // namespace razo
