#include "biglog.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace razo::bench {

namespace {

constexpr int kAnswers = kBigLogAnswers;
constexpr int kItems = kBigLogItems;
constexpr int kRecords = 500;
constexpr int kGames = 2000;

bool fill(const QString& path, qint64 t0) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
    db.setDatabaseName(path);
    if (!db.open()) return false;
    QSqlQuery q(db);
    bool ok = q.exec(QStringLiteral("BEGIN"));
    const qint64 day = 24LL * 3600 * 1000;
    q.prepare(
        QStringLiteral("INSERT INTO record (hash, path, sente, gote, event, format, moves,"
                       " first_seen, last_seen) VALUES (?, ?, '先手', '後手', '棋戦', 'CSA', 120, ?, ?)"));
    for (int r = 1; ok && r <= kRecords; ++r) {
        q.addBindValue(QStringLiteral("hash-%1").arg(r));
        q.addBindValue(QStringLiteral("/kifu/%1.csa").arg(r));
        q.addBindValue(t0 - 400 * day);
        q.addBindValue(t0 - 400 * day);
        ok = q.exec();
    }
    q.prepare(QStringLiteral("INSERT INTO game (record_id, started, mode, side) VALUES (?, ?, 'quiz', 0)"));
    for (int g = 1; ok && g <= kGames; ++g) {
        q.addBindValue((g - 1) % kRecords + 1);
        q.addBindValue(t0 - 400 * day + g * (day / 5));
        ok = q.exec();
    }
    q.prepare(
        QStringLiteral("INSERT INTO answer (game_id, record_id, at, ply, move, first_try,"
                       " misses, hints, gave_up, ms, mode)"
                       " VALUES (?, ?, ?, ?, '+7776FU', ?, ?, 0, 0, 3000, 'quiz')"));
    for (int a = 0; ok && a < kAnswers; ++a) {
        const int g = a / (kAnswers / kGames) + 1;
        q.addBindValue(g);
        q.addBindValue((g - 1) % kRecords + 1);
        q.addBindValue(t0 - 400 * day + g * (day / 5) + a % 50 * 20000);
        q.addBindValue(a % 50 * 2 + 1);
        q.addBindValue(a % 4 != 0 ? 1 : 0);
        q.addBindValue(a % 4 == 0 ? 1 : 0);
        ok = q.exec();
    }
    q.prepare(
        QStringLiteral("INSERT INTO review (record_id, ply, side, move, level, due)"
                       " VALUES (?, ?, 0, '+7776FU', ?, ?)"));
    for (int i = 0; ok && i < kItems; ++i) {
        q.addBindValue(i % kRecords + 1);
        q.addBindValue(i / kRecords * 2 + 1);
        q.addBindValue(i % 8);
        q.addBindValue(t0 + (i % 2 ? -1 : 1) * (i % 180 + 1) * day / 2);
        ok = q.exec();
    }
    ok = ok && q.exec(QStringLiteral("COMMIT"));
    q.finish();
    db.close();
    return ok;
}

}  // namespace

bool fillBigLog(const QString& path, qint64 t0) {
    const bool ok = fill(path, t0);
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));  // once its last handle is gone
    return ok;
}

}  // namespace razo::bench
