// razo-store-writer LOG TAG COUNT: a stand-in for a razo answering moves, run as a
// child process by the log's crash and two-process tests. It plays one game on the
// record TAG and answers COUNT moves (every third one missed), printing
// "saved TAG N" after each answer is committed (waiting for the other writer's lock
// as long as it takes). Exit 1: the log did not open cleanly;
// exit 2: an answer was not saved.
#include <QCoreApplication>
#include <cstdio>

#include "store/log.h"

using namespace razo;
using namespace razo::store;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: razo-store-writer LOG TAG COUNT\n");
        return 64;
    }
    const QString tag = args[2];
    const int count = args[3].toInt();
    TrainingLog log;
    const QString msg = log.open(args[1]);
    if (!msg.isEmpty() || !log.isOn()) {
        std::printf("open: %s\n", qPrintable(msg));
        return 1;
    }
    RecordInfo rec;
    rec.hash = tag;
    rec.path = QStringLiteral("/kifu/") + tag + QStringLiteral(".csa");
    std::optional<qint64> game;
    for (int n = 1; n <= count; ++n) {
        const int ply = (n - 1) % kMaxMoves + 1;
        if (ply == 1) game = log.startGame(rec, Mode::Quiz, 0);
        MoveResult r;
        r.ply = ply;
        r.move = QStringLiteral("+7776FU");
        r.firstTry = n % 3 != 0;
        r.misses = n % 3 == 0 ? 1 : 0;
        r.ms = n;
        const Answered a = game ? log.answer(*game, r) : Answered{};
        // An answer the other writer kept waiting is in memory: it counts as saved once
        // it is committed.
        for (int tries = 0; a.queued && log.pendingWrites() > 0 && tries < 100; ++tries) log.flush(100);
        if (!(a.saved || a.queued) || log.pendingWrites() > 0) {
            std::printf("failed %s %d\n", qPrintable(tag), n);
            return 2;
        }
        std::printf("saved %s %d\n", qPrintable(tag), n);
        std::fflush(stdout);
    }
    return 0;
}
