// Exact tsume lengths by minimax with a table. attack(): the attacker to move, the
// shortest mate within a limit (odd); defend(): the defender to move, the longest
// defence within a limit (even), useless interpositions left out. Both return the exact
// length when it is within the limit and kNone otherwise, and remember either fact.
#include "core/rules/tsumejudge.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "core/rules/mate.h"

namespace razo {

namespace {

constexpr int kNone = 1 << 20;  // no mate within the limit searched
constexpr uint64_t kDefendKey = 0x9E3779B97F4A7C15ull;  // sets a defender's node apart

struct BudgetOut {};

struct Known {
    int exact = -1;       // the exact length, when known
    int noneWithin = -1;  // no mate within this many plies
};

// The legal moves as a vector, so the deep recursion below keeps no move list on its stack.
std::vector<Move> legalMoves(const Position& pos) {
    MoveList list;
    generateLegal(pos, list);
    return {list.begin(), list.end()};
}

int handTotal(const Position& pos, Color c) {
    int n = 0;
    for (int t = Pawn; t <= Gold; ++t) n += pos.hand(c, PieceType(t));
    return n;
}

// The square of the piece giving check to the side to move; -1 for none or double check.
int checkerSquare(const Position& pos, int king) {
    int found = -1;
    for (int sq = 0; sq < kSquares; ++sq) {
        const Piece p = pos.at(sq);
        if (p == kEmpty || colorOf(p) == pos.sideToMove() || !reaches(pos, sq, king)) continue;
        if (found >= 0) return -1;
        found = sq;
    }
    return found;
}

}  // namespace

struct TsumeJudge::Impl {
    int64_t budget;
    int64_t nodes = 0;
    bool exhausted = false;
    std::unordered_map<uint64_t, Known> table;
    std::unordered_map<uint64_t, int> endHands;  // fewest attacker pieces at the end

    explicit Impl(int64_t b) : budget(b) {}

    void count() {
        if (exhausted || ++nodes > budget) {
            exhausted = true;
            throw BudgetOut{};
        }
    }

    static int fromTable(const Known& k, int limit) {
        if (k.exact >= 0) return k.exact <= limit ? k.exact : kNone;
        return k.noneWithin >= limit ? kNone : -1;  // -1: still to search
    }
    int remember(uint64_t key, int limit, int result) {
        Known& k = table[key];
        if (result == kNone) k.noneWithin = std::max(k.noneWithin, limit);
        else k.exact = result;
        return result;
    }

    int attack(Position& pos, int limit) {
        if (limit < 1) return kNone;
        const uint64_t key = positionHash(pos);
        if (const auto it = table.find(key); it != table.end())
            if (const int r = fromTable(it->second, limit); r >= 0) return r;
        count();
        int best = kNone;
        for (const Move& m : legalMoves(pos)) {
            const int bound = best == kNone ? limit : best - 2;
            if (bound < 1) break;
            pos.doMove(m);
            if (pos.inCheck()) {
                const int d = defend(pos, bound - 1);
                if (d != kNone) best = 1 + d;
            }
            pos.undoMove(m);
        }
        return remember(key, limit, best);
    }

    // Whether a reply interposes: not a king move and not a capture of the checker.
    static bool interposes(const Move& r, int king, int checker) { return r.from != king && r.to != checker; }

    int defend(Position& pos, int limit) {
        const uint64_t key = positionHash(pos) ^ kDefendKey;
        if (const auto it = table.find(key); it != table.end())
            if (const int r = fromTable(it->second, limit); r >= 0) return r;
        count();
        return remember(key, limit, walkReplies(pos, limit, nullptr));
    }

    // The defender's replies in the order the conventions weigh them: every reply that
    // interposes nothing, then the interpositions nearest the king first, so that the
    // defence an interposition is measured against is known when it is reached. Returns
    // the longest defence (0 with no reply or only useless ones), kNone as soon as a
    // counted reply escapes the limit. `seen` (if given) gets every reply counted, with
    // its length.
    int walkReplies(Position& pos, int limit, std::vector<std::pair<Move, int>>* seen) {
        std::vector<Move> replies = legalMoves(pos);
        const int king = pos.kingSquare(pos.sideToMove()).value_or(-1);
        const int checker = checkerSquare(pos, king);
        auto distance = [&](const Move& r) {
            if (!interposes(r, king, checker)) return 0;
            return std::max(std::abs(fileOf(r.to) - fileOf(king)), std::abs(rankOf(r.to) - rankOf(king)));
        };
        std::stable_sort(replies.begin(), replies.end(),
                         [&](const Move& x, const Move& y) { return distance(x) < distance(y); });
        int base = 0, longest = 0, atDistance = 0;
        for (const Move& r : replies) {
            const int d = distance(r);
            if (d != atDistance) base = longest;  // replies nearer the king are all in
            atDistance = d;
            if (d > 0 && useless(pos, r, base)) continue;
            pos.doMove(r);
            const int a = attack(pos, limit - 1);
            pos.undoMove(r);
            if (a == kNone) return kNone;
            longest = std::max(longest, 1 + a);
            if (seen) seen->push_back({r, 1 + a});
        }
        return longest;
    }

    // Whether the interposition r is captured with check and the mate then, the
    // captured piece taken away from the attacker's hand, lasts at most `base` plies.
    bool useless(Position& pos, const Move& r, int base) {
        pos.doMove(r);
        const PieceType kind = unpromoted(typeOf(pos.at(r.to)));
        MoveList captures;
        generateLegalTo(pos, r.to, captures);
        const std::vector<Move> caps(captures.begin(), captures.end());
        bool found = false;
        for (const Move& c : caps) {
            pos.doMove(c);
            if (pos.inCheck()) {
                const Color attacker = opponent(pos.sideToMove());
                const int held = pos.hand(attacker, kind);
                pos.setHand(attacker, kind, held - 1);
                const int d = defend(pos, base);  // a budget running out leaves pos to be dropped
                pos.setHand(attacker, kind, held);
                found = d != kNone;
            }
            pos.undoMove(c);
            if (found) break;
        }
        pos.undoMove(r);
        return found;
    }

    // The fewest pieces the attacker holds when the mate ends, over the optimal lines.
    int endHandAttack(Position& pos, int len) {
        const uint64_t key = positionHash(pos) ^ uint64_t(len);
        if (const auto it = endHands.find(key); it != endHands.end()) return it->second;
        int best = kNone;
        for (const Move& m : legalMoves(pos)) {
            pos.doMove(m);
            if (pos.inCheck() && defend(pos, len - 1) == len - 1) best = std::min(best, endHandDefend(pos, len - 1));
            pos.undoMove(m);
        }
        endHands[key] = best;
        return best;
    }
    int endHandDefend(Position& pos, int len) {
        if (len == 0) return handTotal(pos, opponent(pos.sideToMove()));
        const uint64_t key = positionHash(pos) ^ kDefendKey ^ uint64_t(len);
        if (const auto it = endHands.find(key); it != endHands.end()) return it->second;
        int best = kNone;
        for (const Move& r : longestReplies(pos, len)) {
            pos.doMove(r);
            best = std::min(best, endHandAttack(pos, len - 1));
            pos.undoMove(r);
        }
        endHands[key] = best;
        return best;
    }

    // The replies of a defender's node of exact length len (> 0) that last that long
    // and are no useless interposition, in the generator's order.
    std::vector<Move> longestReplies(Position& pos, int len) {
        std::vector<std::pair<Move, int>> seen;
        walkReplies(pos, len, &seen);
        std::vector<Move> out;
        for (const Move& m : legalMoves(pos))
            for (const auto& [r, l] : seen)
                if (r == m && l == len) out.push_back(m);
        return out;
    }
};

TsumeJudge::TsumeJudge(int64_t nodeBudget) : d_(std::make_unique<Impl>(nodeBudget)) {}
TsumeJudge::~TsumeJudge() = default;
int64_t TsumeJudge::nodes() const { return d_->nodes; }
bool TsumeJudge::exhausted() const { return d_->exhausted; }

std::optional<int> TsumeJudge::length(const Position& start, int maxPlies) {
    Position pos = start;
    try {
        // Shallow first: what a short search shows stays in the table for the deeper ones.
        for (int limit = 1; limit <= maxPlies; limit += 2)
            if (const int a = d_->attack(pos, limit); a != kNone) return a;
    } catch (const BudgetOut&) {
        return std::nullopt;
    }
    return -1;
}

std::optional<bool> TsumeJudge::matesWithin(const Position& start, const Move& m, int plies) {
    if (!isLegal(start, m)) return false;
    Position pos = start;
    pos.doMove(m);
    if (!pos.inCheck() || plies < 1) return false;
    try {
        return d_->defend(pos, (plies - 1) & ~1) != kNone;
    } catch (const BudgetOut&) {
        return std::nullopt;
    }
}

std::optional<QList<Move>> TsumeJudge::solutions(const Position& start, int plies) {
    QList<Move> out;
    for (const Move& m : legalMoves(start)) {
        const std::optional<bool> r = matesWithin(start, m, plies);
        if (!r) return std::nullopt;
        if (*r) out.append(m);
    }
    return out;
}

TsumeReply TsumeJudge::defence(const Position& start, int plies) {
    Position pos = start;
    const std::vector<Move> replies = legalMoves(pos);
    if (replies.empty()) return {TsumeReply::Mated, Move{}, 0};
    plies &= ~1;
    try {
        const int len = d_->defend(pos, plies);
        if (len == 0) return {TsumeReply::Mated, Move{}, 0};
        if (len == kNone) {
            // Any reply the attacker cannot mate after within the plies left; one that
            // interposes nothing first, as the plainest refutation.
            const int king = pos.kingSquare(pos.sideToMove()).value_or(-1);
            const int checker = checkerSquare(pos, king);
            for (int pass = 0; pass < 2; ++pass)
                for (const Move& r : replies) {
                    if (Impl::interposes(r, king, checker) != (pass == 1)) continue;
                    pos.doMove(r);
                    const int a = d_->attack(pos, plies - 1);
                    pos.undoMove(r);
                    if (a == kNone) return {TsumeReply::Escapes, r, 0};
                }
            return {};
        }
        TsumeReply best{TsumeReply::Lasts, Move{}, len};
        int fewest = kNone + 1;
        for (const Move& r : d_->longestReplies(pos, len)) {
            pos.doMove(r);
            const int hand = d_->endHandAttack(pos, len - 1);
            pos.undoMove(r);
            if (hand < fewest) {
                fewest = hand;
                best.move = r;
            }
        }
        return best;
    } catch (const BudgetOut&) {
        return {};
    }
}

std::optional<bool> TsumeJudge::isUseless(const Position& start, const Move& reply, int plies) {
    Position pos = start;
    const int king = pos.kingSquare(pos.sideToMove()).value_or(-1);
    const int checker = checkerSquare(pos, king);
    if (!isLegal(pos, reply) || !Impl::interposes(reply, king, checker)) return false;
    const int d = std::max(std::abs(fileOf(reply.to) - fileOf(king)), std::abs(rankOf(reply.to) - rankOf(king)));
    try {
        // The defence it is measured against: the counted replies nearer the king.
        std::vector<std::pair<Move, int>> seen;
        const int all = d_->walkReplies(pos, plies & ~1, &seen);
        int base = 0;
        for (const auto& [r, l] : seen)
            if (!Impl::interposes(r, king, checker) ||
                std::max(std::abs(fileOf(r.to) - fileOf(king)), std::abs(rankOf(r.to) - rankOf(king))) < d)
                base = std::max(base, l);
        if (all == kNone) base = plies & ~1;  // it escapes anyway: any mate in the plies
        return d_->useless(pos, reply, base);
    } catch (const BudgetOut&) {
        return std::nullopt;
    }
}

}  // namespace razo
