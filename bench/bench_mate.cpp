// The mate search on the test problems (tests/data/mate/problems.txt): every problem
// solved with all its mating first moves listed, a fresh search (empty table) each
// time. bench/run.sh times fairy-stockfish finding the same mates and prints the ratio.
#include <QFile>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <vector>

#include "core/mate.h"
#include "core/usimove.h"

namespace {

struct Problem {
    QString name;
    int plies = 0;
    razo::Position pos;
    QStringList first;  // every mating first move, sorted
};

const std::vector<Problem>& problems() {
    static const std::vector<Problem> list = [] {
        std::vector<Problem> out;
        QFile f(QStringLiteral(RAZO_MATE_PROBLEMS));
        if (!f.open(QIODevice::ReadOnly)) return out;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
            const QStringList cells = line.split(u'|');
            if (line.startsWith(u'#') || cells.size() != 4) continue;
            const razo::SfenResult r = razo::sfenToPosition(cells[2].trimmed());
            if (!r.position) continue;
            QStringList first = cells[3].trimmed().split(u' ', Qt::SkipEmptyParts);
            first.sort();
            out.push_back({cells[0].trimmed(), cells[1].trimmed().toInt(), *r.position, first});
        }
        return out;
    }();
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
            razo::MateSearch search;
            QStringList found;
            for (const razo::Move& m : search.matingMoves(p.pos, p.plies)) found.append(razo::moveToUsi(m));
            found.sort();
            const razo::MateResult r = search.findMate(p.pos, p.plies);
            if (found != p.first || r.status != razo::MateResult::Mate || r.length != p.plies) {
                state.SkipWithError(qPrintable(QStringLiteral("wrong answer: ") + p.name));
                return;
            }
            nodes += search.nodes();
        }
    }
    state.counters["problems"] = double(set.size());
    state.counters["nodes/s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MateSet)->Unit(benchmark::kMillisecond);

}  // namespace
