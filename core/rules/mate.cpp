// Depth-bounded df-pn. A node is (position, plies left); odd plies are the attacker's
// (OR) nodes, even plies the defender's (AND) nodes. Proof and disproof numbers of
// solved and partly searched nodes live in a hash table keyed by both.
#include "core/rules/mate.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace razo {

namespace {

using Number = uint64_t;
constexpr Number kInf = Number(1) << 40;

Number addCapped(Number a, Number b) { return std::min(kInf, a + b); }

// Fixed pseudo-random keys (splitmix64), the same in every run.
struct Keys {
    std::array<std::array<uint64_t, kSquares>, 32> piece{};
    std::array<std::array<std::array<uint64_t, 82>, kHandKinds>, 2> hand{};
    uint64_t white = 0;
    std::array<uint64_t, 64> plies{};
    Keys() {
        uint64_t s = 0x2545F4914F6CDD1Dull;
        auto next = [&s] {
            uint64_t z = (s += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            return z ^ (z >> 31);
        };
        for (auto& p : piece)
            for (auto& k : p) k = next();
        for (auto& c : hand)
            for (auto& t : c)
                for (auto& k : t) k = next();
        white = next();
        for (auto& k : plies) k = next();
    }
};
const Keys& keys() {
    static const Keys k;
    return k;
}

}  // namespace

uint64_t positionHash(const Position& pos) {
    const Keys& k = keys();
    uint64_t h = pos.sideToMove() == White ? k.white : 0;
    for (int sq = 0; sq < kSquares; ++sq)
        if (const Piece p = pos.at(sq); p != kEmpty) h ^= k.piece[p & 31][size_t(sq)];
    for (int c = 0; c < 2; ++c)
        for (int t = Pawn; t <= Gold; ++t)
            h ^= k.hand[size_t(c)][size_t(t)][size_t(std::min(81, pos.hand(Color(c), PieceType(t))))];
    return h;
}

namespace {

struct Entry {
    Number pn = 1, dn = 1;
};

}  // namespace

struct MateSearch::Impl {
    int64_t budget;
    int64_t nodes = 0;
    bool exhausted = false;
    std::unordered_map<uint64_t, Entry> table;
    // Past this many entries the table starts again: results are only lost, never
    // wrong, and memory stays near a hundred megabytes.
    static constexpr size_t kMaxEntries = 2'000'000;

    explicit Impl(int64_t b) : budget(b) { table.reserve(1 << 16); }

    static uint64_t nodeKey(const Position& pos, int plies) {
        return positionHash(pos) ^ keys().plies[size_t(plies & 63)];
    }
    Entry lookup(uint64_t key) const {
        const auto it = table.find(key);
        return it == table.end() ? Entry{} : it->second;
    }
    void store(uint64_t key, Entry e) {
        if (table.size() >= kMaxEntries) table.clear();
        table[key] = e;
    }

    // The moves of the node: checks for the attacker, every legal move for the defender.
    static void children(const Position& pos, int plies, std::vector<Move>& out) {
        MoveList list;
        generateLegal(pos, list);
        out.clear();
        const bool attacker = plies & 1;
        for (const Move& m : list)
            if (!attacker || givesCheck(pos, m)) out.push_back(m);
    }

    // Searches the node until its numbers reach a threshold.
    void mid(Position& pos, int plies, uint64_t key, Number thpn, Number thdn) {
        if (++nodes > budget) {
            exhausted = true;
            return;
        }
        const bool orNode = plies & 1;
        std::vector<Move> moves;
        children(pos, plies, moves);
        if (moves.empty()) {  // no check: no mate; no reply: mate
            store(key, orNode ? Entry{kInf, 0} : Entry{0, kInf});
            return;
        }
        if (!orNode && plies == 0) {  // the defender has a move and the attacker none left
            store(key, Entry{kInf, 0});
            return;
        }
        std::vector<uint64_t> childKeys(moves.size());
        for (size_t i = 0; i < moves.size(); ++i) {
            pos.doMove(moves[i]);
            childKeys[i] = nodeKey(pos, plies - 1);
            pos.undoMove(moves[i]);
        }
        for (;;) {
            // OR: pn is the smallest child pn, dn the sum; AND the other way round.
            Number first = kInf + 1, second = kInf + 1, sum = 0;
            size_t best = 0;
            Number bestOther = 0;
            for (size_t i = 0; i < moves.size(); ++i) {
                const Entry e = lookup(childKeys[i]);
                const Number mine = orNode ? e.pn : e.dn;
                const Number other = orNode ? e.dn : e.pn;
                sum = addCapped(sum, other);
                if (mine < first) {
                    second = first;
                    first = mine;
                    best = i;
                    bestOther = other;
                } else if (mine < second) {
                    second = mine;
                }
            }
            first = std::min(first, kInf);
            const Entry here = orNode ? Entry{first, sum} : Entry{sum, first};
            if (here.pn >= thpn || here.dn >= thdn || exhausted) {
                store(key, here);
                return;
            }
            Number cthpn, cthdn;
            if (orNode) {
                cthpn = std::min(thpn, second + 1);
                cthdn = thdn - here.dn + bestOther;
            } else {
                cthdn = std::min(thdn, second + 1);
                cthpn = thpn - here.pn + bestOther;
            }
            pos.doMove(moves[best]);
            mid(pos, plies - 1, childKeys[best], cthpn, cthdn);
            pos.undoMove(moves[best]);
        }
    }

    std::optional<bool> solve(const Position& start, int plies) {
        if (plies < 0) return false;
        Position pos = start;
        const uint64_t key = nodeKey(pos, plies);
        Entry e = lookup(key);
        while (e.pn != 0 && e.dn != 0 && !exhausted) {
            mid(pos, plies, key, kInf, kInf);
            e = lookup(key);
        }
        if (e.pn == 0) return true;
        if (e.dn == 0) return false;
        return std::nullopt;
    }

    // The shortest mate of the node within `plies` (same parity as plies), -1 for none.
    std::optional<int> shortest(const Position& pos, int plies) {
        const std::optional<bool> any = solve(pos, plies);
        if (!any) return std::nullopt;
        if (!*any) return -1;
        for (int d = plies & 1; d < plies; d += 2) {
            const std::optional<bool> r = solve(pos, d);
            if (!r) return std::nullopt;
            if (*r) return d;
        }
        return plies;
    }
};

MateSearch::MateSearch(int64_t nodeBudget) : d_(std::make_unique<Impl>(nodeBudget)) {}
MateSearch::~MateSearch() = default;
int64_t MateSearch::nodes() const { return d_->nodes; }
bool MateSearch::exhausted() const { return d_->exhausted; }

std::optional<bool> MateSearch::mates(const Position& pos, int plies) { return d_->solve(pos, plies); }

QList<Move> MateSearch::matingMoves(const Position& pos, int plies, bool* complete) {
    if (plies % 2 == 0) --plies;
    QList<Move> found;
    bool all = true;
    if (plies >= 1) {
        std::vector<Move> checks;
        Impl::children(pos, 1, checks);
        Position p = pos;
        for (const Move& m : checks) {
            p.doMove(m);
            const std::optional<bool> r = d_->solve(p, plies - 1);
            p.undoMove(m);
            if (!r) all = false;
            else if (*r) found.append(m);
        }
    }
    if (complete) *complete = all;
    return found;
}

MateResult MateSearch::findMate(const Position& pos, int maxPlies) {
    if (maxPlies % 2 == 0) --maxPlies;
    MateResult result;
    const std::optional<int> len = maxPlies >= 1 ? d_->shortest(pos, maxPlies) : std::optional<int>(-1);
    if (!len || *len < 0) {
        result.status = len ? MateResult::NoMate : MateResult::Unknown;
        result.nodes = d_->nodes;
        return result;
    }
    result.status = MateResult::Mate;
    result.length = *len;
    // One line: the first mating move of the shortest length, then the longest defence.
    Position p = pos;
    int left = *len;
    while (left > 0) {
        std::optional<Move> attack;
        std::vector<Move> checks;
        Impl::children(p, 1, checks);
        for (const Move& m : checks) {
            p.doMove(m);
            const std::optional<bool> r = d_->solve(p, left - 1);
            p.undoMove(m);
            if (r && *r) {
                attack = m;
                break;
            }
        }
        if (!attack) break;  // only when the budget ran out half way
        result.line.append(*attack);
        p.doMove(*attack);
        const Defence def = longestDefence(p, left - 1);
        if (def.status != Defence::Lasts) break;
        result.line.append(def.move);
        p.doMove(def.move);
        left = def.length - 1;
    }
    result.nodes = d_->nodes;
    return result;
}

Defence MateSearch::longestDefence(const Position& pos, int plies) {
    Defence out;
    MoveList replies;
    generateLegal(pos, replies);
    if (replies.size == 0) {
        out.status = Defence::Mated;
        return out;
    }
    const Color defender = pos.sideToMove();
    const int king = pos.kingSquare(defender).value_or(-1);
    int checker = -1;
    for (int sq = 0; sq < kSquares && king >= 0; ++sq)
        if (pos.at(sq) != kEmpty && colorOf(pos.at(sq)) != defender && reaches(pos, sq, king)) checker = sq;
    // First every reply's own length; an unmated reply ends the question at once.
    std::vector<int> lengths(size_t(replies.size), 0);
    std::vector<bool> interposes(size_t(replies.size), false);
    int base = 0;  // the longest defence that interposes nothing
    Position p = pos;
    for (int i = 0; i < replies.size; ++i) {
        const Move& m = replies[i];
        p.doMove(m);
        const std::optional<int> len = plies >= 1 ? d_->shortest(p, plies - 1) : std::optional<int>(-1);
        p.undoMove(m);
        if (!len) return out;
        if (*len < 0) return Defence{Defence::Escapes, m, 0, false};
        lengths[size_t(i)] = 1 + *len;
        interposes[size_t(i)] = m.from != king && m.to != checker;
        if (!interposes[size_t(i)]) base = std::max(base, lengths[size_t(i)]);
    }
    int bestCount = -1;
    for (int i = 0; i < replies.size; ++i) {
        const Move& m = replies[i];
        bool useless = false;
        if (interposes[size_t(i)]) {
            p.doMove(m);
            std::vector<Move> checks;
            Impl::children(p, 1, checks);
            for (const Move& c : checks) {
                if (c.to != m.to) continue;
                p.doMove(c);
                const std::optional<bool> r = d_->solve(p, base);
                p.undoMove(c);
                if (!r) {
                    p.undoMove(m);
                    return Defence{};
                }
                if (*r) {
                    useless = true;
                    break;
                }
            }
            p.undoMove(m);
        }
        // A useless interposition lasts, as counted, no longer than not interposing;
        // on equal counts a real defence goes first.
        const int count = 2 * (useless ? base : lengths[size_t(i)]) + (useless ? 0 : 1);
        if (count > bestCount) {
            bestCount = count;
            out = Defence{Defence::Lasts, m, lengths[size_t(i)], useless};
        }
    }
    return out;
}

bool givesCheck(const Position& pos, const Move& m) {
    Position p = pos;
    p.doMove(m);
    return p.inCheck();
}

}  // namespace razo
