// Loading and replaying KIF and KI2 records, the rows set against a well-known
// JavaScript reader timed on the same files by bench/peer_kif.sh.
#include <benchmark/benchmark.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <vector>

#include "core/formats/ki2.h"
#include "core/formats/kif.h"
#include "core/komamove.h"
#include "core/formats/loadany.h"

namespace {

struct KifFile {
    QString name;
    QByteArray bytes;
};

// RAZO_KIF_RECORDS when set, else the KIF collection beside the repository when it is
// there, else the records kept in tests/data/kif.
QString kifFolder() {
    const QString env = qEnvironmentVariable("RAZO_KIF_RECORDS");
    if (!env.isEmpty()) return env;
    if (QFileInfo(QStringLiteral(RAZO_KIF_COLLECTION)).isDir()) return QStringLiteral(RAZO_KIF_COLLECTION);
    return QStringLiteral(RAZO_KIF_TESTDATA);
}

// The files of one format below the folder, read once, in path order.
const std::vector<KifFile>& files(razo::RecordFormat format) {
    static const auto read = [](razo::RecordFormat f) {
        QStringList paths;
        QDirIterator it(kifFolder(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            if (razo::formatOfName(p) == f) paths << p;
        }
        paths.sort();
        std::vector<KifFile> out;
        for (const QString& p : paths) {
            QFile file(p);
            if (file.open(QIODevice::ReadOnly)) out.push_back({QFileInfo(p).fileName(), file.readAll()});
        }
        return out;
    };
    static const std::vector<KifFile> kif = read(razo::RecordFormat::Kif);
    static const std::vector<KifFile> ki2 = read(razo::RecordFormat::Ki2);
    return format == razo::RecordFormat::Kif ? kif : ki2;
}

// Every file of the format per iteration: decoded, read into one reused Game and
// played to its last move, as razo-check does.
void loadReplay(benchmark::State& state, razo::RecordFormat format) {
    const auto& all = files(format);
    if (all.empty()) {
        state.SkipWithError("no records of this format in the KIF folder");
        return;
    }
    auto st = std::make_unique<razo::Game>();
    qint64 bytes = 0;
    for (const auto& r : all) bytes += r.bytes.size();
    qint64 moves = 0;
    for (auto _ : state) {
        for (const auto& r : all) {
            const razo::LoadResult res = format == razo::RecordFormat::Kif
                                             ? razo::loadKifBytes(*st, r.bytes, r.name, {})
                                             : razo::loadKi2Bytes(*st, r.bytes, r.name, {});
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

void BM_LoadReplayKif(benchmark::State& state) { loadReplay(state, razo::RecordFormat::Kif); }
void BM_LoadReplayKi2(benchmark::State& state) { loadReplay(state, razo::RecordFormat::Ki2); }
BENCHMARK(BM_LoadReplayKif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadReplayKi2)->Unit(benchmark::kMillisecond);

}  // namespace
