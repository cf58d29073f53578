// The file and rank labels along the board's margins.
#include <QGuiApplication>
#include <QPainter>
#include <mutex>

#include "core/rules/textrules.h"
#include "display/bancache.h"

namespace razo {

namespace {

bool haveFonts() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

void insertFontSubstitutes() {
    static std::once_flag once;
    std::call_once(once, [] {
        QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
        QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    });
}

QFont labelFont() {
    insertFontSubstitutes();
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSize(9);
    // Grey antialiasing only: the picture is a plain image shown on any screen, so its
    // pixels must not depend on the desktop's subpixel order.
    f.setStyleStrategy(QFont::NoSubpixelAntialias);
    return f;
}

void drawLabels(QImage& img, int rev) {
    if (img.isNull() || !haveFonts()) return;
    QPainter p(&img);
    p.setFont(labelFont());
    p.setPen(QColor(Qt::black));  // the window-text colour
    p.setBackgroundMode(Qt::TransparentMode);
    // The text's top-left corner sits on the given point; the box is only a bound.
    const auto at = [&p](int x, int y, const QString& t) {
        p.drawText(QRect(x, y, 200, 200), Qt::AlignLeft | Qt::AlignTop, t);
    };
    for (int i = 0; i < 9; ++i) {
        if (rev == 0) {
            at(25 + 39 * i, 1, u' ' + QString::number(9 - i));
            at(364, 27 + 42 * i, kKanjiDigits.mid(i, 1));
        } else {
            at(25 + 39 * i, 390, u' ' + QString::number(i + 1));
            at(1, 27 + 42 * i, kKanjiDigits.mid(8 - i, 1));
        }
    }
}

// The labels are drawn once onto a copy of the board; only when some of their ink
// falls where a piece can be drawn does a redraw have to draw them again, last.
Backdrop makeBackdrop(const QImage& board, const QRect& pieceArea, int rev) {
    Backdrop b;
    b.image = board.copy();
    drawLabels(b.image, rev);
    const QRect area = pieceArea & board.rect();
    for (int y = area.top(); y <= area.bottom() && !b.labelsOnTop; ++y) {
        const auto* with = reinterpret_cast<const quint32*>(b.image.constScanLine(y));
        const auto* bare = reinterpret_cast<const quint32*>(board.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            if ((with[x] ^ bare[x]) & 0xffffffu) {
                b.labelsOnTop = true;
                break;
            }
    }
    if (b.labelsOnTop) b.image = board;
    return b;
}

}  // namespace razo
