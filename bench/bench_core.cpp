// Loading and replaying records, and the information line's scan.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "app/infoline.h"
#include "bench_support.h"
#include "core/komamove.h"
#include "core/formats/record.h"

namespace {

using razo::bench::records;

// Every record of the folder per iteration: decoded, loaded into one reused Game and
// played to its last move, as razo-check does (no window to draw on).
void BM_LoadReplay(benchmark::State& state) {
    const auto& all = records();
    if (all.empty()) {
        state.SkipWithError("no *.csa records in the records folder");
        return;
    }
    auto st = std::make_unique<razo::Game>();
    qint64 bytes = 0;
    for (const auto& r : all) bytes += r.bytes.size();
    qint64 moves = 0;
    for (auto _ : state) {
        for (const auto& r : all) {
            const razo::LoadResult res = razo::loadRecordBytes(*st, r.bytes, r.name, {});
            if (res.failed()) continue;
            razo::playToEnd(*st);
            moves += st->lasttesu;
        }
        benchmark::ClobberMemory();
    }
    const double n = double(state.iterations());
    state.counters["records/s"] = benchmark::Counter(n * double(all.size()), benchmark::Counter::kIsRate);
    state.counters["bytes/s"] =
        benchmark::Counter(n * double(bytes), benchmark::Counter::kIsRate, benchmark::Counter::OneK::kIs1024);
    state.counters["moves/s"] = benchmark::Counter(double(moves), benchmark::Counter::kIsRate);
    state.counters["records"] = double(all.size());
}
BENCHMARK(BM_LoadReplay)->Unit(benchmark::kMillisecond);

// The checked information line of the folder's longest record, file read included.
void BM_InfoLine(benchmark::State& state) {
    const auto& all = records();
    if (all.empty()) {
        state.SkipWithError("no *.csa records in the records folder");
        return;
    }
    const auto longest = std::max_element(
        all.begin(), all.end(), [](const auto& a, const auto& b) { return a.bytes.size() < b.bytes.size(); });
    for (auto _ : state) benchmark::DoNotOptimize(razo::infoLine(true, longest->folder, longest->name));
    state.counters["bytes/s"] =
        benchmark::Counter(double(state.iterations()) * double(longest->bytes.size()),
                           benchmark::Counter::kIsRate, benchmark::Counter::OneK::kIs1024);
    state.SetLabel(longest->name.toStdString());
}
BENCHMARK(BM_InfoLine)->Unit(benchmark::kMicrosecond);

}  // namespace
