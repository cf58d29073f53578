// Filling the title panel's file list for a large folder, against a plain directory
// read with the same matching and ordering.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fnmatch.h>
#include <map>
#include <memory>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

#include "app/drives.h"

namespace {

// A folder of `count` record files, made once per count and removed at exit: mostly
// kifu12345.csa, every seventh with a capital first letter, every tenth ending in
// .CSA, and one .txt file for every ten records that the list must leave out.
QString recordFolder(int count) {
    static std::map<int, std::unique_ptr<QTemporaryDir>> made;
    auto& dir = made[count];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        char name[32];
        for (int i = 0; i < count; ++i) {
            const char* stem = i % 7 == 0 ? "Kifu" : "kifu";
            const char* ext = i % 10 == 0 ? "CSA" : "csa";
            std::snprintf(name, sizeof name, "%s%05d.%s", stem, i, ext);
            QFile(dir->filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
            if (i % 10 == 5) {
                std::snprintf(name, sizeof name, "note%05d.txt", i);
                QFile(dir->filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
            }
        }
    }
    return dir->path();
}

// What showFiles does for File1: one listing, then clear and addItems.
void BM_FileList(benchmark::State& state) {
    const QString folder = recordFolder(int(state.range(0)));
    QListWidget list;
    list.setUniformItemSizes(true);
    for (auto _ : state) {
        const QStringList names = razo::listNames(folder, {QStringLiteral("*.csa")}, QDir::Files);
        list.clear();
        list.addItems(names);
    }
    if (list.count() != state.range(0)) state.SkipWithError("the list missed some records");
    state.counters["files/s"] =
        benchmark::Counter(double(state.iterations()) * double(state.range(0)), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FileList)->Arg(20000)->Unit(benchmark::kMillisecond);

// The floor: readdir, a case-insensitive "*.csa" match, regular files only, sorted
// ignoring case with the exact order between names equal but for case.
void BM_ReaddirFloor(benchmark::State& state) {
    const QByteArray folder = QFile::encodeName(recordFolder(int(state.range(0))));
    std::vector<std::string> names;
    for (auto _ : state) {
        names.clear();
        DIR* d = opendir(folder.constData());
        if (!d) {
            state.SkipWithError("cannot open the folder");
            return;
        }
        while (const dirent* e = readdir(d)) {
            if (fnmatch("*.csa", e->d_name, FNM_CASEFOLD) != 0) continue;
            bool file = e->d_type == DT_REG;
            if (e->d_type == DT_UNKNOWN) {
                struct stat sb;
                file = fstatat(dirfd(d), e->d_name, &sb, 0) == 0 && S_ISREG(sb.st_mode);
            }
            if (file) names.emplace_back(e->d_name);
        }
        closedir(d);
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            const int folded = strcasecmp(a.c_str(), b.c_str());
            return folded != 0 ? folded < 0 : a < b;
        });
        benchmark::DoNotOptimize(names.data());
    }
    if (std::ssize(names) != state.range(0)) state.SkipWithError("the read missed some records");
    state.counters["files/s"] =
        benchmark::Counter(double(state.iterations()) * double(state.range(0)), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReaddirFloor)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
