// razo-bench: Google Benchmark's main with one flag of our own, --records=DIR, taken
// out of argv before the library sees it, and a QApplication for the benchmarks that
// need fonts or widgets.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <vector>

#include "bench_support.h"

namespace razo::bench {

// The folder lives in a function-local static, so main can assign it through the returned
// reference and records() reads the same string; it stays empty until main sets it.
QString& recordsFolder() {
    static QString folder;
    return folder;
}

const std::vector<RecordFile>& records() {
    // The list is built on the first call only, from whatever folder is set then, so main must set
    // the folder before any benchmark runs; files that fail to open are dropped.
    static const std::vector<RecordFile> all = [] {
        QStringList paths;
        QDirIterator it(recordsFolder(), {QStringLiteral("*.csa")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) paths << it.next();
        paths.sort();
        std::vector<RecordFile> out;
        for (const QString& p : paths) {
            QFile f(p);
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QFileInfo fi(p);
            out.push_back({fi.absolutePath(), fi.fileName(), f.readAll()});
        }
        return out;
    }();
    return all;
}

}  // namespace razo::bench

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        // The 10 is the length of "--records=", so the rest of the argument is the folder; it is
        // kept out of args so benchmark::Initialize does not reject it, and a later flag overrides
        // an earlier one.
        if (std::strncmp(argv[i], "--records=", 10) == 0)
            razo::bench::recordsFolder() = QString::fromLocal8Bit(argv[i] + 10);
        else args.push_back(argv[i]);
    }
    // The offscreen platform lets QApplication start without a display; a value already set is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps a reference to its argc, so the count must outlive it; a count of 1 gives
    // Qt only the program name, never the benchmark flags.
    static int qtArgc = 1;
    QApplication app(qtArgc, argv);

    int n = int(args.size());
    // The null entry ends argv as usual, while n still counts only the real arguments.
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    // Without --records the current directory is used.
    if (razo::bench::recordsFolder().isEmpty()) razo::bench::recordsFolder() = QDir::currentPath();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
