#pragma once
// The window's side of the training log: opening it once the window is up, the game
// sessions and answered moves, 「復習 (N)」 on the title panel, review sessions and
// the 「成績」 window. The trainer works the same when the log is off.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <memory>
#include <optional>

#include "replay/quiz.h"
#include "replay/review.h"
#include "store/log.h"

class Form1;
class QAction;
class QLabel;
class QPushButton;
class QTimer;

namespace razo {

class StatsWindow;

// The answer as the log keeps it.
store::MoveResult moveResult(const MoveRecord& m, bool repeat = false);

class FormLog : public QObject {
    Q_OBJECT
public:
    explicit FormLog(Form1& w);
    ~FormLog() override;

    store::TrainingLog& log() { return *log_; }
    QDateTime now() const;

    // Opens the log (its integrity check takes time on a big log, so this runs after
    // the window is shown) and counts the due items.
    void open();
    // 「復習 (N)」 after the count of items due now; disabled at 0 or with the log off.
    void refreshDue();

    // A game has started in the window (any mode, review steps included): its session
    // row goes in the log, and its folder is remembered for finding moved records.
    void gameStarted(const Trainer& tr);
    // One answered user move of the game in progress.
    void answered(const MoveRecord& m);
    // The end-of-game summary. Returns true when the review session took it (the next
    // step follows), false when the window should show it as usual.
    bool summaryTaken(const Summary& s);
    // Back to the title panel: a review session in progress ends there.
    void leftGame();

    // 「復習」: starts a review session over the items due now.
    void startReview();
    bool reviewing() const { return session_.has_value(); }
    // The drill that asks the review step being started when it is a drill item's, else none.
    std::shared_ptr<Drill> reviewDrill() const;

    // The end of the run (also on SIGTERM): what waits is written, the log closed.
    void closeLog();

    QPushButton* reviewButton = nullptr;  // 「復習」 on the title panel
    QAction* statsAction = nullptr;       // 「成績」 in the menu
    QPointer<StatsWindow> stats;          // the 成績 window while it is open
    // A line at the right of the menu bar, seen on the title panel and the game alike,
    // while the log cannot be written: never a box, so the game goes on undisturbed.
    QLabel* status = nullptr;
    QTimer* retry = nullptr;  // writes what waits every few seconds until it is in

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void showStats();
    void noteWrites();
    void say(const QString& line, const QString& detail);
    void nextStep();
    bool startStep(const ReviewStep& step);
    void endReview(bool complete);
    void drillReviewed(const MoveRecord& m);
    int dueNow() const;
    std::optional<QString> locate(const store::DueRecord& r) const;

    Form1& w_;
    std::unique_ptr<store::TrainingLog> log_;
    bool opened_ = false;
    std::optional<qint64> game_;  // the log's session row of the game in progress
    std::optional<ReviewSession> session_;
};

}  // namespace razo
