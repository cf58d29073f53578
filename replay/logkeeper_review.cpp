// Review sessions: the items due now, record by record, each asked in quiz mode from
// the side that played it; items missed again come back once at the end.
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "core/formats/loadany.h"
#include "replay/logkeeper.h"
#include "replay/review_drill.h"
#include "store/recordhash.h"

namespace razo {

// Where a record lies now: its last path when it still holds the same game, else the
// first file with its hash in the folder it was in, the folders razo has seen and the
// folder the title panel shows.
std::optional<QString> LogKeeper::locate(const store::DueRecord& r) const {
    QStringList folders;
    if (!r.path.isEmpty()) folders << QFileInfo(r.path).absolutePath();
    folders << log_->foldersSeen();
    if (host_.titleFolder) folders << host_.titleFolder();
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

std::shared_ptr<Drill> LogKeeper::reviewDrill() const {
    if (!session_ || !session_->current.drill) return nullptr;
    return makeItemDrill(session_->current.drill->key);
}

// The answer to the drill item being asked: its own schedule moves (the item, wherever
// it was reached), and the answer is kept for 成績 without a record item of its own.
void LogKeeper::drillReviewed(const MoveRecord& m) {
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

void LogKeeper::dropUnreadableDrills() {
    const QList<store::DrillItem> bad = unreadableDrills(now());
    if (bad.isEmpty()) return;
    for (const store::DrillItem& it : bad) log_->setDrillUnreadable(it.id);
    if (host_.message)
        host_.message(QStringLiteral("復習する局面を読めない手が%1手あったため、復習から外しました"
                                     "（成績の記録には残してあります）。")
                          .arg(bad.size()));
}

void LogKeeper::startReview() {
    if (session_ || !log_->isOn()) return;
    dropUnreadableDrills();
    QList<store::DrillItem> drills = log_->dueDrills(now());
    drills.removeIf([this](const store::DrillItem& it) { return !readable(it.key); });
    ReviewSession s = beginReview(log_->dueItems(now()), drills);
    if (s.queue.isEmpty()) {
        refreshDue();
        return;
    }
    session_ = std::move(s);
    emit dueChanged(dueNow(), false);
    nextStep();
}

// Plays the next step whose record can be found; a record that cannot is skipped
// with a message and its items stay in the log for another day.
void LogKeeper::nextStep() {
    if (!session_) return;
    for (;;) {
        std::optional<ReviewStep> next = nextReviewStep(*session_);
        if (!next) {
            endReview(true);
            return;
        }
        ReviewStep& step = *next;
        if (step.drill && !readable(step.drill->key)) {
            // Only a damaged log gives such a key, and the start of the session took it
            // out; should the log not have taken that, it is skipped without a word.
            continue;
        }
        const std::optional<QString> at = locate(step.record);
        if (!at) {
            session_->skipped << recordName(step.record);
            if (host_.message)
                host_.message(QStringLiteral("棋譜ファイルが見つからないため、この棋譜の復習を飛ばします。\n") +
                              QDir::toNativeSeparators(step.record.path));
            continue;
        }
        step.record.path = *at;
        session_->current.record.path = *at;
        const QString wait = host_.waitText ? host_.waitText() : QString();
        if (host_.launch && host_.launch(reviewStartInput(step, wait))) return;
        session_->skipped << recordName(step.record);
    }
}

// The session's summary: what was asked, how it went, and when the next items are due.
void LogKeeper::endReview(bool complete) {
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
    if (host_.message) host_.message(lines.join(u'\n'));
    // A session played to its end leaves its last record for the title panel; one left
    // early is already there.
    if (host_.leaveGame) host_.leaveGame();
}

}  // namespace razo
