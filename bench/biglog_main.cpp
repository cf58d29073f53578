// razo-biglog PATH: writes a training log the size of years of use (100,000 answered
// moves, 5,000 review items, half of them due now) for the start-up measurement.
// The schema is the real one: TrainingLog creates the file, a plain connection fills it.
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <cstdio>

#include "biglog.h"
#include "store/log.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: razo-biglog PATH\n", stderr);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QFile::remove(path);
    {
        razo::store::TrainingLog log;
        const QString said = log.open(path);
        if (!log.isOn()) {
            std::fprintf(stderr, "razo-biglog: %s\n", qPrintable(said));
            return 1;
        }
    }
    if (!razo::bench::fillBigLog(path, QDateTime::currentMSecsSinceEpoch())) {
        std::fputs("razo-biglog: could not fill the log\n", stderr);
        return 1;
    }
    razo::store::TrainingLog check;
    check.open(path);
    std::printf("%s: %d review items due now\n", argv[1], check.countDue(QDateTime::currentDateTimeUtc()));
    return 0;
}
