#pragma once
// A review session's decisions, apart from the window: which due items are asked, in
// which order and from which side, and which items missed again come back once at the
// end. Plain values in, plain values out; the window only finds the records and plays
// the steps these give it.
#include <QList>
#include <QSet>
#include <QStringList>
#include <optional>

#include "replay/replay.h"
#include "store/log.h"

namespace razo {

// One record's items asked from one side in a review session.
struct ReviewStep {
    store::DueRecord record;  // path: where it was found this time
    int side = 0;             // 0 first player, 1 second player
    QList<store::ReviewItem> items;
    bool repeat = false;  // the in-session second showing of items missed again
    // A drill item asked on its own (items then empty): its position and move, asked from
    // side; record is the one it was last asked in.
    std::optional<store::DrillItem> drill;
};

// Splits due records into steps, one per record and side (first player first), items in
// move order; the records keep the order given. A side other than 1 counts as the first
// player's.
QList<ReviewStep> reviewSteps(const QList<store::DueRecord>& due, bool repeat);

// The items missed again, each with the record it was asked from, as repeat steps: one
// per run of items of the same record and side, in the order they were missed.
QList<ReviewStep> repeatSteps(const QList<store::ReviewItem>& again, const QList<store::DueRecord>& records);

// The due drill items as steps of their own, one per item in the order given (soonest
// due first; an item given twice is asked once), each from the side that plays its move
// (a side other than 1 counts as the first player's) in the record it was last asked in.
QList<ReviewStep> drillSteps(const QList<store::DrillItem>& due, bool repeat);

// When a step fell due: its drill item's time, else its earliest item's.
QDateTime stepDue(const ReviewStep& step);

// The session's order: the two lists merged by the time each step fell due, each list
// keeping its own order, a record's step before a drill item due at the same time.
QList<ReviewStep> mergeSteps(const QList<ReviewStep>& records, const QList<ReviewStep>& drills);

// Where a review session stands.
struct ReviewSession {
    QList<ReviewStep> queue;               // steps still to play
    ReviewStep current;                    // the step being played
    QList<store::ReviewItem> again;        // missed again: shown once more at the end
    QList<store::DueRecord> againRecords;  // the record of each of again
    QSet<qint64> asked, firstTry;          // items, by id, and those right at their first asking
    QSet<qint64> drillAsked, drillFirstTry;  // the same for drill items (ids of their own table)
    QList<store::DrillItem> againDrills;     // drill items missed again
    int repeated = 0;                      // items shown once more at the end
    QStringList skipped;                   // records that could not be found
    bool repeatsQueued = false;
};

// A session over the items and drill items due now; an empty queue when nothing is due.
ReviewSession beginReview(const QList<store::DueRecord>& due, const QList<store::DrillItem>& drills = {});

// The next step to play, made current, or nothing when the session is over. Once the
// first round is through, the items missed again are queued, once.
std::optional<ReviewStep> nextReviewStep(ReviewSession& s);

// The item of the current step that ply answers, or nothing for a ply the step did not ask.
std::optional<store::ReviewItem> currentItem(const ReviewSession& s, int ply);

// An answer to item it of the current step. firstTry: right at the first try; askAgain:
// the schedule wants it shown once more in this session. Only the first round counts
// towards the figures; a re-ask after 「戻る」 is the same item.
void noteReviewAnswer(ReviewSession& s, const store::ReviewItem& it, bool firstTry, bool askAgain);

// The same for a drill item of the current step.
void noteDrillAnswer(ReviewSession& s, const store::DrillItem& it, bool firstTry, bool askAgain);

// Items of the session, drill items included: asked in its first round, and of those
// right at the first asking.
int askedCount(const ReviewSession& s);
int firstTryCount(const ReviewSession& s);

// The start of a step: the record in quiz mode, its items' plies only, the side that
// played them at the bottom whatever the title panel says.
StartInput reviewStartInput(const ReviewStep& step, const QString& waitText);

// A time of the log (UTC) as the user reads it: local, to the minute; empty when unset.
QString localStamp(const QDateTime& utc);

}  // namespace razo
