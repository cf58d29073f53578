// The training log's keeper: fed every answered move, counted for 「復習 (N)」, and told
// when the log cannot take what it is given, without a widget in sight.
#include "replay/logkeeper.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "replay/drill.h"
#include "replay/review_drill.h"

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

LogKeeper::LogKeeper(const Trainer& tr, LogHost host, QObject* parent)
    : QObject(parent), tr_(tr), host_(std::move(host)) {
    setObjectName(QStringLiteral("logKeeper"));
    log_ = std::make_unique<store::TrainingLog>([this] { return now(); });
    retry_ = new QTimer(this);
    retry_->setInterval(kRetryMs);
    connect(retry_, &QTimer::timeout, this, [this] {
        log_->flush();
        noteWrites();
    });
}

LogKeeper::~LogKeeper() { closeLog(); }

int LogKeeper::closeLog() {
    retry_->stop();
    log_->close();
    return log_->lostAtClose();
}

QDateTime LogKeeper::now() const { return host_.now ? host_.now() : QDateTime::currentDateTimeUtc(); }

void LogKeeper::say(const QString& line, const QString& detail) {
    troubled_ = !line.isEmpty();
    emit troubleChanged(line, detail);
}

// After every write: while something waits, the line is up and the timer runs; once
// all is in, the line goes.
void LogKeeper::noteWrites() {
    if (log_->pendingWrites() == 0) {
        retry_->stop();
        if (troubled_ && !log_->notWritable()) say(QString(), QString());
        return;
    }
    if (log_->holding()) {
        // No retry: the log is off for this run, and the journal takes them at the end.
        if (!troubled_)
            say(QStringLiteral("成績の記録に書き込めません。答えは終了時に別のファイルに残します。"),
                QDir::toNativeSeparators(store::TrainingLog::journalPath(log_->path())));
        return;
    }
    if (!retry_->isActive()) retry_->start();
    if (!troubled_)
        say(QStringLiteral("成績の記録を書き込めません。答えは書き込めるまで覚えておきます。"),
            QStringLiteral(
                "学習記録 %1 に書き込めません（ディスクの空きがない、ほかのプログラムが使用中など）。"
                "答えた手は覚えておき、書き込めるようになったら記録します。")
                .arg(QDir::toNativeSeparators(log_->path())));
}

void LogKeeper::open(const QString& path) {
    if (opened_) return;
    opened_ = true;
    const QString said = log_->open(path.isEmpty() ? store::TrainingLog::defaultPath() : path);
    // A log that cannot be written is said on the trouble line: nothing is wrong with
    // the log itself, and the user may well have made it read-only on purpose.
    const QString journal = QDir::toNativeSeparators(store::TrainingLog::journalPath(log_->path()));
    if (log_->notWritable())
        say(QStringLiteral("成績の記録に書き込めないため、今回は記録しません。"), said);
    else if (!said.isEmpty() && host_.message) host_.message(said);
    // What an earlier run left in the journal, said once on the line (never a box at start).
    if (!log_->journalNote().isEmpty() && !troubled_) say(log_->journalNote(), journal);
    refreshDue();
}

// Drill items that cannot be asked are not counted: 「復習 (N)」 promises N questions.
int LogKeeper::dueNow() const {
    if (!log_->isOn()) return 0;
    const QDateTime t = now();
    const int drills = log_->countDueDrills(t);
    return log_->countDue(t) + drills - (drills > 0 ? int(unreadableDrills(t).size()) : 0);
}

bool LogKeeper::readable(const DrillKey& key) const {
    const QString k = key.sfen + u'\n' + key.move;
    if (const auto it = readable_.constFind(k); it != readable_.cend()) return *it;
    const bool ok = itemQuestion(key).has_value();
    readable_.insert(k, ok);
    return ok;
}

QList<store::DrillItem> LogKeeper::unreadableDrills(const QDateTime& t) const {
    QList<store::DrillItem> out;
    for (const store::DrillItem& it : log_->dueDrills(t))
        if (!readable(it.key)) out << it;
    return out;
}

void LogKeeper::refreshDue() {
    const int n = dueNow();
    emit dueChanged(n, n > 0 && !session_);
}

void LogKeeper::gameStarted(const Trainer& tr) {
    game_.reset();
    if (!log_->isOn() && !log_->holding()) return;
    // The record as the start read it: the log never opens the file again.
    const store::RecordInfo& info = tr.record;
    if (info.hash.isEmpty()) return;
    const store::Mode mode = session_                ? store::Mode::Review
                             : tr.mode == Mode::Quiz ? store::Mode::Quiz
                                                     : store::Mode::Replay;
    game_ = log_->startGame(info, mode, tr.input.options.secondPlayer ? 1 : 0);
    log_->noteFolder(QFileInfo(info.path).absolutePath());
    noteWrites();
}

void LogKeeper::answered(const MoveRecord& m) {
    if (!game_) return;
    if (!session_) {
        // A drilled move is reviewed as its own item, one per position and move wherever
        // it is reached, so a transposition or another file shares it. It makes no item
        // of the record's ply: the record's main line may play another move there.
        const bool drilled = tr_.drilling;
        store::MoveResult r = moveResult(m);
        if (drilled) r.scheduled = false;
        log_->answer(*game_, r);
        if (drilled)
            if (const std::optional<AskedMove> a = askedMove(tr_, m.ply))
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

bool LogKeeper::summaryTaken(const Summary& s) {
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
void LogKeeper::leftGame() {
    if (!opened_) return;
    game_.reset();
    if (session_) endReview(false);
    flush();
    refreshDue();
}

void LogKeeper::flush() {
    log_->flush();
    noteWrites();
}

}  // namespace razo
