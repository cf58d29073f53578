// The koma painter, the sprite sheet and the application icon.
#include <QFont>
#include <QLinearGradient>
#include <array>

#include "assets/makeart.h"

namespace makeart {

QPainterPath komaPath(const QRectF& r) {
    const double cx = r.center().x(), w = r.width(), h = r.height();
    QPainterPath path;
    path.moveTo(cx, r.top());
    path.lineTo(cx + 0.40 * w, r.top() + 0.22 * h);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.lineTo(cx - 0.40 * w, r.top() + 0.22 * h);
    path.closeSubpath();
    return path;
}

// Glyph outline of `text` centred (by its ink, not its advance) on c.
static QPainterPath glyphPath(const QString& text, const QString& family, double px, QPointF c) {
    QFont font(family);
    font.setPixelSize(qMax(1, qRound(px)));
    font.setHintingPreference(QFont::PreferNoHinting);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF b = path.boundingRect();
    return path.translated(c - b.center());
}

void drawKoma(QPainter& p, const QRectF& r, const QString& text, const KomaStyle& st) {
    const QPainterPath body = komaPath(r);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);

    // Boxwood: pale honey at the top left, a little deeper toward the base.
    QLinearGradient wood(r.topLeft(), QPointF(r.right(), r.bottom()));
    wood.setColorAt(0.0, QColor(253, 236, 186));
    wood.setColorAt(0.55, QColor(244, 216, 154));
    wood.setColorAt(1.0, QColor(226, 190, 120));
    p.fillPath(body, wood);

    if (st.bevel) {
        // Light catches the upper facets; the base sits in a little shade.
        p.save();
        p.setClipPath(body);
        QPen hi(QColor(255, 250, 228, 170), st.edge * 2.2);
        hi.setJoinStyle(Qt::MiterJoin);
        p.strokePath(body.translated(st.edge * 0.9, st.edge * 0.9), hi);
        QPen lo(QColor(150, 100, 40, 70), st.edge * 2.2);
        lo.setJoinStyle(Qt::MiterJoin);
        p.strokePath(body.translated(-st.edge * 0.9, -st.edge * 0.9), lo);
        p.restore();
    }

    QPen rim(QColor(128, 84, 36), st.edge);
    rim.setJoinStyle(Qt::MiterJoin);
    p.strokePath(body, rim);

    if (!text.isEmpty()) {
        const QPointF c(r.center().x(), r.top() + st.textY * r.height());
        const QPainterPath g = glyphPath(text, st.family, st.glyph * r.width(), c);
        p.fillPath(g, st.ink);
        if (st.bold > 0) {
            QPen thick(st.ink, st.bold);
            thick.setJoinStyle(Qt::RoundJoin);
            p.strokePath(g, thick);
        }
    }
    p.restore();
}

namespace {

constexpr int kCellW = 43, kCellH = 48, kCols = 8, kRows = 6;
constexpr int kMargin = 2;  // clear pixels kept between a mask and its cell edge

struct Piece {
    const char* plain;     // row 0
    const char* promoted;  // row 1 (empty: the blank filler)
    double w, h;           // outline size in sheet pixels
};

// Larger pieces for the stronger ranks, as in a real set. The king of row 0 is 王
// (the second player's, once turned) and the king of row 1 is 玉.
const std::array<Piece, kCols> kPieces{{
    {"王", "玉", 35.0, 40.0},
    {"飛", "龍", 34.0, 39.0},
    {"角", "馬", 34.0, 39.0},
    {"金", "", 33.0, 38.0},
    {"銀", "全", 33.0, 38.0},
    {"桂", "圭", 32.0, 37.0},
    {"香", "杏", 31.0, 37.0},
    {"歩", "と", 30.0, 36.0},
}};

const QColor kRed(200, 22, 18);

QRect cell(int col, int row) { return QRect(col * kCellW, row * kCellH, kCellW, kCellH); }

// Copies cell (col, from) turned half a circle into cell (col, to).
void turnCell(QImage& sheet, int col, int from, int to) {
    const QImage src = sheet.copy(cell(col, from)).mirrored(true, true);
    QPainter p(&sheet);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(cell(col, to).topLeft(), src);
}

bool isBlack(QRgb c) { return (c & 0xFFFFFF) == 0; }

}  // namespace

// Sprites are drawn on pure black; each mask is the union of the non-black pixels of
// the two sprites sharing its column, grown by one pixel in every direction, so that a
// sprite sampled half a pixel away from its mask still never paints outside it.
QImage makeSprites(QString* problem) {
    QImage sheet(kCols * kCellW, kRows * kCellH, QImage::Format_RGB32);
    sheet.fill(Qt::black);
    {
        QPainter p(&sheet);
        for (int col = 0; col < kCols; ++col) {
            const Piece& pc = kPieces[size_t(col)];
            for (int row = 0; row < 2; ++row) {
                const QRect c = cell(col, row);
                const QRectF r(c.left() + (kCellW - pc.w) / 2.0, c.top() + (kCellH - pc.h) / 2.0, pc.w, pc.h);
                KomaStyle st;
                // The king has no promoted side: its row-1 face (玉) is black like row 0.
                st.ink = row == 0 || col == 0 ? QColor(Qt::black) : kRed;
                st.bold = 0.9;
                drawKoma(p, r, QString::fromUtf8(row == 0 ? pc.plain : pc.promoted), st);
            }
        }
    }
    for (int col = 0; col < kCols; ++col) {
        const QRect m = cell(col, 2);
        for (int y = 0; y < kCellH; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(sheet.scanLine(m.top() + y)) + m.left();
            for (int x = 0; x < kCellW; ++x) {
                bool covered = false;
                for (int row = 0; row < 2 && !covered; ++row)
                    for (int dy = -1; dy <= 1 && !covered; ++dy)
                        for (int dx = -1; dx <= 1 && !covered; ++dx) {
                            const int sx = x + dx, sy = y + dy;
                            if (sx < 0 || sy < 0 || sx >= kCellW || sy >= kCellH) continue;
                            const QRect c = cell(col, row);
                            covered = !isBlack(sheet.pixel(c.left() + sx, c.top() + sy));
                        }
                const bool inside =
                    x >= kMargin && y >= kMargin && x < kCellW - kMargin && y < kCellH - kMargin;
                if (covered && !inside && problem)
                    *problem = QString("mask of column %1 reaches the cell edge").arg(col);
                line[x] = covered ? 0xFF000000u : 0xFFFFFFFFu;
            }
        }
        for (int row = 0; row < 3; ++row) turnCell(sheet, col, row, row + 3);
    }
    return sheet;
}

// One koma with 歩 filling the icon. Small sizes use the gothic face so the character
// survives; at 16 pixels an outline blurs into a smudge, so the glyph is drawn hinted
// and without antialiasing instead.
QImage makeIcon(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    const double s = size;
    const bool small = size <= 48, tiny = size <= 16;
    const QRectF r(s * (small ? 0.06 : 0.10), s * (small ? 0.02 : 0.04), s * (small ? 0.88 : 0.80),
                   s * (small ? 0.96 : 0.92));
    KomaStyle st;
    st.family = small ? kGothic : kMincho;
    st.edge = qMax(1.0, s / 40.0);
    st.glyph = small ? 0.78 : 0.66;
    st.bold = small ? s / 64.0 : s / 90.0;
    st.textY = small ? 0.62 : 0.60;
    st.bevel = size >= 32;
    const QString pawn = QString::fromUtf8("歩");
    drawKoma(p, r, tiny ? QString() : pawn, st);
    if (tiny) {
        QFont font(QString::fromLatin1(kGothic));
        font.setPixelSize(qRound(s * 0.75));
        font.setHintingPreference(QFont::PreferFullHinting);
        font.setStyleStrategy(QFont::NoAntialias);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, s * 0.125, s, s * 0.9375), Qt::AlignCenter, pawn);
    }
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace makeart
