#pragma once
// What the store tests share: a clock they move by hand, and a second, plain SQLite
// connection to look at the file the way any other program would.
#include <QDateTime>
#include <QDirIterator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <unistd.h>

#include "store/log.h"

namespace razo::test {

struct ManualClock {
    QDateTime t = QDateTime(QDate(2026, 12, 13), QTime(10, 15), Qt::UTC);
    store::TrainingLog::Clock clock() {
        return [this] { return t; };
    }
    void advance(qint64 secs) { t = t.addSecs(secs); }
};

// Runs one query on its own connection and returns the first column of each row.
inline QVariantList peek(const QString& path, const QString& sql) {
    QVariantList out;
    const QString name = QStringLiteral("peek");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql))
                while (q.next()) out << q.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

inline QVariant peekOne(const QString& path, const QString& sql) {
    const QVariantList v = peek(path, sql);
    return v.isEmpty() ? QVariant() : v.first();
}

// File rights as an ordinary user even when the tests run as root (as in CI), for
// whom no mode bit refuses anything: while it lives, root acts as the user nobody,
// and giveAway() hands that user the files. Outside root both are no-ops.
inline constexpr uid_t kNobody = 65534;

inline void giveAway(const QString& folder) {
    if (geteuid() != 0) return;
    [[maybe_unused]] int rc = ::chown(QFile::encodeName(folder).constData(), kNobody, kNobody);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) rc = ::chown(QFile::encodeName(it.next()).constData(), kNobody, kNobody);
}

class AsUser {
public:
    AsUser() : m_switched(geteuid() == 0 && ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0) {}
    ~AsUser() {
        if (!m_switched) return;
        [[maybe_unused]] const int a = ::seteuid(0);
        [[maybe_unused]] const int b = ::setegid(0);
    }
    AsUser(const AsUser&) = delete;
    AsUser& operator=(const AsUser&) = delete;

private:
    bool m_switched;
};

// Runs statements on a connection of their own; false when one fails.
inline bool runSql(const QString& path, const QStringList& statements) {
    bool ok = true;
    const QString name = QStringLiteral("runSql");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString& s : statements) ok = ok && q.exec(s);
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// A per-move result in one line.
inline store::MoveResult result(int ply, bool firstTry = true, int misses = 0, int hints = 0,
                                bool gaveUp = false, qint64 ms = 1000) {
    store::MoveResult r;
    r.ply = ply;
    r.move = QStringLiteral("+7776FU");
    r.firstTry = firstTry;
    r.misses = misses;
    r.hints = hints;
    r.gaveUp = gaveUp;
    r.ms = ms;
    return r;
}

inline store::RecordInfo record(const QString& hash, const QString& path = QString()) {
    store::RecordInfo r;
    r.hash = hash;
    r.path = path.isEmpty() ? QStringLiteral("/kifu/") + hash + QStringLiteral(".csa") : path;
    r.sente = QStringLiteral("先手の人");
    r.gote = QStringLiteral("後手の人");
    r.event = QStringLiteral("棋戦");
    r.format = QStringLiteral("CSA");
    r.moves = 100;
    return r;
}

// A second program holding the log's write lock until released.
class LockHolder {
public:
    explicit LockHolder(const QString& path) {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        m_db.setDatabaseName(path);
        held = m_db.open() && QSqlQuery(m_db).exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~LockHolder() {
        release();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    }
    void release() {
        if (held) QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        held = false;
    }
    bool held = false;

private:
    QSqlDatabase m_db;
};

}  // namespace razo::test
