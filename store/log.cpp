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
    if (!m_on || rec.hash.isEmpty()) return std::nullopt;
    const qint64 at = sql::toDb(now());
    sql::Tx tx(m_db);
    if (!tx.ok()) return std::nullopt;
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
        return std::nullopt;
    if (!sql::exec(q, QStringLiteral("SELECT id FROM record WHERE hash = ?"), {rec.hash}) || !q.next())
        return std::nullopt;
    const qint64 recordId = q.value(0).toLongLong();
    if (!sql::exec(q,
                   QStringLiteral("INSERT INTO game (record_id, started, mode, side)"
                                  " VALUES (?, ?, ?, ?)"),
                   {recordId, at, modeName(mode), side == 1 ? 1 : 0}))
        return std::nullopt;
    const qint64 game = q.lastInsertId().toLongLong();
    q.finish();
    if (!tx.commit()) return std::nullopt;
    return game;
}

Answered TrainingLog::answer(qint64 game, const MoveResult& result) {
    return record(game, result, std::nullopt);
}

Answered TrainingLog::reviewAnswered(qint64 game, qint64 item, const MoveResult& result) {
    return record(game, result, item);
}

// The one write path of an answered move. Counts from the caller are kept in their
// documented ranges (hints 0..4, no negative misses or times); a ply outside the
// record's possible range, an unknown game or an item of another record is refused.
Answered TrainingLog::record(qint64 game, const MoveResult& in, std::optional<qint64> item) {
    if (!m_on) return {};
    MoveResult r = in;
    r.hints = std::clamp(r.hints, 0, 4);
    r.misses = std::max(r.misses, 0);
    r.ms = std::max<qint64>(r.ms, 0);
    const QDateTime at = now();

    sql::Tx tx(m_db);
    if (!tx.ok()) return {};
    QSqlQuery q(m_db);
    if (!sql::exec(q, QStringLiteral("SELECT record_id, mode, side FROM game WHERE id = ?"), {game}) ||
        !q.next())
        return {};
    const qint64 recordId = q.value(0).toLongLong();
    const QString mode = q.value(1).toString();
    const int side = q.value(2).toInt();
    Session session = mode == modeName(Mode::Review) ? Session::Review : Session::Outside;
    if (item) {
        if (!sql::exec(q, QStringLiteral("SELECT record_id, ply FROM review WHERE id = ?"), {*item}) ||
            !q.next() || q.value(0).toLongLong() != recordId)
            return {};
        r.ply = q.value(1).toInt();
        session = Session::Review;
    }
    if (session == Session::Review && r.repeat) session = Session::ReviewRepeat;
    if (r.ply < 1 || r.ply > kMaxMoves) return {};

    if (!sql::exec(q,
                   QStringLiteral("INSERT INTO answer (game_id, record_id, at, ply, move, first_try,"
                                  " misses, hints, gave_up, ms, mode)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {game, recordId, sql::toDb(at), r.ply, r.move, r.firstTry ? 1 : 0, r.misses, r.hints,
                    r.gaveUp ? 1 : 0, r.ms, mode}))
        return {};

    Answered out;
    const Answer kind = classify(r);
    if (!sql::exec(q, QStringLiteral("SELECT id, level, due FROM review WHERE record_id = ? AND ply = ?"),
                   {recordId, r.ply}))
        return {};
    std::optional<qint64> existing;
    Item cur{0, at};
    if (q.next()) {
        existing = q.value(0).toLongLong();
        cur = {q.value(1).toInt(), sql::fromDb(q.value(2))};
    }
    q.finish();
    if (r.scheduled && (existing || kind != Answer::Right)) {
        const Schedule s = next(cur, kind, at, session);
        const bool ok =
            existing ? sql::exec(q, QStringLiteral("UPDATE review SET level = ?, due = ? WHERE id = ?"),
                                 {s.level, sql::toDb(s.due), *existing})
                     : sql::exec(q,
                                 QStringLiteral("INSERT INTO review (record_id, ply, side, move, level, due)"
                                                " VALUES (?, ?, ?, ?, ?, ?)"),
                                 {recordId, r.ply, side, r.move, s.level, sql::toDb(s.due)});
        if (!ok) return {};
        out.review = s;
    }
    if (!tx.commit()) return {};
    out.saved = true;
    return out;
}

void TrainingLog::noteFolder(const QString& folder) {
    if (!m_on || folder.isEmpty()) return;
    QSqlQuery q(m_db);
    sql::exec(q,
              QStringLiteral("INSERT INTO folder (path, last_seen) VALUES (?, ?)"
                             " ON CONFLICT (path) DO UPDATE SET last_seen = excluded.last_seen"),
              {QDir(folder).absolutePath(), sql::toDb(now())});
}

}  // namespace razo::store
