// The mate search on the test problems (tests/data/mate/problems.txt): every problem
// solved with all its mating first moves listed, a fresh search (empty table) each
// time. bench/run.sh times fairy-stockfish finding the same mates and prints the ratio.
#include <QFile>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <vector>

#include "core/rules/mate.h"
#include "core/rules/tsumejudge.h"
#include "core/rules/usimove.h"

namespace {

// One problem line; plies is the expected mate length.
struct Problem {
    QString name;
    int plies = 0;
    razo::Position pos;
    QStringList first;  // every mating first move, sorted
};

// Lines read "name|plies|sfen|first moves"; comments, lines without exactly four cells, and
// positions that fail to read are skipped. A missing file gives an empty list, which the
// benchmarks turn into a skip.
std::vector<Problem> readProblems(const QString& path) {
        std::vector<Problem> out;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return out;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
            const QStringList cells = line.split(u'|');
            if (line.startsWith(u'#') || cells.size() != 4) continue;
            const razo::SfenResult r = razo::sfenToPosition(cells[2].trimmed());
            if (!r.position) continue;
            // Sorting makes the comparison with the sorted found list independent of order; empty
            // parts are dropped so doubled spaces add no entries.
            QStringList first = cells[3].trimmed().split(u' ', Qt::SkipEmptyParts);
            first.sort();
            out.push_back({cells[0].trimmed(), cells[1].trimmed().toInt(), *r.position, first});
        }
        return out;
}

const std::vector<Problem>& problems() {
    // Read once, on the first call, and shared by every run.
    static const std::vector<Problem> list = readProblems(QStringLiteral(RAZO_MATE_PROBLEMS));
    return list;
}

void BM_MateSet(benchmark::State& state) {
    const std::vector<Problem>& set = problems();
    if (set.empty()) {
        state.SkipWithError("no problems (tests/data/mate/problems.txt)");
        return;
    }
    int64_t nodes = 0;
    for (auto _ : state) {
        for (const Problem& p : set) {
            // Both calls below use this one search, so the node count taken after them covers
            // both.
            razo::MateSearch search;
            QStringList found;
            for (const razo::Move& m : search.matingMoves(p.pos, p.plies)) found.append(razo::moveToUsi(m));
            found.sort();
            const razo::MateResult r = search.findMate(p.pos, p.plies);
            // A mate must be exactly p.plies long, not shorter, and one wrong answer stops the
            // whole benchmark, so a timing is only reported when every problem was solved.
            if (found != p.first || r.status != razo::MateResult::Mate || r.length != p.plies) {
                state.SkipWithError(qPrintable(QStringLiteral("wrong answer: ") + p.name));
                return;
            }
            nodes += search.nodes();
        }
    }
    state.counters["problems"] = double(set.size());
    // kIsRate divides the total nodes of all iterations by the elapsed time.
    state.counters["nodes/s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MateSet)->Unit(benchmark::kMillisecond);

// The tsume set (tests/data/mate/tsume.txt, 1 to 11 plies): each problem's length by
// the tsume conventions and every mating first move, a fresh judge each time.
void BM_TsumeSet(benchmark::State& state) {
    static const std::vector<Problem> set = readProblems(QStringLiteral(RAZO_TSUME_PROBLEMS));
    if (set.empty()) {
        state.SkipWithError("no problems (tests/data/mate/tsume.txt)");
        return;
    }
    int64_t nodes = 0;
    for (auto _ : state) {
        for (const Problem& p : set) {
            razo::TsumeJudge judge;
            // A missing length compares unequal to any plies, so an unsolved problem counts as
            // wrong.
            const std::optional<int> length = judge.length(p.pos, p.plies);
            const std::optional<QList<razo::Move>> moves = judge.solutions(p.pos, p.plies);
            QStringList found;
            // When there are no solutions, found stays empty and matches only a problem that lists
            // no first moves.
            if (moves)
                for (const razo::Move& m : *moves) found.append(razo::moveToUsi(m));
            found.sort();
            if (length != p.plies || found != p.first) {
                state.SkipWithError(qPrintable(QStringLiteral("wrong answer: ") + p.name));
                return;
            }
            nodes += judge.nodes();
        }
    }
    state.counters["problems"] = double(set.size());
    state.counters["nodes/s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TsumeSet)->Unit(benchmark::kMillisecond);

}  // namespace
