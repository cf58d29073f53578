// Redrawing the study board, against one copy of a bitmap of the same size: at twice the
// documented board's size and at 1600x1600 device pixels (a large screen's resize).
#include <benchmark/benchmark.h>

#include <QPainter>
#include <cstring>

#include "core/gametree.h"
#include "study/studyboard.h"

namespace {

QSize sizeOf(const benchmark::State& state) { return {int(state.range(0)), int(state.range(1))}; }

// A middle-game position: the starting position with a few moves' worth of pieces moved.
razo::Position midGame() {
    razo::Position pos = razo::Position::startPosition();
    pos.put(razo::makeSquare(7, 7), razo::kEmpty);
    pos.put(razo::makeSquare(7, 6), razo::makePiece(razo::Black, razo::Pawn));
    pos.put(razo::makeSquare(3, 3), razo::kEmpty);
    pos.put(razo::makeSquare(3, 4), razo::makePiece(razo::White, razo::Pawn));
    pos.put(razo::makeSquare(8, 8), razo::kEmpty);
    pos.put(razo::makeSquare(2, 2), razo::makePiece(razo::Black, razo::Horse));
    return pos;
}

// The whole board painted into an image of the given device size, as a paint event does.
void BM_StudyBoardPaint(benchmark::State& state) {
    const QSize device = sizeOf(state);
    razo::StudyBoard board;
    board.setPosition(midGame());
    board.setLastMove(razo::makeSquare(2, 2));
    QImage img(device, QImage::Format_RGB32);
    {
        QPainter warm(&img);  // the piece pictures are made once per square size
        board.paintDevice(warm, device, 1.0);
    }
    for (auto _ : state) {
        QPainter p(&img);
        board.paintDevice(p, device, 1.0);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StudyBoardPaint)->Args({756, 810})->Args({1600, 1600})->Unit(benchmark::kMicrosecond);

// The floor: one bitmap of that size copied into an existing buffer.
void BM_StudyBitmapCopy(benchmark::State& state) {
    const QSize device = sizeOf(state);
    QImage src(device, QImage::Format_RGB32);
    src.fill(Qt::darkYellow);
    QImage dst(device, QImage::Format_RGB32);
    uchar* out = dst.bits();
    const size_t size = size_t(src.sizeInBytes());
    for (auto _ : state) {
        std::memcpy(out, src.constBits(), size);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(size));
}
BENCHMARK(BM_StudyBitmapCopy)->Args({756, 810})->Args({1600, 1600})->Unit(benchmark::kMicrosecond);

}  // namespace
