#pragma once
// Shared pieces of the artwork generator: seeded noise (so every run writes the same
// bytes), the koma outline and a koma painter used by the sprites, the title and the icon.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <cstdint>

namespace makeart {

inline constexpr const char* kMincho = "IPAMincho";
inline constexpr const char* kGothic = "IPAGothic";

// A small deterministic generator (splitmix64); the art never depends on the clock.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next();
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    uint64_t s_;
};

// Lattice value in [0, 1] for integer point (x, y) under a seed.
double lattice(int x, int y, uint32_t seed);
// Smoothly interpolated value noise in [0, 1].
double valueNoise(double x, double y, uint32_t seed);
// Sum of `octaves` value-noise layers, each twice the frequency and half the weight
// of the previous, normalised back to [0, 1].
double fbm(double x, double y, uint32_t seed, int octaves);

// Linear blend of two colours, t in [0, 1] (clamped).
QColor mix(const QColor& a, const QColor& b, double t);

// Returns true when `family` resolves to itself; the art is only reproducible with the
// IPA fonts, so the generator refuses to run without them.
bool haveFont(const char* family);

// Upright koma pentagon inscribed in r: apex at the top centre, shoulders a quarter of
// the way down, widest at the base.
QPainterPath komaPath(const QRectF& r);

struct KomaStyle {
    QString family = kMincho;
    QColor ink = Qt::black;
    double edge = 1.0;    // width of the darker rim, pixels
    double glyph = 0.70;  // glyph pixel size as a share of the piece width
    double bold = 0.45;   // extra stroke around the glyph, pixels
    double textY = 0.60;  // glyph centre as a share of the height from the top
    bool bevel = true;    // light rim along the upper edges
};

// Paints one upright koma with its text into r (antialiased). Everything painted lies
// within r grown by edge / 2 + 1 pixel.
void drawKoma(QPainter& p, const QRectF& r, const QString& text, const KomaStyle& st);

// The sprite sheet (344 x 288, RGB32) and the application icons (ARGB32).
QImage makeSprites(QString* problem);
QImage makeIcon(int size);
// Title artwork 133 x 461.
QImage makeTitle();

}  // namespace makeart
