// Redrawing the board picture, against the cheapest honest copy of the board bitmap.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "bench_support.h"
#include "core/komamove.h"
#include "core/pieces.h"
#include "core/formats/record.h"
#include "display/banpicture.h"

namespace {

constexpr int kMidGamePly = 60;

// A mid-game position from the first record that reaches kMidGamePly moves, with
// several pieces added to both stands; the starting position when none does.
std::unique_ptr<razo::Game> midGame(std::string& label) {
    auto st = std::make_unique<razo::Game>();
    label = "starting position";
    razo::banSetStart(*st);
    for (const auto& r : razo::bench::records()) {
        if (razo::loadRecordBytes(*st, r.bytes, r.name, {}).failed()) continue;
        if (st->tesu - 1 < kMidGamePly) continue;
        for (int t = 1; t <= kMidGamePly; ++t) {
            st->tesu = t;
            razo::komamove(*st, st->moves[t]);
        }
        label = r.name.toStdString() + " after " + std::to_string(kMidGamePly) + " moves";
        break;
    }
    if (label == "starting position") {
        st = std::make_unique<razo::Game>();
        razo::banSetStart(*st);
    }
    for (const char* c : {"+HI", "+KA", "+KI", "+GI", "+FU", "+FU"})
        st->list1[0].append(razo::code2kanji(QString::fromLatin1(c)));
    for (const char* c : {"-KA", "-KE", "-KY", "-FU", "-FU", "-FU"})
        st->list1[1].append(razo::code2kanji(QString::fromLatin1(c)));
    return st;
}

// BanReload in orientation range(0): 0 normal, 1 reversed.
void BM_BanReload(benchmark::State& state) {
    std::string label;
    auto st = midGame(label);
    st->reverse = int(state.range(0));
    razo::Picture pic = razo::makePicture();
    int pieces = 0;
    for (int f = 1; f <= 9; ++f)
        for (int r = 1; r <= 9; ++r) pieces += st->ban[f][r].isEmpty() ? 0 : 1;
    for (auto _ : state) {
        razo::BanReload(*st, pic);
        benchmark::DoNotOptimize(pic.image.constBits());
        benchmark::ClobberMemory();
    }
    state.SetLabel(label + ", " + std::to_string(pieces) + " pieces");
}
BENCHMARK(BM_BanReload)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// BanReload as the window runs it: the board widget keeps a shallow copy of the image
// it painted last, so every redraw finds its buffer shared. Should cost what a plain
// redraw costs (no copy of the shown picture).
void BM_BanReloadShown(benchmark::State& state) {
    std::string label;
    auto st = midGame(label);
    razo::Picture pic = razo::makePicture();
    QImage shown;
    for (auto _ : state) {
        shown = pic.image;  // the widget's paint
        razo::BanReload(*st, pic);
        benchmark::DoNotOptimize(pic.image.constBits());
        benchmark::ClobberMemory();
    }
    state.SetLabel(label);
}
BENCHMARK(BM_BanReloadShown)->Unit(benchmark::kMicrosecond);

// The floor: the board bitmap copied into the picture's existing image buffer.
void BM_BoardCopy(benchmark::State& state) {
    razo::Picture pic = razo::makePicture();
    const QImage& board = pic.board;
    uchar* dst = pic.image.bits();  // detaches once, here, if the image is shared
    const size_t size = size_t(board.bytesPerLine()) * size_t(board.height());
    if (size_t(pic.image.sizeInBytes()) != size) {
        state.SkipWithError("picture and board differ in size");
        return;
    }
    for (auto _ : state) {
        std::memcpy(dst, board.constBits(), size);
        benchmark::DoNotOptimize(dst);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(size));
}
BENCHMARK(BM_BoardCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
