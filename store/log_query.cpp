// Reading the log back: the due count and items, the lists 成績 shows, the CSV export.
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>

#include "core/pieces.h"
#include "store/log.h"
#include "store/sqlutil.h"

namespace razo::store {

namespace {

Mode modeFrom(const QString& s) {
    if (s == u"quiz") return Mode::Quiz;
    if (s == u"review") return Mode::Review;
    return Mode::Replay;
}

ReviewItem itemFrom(const QSqlQuery& q) {
    ReviewItem it;
    it.id = q.value(0).toLongLong();
    it.recordId = q.value(1).toLongLong();
    it.ply = q.value(2).toInt();
    it.side = q.value(3).toInt();
    it.move = q.value(4).toString();
    it.level = q.value(5).toInt();
    it.due = sql::fromDb(q.value(6));
    return it;
}

const QString kItemColumns = QStringLiteral("id, record_id, ply, side, move, level, due");

}  // namespace

QString modeLabel(Mode m) {
    switch (m) {
    case Mode::Quiz: return QStringLiteral("出題");
    case Mode::Review: return QStringLiteral("復習");
    case Mode::Replay: break;
    }
    return QStringLiteral("並べ");
}

int TrainingLog::countDue(const QDateTime& now) const {
    if (!m_on) return 0;
    QSqlQuery q = sql::reader(m_db);
    if (!sql::exec(q, QStringLiteral("SELECT count(*) FROM review WHERE due <= ?"), {sql::toDb(now)}) ||
        !q.next())
        return 0;
    return q.value(0).toInt();
}

QList<DueRecord> TrainingLog::dueItems(const QDateTime& now) const {
    QList<DueRecord> out;
    if (!m_on) return out;
    QSqlQuery q = sql::reader(m_db);
    // The items of a record in move order, the order a replay of that record meets
    // them; the records are put in order of their oldest due item afterwards.
    if (!sql::exec(q,
                   QStringLiteral("SELECT r.id, r.record_id, r.ply, r.side, r.move, r.level, r.due,"
                                  " c.hash, c.path, c.sente, c.gote, c.event, c.format"
                                  " FROM review r JOIN record c ON c.id = r.record_id"
                                  " WHERE r.due <= ? ORDER BY r.record_id, r.ply"),
                   {sql::toDb(now)}))
        return out;
    while (q.next()) {
        const ReviewItem it = itemFrom(q);
        if (out.isEmpty() || out.last().recordId != it.recordId) {
            DueRecord d;
            d.recordId = it.recordId;
            d.hash = q.value(7).toString();
            d.path = q.value(8).toString();
            d.sente = q.value(9).toString();
            d.gote = q.value(10).toString();
            d.event = q.value(11).toString();
            d.format = q.value(12).toString();
            d.oldestDue = it.due;
            out.append(d);
        }
        DueRecord& d = out.last();
        d.oldestDue = std::min(d.oldestDue, it.due);
        d.items.append(it);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const DueRecord& a, const DueRecord& b) { return a.oldestDue < b.oldestDue; });
    return out;
}

QList<ReviewItem> TrainingLog::reviewItems() const {
    QList<ReviewItem> out;
    if (!m_on) return out;
    QSqlQuery q = sql::reader(m_db);
    if (!q.exec(QStringLiteral("SELECT ") + kItemColumns +
                QStringLiteral(" FROM review ORDER BY due, record_id, ply")))
        return out;
    while (q.next()) out.append(itemFrom(q));
    return out;
}

// A review session plays its records one after the other, each as a game row of its
// own, and the log keeps no session id (logs written so far hold only those rows). A
// review row that follows another review row with nothing else between, and starts
// within this time of its last answer, is taken as the same session: the next step
// starts as soon as the previous one ends, while a new session needs items that fell
// due hours later.
constexpr qint64 kReviewGapSecs = 30 * 60;

QList<GamePlayed> TrainingLog::gamesPlayed() const {
    QList<GamePlayed> out;
    if (!m_on) return out;
    QSqlQuery q = sql::reader(m_db);
    if (!q.exec(QStringLiteral("SELECT g.id, g.started, c.hash, c.path, c.sente, c.gote, c.event,"
                               " g.mode, g.side, count(a.id), coalesce(sum(%1), 0), max(a.at),"
                               " coalesce(sum(a.loss), 0), count(a.loss),"
                               " coalesce(sum(a.loss IS NOT NULL OR a.first_try = 1), 0)"
                               " FROM game g JOIN record c ON c.id = g.record_id"
                               " LEFT JOIN answer a ON a.game_id = g.id"
                               " GROUP BY g.id ORDER BY g.started, g.id")
                    .arg(QLatin1String(sql::kRightFirst))))
        return out;
    QDateTime lastActive;  // of the entry out.last()
    while (q.next()) {
        GamePlayed g;
        g.id = q.value(0).toLongLong();
        g.started = sql::fromDb(q.value(1));
        g.hash = q.value(2).toString();
        g.path = q.value(3).toString();
        g.sente = q.value(4).toString();
        g.gote = q.value(5).toString();
        g.event = q.value(6).toString();
        g.mode = modeFrom(q.value(7).toString());
        g.side = q.value(8).toInt() == 1 ? 1 : 0;
        g.asked = q.value(9).toInt();
        g.rightFirst = q.value(10).toInt();
        g.paths = QStringList{g.path};
        g.lossSum = q.value(12).toLongLong();
        g.judged = q.value(13).toInt();
        g.lossMoves = q.value(14).toInt();
        const QDateTime active = q.value(11).isNull() ? g.started : sql::fromDb(q.value(11));
        const bool sameSession = g.mode == Mode::Review && !out.isEmpty() &&
                                 out.last().mode == Mode::Review && lastActive.isValid() &&
                                 g.started.isValid() && g.started <= lastActive.addSecs(kReviewGapSecs);
        if (sameSession) {
            GamePlayed& s = out.last();
            if (g.asked > 0 && s.asked == 0) {
                // Named after its first record with an answer, started when it started.
                const qint64 id = s.id;
                const QDateTime started = s.started;
                s = g;
                s.id = id;
                s.started = started;
            } else if (g.asked > 0) {
                s.asked += g.asked;
                s.rightFirst += g.rightFirst;
                s.lossSum += g.lossSum;
                s.judged += g.judged;
                s.lossMoves += g.lossMoves;
                s.bothSides = s.bothSides || g.side != s.side;
                if (!s.paths.contains(g.path)) s.paths << g.path;
            }
            lastActive = std::max(lastActive, active);
        } else {
            out.append(g);
            lastActive = active;
        }
    }
    // A game left before its first answer leaves nothing to look back on.
    out.removeIf([](const GamePlayed& g) { return g.asked == 0; });
    std::reverse(out.begin(), out.end());
    return out;
}

QList<DayScore> TrainingLog::firstTryPercentOverTime() const {
    QList<DayScore> out;
    if (!m_on) return out;
    QSqlQuery q = sql::reader(m_db);
    // The day is the user's local day; SQLite's 'localtime' and Qt read the same zone.
    if (!q.exec(QStringLiteral("SELECT date(at / 1000, 'unixepoch', 'localtime') AS day,"
                               " count(*), sum(%1) FROM answer GROUP BY day ORDER BY day")
                    .arg(QLatin1String(sql::kRightFirst))))
        return out;
    while (q.next()) {
        DayScore d;
        d.day = QDate::fromString(q.value(0).toString(), Qt::ISODate);
        d.asked = q.value(1).toInt();
        d.rightFirst = q.value(2).toInt();
        out.append(d);
    }
    return out;
}

QStringList TrainingLog::foldersSeen() const {
    QStringList out;
    if (!m_on) return out;
    QSqlQuery q = sql::reader(m_db);
    if (!q.exec(QStringLiteral("SELECT path FROM folder ORDER BY last_seen DESC, path"))) return out;
    while (q.next()) out << q.value(0).toString();
    return out;
}

namespace {

// One CSV field (RFC 4180). Text that a spreadsheet would take for a formula (a
// leading =, +, -, @, tab or CR: names and events come from downloaded files) gets a
// leading apostrophe, the usual guard.
QString csvField(const QString& s, bool text) {
    QString v = s;
    if (text && !v.isEmpty() && QStringView(u"=+-@\t\r").contains(v.at(0))) v.prepend(u'\'');
    if (v.contains(u',') || v.contains(u'"') || v.contains(u'\n') || v.contains(u'\r'))
        v = u'"' + QString(v).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return v;
}

// A CSA move code ("+7776FU") is written as it is: its fixed shape cannot carry a
// formula, and the apostrophe would make it something else. Anything else in the
// column (a damaged row) gets the guard.
QString csaField(const QString& move) {
    static const QRegularExpression shape(QStringLiteral("^[+-][0-9]{4}[A-Z]{2}$"));
    return shape.match(move).hasMatch() ? move : csvField(move, true);
}

// The mode as the user knows it; a value this razo does not know is kept as it is.
QString modeField(const QString& stored) {
    for (Mode m : {Mode::Replay, Mode::Quiz, Mode::Review})
        if (stored == modeName(m)) return modeLabel(m);
    return csvField(stored, true);
}

}  // namespace

QString TrainingLog::exportCsv(const QString& path) const {
    if (!m_on) return QStringLiteral("学習記録がないため、書き出せません。");
    QSqlQuery q = sql::reader(m_db);
    // The last three columns: the record's lines drilled with its variations, as they
    // stand now (empty for a record never drilled so).
    if (!q.exec(QStringLiteral("SELECT a.at, a.mode, c.path, c.sente, c.gote, c.event, a.ply,"
                               " a.move, a.first_try, a.misses, a.hints, a.gave_up, a.ms, c.hash,"
                               " v.lines, v.through, v.missed"
                               " FROM answer a JOIN record c ON c.id = a.record_id"
                               " LEFT JOIN (SELECT l.record_hash AS hash, count(*) AS lines,"
                               "   coalesce(sum(d.times > 0), 0) AS through,"
                               "   coalesce(sum(d.times > 0 AND d.missed <> 0), 0) AS missed"
                               "   FROM record_line l LEFT JOIN drill_line d ON d.key = l.key"
                               "   GROUP BY l.record_hash) v ON v.hash = c.hash"
                               " ORDER BY a.at, a.id")))
        return QStringLiteral("学習記録を読めないため、書き出せません。");
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return QStringLiteral("%1 に書き出せません。").arg(path);
    QString text = QStringLiteral(
        "\uFEFF日時,モード,棋譜ファイル,先手,後手,棋戦,手数,指し手,指し手（CSA）,一回目で正解,ミス,ヒント,"
        "ギブアップ,ミリ秒,棋譜ハッシュ,変化の手順,通った手順,間違えた手順\r\n");
    while (q.next()) {
        const QString when =
            sql::fromDb(q.value(0)).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QStringList row{when, modeField(q.value(1).toString())};
        for (int i = 2; i <= 5; ++i) row << csvField(q.value(i).toString(), true);
        const QString move = q.value(7).toString();
        row << q.value(6).toString() << csvField(movename(move), true) << csaField(move);
        for (int i = 8; i <= 12; ++i) row << q.value(i).toString();
        row << q.value(13).toString();
        for (int i = 14; i <= 16; ++i) row << (q.value(i).isNull() ? QString() : q.value(i).toString());
        text += row.join(u',') + QStringLiteral("\r\n");
        if (text.size() > 1 << 16) {
            out.write(text.toUtf8());
            text.clear();
        }
    }
    out.write(text.toUtf8());
    if (!out.commit()) return QStringLiteral("%1 に書き出せません。").arg(path);
    return {};
}

}  // namespace razo::store
