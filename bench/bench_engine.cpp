// The engine with the real default engine (skipped when it is not installed):
//   BM_EngineRecordLag   a whole-record analysis through the engine host while a probe
//                        timer measures the longest gap between two event-loop turns
//                        (the window must never stall: aim below 50 ms);
//   BM_EngineNpsRazo     the same positions searched through razo's client, nodes per
//                        second of wall time from the request to its answer; run.sh
//                        divides it by bench/peer_usi.py's figure for the engine driven
//                        directly by a script (aim: >= 0.95).
// The positions are the main line of the first record of --records; with
// RAZO_ENGINE_SFENS set they are also written there, one a line, for the script.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>

#include "app/formengine.h"
#include "bench_support.h"
#include "core/formats/loadany.h"
#include "engine/enginehost.h"

namespace {

using namespace razo;

constexpr int kMaxPositions = 80;
constexpr int64_t kRecordNodes = 100000;
constexpr int64_t kNpsNodes = 300000;
constexpr int kProbeMs = 2;

QStringList benchPositions() {
    static const QStringList sfens = [] {
        QStringList out;
        for (const bench::RecordFile& f : bench::records()) {
            Game g;
            if (loadAnyRecord(g, f.folder, f.name, LoadOptions{}).failed()) continue;
            out = recordSfens(buildGameTree(g)).mid(0, kMaxPositions);
            if (out.size() > 10) break;
        }
        const QString file = qEnvironmentVariable("RAZO_ENGINE_SFENS");
        QFile w(file);
        if (!file.isEmpty() && w.open(QIODevice::WriteOnly)) w.write((out.join(u'\n') + u'\n').toUtf8());
        return out;
    }();
    return sfens;
}

EngineSettings benchSettings() {
    EngineSettings s;
    s.threads = 1;
    s.hashMb = 64;
    s.multiPv = 1;
    return s;
}

// Runs the event loop until done() or ms pass; false on time out.
bool spin(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

bool engineMissing(benchmark::State& state) {
    if (QFileInfo(kDefaultEnginePath).isExecutable()) return false;
    state.SkipWithError("fairy-stockfish is not installed (apt-get install fairy-stockfish)");
    return true;
}

void BM_EngineRecordLag(benchmark::State& state) {
    if (engineMissing(state)) return;
    const QStringList sfens = benchPositions();
    if (sfens.isEmpty()) return state.SkipWithError("no record to analyse");
    qint64 worst = 0;
    double perPosition = 0;
    for (auto _ : state) {
        EngineHost host;
        host.start(benchSettings());
        if (!spin([&] { return host.available(); }, 15000)) return state.SkipWithError("the engine did not start");
        int done = 0;
        QObject::connect(&host, &EngineHost::recordProgress, [&](int d, int) { done = d; });
        // The probe: a precise 2 ms timer; how late it fires is how long the event loop
        // was held. (A zero-time timer would measure the same but spin a core, and take
        // it from the engine.)
        QElapsedTimer turn, clock;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(kProbeMs);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (turn.isValid()) worst = std::max(worst, turn.elapsed() - kProbeMs);
            turn.restart();
        });
        clock.start();
        probe.start();
        host.analyseRecord(QStringLiteral("bench"), sfens, kRecordNodes);
        QEventLoop loop;
        QObject::connect(&host, &EngineHost::recordProgress, &loop, [&](int d, int total) {
            if (d >= total) loop.quit();
        });
        QTimer::singleShot(300000, &loop, &QEventLoop::quit);
        loop.exec();
        probe.stop();
        if (done < sfens.size()) return state.SkipWithError("the analysis did not finish");
        perPosition = double(clock.elapsed()) / sfens.size();
        host.shutdown();
    }
    state.counters["max_lag_ms"] = double(worst);
    state.counters["ms_per_position"] = perPosition;
    state.counters["positions"] = sfens.size();
}
// Minutes a run on a slow machine: once, whatever the repetitions asked for the rest.
BENCHMARK(BM_EngineRecordLag)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1)->UseRealTime();

void BM_EngineNpsRazo(benchmark::State& state) {
    if (engineMissing(state)) return;
    const QStringList sfens = benchPositions();
    if (sfens.isEmpty()) return state.SkipWithError("no record to analyse");
    int64_t nodes = 0;
    qint64 ns = 0;
    for (auto _ : state) {
        UsiEngine e;
        e.start(benchSettings());
        if (!spin([&] { return e.state() == UsiEngine::State::Ready; }, 15000))
            return state.SkipWithError("the engine did not start");
        std::optional<AnalysisResult> got;
        QObject::connect(&e, &UsiEngine::finished, [&](const AnalysisResult& r) { got = r; });
        for (const QString& sfen : sfens) {
            got.reset();
            QElapsedTimer t;
            t.start();
            SearchLimits l;
            l.nodes = kNpsNodes;
            e.analyse(sfen, l);
            if (!spin([&] { return got.has_value(); }, 60000)) return state.SkipWithError("no answer");
            ns += t.nsecsElapsed();
            if (!got->lines.isEmpty()) nodes += std::max<int64_t>(0, got->lines.first().nodes);
        }
        e.shutdown();
    }
    state.counters["nps"] = ns > 0 ? double(nodes) * 1e9 / double(ns) : 0.0;
    state.counters["positions"] = sfens.size();
}
BENCHMARK(BM_EngineNpsRazo)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1)->UseRealTime();

}  // namespace
