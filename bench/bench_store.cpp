// The training log at the size of years of use: 100,000 answered moves and 5,000
// review items. Counting the due items runs at every start and must stay far below a
// millisecond (the index on the due time); answering one move is one small
// transaction with one sync; opening includes the quick integrity check.
#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

#include "store/log.h"

namespace {

using razo::store::Mode;
using razo::store::MoveResult;
using razo::store::TrainingLog;

constexpr int kAnswers = 100000;
constexpr int kItems = 5000;
constexpr int kRecords = 500;
constexpr int kGames = 2000;

const QDateTime kNow(QDate(2026, 12, 13), QTime(10, 15), Qt::UTC);

// Made once: a log created by TrainingLog (so the schema is the real one), then
// filled in one transaction through a plain connection. Half the items are due.
QString bigLog() {
    static std::unique_ptr<QTemporaryDir> dir;
    if (dir) return dir->filePath(QStringLiteral("razo-log.sqlite"));
    dir = std::make_unique<QTemporaryDir>();
    const QString path = dir->filePath(QStringLiteral("razo-log.sqlite"));
    {
        TrainingLog log;
        log.open(path);
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("BEGIN"));
        const qint64 t0 = kNow.toMSecsSinceEpoch();
        const qint64 day = 24LL * 3600 * 1000;
        q.prepare(QStringLiteral(
            "INSERT INTO record (hash, path, sente, gote, event, format, moves,"
            " first_seen, last_seen) VALUES (?, ?, '先手', '後手', '棋戦', 'CSA', 120, ?, ?)"));
        for (int r = 1; r <= kRecords; ++r) {
            q.addBindValue(QStringLiteral("hash-%1").arg(r));
            q.addBindValue(QStringLiteral("/kifu/%1.csa").arg(r));
            q.addBindValue(t0 - 400 * day);
            q.addBindValue(t0 - 400 * day);
            q.exec();
        }
        q.prepare(
            QStringLiteral("INSERT INTO game (record_id, started, mode, side) VALUES (?, ?, 'quiz', 0)"));
        for (int g = 1; g <= kGames; ++g) {
            q.addBindValue((g - 1) % kRecords + 1);
            q.addBindValue(t0 - 400 * day + g * (day / 5));
            q.exec();
        }
        q.prepare(
            QStringLiteral("INSERT INTO answer (game_id, record_id, at, ply, move, first_try,"
                           " misses, hints, gave_up, ms, mode)"
                           " VALUES (?, ?, ?, ?, '+7776FU', ?, ?, 0, 0, 3000, 'quiz')"));
        for (int a = 0; a < kAnswers; ++a) {
            const int g = a / (kAnswers / kGames) + 1;
            q.addBindValue(g);
            q.addBindValue((g - 1) % kRecords + 1);
            q.addBindValue(t0 - 400 * day + g * (day / 5) + a % 50 * 20000);
            q.addBindValue(a % 50 * 2 + 1);
            q.addBindValue(a % 4 != 0 ? 1 : 0);
            q.addBindValue(a % 4 == 0 ? 1 : 0);
            q.exec();
        }
        q.prepare(
            QStringLiteral("INSERT INTO review (record_id, ply, side, move, level, due)"
                           " VALUES (?, ?, 0, '+7776FU', ?, ?)"));
        for (int i = 0; i < kItems; ++i) {
            q.addBindValue(i % kRecords + 1);
            q.addBindValue(i / kRecords * 2 + 1);
            q.addBindValue(i % 8);
            q.addBindValue(t0 + (i % 2 ? -1 : 1) * (i % 180 + 1) * day / 2);
            q.exec();
        }
        q.exec(QStringLiteral("COMMIT"));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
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
    if (due != kItems / 2) state.SkipWithError("wrong number of due items");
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
