/*
 * Turns one answer into the item's next rung and due time on a fixed ladder of waits: classify
 * reduces a MoveResult to an Answer, which next combines with the item's level and due time to
 * reach ladderSeconds.
 */
#include "store/schedule.h"

#include <algorithm>
#include <array>

namespace razo::store {

namespace {

constexpr qint64 kHour = 3600;
constexpr qint64 kDay = 24 * kHour;
constexpr std::array<qint64, kLadderSize> kLadder{4 * kHour, kDay,      3 * kDay,  7 * kDay,
                                                  14 * kDay, 30 * kDay, 90 * kDay, 180 * kDay};

}  // namespace

Answer classify(const MoveResult& r) {
    if (r.gaveUp) return Answer::GaveUp;
    if (r.hints > 0) return Answer::Hinted;
    if (!r.firstTry || r.misses > 0) return Answer::Missed;
    return Answer::Right;
}

qint64 ladderSeconds(int level) { return kLadder[std::size_t(std::clamp(level, 0, kLadderSize - 1))]; }

Schedule next(const Item& item, Answer answer, const QDateTime& now, Session session) {
    const int level = std::clamp(item.level, 0, kLadderSize - 1);
    // Any answer but Right resets to level 0, due in four hours; repeat is set only for
    // Session::Review, so ReviewRepeat never asks for a third showing.
    if (answer != Answer::Right) return {0, now.addSecs(ladderSeconds(0)), session == Session::Review};
    const bool due = !item.due.isValid() || item.due <= now;
    if (!due) return {level, item.due, false};
    // The top rung caps the climb: level 7 stays at 7, due in 180 days.
    const int up = std::min(level + 1, kLadderSize - 1);
    return {up, now.addSecs(ladderSeconds(up)), false};
}

}  // namespace razo::store
