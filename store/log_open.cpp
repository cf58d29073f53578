// Opening the log: connection settings, the schema migrations, and what happens when
// the file cannot be used.
#include <QHash>
#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include "store/log.h"
#include "store/migrations.h"
#include "store/sqlutil.h"

namespace razo::store {

namespace {

// The schema's steps (migrations.cpp).
const QList<QStringList>& kMigrations = migrations();

QAtomicInt connectionCount;

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

TrainingLog::TrainingLog(Clock clock)
    : m_clock(std::move(clock)),
      m_connection(QStringLiteral("razo-log-%1").arg(connectionCount.fetchAndAddRelaxed(1))) {}

TrainingLog::~TrainingLog() { close(); }

QString TrainingLog::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/razo-log.sqlite");
}

QDateTime TrainingLog::now() const { return m_clock ? m_clock() : QDateTime::currentDateTimeUtc(); }

// What the log does not take goes to the journal; only what neither takes is lost, and
// counted for the caller to say.
void TrainingLog::close() {
    m_lost = 0;
    if (!flush(sql::kCloseWaitMs) && !writeJournal(false)) {
        // Those read from the journal are still in its file.
        const int journaled = int(std::count_if(m_pending.cbegin(), m_pending.cend(),
                                                [](const Pending& p) { return !p.isGame && p.fromJournal; }));
        m_lost = std::max(answersWaiting() - journaled, 0);
    }
    m_pending.clear();
    m_pendingDrills.clear();
    m_games.clear();
    m_on = false;
    m_holding = false;
    if (m_db.isValid()) m_db.close();
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_connection)) QSqlDatabase::removeDatabase(m_connection);
}

QString TrainingLog::open(const QString& path) {
    close();
    m_path = path;
    m_written.clear();
    m_notWritable = false;
    m_journalNote.clear();
    const QString off = QStringLiteral("今回は記録せずに続けます。");
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        return QStringLiteral("学習記録のフォルダー %1 を作れないため、").arg(shown(folder)) + off;
    }

    Opened first = tryOpen();
    // A second razo creating or converting the log at the same moment holds locks that
    // some steps (the switch to write-ahead logging) do not wait for: try again for a
    // few seconds before giving up on this run's log.
    for (int attempt = 0;
         first == Opened::Unavailable && m_error.contains(u"locked", Qt::CaseInsensitive) && attempt < 15;
         ++attempt) {
        QThread::msleep(200);
        first = tryOpen();
    }
    if (first == Opened::Ok) {
        readJournal();
        return {};
    }
    const QString detail = m_error;
    close();
    // The log is off for this run: a journal an earlier run left waits for the next.
    if (first == Opened::Newer)
        return QStringLiteral("学習記録 %1 は新しい版の razo で作られているため、").arg(shown(path)) + off;
    if (first == Opened::NotWritable) {
        m_notWritable = true;
        return QStringLiteral("学習記録 %1 に書き込めないため、").arg(shown(path)) + off;
    }
    if (first == Opened::Unavailable) {
        QString msg = QStringLiteral("学習記録 %1 を開けないため、").arg(shown(path)) + off;
        if (!detail.trimmed().isEmpty()) msg += QStringLiteral("\n（%1）").arg(detail.trimmed());
        return msg;
    }
    QString movedTo;
    if (!moveAside(movedTo)) {
        return QStringLiteral("学習記録 %1 が壊れていて移すこともできないため、").arg(shown(path)) + off;
    }
    if (tryOpen() == Opened::Ok) {
        readJournal();
        return QStringLiteral("学習記録を開けなかったため、%1 に移して新しく始めました。")
            .arg(shown(movedTo));
    }
    close();
    return QStringLiteral("学習記録を開けなかったため、%1 に移しました。新しい記録も作れないため、")
               .arg(shown(movedTo)) +
           off;
}

// One attempt at the file as it is now. Only a file SQLite itself calls damaged (or
// something that is not a file at all) counts as Damaged: a healthy log on a full
// disk, in a read-only folder or locked by another razo stays where it is.
TrainingLog::Opened TrainingLog::tryOpen() {
    close();
    m_error.clear();
    const QFileInfo fi(m_path);
    if (fi.exists() && !fi.isFile()) return Opened::Damaged;
    // SQLite calls a file without its 16-byte mark "not a database" too; judging it
    // before SQLite opens it keeps a -wal beside it exactly as it was.
    if (fi.exists() && fi.size() > 0) {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly)) {
            m_error = f.errorString();
            return Opened::Unavailable;
        }
        if (f.read(16) != QByteArray("SQLite format 3", 16)) return Opened::Damaged;
    }
    // A file razo may read but not write is left untouched: SQLite would make its -wal
    // and -shm with the file's read-only mode, and those would keep refusing writes
    // after the log itself is made writable again.
    if (fi.exists()) {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadWrite)) {
            m_error = f.errorString();
            return Opened::NotWritable;
        }
        // Such side files left by an earlier razo get the log's own mode back.
        for (const char* suffix : {"-wal", "-shm"}) {
            QFile side(m_path + QLatin1String(suffix));
            if (!side.exists() || side.open(QIODevice::ReadWrite)) continue;
            QFile::setPermissions(side.fileName(), fi.permissions());
            if (!side.open(QIODevice::ReadWrite)) {
                m_error = side.errorString();
                return Opened::NotWritable;
            }
        }
    }

    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!m_db.isValid()) return Opened::Unavailable;  // the SQLite driver is missing
    m_db.setDatabaseName(m_path);
    // A second razo writing at the same moment makes this one wait, not fail.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!m_db.open()) {
        m_error = m_db.lastError().databaseText();
        return Opened::Unavailable;
    }

    // Everything that may refuse the file is asked before anything is written to it.
    // One statement reads the version and the tables from one snapshot: another razo
    // creating the log between two reads would otherwise look like a foreign file.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT (SELECT user_version FROM pragma_user_version),"
                               " (SELECT count(*) FROM sqlite_master)")) ||
        !q.next())
        return failure(q.lastError());
    const int version = q.value(0).toInt();
    if (version > int(kMigrations.size())) return Opened::Newer;
    // A database at version 0 that already holds tables is not a log of ours.
    if (version == 0 && q.value(1).toInt() > 0) return Opened::Damaged;
    // A truncated or overwritten file can look fine until a missing page is read.
    if (!q.exec(QStringLiteral("PRAGMA quick_check(1)"))) return failure(q.lastError());
    if (!q.next() || q.value(0).toString() != u"ok") return Opened::Damaged;
    q.finish();
    // Another program's database at a version of ours, or our log with a table or column
    // gone, would take every write (or the upgrade) and fail it: it is treated as damaged.
    if (version > 0) {
        const Opened schema = checkSchema(version);
        if (schema != Opened::Ok) return schema;
    }

    // Write-ahead logging: a commit is one append to the -wal file, so a crash in the
    // middle of a write leaves the last commit intact. synchronous=FULL syncs that
    // append on every commit: with NORMAL a power cut could take back several answers
    // that were already reported saved. One sync per answered move is cheap at the pace
    // a person answers.
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))) return failure(q.lastError());
    if (!q.next() || q.value(0).toString().compare(u"wal", Qt::CaseInsensitive) != 0)
        return Opened::Unavailable;
    if (!q.exec(QStringLiteral("PRAGMA synchronous=FULL"))) return failure(q.lastError());
    if (!q.exec(QStringLiteral("PRAGMA foreign_keys=ON"))) return failure(q.lastError());
    q.finish();

    const Opened m = migrate();
    if (m != Opened::Ok) return m;
    setBusyWait(sql::kWriteWaitMs);
    const Opened w = probeWrite();
    if (w != Opened::Ok) return w;
    for (const QString& pragma : testPragmas) q.exec(pragma);
    q.finish();
    m_on = true;
    return Opened::Ok;
}

namespace {

// Every column of every table, and the columns of each unique index, one text each:
// what razo's statements rely on.
// A failed read gives nothing, with the error in *error.
std::optional<QStringList> schemaOf(const QSqlDatabase& db, QSqlError* error = nullptr) {
    QStringList out;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral(
            "SELECT m.name || '.' || c.name FROM sqlite_master m, pragma_table_info(m.name) c"
            " WHERE m.type = 'table'"
            " UNION ALL"
            " SELECT m.name || ' unique (' || (SELECT group_concat(i.name) FROM pragma_index_info(l.name) i)"
            " || ')' FROM sqlite_master m, pragma_index_list(m.name) l"
            " WHERE m.type = 'table' AND l.\"unique\" = 1"))) {
        if (error) *error = q.lastError();
        return std::nullopt;
    }
    while (q.next()) out << q.value(0).toString();
    return out;
}

}  // namespace

// The file's tables against the ones the migrations up to its version make in an empty
// database: every table, column and unique key razo uses must be there (more is allowed).
TrainingLog::Opened TrainingLog::checkSchema(int version) {
    static QHash<int, QStringList> schemas;
    if (!schemas.contains(version)) {
        QStringList out;
        const QString name = QStringLiteral("razo-log-schema");
        {
            QSqlDatabase mem = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            mem.setDatabaseName(QStringLiteral(":memory:"));
            if (mem.open()) {
                QSqlQuery q(mem);
                for (int i = 0; i < version && i < int(kMigrations.size()); ++i)
                    for (const QString& statement : kMigrations[i]) q.exec(statement);
                q.finish();
                out = schemaOf(mem).value_or(QStringList());
            }
            mem.close();
        }
        QSqlDatabase::removeDatabase(name);
        schemas.insert(version, out);
    }
    const QStringList& wanted = schemas[version];
    if (wanted.isEmpty()) return Opened::Ok;  // nothing to judge by: the writes will tell
    // A read that fails (busy, input/output) says nothing about the tables: only what
    // was read can make a healthy log look damaged.
    QSqlError e;
    const std::optional<QStringList> have = schemaOf(m_db, &e);
    if (!have) return failure(e);
    for (const QString& w : wanted)
        if (!have->contains(w)) {
            m_error = w;
            return Opened::Damaged;
        }
    return Opened::Ok;
}

// A write that is rolled back at once: a file SQLite may only read is found here, not
// at the first answer.
TrainingLog::Opened TrainingLog::probeWrite() {
    QSqlQuery q(m_db);
    auto refused = [](const QSqlError& e) {
        const int c = sql::code(e);
        return c == sql::kReadOnly || c == sql::kPerm;
    };
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        // Busy: another razo is writing; answers wait for it in memory.
        return refused(q.lastError()) ? Opened::NotWritable : Opened::Ok;
    const bool wrote = q.exec(QStringLiteral("PRAGMA user_version = %1").arg(kMigrations.size()));
    const QSqlError e = q.lastError();
    q.exec(QStringLiteral("ROLLBACK"));
    if (wrote || !refused(e)) return Opened::Ok;
    m_error = e.databaseText();
    return Opened::NotWritable;
}

void TrainingLog::setBusyWait(int ms) {
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms));
}

// SQLite's "corrupt" and "not a database" mean the file is damaged; anything else
// (busy, read-only, disk full, input/output) is a state of the machine that may pass.
TrainingLog::Opened TrainingLog::failure(const QSqlError& e) {
    m_error = e.databaseText().isEmpty() ? e.driverText() : e.databaseText();
    const int c = sql::code(e);
    return c == sql::kCorrupt || c == sql::kNotADb ? Opened::Damaged : Opened::Unavailable;
}

TrainingLog::Opened TrainingLog::migrate() {
    const int current = int(kMigrations.size());
    QSqlQuery q(m_db);
    auto version = [&q]() -> std::optional<int> {
        if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) return std::nullopt;
        const int v = q.value(0).toInt();
        q.finish();
        return v;
    };
    const std::optional<int> before = version();
    if (!before) return failure(q.lastError());
    if (*before > current) return Opened::Newer;
    if (*before == current) return Opened::Ok;

    sql::Tx tx(m_db);
    if (!tx.ok()) return failure(tx.error());
    // Another razo may have upgraded the file while this one waited for the lock.
    const std::optional<int> v = version();
    if (!v) return failure(q.lastError());
    if (*v > current) return Opened::Newer;
    if (*v == current) return Opened::Ok;  // the transaction only read
    if (*v == 0) {
        // A database at version 0 that already holds tables is not a log of ours.
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next())
            return failure(q.lastError());
        const bool foreign = q.value(0).toInt() > 0;
        q.finish();
        if (foreign) return Opened::Damaged;
    }
    for (int i = *v; i < current; ++i)
        for (const QString& statement : kMigrations[i])
            if (!q.exec(statement)) return failure(q.lastError());
    if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(current))) return failure(q.lastError());
    q.finish();
    if (!tx.commit()) return failure(tx.error());
    return Opened::Ok;
}

// Renames the file (or whatever stands at its path) to <name>.damaged-<date>, with
// its -wal and -shm beside it: a stale -wal left behind would be played into the new
// log.
bool TrainingLog::moveAside(QString& movedTo) {
    close();
    const QString stamp = now().toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = m_path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n) {
        if (n > 999) return false;
        target = m_path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    }
    if (!QDir().rename(m_path, target)) return false;
    movedTo = target;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QString side = m_path + QLatin1String(suffix);
        if (!QFileInfo::exists(side)) continue;
        if (!QDir().rename(side, target + QLatin1String(suffix)) && !QFile::remove(side)) return false;
    }
    return true;
}

QString modeName(Mode m) {
    switch (m) {
    case Mode::Replay: return QStringLiteral("replay");
    case Mode::Quiz: return QStringLiteral("quiz");
    case Mode::Review: return QStringLiteral("review");
    }
    return QStringLiteral("replay");
}

}  // namespace razo::store
