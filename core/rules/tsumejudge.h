#pragma once
// Judging a tsume problem by the usual conventions, for a player who may find any mate:
// the attacker (the side to move) checks on every move and mates as fast as possible,
// the defender makes the mate last as long as possible, and an interposition that only
// lengthens the mate (無駄合) is no defence and counts no plies.
//
// 無駄合 as razo counts it: a reply that puts a piece, dropped or moved, on a square
// between the checking piece and the king is useless when the attacker can capture
// that piece with check and then, without ever using the captured piece, mate in no
// more plies than the defender's longest reply that interposes nothing would last (or
// at once, when every reply interposes). Such a reply is left out, as if the capture
// had changed nothing; a position whose every reply is useless is mate.
//
// Lengths are exact: a full minimax over checks and replies, each position remembered
// with its exact length or the plies it was shown not to mate within. A node budget
// keeps every question bounded; an answer the budget could not reach is empty.
#include <QList>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/rules/position.h"

namespace razo {

// Enough for problems of a dozen plies or so: some seconds at most, and a table of a
// hundred megabytes or so at the very worst.
inline constexpr int64_t kTsumeNodeBudget = 2'000'000;
// The longest problem tsumeLength looks for unless asked otherwise.
inline constexpr int kTsumeMaxPlies = 31;

// The defender's answer to an attacker's move.
struct TsumeReply {
    enum Status { Mated, Lasts, Escapes, Unknown };
    // Mated: no legal reply, or only useless ones. Lasts: `move` is the longest defence
    // and the mate takes `length` more plies from it (the reply included). Escapes:
    // `move` avoids mate within the plies asked. Unknown: the budget ran out.
    Status status = Unknown;
    Move move;
    int length = 0;
};

class TsumeJudge {
public:
    // The budget covers every question asked of this judge, which share one table.
    explicit TsumeJudge(int64_t nodeBudget = kTsumeNodeBudget);
    ~TsumeJudge();
    TsumeJudge(const TsumeJudge&) = delete;
    TsumeJudge& operator=(const TsumeJudge&) = delete;

    // The mate's length with the side to move attacking: -1 when there is none within
    // maxPlies.
    std::optional<int> length(const Position& pos, int maxPlies = kTsumeMaxPlies);
    // Whether the attacker's move m (legal in pos) checks and mates within `plies`,
    // m included (an even number counts as one less).
    std::optional<bool> matesWithin(const Position& pos, const Move& m, int plies);
    // Every check of pos that mates within `plies`, in the move generator's order.
    std::optional<QList<Move>> solutions(const Position& pos, int plies);
    // The longest defence in `afterAttack` (defender to move, in check) with `plies` left
    // for the mate, the reply included (an odd number counts as one less). Among equally
    // long defences the one after which the attacker ends with the fewest pieces in
    // hand (the attacker keeping to the shortest mate, then the fewest pieces), then the
    // first in the generator's order.
    TsumeReply defence(const Position& afterAttack, int plies);
    // Whether `reply` (legal in afterAttack) is a useless interposition there, with
    // `plies` left for the mate as in defence().
    std::optional<bool> isUseless(const Position& afterAttack, const Move& reply, int plies);

    int64_t nodes() const;
    bool exhausted() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace razo
