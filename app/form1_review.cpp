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
#include "core/loadany.h"
#include "store/recordhash.h"

namespace razo {

QList<ReviewStep> reviewSteps(const QList<store::DueRecord>& due, bool repeat) {
    QList<ReviewStep> out;
    for (const store::DueRecord& d : due) {
        for (int side : {0, 1}) {
            ReviewStep step;
            step.record = d;
            step.record.items.clear();
            step.side = side;
            step.repeat = repeat;
            for (const store::ReviewItem& it : d.items)
                if ((it.side == 1 ? 1 : 0) == side) step.items.append(it);
            if (step.items.isEmpty()) continue;
            std::sort(step.items.begin(), step.items.end(),
                      [](const store::ReviewItem& a, const store::ReviewItem& b) { return a.ply < b.ply; });
            out.append(step);
        }
    }
    return out;
}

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
bool FormLog::startStep(ReviewStep& step) {
    session_->current = step;
    const QFileInfo f(step.record.path);
    StartInput in;
    in.fileSelected = true;
    in.folder = f.absolutePath();
    in.file = f.fileName();
    in.waitText = w_.Text1->text();
    // The side that played the items sits at the bottom, whatever the title panel's 正/逆.
    in.options.secondPlayer = step.side == 1;
    in.options.reversed = step.side == 1;
    for (const store::ReviewItem& it : step.items) in.only << it.ply;
    return w_.launch(in, true);
}

void FormLog::startReview() {
    if (session_ || !log_->isOn()) return;
    const QList<ReviewStep> steps = reviewSteps(log_->dueItems(now()), false);
    if (steps.isEmpty()) {
        refreshDue();
        return;
    }
    // Built from a value: clang does not yet see the nested Session as default-constructible.
    session_.emplace(Session{});
    session_->queue = steps;
    reviewButton->setEnabled(false);
    nextStep();
}

// Plays the next step whose record can be found; a record that cannot is skipped
// with a message and its items stay in the log for another day.
void FormLog::nextStep() {
    if (!session_) return;
    for (;;) {
        Session& s = *session_;
        if (s.queue.isEmpty() && !s.repeatsQueued && !s.again.isEmpty()) {
            s.repeatsQueued = true;
            QList<store::DueRecord> recs;
            for (int i = 0; i < s.again.size(); ++i) {
                store::DueRecord d = s.againRecords.value(i);
                d.items = {s.again[i]};
                recs.append(d);
            }
            s.queue = reviewSteps(recs, true);
            // Items of one record and side were split above; join them again.
            QList<ReviewStep> joined;
            for (const ReviewStep& st : s.queue) {
                if (!joined.isEmpty() && joined.last().record.recordId == st.record.recordId &&
                    joined.last().side == st.side)
                    joined.last().items += st.items;
                else joined.append(st);
            }
            s.queue = joined;
            s.repeated = 0;
            for (const ReviewStep& st : s.queue) s.repeated += int(st.items.size());
        }
        if (s.queue.isEmpty()) {
            endReview(true);
            return;
        }
        ReviewStep step = s.queue.takeFirst();
        const std::optional<QString> at = locate(step.record);
        if (!at) {
            s.skipped << recordName(step.record);
            w_.msgBox(QStringLiteral("棋譜ファイルが見つからないため、この棋譜の復習を飛ばします。\n") +
                      QDir::toNativeSeparators(step.record.path));
            continue;
        }
        step.record.path = *at;
        if (startStep(step)) return;
        s.skipped << recordName(step.record);
    }
}

// The session's summary: what was asked, how it went, and when the next items are due.
void FormLog::endReview(bool complete) {
    if (!session_) return;
    const Session s = *session_;
    session_.reset();
    game_.reset();
    QStringList lines;
    lines << (complete ? QStringLiteral("復習が終わりました。") : QStringLiteral("復習を途中でやめました。"));
    // Items, not answers: a re-ask at the end, or a move taken back and played again,
    // is the same item.
    lines
        << QStringLiteral("復習した手：%1手（一回目で正解%2手）").arg(s.asked.size()).arg(s.firstTry.size());
    if (s.repeated > 0) lines << QStringLiteral("最後にもう一度出した手：%1手").arg(s.repeated);
    if (!s.skipped.isEmpty())
        lines << QStringLiteral("見つからなかった棋譜：%1局（その手は次の復習に残ります）")
                     .arg(s.skipped.size());
    const QDateTime t = now();
    const QList<store::ReviewItem> items = log_->reviewItems();
    const int dueNow = log_->countDue(t);
    if (dueNow > 0) {
        lines << QStringLiteral("今すぐ復習できる手：%1手").arg(dueNow);
    } else if (!items.isEmpty()) {
        const QDateTime next = items.first().due;
        const int soon = int(std::count_if(items.begin(), items.end(), [&](const store::ReviewItem& it) {
            return it.due <= next.addDays(1);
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
