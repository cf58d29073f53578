// razo-makeart OUTDIR: draws the board bitmap, the sprite sheet, the title artwork, the
// guidance background and the icons, and writes them as PNG files into OUTDIR.
// Everything is seeded, so two runs write the same bytes. Run it with
// QT_QPA_PLATFORM=offscreen; the IPA Mincho and IPA Gothic fonts must be installed.
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainterPath>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/makeart.h"

namespace makeart {

uint64_t Rng::next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double lattice(int x, int y, uint32_t seed) {
    uint32_t h = seed ^ (uint32_t(x) * 0x8DA6B343u) ^ (uint32_t(y) * 0xD8163841u);
    h ^= h >> 13;
    h *= 0x85EBCA6Bu;
    h ^= h >> 16;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return double(h) / 4294967295.0;
}

double valueNoise(double x, double y, uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    double tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    const double c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

double fbm(double x, double y, uint32_t seed, int octaves) {
    double sum = 0, weight = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * valueNoise(x, y, seed + uint32_t(i) * 7919u);
        total += weight;
        weight *= 0.5;
        x *= 2;
        y *= 2;
    }
    return sum / total;
}

QColor mix(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

bool haveFont(const char* family) {
    QFont f(QString::fromLatin1(family));
    f.setStyleStrategy(QFont::NoFontMerging);
    return QFontInfo(f).family().compare(QString::fromLatin1(family), Qt::CaseInsensitive) == 0;
}

namespace {

int clamp255(double v) { return std::clamp(int(std::lround(v)), 0, 255); }

// Straight-grained kaya: fine dark lines running down the board, bent by slow noise,
// over a warm yellow whose tone drifts a little. The margins stay plain wood because
// the program prints the file and rank labels there.
QImage makeBoard() {
    constexpr int W = 376, H = 403;
    constexpr double U0 = -60, U1 = 440, Step = 0.25;
    std::vector<double> profile(size_t((U1 - U0) / Step) + 1, 0.0);
    Rng rng(0x6B617961);  // "kaya"
    for (double pos = U0; pos < U1;) {
        pos += rng.uniform() < 0.15 ? rng.range(8, 16) : rng.range(2.0, 6.5);
        const double strength = std::pow(rng.range(0.3, 1.0), 2.0);
        const double width = rng.range(0.45, 1.2);
        for (double d = -4 * width; d <= 4 * width; d += Step) {
            const long i = std::lround((pos + d - U0) / Step);
            if (i >= 0 && size_t(i) < profile.size())
                profile[size_t(i)] += strength * std::exp(-(d / width) * (d / width));
        }
    }
    auto grainAt = [&](double u) {
        const long i = std::lround((std::clamp(u, U0, U1) - U0) / Step);
        return std::min(1.0, profile[size_t(std::clamp<long>(i, 0, long(profile.size()) - 1))]);
    };

    const QColor base(228, 182, 104), dark(184, 122, 56);
    QImage img(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < W; ++x) {
            const double warp =
                18 * (fbm(x / 300.0, y / 170.0, 11, 3) - 0.5) + 4 * (fbm(x / 70.0, y / 45.0, 23, 2) - 0.5);
            const double u = x + warp;
            const double g = grainAt(u) * (0.45 + 0.55 * fbm(u / 18.0, y / 90.0, 37, 2));
            const double band = fbm(u / 24.0, 0.5, 41, 3) - 0.5;
            const double tone = 1 + 0.07 * (fbm(x / 150.0, y / 200.0, 53, 3) - 0.5) + 0.08 * band;
            const QColor c = mix(base, dark, 0.42 * g);
            const double fibre = 5 * (valueNoise(u * 1.3, y / 7.0, 61) - 0.5) + 3 * (lattice(x, y, 67) - 0.5);
            const int edge = std::min({x, y, W - 1 - x, H - 1 - y});
            const double shade = edge < 3 ? 0.93 + 0.02 * edge : 1.0;
            line[x] =
                qRgb(clamp255((c.red() * tone + fibre) * shade), clamp255((c.green() * tone + fibre) * shade),
                     clamp255((c.blue() * tone + fibre * 0.8) * shade));
        }
    }

    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink(38, 26, 14);
    for (int k = 0; k <= 9; ++k) {
        p.fillRect(QRect(12 + 39 * k, 12, 1, 42 * 9 + 1), ink);
        p.fillRect(QRect(12, 12 + 42 * k, 39 * 9 + 1, 1), ink);
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    for (int x : {129, 246})
        for (int y : {138, 264}) p.drawEllipse(QPointF(x + 0.5, y + 0.5), 2.5, 2.5);
    return img;
}

// Washi behind the guidance text: near-white fibrous paper with a soft brown rim, calm
// enough that 12 point bold black text reads at a glance.
QImage makeGuide() {
    constexpr int W = 378, H = 75;
    QImage img(W, H, QImage::Format_RGB32);
    const QColor paper(249, 245, 232);
    for (int y = 0; y < H; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < W; ++x) {
            const double mottle =
                6 * (fbm(x / 36.0, y / 30.0, 101, 3) - 0.5) + 2 * (lattice(x, y, 103) - 0.5);
            const double edge = std::min({x, y, W - 1 - x, H - 1 - y});
            const double shade = edge < 9 ? 1.0 - 0.045 * (1 - edge / 9.0) : 1.0;
            line[x] =
                qRgb(clamp255((paper.red() + mottle) * shade), clamp255((paper.green() + mottle) * shade),
                     clamp255((paper.blue() + mottle * 1.2) * shade));
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    Rng rng(0x77617368);  // "wash"
    for (int i = 0; i < 160; ++i) {
        const QPointF a(rng.range(-10, W + 10), rng.range(-5, H + 5));
        const double len = rng.range(8, 34), ang = rng.range(0, 6.2832);
        const QPointF b = a + QPointF(std::cos(ang), std::sin(ang)) * len;
        const QPointF c = (a + b) / 2 + QPointF(rng.range(-5, 5), rng.range(-5, 5));
        QPainterPath fibre(a);
        fibre.quadTo(c, b);
        const bool light = rng.uniform() < 0.6;
        p.setPen(QPen(light ? QColor(255, 255, 252, 150) : QColor(196, 178, 140, 45), rng.range(0.5, 1.1)));
        p.drawPath(fibre);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(178, 150, 104), 1.0));
    p.drawRoundedRect(QRectF(2.5, 2.5, W - 5, H - 5), 5, 5);
    p.setPen(QPen(QColor(178, 150, 104, 70), 1.0));
    p.drawRoundedRect(QRectF(5.5, 5.5, W - 11, H - 11), 3, 3);
    return img;
}

bool save(const QImage& img, const QDir& dir, const QString& name, QTextStream& err) {
    QImageWriter w(dir.filePath(name), "png");
    if (w.write(img)) return true;
    err << "razo-makeart: cannot write " << dir.filePath(name) << ": " << w.errorString() << "\n";
    return false;
}

}  // namespace
}  // namespace makeart

int main(int argc, char** argv) {
    using namespace makeart;
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: razo-makeart OUTDIR\n";
        return 2;
    }
    for (const char* family : {kMincho, kGothic})
        if (!haveFont(family)) {
            err << "razo-makeart: font " << family << " is not installed\n";
            return 1;
        }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists()) {
        err << "razo-makeart: no folder " << dir.path() << "\n";
        return 1;
    }
    QString problem;
    const QImage sprites = makeSprites(&problem);
    if (!problem.isEmpty()) {
        err << "razo-makeart: " << problem << "\n";
        return 1;
    }
    bool ok = save(makeBoard(), dir, "board.png", err) && save(sprites, dir, "sprites.png", err) &&
              save(makeTitle(), dir, "title.png", err) && save(makeGuide(), dir, "guide.png", err) &&
              save(makeIcon(256), dir, "icon.png", err);
    for (int size : {16, 32, 48, 64, 128})
        ok = ok && save(makeIcon(size), dir, QString("icon-%1.png").arg(size), err);
    return ok ? 0 : 1;
}
