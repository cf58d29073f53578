// The record analyses in the log: one row per position, engine and node budget.
#include "store/log.h"
#include "store/sqlutil.h"

namespace razo::store {

// An upsert keyed on record, engine, node budget and ply. Saving the same position again replaces
// the earlier row's kind, value, mate side, best move and time, so each position keeps one row. An
// empty hash or a negative ply is refused before any query, and so is every call while the log is
// off.
bool TrainingLog::saveEvaluation(const QString& recordHash, const QString& engine, qint64 nodes,
                                 const Evaluation& e) {
    if (!m_on || recordHash.isEmpty() || e.ply < 0) return false;
    QSqlQuery q(m_db);
    return sql::exec(q,
                     QStringLiteral("INSERT INTO evaluation (record_hash, engine, nodes, ply, kind, value,"
                                    " black_mates, best, at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"
                                    " ON CONFLICT (record_hash, engine, nodes, ply) DO UPDATE SET"
                                    " kind = excluded.kind, value = excluded.value,"
                                    " black_mates = excluded.black_mates, best = excluded.best, at = excluded.at"),
                     {recordHash, engine, nodes, e.ply, e.mate ? QStringLiteral("mate") : QStringLiteral("cp"),
                      e.value, e.blackMates ? 1 : 0, e.best, sql::toDb(now())});
}

// The result is an empty list when the log is off or the query fails. The rows come back sorted by
// ply, one per position kept.
QList<Evaluation> TrainingLog::evaluations(const QString& recordHash, const QString& engine, qint64 nodes) const {
    QList<Evaluation> out;
    if (!m_on) return out;
    QSqlQuery q = sql::reader(m_db);
    if (!sql::exec(q,
                   QStringLiteral("SELECT ply, kind, value, black_mates, best FROM evaluation"
                                  " WHERE record_hash = ? AND engine = ? AND nodes = ? ORDER BY ply"),
                   {recordHash, engine, nodes}))
        return out;
    while (q.next()) {
        Evaluation e;
        e.ply = q.value(0).toInt();
        // The kind is stored as the text "mate" or "cp". Any stored kind other than "mate" reads
        // back as a centipawn value.
        e.mate = q.value(1).toString() == u"mate";
        e.value = q.value(2).toInt();
        e.blackMates = q.value(3).toInt() != 0;
        e.best = q.value(4).toString();
        out << e;
    }
    return out;
}

}  // namespace razo::store
