// Writes razo's piece sounds (駒音) as 16-bit mono WAV files: a short wooden click for
// a piece put down and a heavier double knock for a capture. Made from a fixed seed so
// every run writes the same bytes; the files are committed in sounds/ and compiled in.
//   build/assets/razo-makesound assets/sounds/
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

struct Mode {
    double freq, decay, gain;  // Hz, 1/s, share
};

// One knock: a few damped resonances of the board and the piece over a very short
// burst of noise, which gives the attack its "tock".
void knock(std::vector<double>& out, double at, double strength, double pitch, uint64_t& seed) {
    const Mode modes[] = {{820 * pitch, 38, 0.55},
                          {1730 * pitch, 55, 0.30},
                          {2950 * pitch, 80, 0.18},
                          {4600 * pitch, 120, 0.08}};
    const size_t start = size_t(at * kRate);
    for (size_t i = start; i < out.size(); ++i) {
        const double t = double(i - start) / kRate;
        double v = 0;
        for (const Mode& m : modes) v += m.gain * std::exp(-m.decay * t) * std::sin(2 * kPi * m.freq * t);
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const double noise = double(int64_t(seed >> 11) % 2001 - 1000) / 1000.0;
        v += 0.6 * noise * std::exp(-t * 900);
        out[i] += strength * v;
    }
}

bool writeWav(const QString& path, const std::vector<double>& samples) {
    double peak = 1e-9;
    for (double s : samples) peak = std::max(peak, std::abs(s));
    QByteArray data;
    for (double s : samples) {
        const int16_t v = int16_t(std::lround(s / peak * 0.85 * 32767));
        char b[2];
        qToLittleEndian(v, b);
        data.append(b, 2);
    }
    QByteArray wav;
    auto u32 = [&](uint32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        wav.append(b, 4);
    };
    auto u16 = [&](uint16_t v) {
        char b[2];
        qToLittleEndian(v, b);
        wav.append(b, 2);
    };
    wav.append("RIFF");
    u32(uint32_t(36 + data.size()));
    wav.append("WAVEfmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(uint32_t(data.size()));
    wav.append(data);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(wav) == wav.size();
}

}  // namespace

int main(int argc, char** argv) {
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    uint64_t seed = 0x6b6f6d616f746fULL;
    std::vector<double> put(size_t(kRate * 0.16), 0.0);
    knock(put, 0.0, 1.0, 1.0, seed);
    // A capture: the taken piece knocked aside, then the piece set down harder and lower.
    std::vector<double> capture(size_t(kRate * 0.26), 0.0);
    knock(capture, 0.0, 0.45, 1.25, seed);
    knock(capture, 0.075, 1.0, 0.82, seed);
    if (!writeWav(dir.filePath(QStringLiteral("koma.wav")), put) ||
        !writeWav(dir.filePath(QStringLiteral("koma-capture.wav")), capture)) {
        std::fprintf(stderr, "razo-makesound: cannot write into %s\n", qPrintable(dir.path()));
        return 1;
    }
    return 0;
}
