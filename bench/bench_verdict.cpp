// The coach's verdict latency with the real default engine (skipped when it is not
// installed): a quiz on the first record of --records, the engine reading each asked
// position for its second (a 1000 ms byoyomi, three lines, one thread) before the player
// makes a move other than the record's: every other time the engine's second line
// where it is another move, else a legal move outside its lines (which needs a short
// search of the position after it). The time from the click that puts the piece down to the verdict carried
// out is counted; median_ms and worst_ms are printed by run.sh against the 300 ms aim,
// with the same for the moves outside the lines (outside_median_ms, outside_worst_ms).
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

#include "app/coach.h"
#include "bench_support.h"
#include "core/gamepos.h"
#include "core/formats/loadany.h"
#include "display/banpicture.h"
#include "engine/enginehost.h"

namespace {

using namespace razo;

constexpr int kVerdicts = 16;

bool spinUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

bool same(const Move& a, const Move& b) {
    return a.from == b.from && a.to == b.to && a.promote == b.promote && a.drop == b.drop;
}

// Board moves only, and none with a promotion to choose: the click alone makes them.
bool clickable(const MoveList& legal, const Move& m) {
    if (m.isDrop()) return false;
    return std::none_of(legal.begin(), legal.end(), [&](const Move& o) {
        return !o.isDrop() && o.from == m.from && o.to == m.to && o.promote != m.promote;
    });
}

// The move the player makes, and whether it is among the engine's lines: the second
// line's move, or (outside, or when that is the record's) a move outside the lines.
std::optional<std::pair<Move, bool>> choose(const Position& pos, const Move& record, const AnalysisResult& r,
                                            bool outside) {
    MoveList legal;
    generateLegal(pos, legal);
    QList<Move> inLines;
    for (const PvLine& l : r.lines)
        if (!l.pv.isEmpty()) inLines << l.pv.front();
    const auto listed = [&](const Move& m) {
        return std::any_of(inLines.begin(), inLines.end(), [&](const Move& l) { return same(l, m); });
    };
    if (!outside && inLines.size() > 1 && !same(inLines[1], record) && clickable(legal, inLines[1]))
        return std::pair{inLines[1], true};
    for (const Move& m : legal)
        if (!same(m, record) && !listed(m) && clickable(legal, m)) return std::pair{m, false};
    return std::nullopt;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void BM_EngineVerdictLatency(benchmark::State& state) {
    if (!QFileInfo(kDefaultEnginePath).isExecutable())
        return state.SkipWithError("fairy-stockfish is not installed (apt-get install fairy-stockfish)");
    QTemporaryDir dir;
    bool found = false;
    for (const bench::RecordFile& f : bench::records()) {
        Game g;
        if (loadAnyRecord(g, f.folder, f.name, LoadOptions{}).failed() || g.tesu < 2 * kVerdicts + 4) continue;
        QFile out(dir.filePath(QStringLiteral("r.csa")));
        found = out.open(QIODevice::WriteOnly) && out.write(f.bytes) == f.bytes.size();
        break;
    }
    if (!found) return state.SkipWithError("no record long enough");
    std::vector<double> all, outside;
    for (auto _ : state) {
        EngineHost host;
        EngineSettings s;
        s.threads = 1;
        s.hashMb = 64;
        s.multiPv = 3;
        host.start(s);
        if (!spinUntil([&] { return host.available(); }, 15000)) return state.SkipWithError("the engine did not start");
        Coach coach(&host);
        SearchLimits asked;
        asked.movetimeMs = 1000;
        asked.multiPv = 3;
        coach.setLimits(asked);
        Game st;
        Trainer tr;
        tr.mode = Mode::Quiz;
        Picture pic = makePicture();
        Names names;
        Ui ui;
        ui.event = [&](const TrainerEvent& e) { coach.event(e, st, tr); };
        tr.judgeOther = [&](const Game& g, const Trainer& t, const OtherMove& m) { return coach.judge(g, t, m); };
        coach.decided = [&](int ply, const OtherVerdict& v) { trainerOtherVerdict(st, tr, pic, ui, ply, v); };
        coach.explained = [&](int ply, const QString& note, const EngineView& view) {
            Coach::keepExplanation(st, tr, ply, note, view);
        };
        StartInput in{true, dir.path(), QStringLiteral("r.csa"), QStringLiteral("0"), {false, false}};
        if (startTraining(st, tr, pic, ui, in, names) != StartResult::Started)
            return state.SkipWithError("the record did not start");
        for (int n = 0; n < kVerdicts && !tr.ended; ++n) {
            const QString sfen = coach.askedSfen();
            // The engine has its second on the position while the player thinks.
            if (!spinUntil([&] { return host.resultFor(sfen) && host.resultFor(sfen)->final; }, 10000))
                return state.SkipWithError("no search of the asked position");
            const Position pos = *sfenToPosition(sfen).position;
            const MoveParse record = moveFromString(pos, st.moves[size_t(st.tesu)]);
            const auto pick = record.move ? choose(pos, *record.move, *host.resultFor(sfen), n % 2 == 1) : std::nullopt;
            const int ply = st.tesu;
            if (pick) {
                const int from = squareNumber(pick->first.from), to = squareNumber(pick->first.to);
                st.mx = from / 10;
                st.my = from % 10;
                trainerPress(st, tr, pic, ui);
                QElapsedTimer click;
                click.start();
                st.mx = to / 10;
                st.my = to % 10;
                trainerPress(st, tr, pic, ui);
                if (!spinUntil([&] { return !tr.pendingOther; }, 5000)) return state.SkipWithError("no verdict");
                const double ms = double(click.nsecsElapsed()) / 1e6;
                all.push_back(ms);
                if (!pick->second) outside.push_back(ms);
            }
            if (st.tesu == ply && !tr.ended) {
                trainerPutBack(st, tr, pic, ui);
                trainerAdvance(st, tr, pic, ui);
            }
        }
        host.shutdown();
    }
    state.counters["median_ms"] = median(all);
    state.counters["worst_ms"] = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
    state.counters["outside_median_ms"] = median(outside);
    state.counters["outside_worst_ms"] = outside.empty() ? 0 : *std::max_element(outside.begin(), outside.end());
    state.counters["verdicts"] = double(all.size());
}
// Tens of seconds of engine time: once.
BENCHMARK(BM_EngineVerdictLatency)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1)->UseRealTime();

}  // namespace
