// Redrawing the study view's board at device resolution, against one plain copy of a
// bitmap of the same size: at twice the documented board (a 2x screen) and at
// 1600x1600 device pixels (a large screen).
#include <benchmark/benchmark.h>

#include <QPainter>
#include <cstring>
#include <memory>

#include "bench_support.h"
#include "core/position.h"
#include "core/komamove.h"
#include "core/record.h"
#include "study/studyboard.h"

namespace {

constexpr int kMidGamePly = 60;
// The documented board bitmap's size, in logical pixels.
constexpr QSize kBoard{376, 403};

// range(0) picks the size: 0 twice the documented board at a device pixel ratio of 2,
// 1 a 1600x1600 device-pixel board at a ratio of 1.
struct Case {
    QSize device;
    qreal dpr;
};
Case caseOf(int which) {
    if (which == 0) return {kBoard * 2, 2.0};
    return {QSize(1600, 1600), 1.0};
}

// The board after kMidGamePly moves of the first record that has them (the start
// position when none does), the last move marked and a piece lifted, as in a game.
std::unique_ptr<razo::StudyBoard> midGameBoard() {
    auto board = std::make_unique<razo::StudyBoard>();
    razo::Game st;
    razo::banSetStart(st);
    for (const auto& r : razo::bench::records()) {
        if (razo::loadRecordBytes(st, r.bytes, r.name, {}).failed()) continue;
        if (st.tesu - 1 < kMidGamePly) continue;
        for (int t = 1; t <= kMidGamePly; ++t) {
            st.tesu = t;
            razo::komamove(st, st.moves[t]);
        }
        break;
    }
    board->setGame(st);
    board->setLastMove(razo::makeSquare(5, 5));
    board->setLifted(razo::makeSquare(7, 7));
    return board;
}

// A full redraw into a kept image of the device size, as a paint event does once the
// pieces of this square size are drawn.
void BM_StudyRedraw(benchmark::State& state) {
    const Case c = caseOf(int(state.range(0)));
    auto board = midGameBoard();
    QImage img(c.device, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&img);
        board->paintDevice(p, c.device, c.dpr);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(c.device.width()) + "x" + std::to_string(c.device.height()) +
                   " device pixels");
}
BENCHMARK(BM_StudyRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A redraw while the window is being resized: every frame has a new size, so the
// pieces are drawn again for the new square. Two sizes a few pixels apart take turns.
void BM_StudyResize(benchmark::State& state) {
    const Case c = caseOf(int(state.range(0)));
    auto board = midGameBoard();
    const QSize other = c.device - QSize(24, 24);
    QImage a(c.device, QImage::Format_RGB32), b(other, QImage::Format_RGB32);
    bool flip = false;
    for (auto _ : state) {
        QImage& img = flip ? b : a;
        QPainter p(&img);
        board->paintDevice(p, img.size(), c.dpr);
        p.end();
        flip = !flip;
        benchmark::DoNotOptimize(img.constBits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StudyResize)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The floor: one copy of a bitmap of the device size into a kept image.
void BM_StudyCopy(benchmark::State& state) {
    const Case c = caseOf(int(state.range(0)));
    QImage src(c.device, QImage::Format_RGB32);
    src.fill(QColor(226, 186, 110));
    QImage dst(c.device, QImage::Format_RGB32);
    uchar* out = dst.bits();
    const size_t size = size_t(src.sizeInBytes());
    for (auto _ : state) {
        std::memcpy(out, src.constBits(), size);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(size));
}
BENCHMARK(BM_StudyCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
