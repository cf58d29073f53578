#include "engine/score.h"

#include <algorithm>
#include <climits>

namespace razo {

namespace {
constexpr int64_t kMateKey = 1'000'000'000;
constexpr int64_t kCpLimit = kMateKey / 2;
constexpr int64_t kUnknownMatePlies = 100'000;  // a mate of unknown length ranks below every known one
}  // namespace

int64_t Score::key() const {
    if (kind == Centipawns) return std::clamp<int64_t>(cp, -kCpLimit, kCpLimit);
    const int64_t n = plies < 0 ? kUnknownMatePlies : std::min<int64_t>(plies, kUnknownMatePlies);
    return wins ? kMateKey - n : -kMateKey + n;
}

Score Score::negated() const {
    Score s = *this;
    // -INT_MIN is undefined; the figure is clamped in key() anyway.
    if (kind == Centipawns) s.cp = cp == INT_MIN ? INT_MAX : -cp;
    else s.wins = !wins;
    s.bound = bound == Lower ? Upper : bound == Upper ? Lower : Exact;
    return s;
}

QString Score::text() const {
    if (kind == Mate) {
        const QString n = plies < 0 ? QStringLiteral("?") : QString::number(plies);
        return (wins ? QStringLiteral("詰み %1手") : QStringLiteral("詰まされ %1手")).arg(n);
    }
    return cp > 0 ? QStringLiteral("+%1").arg(cp) : QString::number(cp);
}

Score toBlackView(const Score& s, Color sideToMove) { return sideToMove == Black ? s : s.negated(); }

}  // namespace razo
