#pragma once
// An engine's evaluation as a value that orders the way a player would: every mate for
// a side above every centipawn figure, a shorter mate above a longer one, being mated
// later above being mated sooner.
#include <QString>
#include <compare>
#include <cstdint>

#include "core/rules/position.h"

namespace razo {

struct Score {
    enum Kind : uint8_t { Centipawns, Mate };
    enum Bound : uint8_t { Exact, Lower, Upper };  // "lowerbound"/"upperbound" in the search
    static constexpr int kUnknownPlies = -1;       // "mate +" / "mate -": no length given

    Kind kind = Centipawns;
    int cp = 0;         // Centipawns
    int plies = 0;      // Mate: plies to the mate, or kUnknownPlies
    bool wins = false;  // Mate: whether the side the score speaks for gives the mate
    Bound bound = Exact;

    static Score centipawns(int v, Bound b = Exact) { return {Centipawns, v, 0, false, b}; }
    static Score mate(bool wins, int plies, Bound b = Exact) { return {Mate, 0, plies, wins, b}; }

    // One number in the order above; centipawns are clamped well below any mate.
    int64_t key() const;
    // The same evaluation from the other side (a lower bound becomes an upper one).
    Score negated() const;
    // "+120", "-45", "詰み 5手", "詰まされ 3手"; for display and messages.
    QString text() const;

    std::strong_ordering operator<=>(const Score& o) const { return key() <=> o.key(); }
    bool operator==(const Score& o) const { return key() == o.key(); }
};

// The engine speaks for the side to move; razo shows and stores every score from
// 先手's (Black's) point of view. This is the one place the turn is taken into account.
Score toBlackView(const Score& fromSideToMove, Color sideToMove);

}  // namespace razo
