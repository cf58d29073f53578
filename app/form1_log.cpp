// The training log's place in the window: the keeper (replay/logkeeper.h) is told
// of games and answers, and the window shows what it says: 「復習 (N)」 on the title
// panel, a line at the right of the menu bar while the log cannot be written, and
// 「成績」 in the menu.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "app/form1.h"
#include "app/stats.h"
#include "replay/logkeeper.h"

void Form1::wireLog() {
    razo::LogHost host;
    host.now = [this] { return logClock_ ? logClock_() : QDateTime::currentDateTimeUtc(); };
    host.launch = [this](const razo::StartInput& in) { return launch(in, true); };
    host.titleFolder = [this] { return Frame1->folder(); };
    host.waitText = [this] { return Frame1->waitText(); };
    host.message = [this](const QString& t) { msgBox(t); };
    // A session played to its end leaves its last record for the title panel; one left
    // early is already there.
    host.leaveGame = [this] {
        if (!Frame1->isVisible()) backToTitle();
    };
    trainingLog_ = new razo::LogKeeper(trainer_, std::move(host), this);
    connect(trainingLog_, &razo::LogKeeper::dueChanged, Frame1, &razo::TitlePanel::setReviewDue);
    connect(Frame1, &razo::TitlePanel::reviewRequested, trainingLog_, &razo::LogKeeper::startReview);

    m_stats = new QAction(QStringLiteral("成績"), this);
    m_stats->setObjectName(QStringLiteral("m_stats"));
    m_dummy->insertAction(m_ende, m_stats);
    connect(m_stats, &QAction::triggered, this, &Form1::showStats);

    // Seen on the title panel and the game alike, in both views, and never a box, so the
    // game goes on undisturbed.
    logStatus_ = addNoticeLine("LogStatus", QStringLiteral("#b00000"));
    connect(trainingLog_, &razo::LogKeeper::troubleChanged, this, [this](const QString& line, const QString& detail) {
        logStatus_->setText(line);
        logStatus_->setToolTip(detail);
        logStatus_->setVisible(!line.isEmpty());
    });

    // Every answered move goes in; a review session takes the end of each game.
    listen([this](const razo::TrainerEvent& e) {
        if (e.kind == razo::TrainerEvent::Answered && e.answer) trainingLog_->answered(*e.answer);
    });
    ui.showSummary = [this, before = ui.showSummary](const razo::Summary& s) {
        if (!trainingLog_->summaryTaken(s) && before) before(s);
    };
    // The log's integrity check must not delay the window's first paint.
    QTimer::singleShot(0, trainingLog_, [this] { trainingLog_->open(logPath_); });
}

void Form1::showStats() {
    trainingLog_->flush();
    if (!stats_) {
        stats_ = new razo::StatsWindow(
            trainingLog_->log(), [this] { return trainingLog_->now(); }, this);
        stats_->setAttribute(Qt::WA_DeleteOnClose);
        stats_->message = [this](const QString& t) { msgBox(t); };
    } else {
        stats_->reload();
    }
    stats_->show();
    stats_->raise();
    stats_->activateWindow();
}

razo::StatsWindow* Form1::statsWindow() const { return stats_; }
