// The review session's queue: pure functions over the due items the log gives.
#include "replay/review.h"

#include <QFileInfo>
#include <algorithm>

namespace razo {

// Each record yields up to two steps, side 0 then side 1, and a side with no items is skipped. The
// record copy drops its items so that only step.items carries them. The stable sort keeps items of
// equal ply in the order given.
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
            std::stable_sort(
                step.items.begin(), step.items.end(),
                [](const store::ReviewItem& a, const store::ReviewItem& b) { return a.ply < b.ply; });
            out.append(step);
        }
    }
    return out;
}

QList<ReviewStep> repeatSteps(const QList<store::ReviewItem>& again, const QList<store::DueRecord>& records) {
    QList<store::DueRecord> one;
    for (int i = 0; i < again.size(); ++i) {
        // again and againRecords are filled in pairs by noteReviewAnswer, so index i matches.
        // value() gives a default record if the lists ever differ in length.
        store::DueRecord d = records.value(i);
        // With one item per record, reviewSteps gives one step per item, in the order missed.
        d.items = {again[i]};
        one.append(d);
    }
    // Items of one record and side were split above; join the runs again.
    QList<ReviewStep> joined;
    // Only neighbouring steps are joined. For example, misses A/side0/ply5, A/side0/ply9,
    // B/side1/ply4, A/side0/ply11 give three steps: A{5,9}, B{4}, A{11}.
    for (const ReviewStep& st : reviewSteps(one, true)) {
        if (!joined.isEmpty() && joined.last().record.recordId == st.record.recordId &&
            joined.last().side == st.side)
            joined.last().items += st.items;
        else joined.append(st);
    }
    return joined;
}

QList<ReviewStep> drillSteps(const QList<store::DrillItem>& due, bool repeat) {
    QList<ReviewStep> out;
    QSet<qint64> seen;
    for (const store::DrillItem& it : due) {
        // An id met before is skipped, so the first occurrence keeps its place.
        if (seen.contains(it.id)) continue;
        seen.insert(it.id);
        ReviewStep step;
        step.record.recordId = it.recordId;
        step.record.hash = it.hash;
        step.record.path = it.path;
        step.record.oldestDue = it.due;
        step.side = it.side == 1 ? 1 : 0;
        step.repeat = repeat;
        step.drill = it;
        // The side is normalised to 0 or 1 so that the drill item agrees with step.side.
        step.drill->side = step.side;
        out.append(step);
    }
    return out;
}

QDateTime stepDue(const ReviewStep& step) {
    if (step.drill) return step.drill->due;
    QDateTime first;
    for (const store::ReviewItem& it : step.items)
        if (!first.isValid() || (it.due.isValid() && it.due < first)) first = it.due;
    return first;
}

QList<ReviewStep> mergeSteps(const QList<ReviewStep>& records, const QList<ReviewStep>& drills) {
    QList<ReviewStep> out;
    qsizetype r = 0, d = 0;
    // The drill is taken only when it is strictly earlier, so a tie goes to the record's step. For
    // example, records due at 10:00 and 12:00 with a drill due at 11:00 give the order 10, 11, 12.
    while (r < records.size() || d < drills.size()) {
        // A time that is not set counts as due long ago.
        const bool takeDrill = r >= records.size() ||
                               (d < drills.size() && stepDue(drills[d]) < stepDue(records[r]));
        out.append(takeDrill ? drills[d++] : records[r++]);
    }
    return out;
}

ReviewSession beginReview(const QList<store::DueRecord>& due, const QList<store::DrillItem>& drills) {
    ReviewSession s;
    s.queue = mergeSteps(reviewSteps(due, false), drillSteps(drills, false));
    return s;
}

std::optional<ReviewStep> nextReviewStep(ReviewSession& s) {
    // The repeat round is built at most once. After it is used up, repeatsQueued keeps the queue
    // empty and the call returns nullopt.
    if (s.queue.isEmpty() && !s.repeatsQueued && !(s.again.isEmpty() && s.againDrills.isEmpty())) {
        s.repeatsQueued = true;
        // Drill items after the records' moves: the order they were missed is kept within each.
        s.queue = repeatSteps(s.again, s.againRecords) + drillSteps(s.againDrills, true);
        s.repeated = 0;
        // A drill step counts as one item and a record step as the number of its items.
        for (const ReviewStep& st : s.queue) s.repeated += st.drill ? 1 : int(st.items.size());
    }
    if (s.queue.isEmpty()) return std::nullopt;
    s.current = s.queue.takeFirst();
    return s.current;
}

std::optional<store::ReviewItem> currentItem(const ReviewSession& s, int ply) {
    for (const store::ReviewItem& it : s.current.items)
        if (it.ply == ply) return it;
    return std::nullopt;
}

void noteReviewAnswer(ReviewSession& s, const store::ReviewItem& it, bool firstTry, bool askAgain) {
    // Answers in repeat steps never change the figures, and a second answer to the same id is
    // ignored.
    if (!s.current.repeat && !s.asked.contains(it.id)) {
        s.asked.insert(it.id);
        if (firstTry) s.firstTry.insert(it.id);
    }
    // Misses noted during the repeat round are still appended, but they are never queued, because
    // repeatsQueued is already set.
    if (askAgain) {
        s.again.append(it);
        s.againRecords.append(s.current.record);
    }
}

void noteDrillAnswer(ReviewSession& s, const store::DrillItem& it, bool firstTry, bool askAgain) {
    if (!s.current.repeat && !s.drillAsked.contains(it.id)) {
        s.drillAsked.insert(it.id);
        if (firstTry) s.drillFirstTry.insert(it.id);
    }
    if (askAgain) s.againDrills.append(it);
}

// Item ids and drill ids come from separate tables, so the two sets are counted apart and then
// summed.
int askedCount(const ReviewSession& s) { return int(s.asked.size() + s.drillAsked.size()); }
int firstTryCount(const ReviewSession& s) { return int(s.firstTry.size() + s.drillFirstTry.size()); }

StartInput reviewStartInput(const ReviewStep& step, const QString& waitText) {
    const QFileInfo f(step.record.path);
    StartInput in;
    in.fileSelected = true;
    in.folder = f.absolutePath();
    in.file = f.fileName();
    in.waitText = waitText;
    // Side 1 plays as the second player, with the board reversed so that it sits at the bottom.
    in.options.secondPlayer = step.side == 1;
    in.options.reversed = step.side == 1;
    // A drill step has no items, so only stays empty here.
    for (const store::ReviewItem& it : step.items) in.only << it.ply;
    return in;
}

QString localStamp(const QDateTime& utc) {
    // An unset time gives an empty string rather than a formatted one.
    return utc.isValid() ? utc.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm")) : QString();
}

}  // namespace razo
