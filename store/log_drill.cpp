// Drill items, one per position and move, and the lines of the trees drilled.
#include <limits>

#include "store/log.h"
#include "store/sqlutil.h"

namespace razo::store {

namespace {

// drillFrom reads these columns by position, so their order here and there must match. The join
// leaves out any item whose record row is gone.
const QString kDrillColumns = QStringLiteral(
    "d.id, d.sfen, d.move, d.side, d.ply, d.record_id, r.hash, r.path, d.level, d.due"
    " FROM drill d JOIN record r ON r.id = d.record_id");

DrillItem drillFrom(const QSqlQuery& q) {
    DrillItem it;
    it.id = q.value(0).toLongLong();
    it.key = {q.value(1).toString(), q.value(2).toString()};
    it.side = q.value(3).toInt();
    it.ply = q.value(4).toInt();
    it.recordId = q.value(5).toLongLong();
    it.hash = q.value(6).toString();
    it.path = q.value(7).toString();
    it.level = q.value(8).toInt();
    it.due = sql::fromDb(q.value(9));
    return it;
}

}  // namespace

std::optional<Schedule> TrainingLog::drillAnswered(qint64 game, const DrillMove& m, const MoveResult& result,
                                                   Session session) {
    if (!canTake() || m.key.sfen.isEmpty() || m.key.move.isEmpty()) return std::nullopt;
    // Only the answer's kind is kept, so a queued drill needs nothing more of the result.
    PendingDrill p{game, m, classify(result), session, now()};
    p.move.side = m.side == 1 ? 1 : 0;
    // Side is normalised to 0 or 1 and a negative ply is stored as 0, as in startGame.
    p.move.ply = std::max(m.ply, 0);
    const bool known = game >= 0 || m_written.contains(game) ||
                       std::any_of(m_pending.cbegin(), m_pending.cend(),
                                   [game](const Pending& w) { return w.isGame && w.game == game; });
    if (!known) return std::nullopt;
    // A direct write happens only when nothing waits before it, keeping drill answers in the order
    // given.
    if (flush()) {
        Schedule s;
        const Wrote w = writeDrill(p, s);
        if (w == Wrote::Ok) return s;
        if (w == Wrote::Refused) return std::nullopt;
    }
    m_pendingDrills.append(p);
    // As in record(), a queued drill answer's place is worked from a fresh item, and a right
    // answer gets none.
    if (p.answer != Answer::Right) return next(Item{0, p.at}, p.answer, p.at, p.session);
    return std::nullopt;
}

// The item made or moved, in one transaction. Refused: the game is not in the log.
TrainingLog::Wrote TrainingLog::writeDrill(const PendingDrill& p, Schedule& out) {
    const qint64 game = p.game < 0 ? m_written.value(p.game, 0) : p.game;
    if (game == 0) return Wrote::Refused;
    sql::Tx tx(m_db);
    if (!tx.ok()) return Wrote::Failed;
    QSqlQuery q(m_db);
    if (!sql::exec(q, QStringLiteral("SELECT record_id FROM game WHERE id = ?"), {game})) return Wrote::Failed;
    if (!q.next()) return Wrote::Refused;
    const qint64 recordId = q.value(0).toLongLong();
    // Looked up by position and move alone, so the same item is found from any record or order of
    // moves.
    if (!sql::exec(q, QStringLiteral("SELECT id, level, due FROM drill WHERE sfen = ? AND move = ?"),
                   {p.move.key.sfen, p.move.key.move}))
        return Wrote::Failed;
    std::optional<qint64> existing;
    Item cur{0, p.at};  // a new item is due now, so a right first answer climbs a rung
    if (q.next()) {
        existing = q.value(0).toLongLong();
        cur = {q.value(1).toInt(), sql::fromDb(q.value(2))};
    }
    q.finish();
    const Schedule s = next(cur, p.answer, p.at, p.session);
    // An existing item is moved to the record, ply and side where it was asked this time. It is
    // never duplicated.
    const bool ok = existing ? sql::exec(q,
                                         QStringLiteral("UPDATE drill SET level = ?, due = ?, record_id = ?,"
                                                        " ply = ?, side = ? WHERE id = ?"),
                                         {s.level, sql::toDb(s.due), recordId, p.move.ply, p.move.side, *existing})
                             : sql::exec(q,
                                         QStringLiteral("INSERT INTO drill (sfen, move, side, record_id, ply,"
                                                        " level, due) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                         {p.move.key.sfen, p.move.key.move, p.move.side, recordId, p.move.ply,
                                          s.level, sql::toDb(s.due)});
    // A failed statement or commit counts as Failed, so the answer stays queued.
    if (!ok || !tx.commit()) return Wrote::Failed;
    out = s;
    return Wrote::Ok;
}

bool TrainingLog::flushDrills() {
    while (!m_pendingDrills.isEmpty()) {
        Schedule s;
        // Refused drills are dropped and the loop goes on. Only Failed stops it, leaving the rest
        // in order.
        if (writeDrill(m_pendingDrills.first(), s) == Wrote::Failed) return false;
        m_pendingDrills.removeFirst();
    }
    return true;
}

bool TrainingLog::setDrillUnreadable(qint64 id) {
    if (!m_on) return false;
    QSqlQuery q(m_db);
    // A due of the largest qint64 keeps the item out of every due query. Checking that exactly one
    // row changed makes an unknown id return false.
    return sql::exec(q, QStringLiteral("UPDATE drill SET level = -1, due = ? WHERE id = ?"),
                     {std::numeric_limits<qint64>::max(), id}) &&
           q.numRowsAffected() == 1;
}

int TrainingLog::countDueDrills(const QDateTime& now) const {
    if (!m_on) return 0;
    QSqlQuery q = sql::reader(m_db);
    // The count uses the same due test as dueDrills, so unreadable items are never counted.
    if (!sql::exec(q, QStringLiteral("SELECT count(*) FROM drill WHERE due <= ?"), {sql::toDb(now)}) || !q.next())
        return 0;
    return q.value(0).toInt();
}

QList<DrillItem> TrainingLog::dueDrills(const QDateTime& now) const {
    QList<DrillItem> out;
    if (!m_on) return out;
    QSqlQuery q = sql::reader(m_db);
    // Items due at the same time come out by id, so the order is stable.
    if (!sql::exec(q, QStringLiteral("SELECT ") + kDrillColumns + QStringLiteral(" WHERE d.due <= ? ORDER BY d.due, d.id"),
                   {sql::toDb(now)}))
        return out;
    while (q.next()) out.append(drillFrom(q));
    return out;
}

std::optional<DrillItem> TrainingLog::drillItem(const DrillKey& key) const {
    if (!m_on) return std::nullopt;
    QSqlQuery q = sql::reader(m_db);
    if (!sql::exec(q, QStringLiteral("SELECT ") + kDrillColumns + QStringLiteral(" WHERE d.sfen = ? AND d.move = ?"),
                   {key.sfen, key.move}) ||
        !q.next())
        return std::nullopt;
    return drillFrom(q);
}

bool TrainingLog::lineDone(const QString& key, bool missed) {
    if (!m_on || key.isEmpty()) return false;
    QSqlQuery q(m_db);
    // The first play inserts times 1. Each later one adds 1, and missed keeps only this time's
    // outcome.
    return sql::exec(q,
                     QStringLiteral("INSERT INTO drill_line (key, times, last_seen, missed) VALUES (?, 1, ?, ?)"
                                    " ON CONFLICT (key) DO UPDATE SET times = times + 1,"
                                    " last_seen = excluded.last_seen, missed = excluded.missed"),
                     {key, sql::toDb(now()), missed ? 1 : 0});
}

std::vector<LineSeen> TrainingLog::linesSeen(const QStringList& keys) const {
    // The list is sized to keys up front, so a key never seen, a failed query or the log being off
    // leaves a default entry at its place.
    std::vector<LineSeen> out(size_t(keys.size()));
    if (!m_on) return out;
    QSqlQuery q = sql::reader(m_db);
    if (!q.prepare(QStringLiteral("SELECT times, last_seen, missed FROM drill_line WHERE key = ?"))) return out;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        q.addBindValue(keys[i]);
        if (q.exec() && q.next()) out[size_t(i)] = {q.value(0).toInt(), sql::fromDb(q.value(1)), q.value(2).toInt() != 0};
        // The prepared statement is reused for every key, and finish() releases each result before
        // the next binding.
        q.finish();
    }
    return out;
}

bool TrainingLog::saveRecordLines(const QString& recordHash, const QStringList& keys) {
    // An empty list is refused, so a record's kept lines are never wiped by an empty call.
    if (!m_on || recordHash.isEmpty() || keys.isEmpty()) return false;
    sql::Tx tx(m_db);
    if (!tx.ok()) return false;
    QSqlQuery q(m_db);
    // Old lines are deleted and new ones inserted in one transaction. Any failure returns false
    // before the commit.
    if (!sql::exec(q, QStringLiteral("DELETE FROM record_line WHERE record_hash = ?"), {recordHash})) return false;
    if (!q.prepare(QStringLiteral("INSERT INTO record_line (record_hash, ord, key) VALUES (?, ?, ?)"))) return false;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        q.addBindValue(recordHash);
        // ord keeps each line's place in the record's order.
        q.addBindValue(qint64(i));
        q.addBindValue(keys[i]);
        if (!q.exec()) return false;
    }
    q.finish();
    return tx.commit();
}

QList<RecordCoverage> TrainingLog::drillCoverage() const {
    QList<RecordCoverage> out;
    if (!m_on) return out;
    QSqlQuery q = sql::reader(m_db);
    // A record's lines not in the record table yet (its game still waiting) are left out.
    if (!q.exec(QStringLiteral(
            "SELECT r.hash, r.path, r.sente, r.gote, r.event, count(*),"
            " coalesce(sum(d.times > 0), 0), coalesce(sum(d.times > 0 AND d.missed <> 0), 0)"
            " FROM record_line l JOIN record r ON r.hash = l.record_hash"
            " LEFT JOIN drill_line d ON d.key = l.key"
            " GROUP BY l.record_hash ORDER BY r.path, r.hash")))
        return out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString(), q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt()});
    return out;
}

}  // namespace razo::store
