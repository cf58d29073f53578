// The rules engine: perft from the standard position (bench/run.sh times a peer move
// generator on the same count and prints the ratio) and from a middle game full of
// drops and promotions.
#include <benchmark/benchmark.h>

#include "core/rules/position.h"

namespace {

void runPerft(benchmark::State& state, const QString& sfen, int depth, uint64_t expected) {
    const razo::SfenResult r = razo::sfenToPosition(sfen);
    if (!r.position) {
        state.SkipWithError("position does not read");
        return;
    }
    razo::Position pos = *r.position;
    uint64_t nodes = 0;
    for (auto _ : state) {
        nodes = razo::perft(pos, depth);
        benchmark::DoNotOptimize(nodes);
    }
    if (nodes != expected) state.SkipWithError("wrong node count");
    state.counters["nodes/s"] =
        benchmark::Counter(double(nodes) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Perft4(benchmark::State& state) { runPerft(state, razo::kStartSfen, 4, 719731); }
BENCHMARK(BM_Perft4)->Unit(benchmark::kMillisecond);

void BM_PerftMatsuri3(benchmark::State& state) {
    runPerft(state, QStringLiteral("l6nl/5+P1gk/2np1S3/p1p4Pp/3P2Sp1/1PPb2P1P/P5GS1/R8/LN4bKL w RGgsn5p 1"),
             3, 4809015);
}
BENCHMARK(BM_PerftMatsuri3)->Unit(benchmark::kMillisecond);

}  // namespace
