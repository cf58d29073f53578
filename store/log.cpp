// Writing to the log: game sessions, answered moves with their review items, folders.
#include <QDir>
#include <algorithm>

#include "store/log.h"
#include "store/recordhash.h"
#include "store/sqlutil.h"

namespace razo::store {

RecordInfo recordInfo(const Game& g, const QString& path, const QString& event, const QString& format) {
    RecordInfo r;
    r.hash = recordHash(g);
    r.path = path;
    r.sente = g.sente;
    r.gote = g.gote;
    r.event = event;
    r.format = format;
    while (r.moves + 1 < kMoveCells && !g.moves[r.moves + 1].isEmpty()) ++r.moves;
    return r;
}

std::optional<qint64> TrainingLog::startGame(const RecordInfo& rec, Mode mode, int side) {
    if (!canTake() || rec.hash.isEmpty()) return std::nullopt;
    Pending p;
    p.isGame = true;
    p.record = rec;
    p.mode = mode;
    // Any side other than 1 is stored as 0, the first player.
    p.side = side == 1 ? 1 : 0;
    p.at = now();
    // A direct write happens only when flush() emptied the queue first, so a session is never
    // written ahead of entries that were given before it. Refused gives nothing; Failed falls
    // through to the queue like a failed flush.
    if (flush()) {
        qint64 id = 0;
        const Wrote w = writeGame(p, id);
        if (w == Wrote::Ok) {
            p.game = id;
            m_games.insert(id, p);
            return id;
        }
        if (w == Wrote::Refused) return std::nullopt;
    }
    p.game = m_nextStandIn--;
    m_pending.append(p);
    m_games.insert(p.game, p);
    return p.game;
}

// Both rows go in one transaction, so a session never exists without its record row.
TrainingLog::Wrote TrainingLog::writeGame(const Pending& p, qint64& id) {
    const RecordInfo& rec = p.record;
    const qint64 at = sql::toDb(p.at);
    sql::Tx tx(m_db);
    if (!tx.ok()) return Wrote::Failed;
    QSqlQuery q(m_db);
    // A record seen again keeps its first date; an empty path (a record that came from
    // no file) never replaces a known one.
    if (!sql::exec(
            q,
            QStringLiteral("INSERT INTO record (hash, path, sente, gote, event, format, moves,"
                           " first_seen, last_seen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"
                           " ON CONFLICT (hash) DO UPDATE SET"
                           " path = CASE WHEN excluded.path <> '' THEN excluded.path ELSE path END,"
                           " sente = excluded.sente, gote = excluded.gote, event = excluded.event,"
                           " format = excluded.format, moves = excluded.moves,"
                           " last_seen = excluded.last_seen"),
            {rec.hash, rec.path, rec.sente, rec.gote, rec.event, rec.format, std::max(rec.moves, 0), at, at}))
        return Wrote::Failed;
    // The id is read back by hash because the upsert may have updated an existing row instead of
    // inserting one.
    if (!sql::exec(q, QStringLiteral("SELECT id FROM record WHERE hash = ?"), {rec.hash}))
        return Wrote::Failed;
    // No record row after a successful upsert means the game can never be written.
    if (!q.next()) return Wrote::Refused;
    const qint64 recordId = q.value(0).toLongLong();
    if (!sql::exec(q,
                   QStringLiteral("INSERT INTO game (record_id, started, mode, side)"
                                  " VALUES (?, ?, ?, ?)"),
                   {recordId, at, modeName(p.mode), p.side}))
        return Wrote::Failed;
    const qint64 game = q.lastInsertId().toLongLong();
    // The statement is released before the commit.
    q.finish();
    if (!tx.commit()) return Wrote::Failed;
    id = game;
    return Wrote::Ok;
}

Answered TrainingLog::answer(qint64 game, const MoveResult& result) {
    return record(game, result, std::nullopt);
}

Answered TrainingLog::reviewAnswered(qint64 game, qint64 item, const MoveResult& result) {
    return record(game, result, item);
}

// The one way in for an answered move. Counts from the caller are kept in their
// documented ranges (hints 0..4, no negative misses or times); a ply outside the
// record's possible range, an unknown game or an item of another record is refused.
// An answer the log cannot take now waits behind the ones before it, so the log
// always receives them in the order they were given.
Answered TrainingLog::record(qint64 game, const MoveResult& in, std::optional<qint64> item) {
    if (!canTake()) return {};
    Pending p;
    p.game = game;
    p.result = in;
    p.result.hints = std::clamp(p.result.hints, 0, 4);
    p.result.misses = std::max(p.result.misses, 0);
    p.result.ms = std::max<qint64>(p.result.ms, 0);
    p.item = item;
    p.at = now();
    // Only a plain answer is checked here. A review answer's ply is taken from its item's row in
    // writeAnswer, which checks it there.
    if (!item && (p.result.ply < 1 || p.result.ply > kMaxMoves)) return {};
    const bool flushed = flush();
    const bool known = game >= 0 || m_written.contains(game) ||
                       std::any_of(m_pending.cbegin(), m_pending.cend(),
                                   [game](const Pending& w) { return w.isGame && w.game == game; });
    if (!known) return {};
    if (flushed) {
        Answered out;
        // Refused also returns here, with saved still false, and is not queued. Only Failed is
        // queued.
        if (writeAnswer(p, out) != Wrote::Failed) return out;
    }
    m_pending.append(p);
    Answered out;
    out.queued = true;
    const Answer kind = classify(p.result);
    if (kind != Answer::Right) {
        const Session session = !item             ? Session::Outside
                                : p.result.repeat ? Session::ReviewRepeat
                                                  : Session::Review;
        // The item's stored level is unknown while queued, so the schedule is worked from a fresh
        // item at level 0 due now. A right answer gets no schedule until it is written.
        out.review = next(Item{0, p.at}, kind, p.at, session);
    }
    return out;
}

// One answer in one transaction. Failed: the log did not take it (it may later);
// Refused: it can never be written (unknown game, item of another record, bad ply).
TrainingLog::Wrote TrainingLog::writeAnswer(const Pending& p, Answered& out) {
    out = {};
    const qint64 game = p.game < 0 ? m_written.value(p.game, 0) : p.game;
    if (game == 0) return Wrote::Refused;
    MoveResult r = p.result;
    const QDateTime& at = p.at;

    sql::Tx tx(m_db);
    if (!tx.ok()) return Wrote::Failed;
    QSqlQuery q(m_db);
    if (!sql::exec(q, QStringLiteral("SELECT record_id, mode, side FROM game WHERE id = ?"), {game}))
        return Wrote::Failed;
    if (!q.next()) return Wrote::Refused;
    const qint64 recordId = q.value(0).toLongLong();
    const QString mode = q.value(1).toString();
    const int side = q.value(2).toInt();
    // Without an item, the session comes from the game's stored mode, not from the caller.
    Session session = mode == modeName(Mode::Review) ? Session::Review : Session::Outside;
    if (p.item) {
        if (!sql::exec(q, QStringLiteral("SELECT record_id, ply FROM review WHERE id = ?"), {*p.item}))
            return Wrote::Failed;
        if (!q.next() || q.value(0).toLongLong() != recordId) return Wrote::Refused;
        // A review answer is logged at its item's ply, whatever ply the result carried.
        r.ply = q.value(1).toInt();
        session = Session::Review;
    }
    if (session == Session::Review && r.repeat) session = Session::ReviewRepeat;
    if (r.ply < 1 || r.ply > kMaxMoves) return Wrote::Refused;

    if (!sql::exec(q,
                   QStringLiteral("INSERT INTO answer (game_id, record_id, at, ply, move, first_try,"
                                  " misses, hints, gave_up, ms, mode, alternative, record_eval, played_eval,"
                                  " loss, best_move, engine)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {game, recordId, sql::toDb(at), r.ply, r.move, r.firstTry ? 1 : 0, r.misses, r.hints,
                    r.gaveUp ? 1 : 0, r.ms, mode, r.alternative, sql::orNull(r.recordEval),
                    sql::orNull(r.playedEval), sql::orNull(r.loss), r.bestMove, r.engine}))
        return Wrote::Failed;

    Answered done;
    const Answer kind = classify(r);
    if (!sql::exec(q, QStringLiteral("SELECT id, level, due FROM review WHERE record_id = ? AND ply = ?"),
                   {recordId, r.ply}))
        return Wrote::Failed;
    std::optional<qint64> existing;
    // A move with no item starts as level 0, due at the answer's time.
    Item cur{0, at};
    if (q.next()) {
        existing = q.value(0).toLongLong();
        cur = {q.value(1).toInt(), sql::fromDb(q.value(2))};
    }
    q.finish();
    // Nothing changes when the result is not scheduled. An existing item moves on any answer, but
    // a new one is made only on a miss, hint or give-up. A first right answer therefore leaves no
    // item.
    if (r.scheduled && (existing || kind != Answer::Right)) {
        const Schedule s = next(cur, kind, at, session);
        const bool ok =
            existing ? sql::exec(q, QStringLiteral("UPDATE review SET level = ?, due = ? WHERE id = ?"),
                                 {s.level, sql::toDb(s.due), *existing})
                     : sql::exec(q,
                                 QStringLiteral("INSERT INTO review (record_id, ply, side, move, level, due)"
                                                " VALUES (?, ?, ?, ?, ?, ?)"),
                                 {recordId, r.ply, side, r.move, s.level, sql::toDb(s.due)});
        if (!ok) return Wrote::Failed;
        done.review = s;
    }
    if (!tx.commit()) return Wrote::Failed;
    // saved is set only after the commit, so a failed commit reports nothing as written.
    done.saved = true;
    out = done;
    return Wrote::Ok;
}

bool TrainingLog::flush(int waitMs) {
    if (m_pending.isEmpty() && m_pendingDrills.isEmpty()) return true;
    if (!m_on) return false;
    if (waitMs > 0) setBusyWait(waitMs);
    // Worked out before the loop, because the loop removes the entries that came from the journal.
    const bool journaled = std::any_of(m_pending.cbegin(), m_pending.cend(), [](const Pending& p) { return p.fromJournal; }) ||
                           std::any_of(m_pendingDrills.cbegin(), m_pendingDrills.cend(),
                                       [](const PendingDrill& p) { return p.fromJournal; });
    // The loop writes strictly in order and stops at the first Failed. A Refused entry is dropped
    // like a written one, so it cannot block the queue for good.
    while (!m_pending.isEmpty()) {
        const Pending& p = m_pending.first();
        Wrote w = Wrote::Failed;
        if (p.isGame) {
            qint64 id = 0;
            w = writeGame(p, id);
            // The mapping lets later queued answers and drills of this session find its real id.
            if (w == Wrote::Ok) m_written.insert(p.game, id);
        } else {
            Answered a;
            w = writeAnswer(p, a);
        }
        if (w == Wrote::Failed) break;
        m_pending.removeFirst();
    }
    // Drill answers are written only once every session and answer before them is in, because they
    // need their games.
    const bool drills = m_pending.isEmpty() && flushDrills();
    // Restores the usual busy wait after a longer one was asked for.
    if (waitMs > 0) setBusyWait(sql::kWriteWaitMs);
    if (journaled) journalProgress();
    return m_pending.isEmpty() && drills;
}

void TrainingLog::noteFolder(const QString& folder) {
    if (!m_on || folder.isEmpty()) return;
    QSqlQuery q(m_db);
    // The folder is stored as an absolute path, so the same folder given relatively and absolutely
    // is one row. A failed write is ignored.
    sql::exec(q,
              QStringLiteral("INSERT INTO folder (path, last_seen) VALUES (?, ?)"
                             " ON CONFLICT (path) DO UPDATE SET last_seen = excluded.last_seen"),
              {QDir(folder).absolutePath(), sql::toDb(now())});
}

}  // namespace razo::store
