// The training log in the window: opened after the window is up, told once when it
// was damaged, fed every answered move, counted for 「復習 (N)」, shown in 「成績」.
#include "app/form1_log.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include "app/form1.h"
#include "app/stats.h"
#include "core/formats/loadany.h"
#include "store/recordhash.h"

namespace razo {

namespace {
constexpr int kRetryMs = 5000;
}  // namespace

store::MoveResult moveResult(const MoveRecord& m, bool repeat) {
    store::MoveResult r;
    r.ply = m.ply;
    r.move = m.move;
    r.firstTry = m.firstTry;
    r.misses = m.misses;
    r.hints = m.hints;
    r.gaveUp = m.gaveUp;
    r.ms = m.ms;
    r.repeat = repeat;
    r.scheduled = schedulesReview(m);
    r.alternative = m.alternative;
    if (m.engine) {
        r.recordEval = m.engine->recordEval;
        r.playedEval = m.engine->playedEval;
        r.loss = m.engine->loss;
        r.bestMove = m.engine->bestMove;
        r.engine = m.engine->engine;
    }
    return r;
}

FormLog::FormLog(Form1& w) : QObject(&w), w_(w) {
    setObjectName(QStringLiteral("formLog"));
    log_ = std::make_unique<store::TrainingLog>([this] { return now(); });

    // Above おすすめ, in the gap below 盤の向き, the same size and spacing as the two below.
    reviewButton = new QPushButton(QStringLiteral("復習"), w_.Frame1);
    reviewButton->setObjectName(QStringLiteral("Review"));
    reviewButton->setGeometry(260, 360, 97, 29);
    reviewButton->setEnabled(false);
    reviewButton->setToolTip(QStringLiteral("前に間違えた手を、時間をおいてもう一度指します"));
    connect(reviewButton, &QPushButton::clicked, this, [this] { startReview(); });

    statsAction = new QAction(QStringLiteral("成績"), &w_);
    statsAction->setObjectName(QStringLiteral("m_stats"));
    w_.m_dummy->insertAction(w_.m_ende, statsAction);
    connect(statsAction, &QAction::triggered, this, [this] { showStats(); });

    // Every answered move goes in; a review session takes the end of each game.
    w_.listen([this](const TrainerEvent& e) {
        if (e.kind == TrainerEvent::Answered && e.answer) answered(*e.answer);
    });
    w_.ui.showSummary = [this, before = w_.ui.showSummary](const Summary& s) {
        if (!summaryTaken(s) && before) before(s);
    };
    // The title panel coming back ends the game (and any review session) and shows
    // what is due by then.
    w_.Frame1->installEventFilter(this);

    status = new QLabel(&w_);
    status->setObjectName(QStringLiteral("LogStatus"));
    status->setStyleSheet(QStringLiteral("QLabel { color: #b00000; padding: 0px 6px; }"));
    status->hide();
    w_.menuBar()->setCornerWidget(status, Qt::TopRightCorner);
    retry = new QTimer(this);
    retry->setInterval(kRetryMs);
    connect(retry, &QTimer::timeout, this, [this] {
        log_->flush();
        noteWrites();
    });

    // The log's integrity check must not delay the window's first paint.
    QTimer::singleShot(0, this, [this] { open(); });
}

FormLog::~FormLog() { closeLog(); }

void FormLog::closeLog() {
    retry->stop();
    log_->close();
}

void FormLog::say(const QString& line, const QString& detail) {
    status->setText(line);
    status->setToolTip(detail);
    status->show();
}

// After every write: while something waits, the line is up and the timer runs; once
// all is in, the line goes.
void FormLog::noteWrites() {
    if (log_->pendingWrites() == 0) {
        retry->stop();
        if (!log_->notWritable()) status->hide();
        return;
    }
    if (!retry->isActive()) retry->start();
    if (status->isHidden())
        say(QStringLiteral("成績の記録を書き込めません。答えは書き込めるまで覚えておきます。"),
            QStringLiteral(
                "学習記録 %1 に書き込めません（ディスクの空きがない、ほかのプログラムが使用中など）。"
                "答えた手は覚えておき、書き込めるようになったら記録します。")
                .arg(QDir::toNativeSeparators(log_->path())));
}

bool FormLog::eventFilter(QObject* watched, QEvent* e) {
    // The event's type first: the title panel is hidden and destroyed after the window's
    // own destructor has run, when w_ may no longer be touched.
    if (e->type() == QEvent::Show && opened_ && watched == w_.Frame1) leftGame();
    return false;
}

QDateTime FormLog::now() const { return w_.logClock_ ? w_.logClock_() : QDateTime::currentDateTimeUtc(); }

void FormLog::open() {
    if (opened_) return;
    opened_ = true;
    const QString path = w_.logPath_.isEmpty() ? store::TrainingLog::defaultPath() : w_.logPath_;
    const QString said = log_->open(path);
    // A log that cannot be written is said on the status line: nothing is wrong with
    // the log itself, and the user may well have made it read-only on purpose.
    if (log_->notWritable()) say(QStringLiteral("成績の記録に書き込めないため、今回は記録しません。"), said);
    else if (!said.isEmpty()) w_.msgBox(said);
    refreshDue();
}

void FormLog::refreshDue() {
    const int n = dueNow();
    reviewButton->setText(n > 0 ? QStringLiteral("復習 (%1)").arg(n) : QStringLiteral("復習"));
    reviewButton->setEnabled(n > 0 && !session_);
}

// The record is read once more as it lies on disk: the hash is of the game before
// any move, and the Game in the window has already moved on.
void FormLog::gameStarted(const Trainer& tr) {
    game_.reset();
    if (!opened_) open();  // a record started from the command line before the first event
    if (!log_->isOn()) return;
    // The record as the start read it: the log never opens the file again.
    const store::RecordInfo& info = tr.record;
    if (info.hash.isEmpty()) return;
    const QString path = info.path;
    const store::Mode mode = session_                ? store::Mode::Review
                             : tr.mode == Mode::Quiz ? store::Mode::Quiz
                                                     : store::Mode::Replay;
    game_ = log_->startGame(info, mode, tr.input.options.secondPlayer ? 1 : 0);
    log_->noteFolder(QFileInfo(path).absolutePath());
    noteWrites();
}

void FormLog::answered(const MoveRecord& m) {
    if (!game_) return;
    if (!session_) {
        // A drilled move is reviewed as its own item, one per position and move wherever
        // it is reached, so a transposition or another file shares it. It makes no item
        // of the record's ply: the record's main line may play another move there.
        const bool drilled = w_.trainer().drilling;
        store::MoveResult r = moveResult(m);
        if (drilled) r.scheduled = false;
        log_->answer(*game_, r);
        if (drilled)
            if (const std::optional<AskedMove> a = askedMove(w_.trainer().asLoaded, w_.st, m.ply, m.move))
                log_->drillAnswered(*game_, store::DrillMove{a->key, a->side, m.ply}, moveResult(m),
                                    store::Session::Outside);
        noteWrites();
        return;
    }
    ReviewSession& s = *session_;
    if (s.current.drill) {
        drillReviewed(m);
        return;
    }
    if (const std::optional<store::ReviewItem> it = currentItem(s, m.ply)) {
        const store::Answered a = log_->reviewAnswered(*game_, it->id, moveResult(m, s.current.repeat));
        noteWrites();
        noteReviewAnswer(s, *it, m.firstTry, a.review && a.review->repeat);
        return;
    }
    // A ply the session did not ask (never expected): kept like any other answer.
    log_->answer(*game_, moveResult(m));
    noteWrites();
}

bool FormLog::summaryTaken(const Summary& s) {
    if (!session_) return false;
    if (s.complete) {
        // Out of the handler that ended the game before the next record is loaded.
        QTimer::singleShot(0, this, [this] { nextStep(); });
    } else {
        endReview(false);
    }
    return true;
}

// What waits is tried first, so the counts and lists include the latest answers.
void FormLog::leftGame() {
    game_.reset();
    if (session_) endReview(false);
    log_->flush();
    noteWrites();
    refreshDue();
}

void FormLog::showStats() {
    log_->flush();
    noteWrites();
    if (!stats) {
        stats = new StatsWindow(
            *log_, [this] { return now(); }, &w_);
        stats->setAttribute(Qt::WA_DeleteOnClose);
        stats->message = [this](const QString& t) { w_.msgBox(t); };
    } else {
        stats->reload();
    }
    stats->show();
    stats->raise();
    stats->activateWindow();
}

}  // namespace razo
