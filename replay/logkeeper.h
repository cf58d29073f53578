#pragma once
// The training log's keeper: it hears the trainer (a game started, a move answered, the
// summary, the game left), writes what it hears, keeps what cannot be written yet, and
// runs review sessions. It never sees a widget: the program around it answers a few
// plain calls (LogHost) and listens to two signals, so it runs the same under a test
// without a window.
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "replay/quiz.h"
#include "replay/review.h"
#include "store/log.h"

class QTimer;

namespace razo {

class Drill;

// The answer as the log keeps it.
store::MoveResult moveResult(const MoveRecord& m, bool repeat = false);

// What the keeper asks of the program around it.
struct LogHost {
    std::function<QDateTime()> now;  // the time answers are stamped and items fall due; empty: now
    // Starts a review step's record (the quiz, its items' plies, from their side); true
    // when the game is on the board. The keeper hears its gameStarted before this returns.
    std::function<bool(const StartInput&)> launch;
    std::function<QString()> titleFolder;         // where the title panel is: one more place to look for moved records
    std::function<QString()> waitText;            // the title panel's wait, for the review games
    std::function<void(const QString&)> message;  // one box the user closes
    std::function<void()> leaveGame;              // the title panel again after a finished review
};

class LogKeeper : public QObject {
    Q_OBJECT
public:
    // tr: the trainer, read when a move is answered.
    LogKeeper(const Trainer& tr, LogHost host, QObject* parent = nullptr);
    ~LogKeeper() override;

    store::TrainingLog& log() { return *log_; }
    const store::TrainingLog& log() const { return *log_; }
    QDateTime now() const;

    // Opens the log at path (empty: the user's data folder) once; a damaged log is said
    // in a box, one that cannot be written on the trouble line. Later calls do nothing.
    void open(const QString& path);
    bool opened() const { return opened_; }
    // Items and drill items due now; 0 with the log off.
    int dueNow() const;
    // Says dueChanged after the count of items due now.
    void refreshDue();

    // A game is on the board (any mode, review steps included).
    void gameStarted(const Trainer& tr);
    // One answered move of the player in the game under way.
    void answered(const MoveRecord& m);
    // The end-of-game summary: true when the review session took it (its next step
    // follows), false when the window shows it as usual.
    bool summaryTaken(const Summary& s);
    // The title panel is back: the game, and any review session, has ended.
    void leftGame();
    // Writes what waits now (before the figures are shown, so they include it).
    void flush();

    // 「復習」: a review session over what is due now.
    void startReview();
    bool reviewing() const { return session_.has_value(); }
    // The drill asking the review step being started when it is a drill item's; else none.
    std::shared_ptr<Drill> reviewDrill() const;

    // The end of the run (also on SIGTERM): what waits is written (or put in the journal
    // beside the log), the log closed. Returns the answers neither could take.
    int closeLog();

signals:
    // 「復習 (N)」: N items due now; canStart: a session may be started now.
    void dueChanged(int n, bool canStart);
    // The log cannot take what it is given: a line to show, never a box, so the game goes
    // on; detail says why. An empty line: all is written again.
    void troubleChanged(const QString& line, const QString& detail);

private:
    void noteWrites();
    void say(const QString& line, const QString& detail);
    void nextStep();
    void endReview(bool complete);
    void drillReviewed(const MoveRecord& m);
    std::optional<QString> locate(const store::DueRecord& r) const;
    bool readable(const DrillKey& key) const;
    QList<store::DrillItem> unreadableDrills(const QDateTime& t) const;
    // Moves the unreadable drill items due now out of the queue, said once in one box.
    void dropUnreadableDrills();

    const Trainer& tr_;
    LogHost host_;
    std::unique_ptr<store::TrainingLog> log_;
    QTimer* retry_ = nullptr;  // writes what waits every few seconds until it is in
    bool opened_ = false;
    bool troubled_ = false;       // the trouble line is up
    std::optional<qint64> game_;  // the log's session row of the game in progress
    std::optional<ReviewSession> session_;
    mutable QHash<QString, bool> readable_;  // drill keys judged, "sfen\nmove" -> can be asked
};

}  // namespace razo
