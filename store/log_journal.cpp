// The journal: answers the log did not take by the end of a run (a full disk, another
// program holding the lock, a read-only log) are kept in a small file beside it and
// put into the log at the next open, so nothing answered is lost without a word.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>

#include "store/log.h"
#include "store/sqlutil.h"

namespace razo::store {

namespace {

constexpr int kJournalVersion = 1;
// Far more answers than a run can give; a bigger file is not one of ours.
constexpr qint64 kLongestJournal = 64LL * 1024 * 1024;

QJsonValue jsonOrNull(const std::optional<int>& v) { return v ? QJsonValue(*v) : QJsonValue(); }
std::optional<int> intOrNone(const QJsonValue& v) {
    if (!v.isDouble()) return std::nullopt;
    return int(std::clamp(v.toDouble(), -1e9, 1e9));
}

QJsonObject resultJson(const MoveResult& r) {
    return {{QStringLiteral("ply"), r.ply},
            {QStringLiteral("move"), r.move},
            {QStringLiteral("firstTry"), r.firstTry},
            {QStringLiteral("misses"), r.misses},
            {QStringLiteral("hints"), r.hints},
            {QStringLiteral("gaveUp"), r.gaveUp},
            {QStringLiteral("ms"), double(r.ms)},
            {QStringLiteral("repeat"), r.repeat},
            {QStringLiteral("scheduled"), r.scheduled},
            {QStringLiteral("alternative"), r.alternative},
            {QStringLiteral("recordEval"), jsonOrNull(r.recordEval)},
            {QStringLiteral("playedEval"), jsonOrNull(r.playedEval)},
            {QStringLiteral("loss"), jsonOrNull(r.loss)},
            {QStringLiteral("bestMove"), r.bestMove},
            {QStringLiteral("engine"), r.engine}};
}

MoveResult resultFrom(const QJsonObject& o) {
    MoveResult r;
    r.ply = std::clamp(o.value(QStringLiteral("ply")).toInt(), 0, kMaxMoves + 1);
    r.move = o.value(QStringLiteral("move")).toString();
    r.firstTry = o.value(QStringLiteral("firstTry")).toBool();
    r.misses = std::max(o.value(QStringLiteral("misses")).toInt(), 0);
    r.hints = std::clamp(o.value(QStringLiteral("hints")).toInt(), 0, 4);
    r.gaveUp = o.value(QStringLiteral("gaveUp")).toBool();
    r.ms = qint64(std::clamp(o.value(QStringLiteral("ms")).toDouble(), 0.0, 1e12));
    r.repeat = o.value(QStringLiteral("repeat")).toBool();
    r.scheduled = o.value(QStringLiteral("scheduled")).toBool(true);
    r.alternative = o.value(QStringLiteral("alternative")).toString();
    r.recordEval = intOrNone(o.value(QStringLiteral("recordEval")));
    r.playedEval = intOrNone(o.value(QStringLiteral("playedEval")));
    r.loss = intOrNone(o.value(QStringLiteral("loss")));
    r.bestMove = o.value(QStringLiteral("bestMove")).toString();
    r.engine = o.value(QStringLiteral("engine")).toString();
    return r;
}

Mode journalMode(const QString& s) {
    if (s == modeName(Mode::Quiz)) return Mode::Quiz;
    if (s == modeName(Mode::Review)) return Mode::Review;
    return Mode::Replay;
}

qint64 atJson(const QDateTime& t) { return sql::toDb(t); }
QDateTime atFrom(const QJsonValue& v) { return sql::fromDb(qint64(v.toDouble())); }

}  // namespace

QString TrainingLog::journalPath(const QString& logPath) { return logPath + QStringLiteral(".unsaved.json"); }

int TrainingLog::answersWaiting() const {
    const int answers = int(std::count_if(m_pending.cbegin(), m_pending.cend(), [](const Pending& p) { return !p.isGame; }));
    // A drill answer comes with its answer row; alone it still is one move answered.
    return answers > 0 ? answers : int(m_pendingDrills.size());
}

// The games are written by their record, so an answer is put back on the game it was
// given in, or on a new session of the same record when that game is not in the log.
// True when the file holds what waits (or is gone because nothing waits).
bool TrainingLog::writeJournal(bool onlyFromJournal) {
    if (m_path.isEmpty()) return false;
    const QString path = journalPath(m_path);
    auto resolved = [this](qint64 g) { return g < 0 ? m_written.value(g, g) : g; };
    QJsonArray entries, drills;
    QSet<qint64> used;
    for (const Pending& p : m_pending) {
        if (onlyFromJournal && !p.fromJournal) continue;
        const qint64 g = resolved(p.game);
        used.insert(g);
        if (p.isGame) {
            entries.append(QJsonObject{{QStringLiteral("t"), QStringLiteral("game")}, {QStringLiteral("id"), double(g)}});
            continue;
        }
        QJsonObject o{{QStringLiteral("t"), QStringLiteral("answer")},
                      {QStringLiteral("game"), double(g)},
                      {QStringLiteral("at"), double(atJson(p.at))},
                      {QStringLiteral("result"), resultJson(p.result)}};
        if (p.item) o.insert(QStringLiteral("item"), double(*p.item));
        entries.append(o);
    }
    for (const PendingDrill& d : m_pendingDrills) {
        if (onlyFromJournal && !d.fromJournal) continue;
        const qint64 g = resolved(d.game);
        used.insert(g);
        drills.append(QJsonObject{{QStringLiteral("game"), double(g)},
                                  {QStringLiteral("at"), double(atJson(d.at))},
                                  {QStringLiteral("sfen"), d.move.key.sfen},
                                  {QStringLiteral("move"), d.move.key.move},
                                  {QStringLiteral("side"), d.move.side},
                                  {QStringLiteral("ply"), d.move.ply},
                                  {QStringLiteral("answer"), int(d.answer)},
                                  {QStringLiteral("session"), int(d.session)}});
    }
    if (entries.isEmpty() && drills.isEmpty()) return !QFileInfo::exists(path) || QFile::remove(path);
    QJsonArray games;
    for (auto it = m_games.cbegin(); it != m_games.cend(); ++it) {
        const qint64 g = resolved(it.key());
        if (!used.contains(g)) continue;
        const Pending& p = it.value();
        games.append(QJsonObject{{QStringLiteral("id"), double(g)},
                                 {QStringLiteral("hash"), p.record.hash},
                                 {QStringLiteral("path"), p.record.path},
                                 {QStringLiteral("sente"), p.record.sente},
                                 {QStringLiteral("gote"), p.record.gote},
                                 {QStringLiteral("event"), p.record.event},
                                 {QStringLiteral("format"), p.record.format},
                                 {QStringLiteral("moves"), p.record.moves},
                                 {QStringLiteral("mode"), modeName(p.mode)},
                                 {QStringLiteral("side"), p.side},
                                 {QStringLiteral("at"), double(atJson(p.at))}});
    }
    const QJsonObject root{{QStringLiteral("razoJournal"), kJournalVersion},
                           {QStringLiteral("games"), games},
                           {QStringLiteral("entries"), entries},
                           {QStringLiteral("drills"), drills}};
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
    return f.commit();
}

// After a flush that wrote some of what the journal held: the file keeps only what
// still waits, so an answer is never put into the log twice.
void TrainingLog::journalProgress() { writeJournal(true); }

// At open: what the journal holds waits ahead of this run's answers. With the log on it
// is written at once and said; with the log off it stays waiting (and in the file).
void TrainingLog::readJournal() {
    const QString path = journalPath(m_path);
    const QFileInfo fi(path);
    // Something else standing there (a folder) is not ours to move.
    if (!fi.isFile()) return;
    QFile f(path);
    QJsonDocument doc;
    bool readable = fi.size() <= kLongestJournal && f.open(QIODevice::ReadOnly);
    if (readable) {
        QJsonParseError e;
        doc = QJsonDocument::fromJson(f.readAll(), &e);
        f.close();
        readable = e.error == QJsonParseError::NoError && doc.isObject() &&
                   doc.object().value(QStringLiteral("razoJournal")).toInt() == kJournalVersion;
    }
    if (!readable) {
        // Kept for whoever wants to look; a new journal may be written in its place.
        const QString aside =
            path + QStringLiteral(".damaged-") + now().toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QFile::rename(path, aside);
        m_journalNote = QStringLiteral("前回書き込めなかった答えのファイルを読めないため、%1 に移しました。")
                            .arg(QDir::toNativeSeparators(aside));
        return;
    }
    const QJsonObject root = doc.object();
    QHash<qint64, Pending> games;
    for (const QJsonValue& v : root.value(QStringLiteral("games")).toArray()) {
        const QJsonObject o = v.toObject();
        Pending g;
        g.isGame = true;
        g.game = qint64(o.value(QStringLiteral("id")).toDouble());
        g.record.hash = o.value(QStringLiteral("hash")).toString();
        g.record.path = o.value(QStringLiteral("path")).toString();
        g.record.sente = o.value(QStringLiteral("sente")).toString();
        g.record.gote = o.value(QStringLiteral("gote")).toString();
        g.record.event = o.value(QStringLiteral("event")).toString();
        g.record.format = o.value(QStringLiteral("format")).toString();
        g.record.moves = std::clamp(o.value(QStringLiteral("moves")).toInt(), 0, kMaxMoves);
        g.mode = journalMode(o.value(QStringLiteral("mode")).toString());
        g.side = o.value(QStringLiteral("side")).toInt() == 1 ? 1 : 0;
        g.at = atFrom(o.value(QStringLiteral("at")));
        g.fromJournal = true;
        if (g.game != 0 && !g.record.hash.isEmpty()) games.insert(g.game, g);
    }
    // The game of this run each journal game stands for; none: its answers cannot be placed.
    QHash<qint64, std::optional<qint64>> ids;
    auto sameRecord = [this](qint64 id, const QString& hash) {
        QSqlQuery q = sql::reader(m_db);
        return sql::exec(q,
                         QStringLiteral("SELECT r.hash FROM game g JOIN record r ON r.id = g.record_id"
                                        " WHERE g.id = ?"),
                         {id}) &&
               q.next() && q.value(0).toString() == hash;
    };
    auto gameFor = [&](qint64 key) -> std::optional<qint64> {
        if (const auto known = ids.constFind(key); known != ids.cend()) return *known;
        std::optional<qint64> id;
        const auto info = games.constFind(key);
        if (key > 0 && (info == games.cend() ? !m_on : !m_on || sameRecord(key, info->record.hash))) {
            id = key;  // a game already in the log (with the log off: judged at the next open)
            if (info != games.cend()) m_games.insert(key, *info);
        } else if (info != games.cend()) {
            Pending g = *info;
            g.game = m_nextStandIn--;
            m_pending.append(g);
            m_games.insert(g.game, g);
            id = g.game;
        }
        ids.insert(key, id);
        return id;
    };
    int read = 0, dropped = 0;
    for (const QJsonValue& v : root.value(QStringLiteral("entries")).toArray()) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("t")).toString() == u"game") {
            gameFor(qint64(o.value(QStringLiteral("id")).toDouble()));
            continue;
        }
        const std::optional<qint64> game = gameFor(qint64(o.value(QStringLiteral("game")).toDouble()));
        if (!game) {
            ++dropped;
            continue;
        }
        Pending p;
        p.game = *game;
        p.result = resultFrom(o.value(QStringLiteral("result")).toObject());
        if (o.contains(QStringLiteral("item"))) p.item = qint64(o.value(QStringLiteral("item")).toDouble());
        p.at = atFrom(o.value(QStringLiteral("at")));
        p.fromJournal = true;
        m_pending.append(p);
        ++read;
    }
    int drillsRead = 0;
    for (const QJsonValue& v : root.value(QStringLiteral("drills")).toArray()) {
        const QJsonObject o = v.toObject();
        const std::optional<qint64> game = gameFor(qint64(o.value(QStringLiteral("game")).toDouble()));
        PendingDrill d;
        d.move.key = {o.value(QStringLiteral("sfen")).toString(), o.value(QStringLiteral("move")).toString()};
        if (!game || d.move.key.sfen.isEmpty() || d.move.key.move.isEmpty()) continue;
        d.game = *game;
        d.move.side = o.value(QStringLiteral("side")).toInt() == 1 ? 1 : 0;
        d.move.ply = std::max(o.value(QStringLiteral("ply")).toInt(), 0);
        d.answer = Answer(std::clamp(o.value(QStringLiteral("answer")).toInt(), 0, int(Answer::GaveUp)));
        d.session = Session(std::clamp(o.value(QStringLiteral("session")).toInt(), 0, int(Session::ReviewRepeat)));
        d.at = atFrom(o.value(QStringLiteral("at")));
        d.fromJournal = true;
        m_pendingDrills.append(d);
        ++drillsRead;
    }
    const int n = read > 0 ? read : drillsRead;
    if (n == 0) {
        QFile::remove(path);
        if (dropped > 0)
            m_journalNote =
                QStringLiteral("前回の終了時に書き込めなかった答え%1手は、どの棋譜の答えか分からないため入れられませんでした。")
                    .arg(dropped);
        return;
    }
    if (m_on && flush(sql::kCloseWaitMs))
        m_journalNote = QStringLiteral("前回の終了時に書き込めなかった答え%1手を成績の記録に入れました。").arg(n);
    else
        m_journalNote = QStringLiteral("前回の終了時に書き込めなかった答え%1手は、%2 に残してあります。")
                            .arg(n)
                            .arg(QDir::toNativeSeparators(path));
    if (dropped > 0)
        m_journalNote += QStringLiteral("（%1手はどの棋譜の答えか分からないため入れられませんでした）").arg(dropped);
}

}  // namespace razo::store
