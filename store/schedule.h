#pragma once
// When a missed move comes back: the review ladder as one pure function. The clock is
// always a parameter, so callers and tests decide what "now" is.
#include <QDateTime>
#include <QString>
#include <optional>

namespace razo::store {

// How the user fared on one move the trainer asked for.
struct MoveResult {
    int ply = 0;            // 手数 of the move in the record, 1-based
    QString move;           // the record's move, "+7776FU"
    bool firstTry = false;  // the first click sequence was the record's move
    int misses = 0;         // clicks that did not follow the record
    int hints = 0;          // hint rungs used, 0..4
    bool gaveUp = false;    // the user had the move played for them
    qint64 ms = 0;          // from the request to the right move
    bool repeat = false;    // the second showing of a missed item in a review session
    bool scheduled = true;  // false: kept as an answer, no review item created or moved
    // A move other than the record's that was accepted as right (standard notation), or "".
    QString alternative;
    // The engine's view of the player's move, when an engine judged it: evaluations from
    // 先手's point of view and the loss for the mover, in centipawns (a mate counts as
    // ±30000 less its length), the best move (USI) and the engine's name.
    std::optional<int> recordEval, playedEval, loss;
    QString bestMove, engine;
};

// The answer as the ladder sees it; a give-up outweighs a hint, a hint a miss.
enum class Answer { Right, Missed, Hinted, GaveUp };

Answer classify(const MoveResult& r);

// Where the answer was given. A review session shows an item missed there once more
// at its end; that second showing is ReviewRepeat and never asks for a third.
enum class Session { Outside, Review, ReviewRepeat };

inline constexpr int kLadderSize = 8;  // 4 h, 1 d, 3 d, 1 w, 2 w, 30 d, 90 d, 180 d

// Seconds until an item on `level` is due again; levels outside the ladder are clamped.
qint64 ladderSeconds(int level);

struct Item {
    int level = 0;  // 0..kLadderSize-1
    QDateTime due;  // null: due at once
};

struct Schedule {
    int level = 0;
    QDateTime due;
    bool repeat = false;  // show it again at the end of this review session
    bool operator==(const Schedule&) const = default;
};

// The item's next place. A right answer on a due item climbs one rung (the top rung
// stays); a right answer before it is due changes nothing; anything else goes back to
// the first rung, due in four hours, early or not.
Schedule next(const Item& item, Answer answer, const QDateTime& now, Session session);

}  // namespace razo::store
