// Frames and the lifted piece: what the training loop adds over a redraw, each gone
// with the next BanReload. No game rules here: the loop says which square gets what.
#include <QPainter>

#include "core/rules/textrules.h"
#include "display/bancache.h"

namespace razo {

namespace {

// A band `width` pixels wide whose outer edge is the rectangle outer.
void band(QPainter& p, const QRect& outer, int width, const QColor& colour) {
    if (outer.width() <= 0 || outer.height() <= 0) return;
    const int w = std::min({width, outer.width(), outer.height()});
    p.fillRect(QRect(outer.left(), outer.top(), outer.width(), w), colour);
    p.fillRect(QRect(outer.left(), outer.bottom() - w + 1, outer.width(), w), colour);
    p.fillRect(QRect(outer.left(), outer.top(), w, outer.height()), colour);
    p.fillRect(QRect(outer.right() - w + 1, outer.top(), w, outer.height()), colour);
}

bool onBoard(int file, int rank) { return file >= 1 && file <= 9 && rank >= 1 && rank <= 9; }

// The faintness of a lifted piece: enough to recognise it, clearly not a piece.
constexpr double kLiftedOpacity = 0.35;

}  // namespace

// markSquare without the range check: markdest frames whatever digits the move holds.
void markFrame(const Game& st, Picture& pic, int file, int rank, Mark kind) {
    if (onBoard(file, rank)) pic.marks.push_back({file * 10 + rank, kind});
    if (pic.offscreen) {
        pic.pending.frames.push_back({file, rank, st.rev(), kind, {}});
        return;
    }
    if (pic.image.isNull()) return;
    const QPoint box = spriteBox(st, pic, file, rank);
    // The square's frame rectangle: from its top-left grid line crossing, (masw - 1)
    // by (mash - 1), its edges the centre of the last-move line.
    const QRect frame(QPoint(box.x() - 1, box.y() - 1),
                      QPoint(box.x() - 1 + pic.masw - 1, box.y() - 1 + pic.mash - 1));
    // Filled bands, so no pen convention can shift a line by a pixel. The last move
    // covers the grid lines; the others sit just inside it, so a hint or a wrong
    // click on the last move's square leaves both visible.
    const QRect inside = frame.adjusted(2, 2, -2, -2);
    QPainter p(&pic.image);
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (kind) {
    case Mark::LastMove: band(p, frame.adjusted(-1, -1, 1, 1), 3, QColor(255, 255, 0)); break;
    case Mark::Hint: band(p, inside, 3, QColor(0, 160, 255)); break;
    case Mark::Wrong: band(p, inside, 3, QColor(230, 20, 20)); break;
    case Mark::Lifted: band(p, inside, 1, QColor(255, 255, 255)); break;
    }
}

void markSquare(const Game& st, Picture& pic, int file, int rank, Mark kind) {
    if (onBoard(file, rank)) markFrame(st, pic, file, rank, kind);
}

// The piece is blitted onto a copy of the square as a redraw would draw it; the
// pixels it changed are then laid over the picture at low opacity, so the rest of
// the square stays exactly as it was.
void drawLifted(const Game& st, Picture& pic, int file, int rank, const QString& cell) {
    if (onBoard(file, rank) && pic.offscreen) {
        pic.marks.push_back({file * 10 + rank, Mark::Lifted});
        pic.pending.frames.push_back({file, rank, st.rev(), Mark::Lifted, cell});
        return;
    }
    if (!onBoard(file, rank) || pic.image.isNull()) return;
    const int kom = spriteIndex(cell);
    const QRect box = QRect(spriteBox(st, pic, file, rank), QSize(kDestW, kDestH)) & pic.image.rect();
    if (kom >= 0 && kom <= 31 && !box.isEmpty()) {
        const Picture::Cache& cache = cacheOf(pic);
        const QImage under = pic.image.copy(box).convertToFormat(QImage::Format_RGB32);
        QImage piece = under;
        const QPoint at = spriteBox(st, pic, file, rank) - box.topLeft();
        blitSprite(piece, cache.sprite(st.rev() ? (kom + 16) % 32 : kom), at.x(), at.y());
        QImage changed(box.size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < box.height(); ++y) {
            const auto* u = reinterpret_cast<const quint32*>(under.constScanLine(y));
            const auto* s = reinterpret_cast<const quint32*>(piece.constScanLine(y));
            auto* c = reinterpret_cast<quint32*>(changed.scanLine(y));
            for (int x = 0; x < box.width(); ++x) c[x] = ((u[x] ^ s[x]) & 0xffffffu) ? (s[x] | kOpaque) : 0u;
        }
        QPainter p(&pic.image);
        p.setOpacity(kLiftedOpacity);
        p.drawImage(box.topLeft(), changed);
    }
    markSquare(st, pic, file, rank, Mark::Lifted);
}

// NOTE: a damaged record can store a move of two to six characters, or letters where
// the destination digits belong; such a move, or a ply outside the list, gets no frame.
void markdest(const Game& st, Picture& pic) {
    if (st.tesu >= st.lasttesu) return;
    if (st.tesu < 1 || st.tesu >= kMoveCells) return;
    const QString& m = st.moves[size_t(st.tesu)];
    const std::optional<int> tx = cintAt(m, 4), ty = cintAt(m, 5);
    if (!tx || !ty) return;
    markFrame(st, pic, *tx, *ty, Mark::LastMove);
}

}  // namespace razo
