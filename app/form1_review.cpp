// Review sessions: the items due now, record by record, each asked in quiz mode from
// the side that played it; items missed again come back once at the end.
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "app/folderlist.h"
#include "app/form1.h"
#include "app/form1_log.h"
#include "app/stats.h"
#include "core/formats/loadany.h"
#include "replay/review_drill.h"
#include "store/recordhash.h"

namespace razo {

// Where a record lies now: its last path when it still holds the same game, else the
// first file with its hash in the folder it was in, the folders razo has seen and the
// folder the title panel shows.
std::optional<QString> FormLog::locate(const store::DueRecord& r) const {
    QStringList folders;
    if (!r.path.isEmpty()) folders << QFileInfo(r.path).absolutePath();
    folders << log_->foldersSeen() << w_.Dir1->path();
    folders.removeDuplicates();
    const store::RecordLoader load = [](const QString& path) -> std::optional<Game> {
        const QFileInfo f(path);
        Game g;
        if (loadAnyRecord(g, f.absolutePath(), f.fileName(), LoadOptions{}).failed()) return std::nullopt;
        return g;
    };
    return store::findRecord(r.hash, r.path, folders, load);
}

namespace {

QString recordName(const store::DueRecord& r) {
    QString t = QFileInfo(r.path).fileName();
    if (!r.sente.isEmpty() || !r.gote.isEmpty())
        t = r.sente + QStringLiteral(" 対 ") + r.gote + QStringLiteral("（") + t + QStringLiteral("）");
    return t;
}

}  // namespace

// The record in quiz mode from the side that played the items, asking their plies
// only; the moves before and between them are played at once.
bool FormLog::startStep(const ReviewStep& step) {
    return w_.launch(reviewStartInput(step, w_.Text1->text()), true);
}

int FormLog::dueNow() const {
    if (!log_->isOn()) return 0;
    const QDateTime t = now();
    return log_->countDue(t) + log_->countDueDrills(t);
}

std::shared_ptr<Drill> FormLog::reviewDrill() const {
    if (!session_ || !session_->current.drill) return nullptr;
    return makeItemDrill(session_->current.drill->key);
}

// The answer to the drill item being asked: its own schedule moves (the item, wherever
// it was reached), and the answer is kept for 成績 without a record item of its own.
void FormLog::drillReviewed(const MoveRecord& m) {
    ReviewSession& s = *session_;
    const store::DrillItem& it = *s.current.drill;
    store::MoveResult r = moveResult(m, s.current.repeat);
    r.scheduled = false;
    log_->answer(*game_, r);
    const std::optional<store::Schedule> next =
        log_->drillAnswered(*game_, store::DrillMove{it.key, it.side, m.ply}, moveResult(m, s.current.repeat),
                            s.current.repeat ? store::Session::ReviewRepeat : store::Session::Review);
    noteWrites();
    noteDrillAnswer(s, it, m.firstTry, next && next->repeat);
}

void FormLog::startReview() {
    if (session_ || !log_->isOn()) return;
    ReviewSession s = beginReview(log_->dueItems(now()), log_->dueDrills(now()));
    if (s.queue.isEmpty()) {
        refreshDue();
        return;
    }
    session_ = std::move(s);
    reviewButton->setEnabled(false);
    nextStep();
}

// Plays the next step whose record can be found; a record that cannot is skipped
// with a message and its items stay in the log for another day.
void FormLog::nextStep() {
    if (!session_) return;
    for (;;) {
        std::optional<ReviewStep> next = nextReviewStep(*session_);
        if (!next) {
            endReview(true);
            return;
        }
        ReviewStep& step = *next;
        if (step.drill && !itemQuestion(step.drill->key)) {
            // Only a damaged log gives such a key; the item stays as it is.
            w_.msgBox(QStringLiteral("復習する局面を読めないため、この手の復習を飛ばします。"));
            continue;
        }
        const std::optional<QString> at = locate(step.record);
        if (!at) {
            session_->skipped << recordName(step.record);
            w_.msgBox(QStringLiteral("棋譜ファイルが見つからないため、この棋譜の復習を飛ばします。\n") +
                      QDir::toNativeSeparators(step.record.path));
            continue;
        }
        step.record.path = *at;
        session_->current.record.path = *at;
        if (startStep(step)) return;
        session_->skipped << recordName(step.record);
    }
}

// The session's summary: what was asked, how it went, and when the next items are due.
void FormLog::endReview(bool complete) {
    if (!session_) return;
    const ReviewSession s = *session_;
    session_.reset();
    game_.reset();
    QStringList lines;
    lines << (complete ? QStringLiteral("復習が終わりました。") : QStringLiteral("復習を途中でやめました。"));
    // Items, not answers: a re-ask at the end, or a move taken back and played again,
    // is the same item.
    lines
        << QStringLiteral("復習した手：%1手（一回目で正解%2手）").arg(askedCount(s)).arg(firstTryCount(s));
    if (s.repeated > 0) lines << QStringLiteral("最後にもう一度出した手：%1手").arg(s.repeated);
    if (!s.skipped.isEmpty())
        lines << QStringLiteral("見つからなかった棋譜：%1局（その手は次の復習に残ります）")
                     .arg(s.skipped.size());
    const QDateTime t = now();
    // Every item's due time, drill items' too (all of them are due by the far end of time).
    QList<QDateTime> dues;
    for (const store::ReviewItem& it : log_->reviewItems()) dues << it.due;
    for (const store::DrillItem& it : log_->dueDrills(QDateTime(QDate(9999, 12, 31), QTime(0, 0), Qt::UTC)))
        dues << it.due;
    std::sort(dues.begin(), dues.end());
    if (const int n = dueNow(); n > 0) {
        lines << QStringLiteral("今すぐ復習できる手：%1手").arg(n);
    } else if (!dues.isEmpty()) {
        const QDateTime next = dues.first();
        const int soon = int(std::count_if(dues.begin(), dues.end(), [&](const QDateTime& d) {
            return d <= next.addDays(1);
        }));
        lines << QStringLiteral("次の復習：%1から（その後1日で%2手）").arg(localStamp(next)).arg(soon);
    } else {
        lines << QStringLiteral("次の復習：ありません");
    }
    refreshDue();
    w_.msgBox(lines.join(u'\n'));
    // A session played to its end leaves its last record for the title panel; one left
    // early is already there.
    if (!w_.Frame1->isVisible()) w_.backToTitle();
}

}  // namespace razo
