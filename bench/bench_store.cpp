// The training log at the size of years of use: 100,000 answered moves and 5,000
// review items. Counting the due items runs at every start and must stay far below a
// millisecond (the index on the due time); answering one move is one small
// transaction with one sync; opening includes the quick integrity check.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <QVariant>
#include <memory>

#include "biglog.h"
#include "store/log.h"

namespace {

using razo::store::Mode;
using razo::store::MoveResult;
using razo::store::TrainingLog;

const QDateTime kNow(QDate(2026, 12, 13), QTime(10, 15), Qt::UTC);

// Made once: a log created by TrainingLog, then filled as razo-biglog fills one.
// Half the items are due.
QString bigLog() {
    static std::unique_ptr<QTemporaryDir> dir;
    if (dir) return dir->filePath(QStringLiteral("razo-log.sqlite"));
    dir = std::make_unique<QTemporaryDir>();
    const QString path = dir->filePath(QStringLiteral("razo-log.sqlite"));
    {
        TrainingLog log;
        log.open(path);
    }
    razo::bench::fillBigLog(path, kNow.toMSecsSinceEpoch());
    return path;
}

void BM_StoreCountDue(benchmark::State& state) {
    TrainingLog log([] { return kNow; });
    log.open(bigLog());
    int due = 0;
    for (auto _ : state) {
        due = log.countDue(kNow);
        benchmark::DoNotOptimize(due);
    }
    if (due != razo::bench::kBigLogItems / 2) state.SkipWithError("wrong number of due items");
    state.counters["due"] = due;
}
BENCHMARK(BM_StoreCountDue)->Unit(benchmark::kMicrosecond);

// What a review session starts from: the due items grouped by record.
void BM_StoreDueItems(benchmark::State& state) {
    TrainingLog log([] { return kNow; });
    log.open(bigLog());
    for (auto _ : state) benchmark::DoNotOptimize(log.dueItems(kNow));
}
BENCHMARK(BM_StoreDueItems)->Unit(benchmark::kMicrosecond);

// One answered move: the answer row and the review item upsert in one transaction,
// synced to disk. Every other answer is a miss, so items are made and moved.
void BM_StoreAnswer(benchmark::State& state) {
    QDateTime now = kNow;
    TrainingLog log([&now] { return now; });
    log.open(bigLog());
    razo::store::RecordInfo rec;
    rec.hash = QStringLiteral("bench-answer");
    const std::optional<qint64> game = log.startGame(rec, Mode::Quiz, 0);
    int n = 0;
    for (auto _ : state) {
        MoveResult r;
        r.ply = n % 1500 + 1;
        r.move = QStringLiteral("+7776FU");
        r.firstTry = n % 2 == 0;
        r.misses = n % 2;
        if (!game || !log.answer(*game, r).saved) {
            state.SkipWithError("answer not saved");
            break;
        }
        now = now.addSecs(5);
        ++n;
    }
}
BENCHMARK(BM_StoreAnswer)->Unit(benchmark::kMicrosecond);

// Opening the big log as razo does at start: settings, quick check, version.
void BM_StoreOpen(benchmark::State& state) {
    const QString path = bigLog();
    for (auto _ : state) {
        TrainingLog log;
        if (!log.open(path).isEmpty()) {
            state.SkipWithError("the log did not open cleanly");
            break;
        }
    }
}
BENCHMARK(BM_StoreOpen)->Unit(benchmark::kMillisecond);

}  // namespace
