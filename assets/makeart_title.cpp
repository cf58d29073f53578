// The title artwork: ink-indigo ground, the name written downward, a seal and a few
// koma at rest. The bottom strip stays plain and dark for the white version text.
#include <QFont>
#include <QLinearGradient>
#include <cmath>

#include "assets/makeart.h"

namespace makeart {

namespace {

constexpr int W = 133, H = 461;
constexpr int FrameBottom = 424;  // below this the version text is printed

// Downward gradient with a faint paper texture and a ghost of board lines that fades
// toward the foot.
void paintGround(QImage& img) {
    const QColor top(36, 44, 84), mid(20, 25, 50), foot(11, 13, 27);
    for (int y = 0; y < H; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const double t = double(y) / (H - 1);
        const QColor c = t < 0.8 ? mix(top, mid, t / 0.8) : mix(mid, foot, (t - 0.8) / 0.2);
        for (int x = 0; x < W; ++x) {
            const double n = 5 * (fbm(x / 20.0, y / 26.0, 211, 3) - 0.5) + 2 * (lattice(x, y, 223) - 0.5);
            const double k = y < FrameBottom ? 1.0 : 0.3;
            line[x] = qRgb(qBound(0, int(c.red() + n * k), 255), qBound(0, int(c.green() + n * k), 255),
                           qBound(0, int(c.blue() + n * 1.3 * k), 255));
        }
    }
    QPainter p(&img);
    for (int i = 0; i * 26 + 14 < FrameBottom - 20; ++i) {
        const int y = 14 + 26 * i;
        const int a = qMax(0, 26 - i);
        p.fillRect(QRect(8, y, W - 16, 1), QColor(150, 165, 220, a));
    }
    for (int x = 14; x < W - 8; x += 26)
        for (int y = 8; y < FrameBottom - 20; ++y)
            p.fillRect(QRect(x, y, 1, 1), QColor(150, 165, 220, qMax(0, 26 - (y - 14) / 26)));
}

// One character of the vertical name, centred by its ink on c.
void paintGlyph(QPainter& p, const QString& ch, QPointF c, double px) {
    QFont font(QString::fromLatin1(kMincho));
    font.setPixelSize(int(px));
    font.setHintingPreference(QFont::PreferNoHinting);
    QPainterPath g;
    g.addText(0, 0, font, ch);
    g.translate(c - g.boundingRect().center());
    p.fillPath(g.translated(1.5, 2.0), QColor(0, 0, 0, 130));
    p.fillPath(g, QColor(247, 240, 220));
    p.strokePath(g, QPen(QColor(214, 180, 104, 200), 0.7));
}

void paintSeal(QPainter& p, QRectF r) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(192, 40, 30));
    p.drawRoundedRect(r, 3, 3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(250, 226, 210), 1.0));
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 2, 2);
    QFont font(QString::fromLatin1(kGothic));
    font.setPixelSize(10);
    font.setHintingPreference(QFont::PreferNoHinting);
    QPainterPath t;
    t.addText(0, 0, font, QStringLiteral("razo"));
    t.translate(r.center() - t.boundingRect().center());
    p.fillPath(t, QColor(252, 236, 224));
}

// A koma lying on the ground at angle deg, with a soft shadow under it.
void paintRestingKoma(QPainter& p, QPointF c, QSizeF s, double deg, const char* text) {
    const QRectF r(-s.width() / 2, -s.height() / 2, s.width(), s.height());
    p.save();
    p.translate(c);
    p.rotate(deg);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 3; i >= 1; --i) p.fillPath(komaPath(r).translated(1.2 * i, 1.8 * i), QColor(0, 0, 0, 45));
    KomaStyle st;
    st.edge = 1.2;
    st.bold = 0.5;
    drawKoma(p, r, QString::fromUtf8(text), st);
    p.restore();
}

}  // namespace

QImage makeTitle() {
    QImage img(W, H, QImage::Format_RGB32);
    paintGround(img);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(212, 178, 102, 190), 1.0));
    p.drawRect(QRectF(4.5, 4.5, W - 9, FrameBottom - 4));
    p.setPen(QPen(QColor(212, 178, 102, 70), 1.0));
    p.drawRect(QRectF(7.5, 7.5, W - 15, FrameBottom - 10));

    const QString name = QString::fromUtf8("棋譜並べ");
    for (int i = 0; i < name.size(); ++i) paintGlyph(p, name.mid(i, 1), QPointF(60, 44 + 47 * i), 42);
    paintSeal(p, QRectF(92, 198, 26, 26));

    paintRestingKoma(p, QPointF(66, 300), QSizeF(44, 50), -5, "王");
    paintRestingKoma(p, QPointF(37, 376), QSizeF(34, 39), -17, "飛");
    paintRestingKoma(p, QPointF(97, 382), QSizeF(30, 36), 13, "歩");
    return img;
}

}  // namespace makeart
