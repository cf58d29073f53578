#pragma once
// The training log: every answered move, every game session and the review items,
// kept across days in one SQLite file in the user's data folder. The trainer works
// the same without it: when the log cannot be opened or made, every call is a
// harmless no-op.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/drill.h"
#include "core/state.h"
#include "store/schedule.h"

namespace razo::store {

enum class Mode { Replay, Quiz, Review };

// The record a game is played on. hash comes from recordHash().
struct RecordInfo {
    QString hash;
    QString path;  // where it was loaded from this time
    QString sente, gote, event;
    QString format;  // "CSA", "KIF", "KI2"
    int moves = 0;
};

// Fills the record fields a Game holds (hash, names, number of moves).
RecordInfo recordInfo(const Game& g, const QString& path, const QString& event, const QString& format);

struct Answered {
    bool saved = false;   // the answer row is in the log
    bool queued = false;  // not written yet: kept in memory until the log takes it
    // The move's review item after this answer. For a queued answer only what the
    // answer alone decides: a miss, hint or give-up (and whether a review session shows
    // it again); a right answer has none until it is written.
    std::optional<Schedule> review;
};

struct ReviewItem {
    qint64 id = 0;
    qint64 recordId = 0;
    int ply = 0;
    int side = 0;  // 0 first player, 1 second player: who played the move
    QString move;
    int level = 0;
    QDateTime due;  // UTC
};

// A move asked in a drill: the position it is asked in and the move (core/drill.h's
// DrillKey), who plays it and its ply in the record where it was asked.
struct DrillMove {
    DrillKey key;
    int side = 0;  // 0 first player, 1 second player
    int ply = 0;
};

struct DrillItem {
    qint64 id = 0;
    DrillKey key;
    int side = 0;
    int ply = 0;  // in the record where it was last asked
    qint64 recordId = 0;
    QString hash, path;  // that record
    int level = 0;
    QDateTime due;  // UTC
};

// The due items of one record, in move order.
struct DueRecord {
    qint64 recordId = 0;
    QString hash, path, sente, gote, event, format;
    QDateTime oldestDue;
    QList<ReviewItem> items;
};

// A game as 成績 lists it. A review session is one entry however many records it went
// through: hash, path and names are then those of its first record.
struct GamePlayed {
    qint64 id = 0;      // the (first) game row
    QDateTime started;  // UTC
    QString hash, path, sente, gote, event;
    Mode mode = Mode::Replay;
    int side = 0;
    bool bothSides = false;  // a review session that asked moves of both players
    QStringList paths;       // every record of the entry, in the order played
    int asked = 0;           // moves answered
    int rightFirst = 0;      // of those, right at the first try without a hint
    double firstTryPercent() const { return asked ? 100.0 * rightFirst / asked : 0.0; }
    // The engine's judgement: the sum of the losses it gave, the answers it judged, and
    // those plus the record's moves found at once (a loss of 0).
    qint64 lossSum = 0;
    int judged = 0, lossMoves = 0;
    // The player's average loss per move in centipawns; nothing when no engine judged a move.
    std::optional<double> averageLoss() const {
        return judged > 0 && lossMoves > 0 ? std::optional<double>(double(lossSum) / lossMoves) : std::nullopt;
    }
};

struct DayScore {
    QDate day;  // local date
    int asked = 0;
    int rightFirst = 0;
    double firstTryPercent() const { return asked ? 100.0 * rightFirst / asked : 0.0; }
};

// A record drilled with its variations, as 成績 lists it: its lines and how many of them
// the player has been through, and of those how many had a miss the last time.
struct RecordCoverage {
    QString hash, path, sente, gote, event;
    int lines = 0;
    int through = 0;
    int missed = 0;
};

// The engine's evaluation of one position of a record, from 先手's point of view.
struct Evaluation {
    int ply = 0;
    bool mate = false;
    int value = 0;             // centipawns, or plies to the mate (-1: length unknown)
    bool blackMates = false;   // mate: 先手 gives it
    QString best;              // the engine's move, USI text
    bool operator==(const Evaluation&) const = default;
};

class TrainingLog {
public:
    using Clock = std::function<QDateTime()>;

    // The clock stamps every write (defaults to the current UTC time).
    explicit TrainingLog(Clock clock = {});
    ~TrainingLog();
    TrainingLog(const TrainingLog&) = delete;
    TrainingLog& operator=(const TrainingLog&) = delete;

    // razo-log.sqlite in the user's data folder.
    static QString defaultPath();

    // Opens (creating or upgrading) the log at path. A damaged log (also one whose
    // tables are not the ones razo makes) is moved aside with the date in its name and
    // a new one started; a log that cannot be used now (no permission, disk full,
    // locked, made by a newer razo) is left alone and the log is off. Returns the one
    // message the user should see, empty when all went well.
    QString open(const QString& path);
    // Writes what still waits (waiting a little for another writer), puts what the log
    // does not take into the journal beside it, and closes.
    void close();
    bool isOn() const { return m_on; }
    // The log is off but answers are still taken: they wait in memory and go to the
    // journal at close (a read-only, locked or newer log).
    bool holding() const { return m_holding; }
    // Answers the last close could put neither in the log nor in the journal.
    int lostAtClose() const { return m_lost; }
    // What the last open did with a journal left by an earlier run, empty when there was none.
    QString journalNote() const { return m_journalNote; }
    // Where the answers that waited at close are kept until the next open: beside the log.
    static QString journalPath(const QString& logPath);
    // The last open found the file there but not writable (the log is off).
    bool notWritable() const { return m_notWritable; }
    QString path() const { return m_path; }

    // A game session on a record; side 1 is the second player, anything else the first.
    // Nothing when the log is off or the record has no hash. When the log cannot take
    // it now, the session waits in memory and a stand-in id (below zero) is returned
    // for its answers.
    std::optional<qint64> startGame(const RecordInfo& record, Mode mode, int side);
    // One answered move of a game, in one transaction: the answer row and the review
    // item (made on a miss, hint or give-up; moved on the ladder when it exists). When
    // the log cannot take it now (disk full, another program holding it past a short
    // wait), it waits in memory, in order, for flush().
    Answered answer(qint64 game, const MoveResult& result);
    // The answer to a due item in a review session (the game's mode is review): the
    // same as answer(), for the item's own ply; result.repeat marks its second showing.
    Answered reviewAnswered(qint64 game, qint64 item, const MoveResult& result);

    int countDue(const QDateTime& now) const;
    // Due items grouped by record, the record with the oldest due item first.
    QList<DueRecord> dueItems(const QDateTime& now) const;
    // Every review item, soonest due first.
    QList<ReviewItem> reviewItems() const;
    // The games with at least one answered move, newest first; the steps of one review
    // session are one entry.
    QList<GamePlayed> gamesPlayed() const;
    // Answers per local day, oldest day first.
    QList<DayScore> firstTryPercentOverTime() const;
    // Every answer as CSV (UTF-8 with a byte-order mark, CR LF). Returns an error
    // message, empty on success.
    QString exportCsv(const QString& path) const;

    // The record analysis of an engine with a node budget per position. Saving is
    // best effort: a write the log does not take now is dropped (the position is simply
    // analysed again another time), so it never holds up the answers. False then.
    bool saveEvaluation(const QString& recordHash, const QString& engine, qint64 nodes, const Evaluation& e);
    // What is kept for that record, engine and budget, in ply order.
    QList<Evaluation> evaluations(const QString& recordHash, const QString& engine, qint64 nodes) const;
    // One answered move of a drill: its item (one per position and move, wherever and
    // by whatever order of moves it was reached) is made on its first answer and moved
    // on the review ladder (schedule.h); a miss resets that item alone. session says
    // whether it was asked as a due item. Returns the item's new place; when the log
    // cannot take it now it waits in memory, in order, like an answer, and the place
    // returned is what the answer alone decides. Nothing for an unknown game, a key
    // without a position or move, or with the log off.
    std::optional<Schedule> drillAnswered(qint64 game, const DrillMove& m, const MoveResult& result,
                                          Session session);
    int countDueDrills(const QDateTime& now) const;
    // The due drill items, soonest due first, each with the record it was last asked in.
    QList<DrillItem> dueDrills(const QDateTime& now) const;
    std::optional<DrillItem> drillItem(const DrillKey& key) const;
    // A drill item whose position or move cannot be read (a damaged log) leaves the
    // queue for good: it stays in the log, marked by level -1 and a due time that never
    // comes. False when the log did not take it (it is then judged again next time).
    bool setDrillUnreadable(qint64 id);
    // A line (TreeLines::key) played through to its end now; missed: a move of it was
    // missed this time. False when the log did not take it.
    bool lineDone(const QString& key, bool missed);
    // What the log knows of the lines, in the order of keys (never seen: times 0).
    std::vector<LineSeen> linesSeen(const QStringList& keys) const;
    // The lines of a record drilled with its variations (TreeLines keys, in the record's
    // order), in place of those kept before. Best effort, as saveEvaluation: false when
    // the log did not take them (the next drill of the record tries again).
    bool saveRecordLines(const QString& recordHash, const QStringList& keys);
    // Every record whose lines are kept, with the counts as they stand now, by path.
    QList<RecordCoverage> drillCoverage() const;

    void noteFolder(const QString& folder);
    QStringList foldersSeen() const;  // most recently noted first

    // Game sessions, answers and drill answers that wait to be written, oldest first.
    int pendingWrites() const { return int(m_pending.size() + m_pendingDrills.size()); }
    // Writes what waits, in order, each in its own transaction, and stops at the first
    // write the log does not take. waitMs: how long to wait for another writer's lock.
    // True when nothing waits any more.
    bool flush(int waitMs = 0);
    // Answers (and drill answers) waiting, as the user counts them: one per move answered.
    int answersWaiting() const;

    // Run on the connection after every open. Tests narrow the connection here, for
    // example PRAGMA max_page_count in place of a full disk.
    QStringList testPragmas;

private:
    enum class Opened { Ok, Damaged, Unavailable, Newer, NotWritable };
    enum class Wrote { Ok, Refused, Failed };
    struct Pending {
        bool isGame = false;
        qint64 game = 0;  // the session's id, a stand-in below zero until written
        RecordInfo record;
        Mode mode = Mode::Replay;
        int side = 0;
        MoveResult result;
        std::optional<qint64> item;
        QDateTime at;
        bool fromJournal = false;  // read from the journal file, which still holds it
    };

    struct PendingDrill {
        qint64 game = 0;
        DrillMove move;
        Answer answer = Answer::Right;
        Session session = Session::Outside;
        QDateTime at;
        bool fromJournal = false;
    };

    Opened tryOpen();
    Opened migrate();
    Opened failure(const QSqlError& e);
    Opened checkSchema(int version);
    Opened probeWrite();
    bool moveAside(QString& movedTo);
    Answered record(qint64 game, const MoveResult& result, std::optional<qint64> item);
    Wrote writeGame(const Pending& p, qint64& id);
    Wrote writeAnswer(const Pending& p, Answered& out);
    Wrote writeDrill(const PendingDrill& p, Schedule& out);
    bool flushDrills();
    void setBusyWait(int ms);
    QDateTime now() const;
    bool canTake() const { return m_on || m_holding; }
    // The journal (log_journal.cpp).
    bool writeJournal(bool onlyFromJournal);
    void readJournal();
    void journalProgress();

    Clock m_clock;
    QString m_path;
    QString m_connection;
    QSqlDatabase m_db;
    QString m_error;  // SQLite's words for the last failed open, for the message
    bool m_on = false;
    bool m_notWritable = false;
    QList<Pending> m_pending;
    QList<PendingDrill> m_pendingDrills;  // written after m_pending, whose games they need
    QHash<qint64, qint64> m_written;  // stand-in game id -> the id it was written as
    qint64 m_nextStandIn = -1;
    bool m_holding = false;
    int m_lost = 0;
    QString m_journalNote;
    // Every game session of this run (and of the journal read), by its id or stand-in:
    // the journal names the record of each answer, so it is never put on another game.
    QHash<qint64, Pending> m_games;
};

QString modeName(Mode m);  // "replay", "quiz", "review"
// The mode as the program names it to the user: 並べ, 出題, 復習.
QString modeLabel(Mode m);

}  // namespace razo::store
