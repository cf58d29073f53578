#pragma once
// Small helpers shared by the log's files: one statement with bound values, SQLite's
// result codes, and the times as stored (milliseconds since the epoch, UTC).
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <initializer_list>
#include <optional>

namespace razo::store::sql {

// Prepares, binds in order and runs; false on any failure (the error stays in q).
// A null QString would be bound as SQL NULL; every text column is NOT NULL, so it is
// bound as an empty text.
inline bool exec(QSqlQuery& q, const QString& text, std::initializer_list<QVariant> binds = {}) {
    if (!q.prepare(text)) return false;
    for (const QVariant& v : binds) {
        if (v.typeId() == QMetaType::QString && v.toString().isNull()) q.addBindValue(QStringLiteral(""));
        else q.addBindValue(v);
    }
    return q.exec();
}

// A query that reads its rows once, front to back: the driver then keeps no copy of
// the rows already read.
inline QSqlQuery reader(const QSqlDatabase& db) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    return q;
}

// SQLite's primary result code of an error (the low byte of an extended code), -1
// when the error carries none.
inline int code(const QSqlError& e) {
    bool ok = false;
    const int c = e.nativeErrorCode().toInt(&ok);
    return ok ? (c & 0xff) : -1;
}

inline constexpr int kPerm = 3;      // SQLITE_PERM
inline constexpr int kReadOnly = 8;  // SQLITE_READONLY
inline constexpr int kCorrupt = 11;  // SQLITE_CORRUPT
inline constexpr int kNotADb = 26;   // SQLITE_NOTADB

// How long a write waits for another writer's lock before the answer is kept in memory
// instead: short enough that the board never stalls on it.
inline constexpr int kWriteWaitMs = 100;
// What is still waiting gets this long at the end of a run.
inline constexpr int kCloseWaitMs = 500;

// An absent number as SQL NULL.
inline QVariant orNull(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(QMetaType::fromType<int>()); }

inline qint64 toDb(const QDateTime& t) { return t.toMSecsSinceEpoch(); }
inline QDateTime fromDb(const QVariant& v) { return QDateTime::fromMSecsSinceEpoch(v.toLongLong(), Qt::UTC); }

// A write transaction taken at once (BEGIN IMMEDIATE), so a second razo waits on the
// busy timeout at the start instead of failing when a read would turn into a write.
// Rolled back unless committed.
class Tx {
public:
    explicit Tx(QSqlDatabase& db) : m_q(db) { m_open = m_q.exec(QStringLiteral("BEGIN IMMEDIATE")); }
    ~Tx() {
        if (m_open) m_q.exec(QStringLiteral("ROLLBACK"));
    }
    Tx(const Tx&) = delete;
    Tx& operator=(const Tx&) = delete;
    bool ok() const { return m_open; }
    QSqlError error() const { return m_q.lastError(); }
    bool commit() {
        if (!m_open || !m_q.exec(QStringLiteral("COMMIT"))) return false;
        m_open = false;
        return true;
    }

private:
    QSqlQuery m_q;
    bool m_open = false;
};

// The answer counted as right at the first try: no miss, no hint, not given up.
inline constexpr const char* kRightFirst = "(first_try = 1 AND misses = 0 AND hints = 0 AND gave_up = 0)";

}  // namespace razo::store::sql
