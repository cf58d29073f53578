#pragma once
// Mate search for tsume problems: depth-bounded df-pn (proof and disproof numbers,
// searched depth first) over the rules engine's legal moves. The side to move is the
// attacker and may play checks only; the defender may play every legal reply (king
// moves, captures, interpositions by a move or a drop). A pawn drop that mates is never
// generated (the move generator refuses it), so it cannot be part of a mate.
//
// Every node is a position together with the plies left, so the search graph has no
// cycles and a result is exact for the length asked: "mate" means a forced mate in at
// most that many plies, "no mate" means none exists within it.
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

#include "core/rules/position.h"

namespace razo {

// Some seconds of search (about 300,000 nodes a second on a 2 GHz core): enough for
// the short problems a player drills; a search that runs out says so rather than guessing.
inline constexpr int64_t kMateNodeBudget = 2'000'000;

struct MateResult {
    enum Status { Mate, NoMate, Unknown };
    Status status = Unknown;  // Unknown: the node budget ran out before an answer
    int length = 0;           // plies of the shortest forced mate (Mate only)
    // One mating line: the first shortest-mating move at each turn and the longest
    // defence (below). A useless interposition counts as no defence there, so the line
    // can be shorter than `length`, which counts every legal reply.
    QList<Move> line;
    int64_t nodes = 0;  // nodes searched, for the curious and the benchmark
};

// What the defender should play after an attacker's move.
struct Defence {
    enum Status { Mated, Lasts, Escapes, Unknown };
    // Mated: no legal reply (the attacker's move was mate). Lasts: `move` is the reply
    // after which the mate takes longest (`length` more plies, the reply included).
    // Escapes: `move` avoids mate within the plies given. Unknown: budget ran out.
    Status status = Unknown;
    Move move;
    int length = 0;
    bool useless = false;  // the chosen reply is a 無駄合 (see longest defence below)
};

class MateSearch {
public:
    // The budget covers every call on this object, whose table of results they share;
    // once it has run out every answer not already known is "unknown".
    explicit MateSearch(int64_t nodeBudget = kMateNodeBudget);
    ~MateSearch();
    MateSearch(const MateSearch&) = delete;
    MateSearch& operator=(const MateSearch&) = delete;

    // The shortest forced mate of the side to move within maxPlies (odd; an even
    // number is taken as one less), with one line of it.
    MateResult findMate(const Position& pos, int maxPlies);

    // Every first move of the side to move that mates within `plies`, in the
    // generator's order. `complete` (if given) is false when the budget ran out, in
    // which case the list holds only the moves proven so far.
    QList<Move> matingMoves(const Position& pos, int plies, bool* complete = nullptr);

    // Whether the side to move mates within `plies` (attacker to move, plies odd) or,
    // for the defender to move (plies even), is mated within `plies`; empty when the
    // budget ran out.
    std::optional<bool> mates(const Position& pos, int plies);

    // The defender's longest defence in `pos` (defender to move, just checked), with
    // `plies` left for the attacker's mate (even: the reply and the moves after it).
    //
    // 無駄合: a reply that interposes a piece (dropped or moved) between the checking
    // piece and the king is useless when the attacker can capture the interposed piece
    // with check and then mate within as many plies as the defender's longest reply
    // that interposes nothing would last (zero when every reply interposes: then the
    // capture itself must mate). A useless interposition counts as lasting only that
    // long, and a real defence of the same count is preferred; among equal replies the
    // generator's order decides. `length` stays the reply's true length.
    Defence longestDefence(const Position& pos, int plies);

    int64_t nodes() const;
    bool exhausted() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// A 64-bit key of board, hands and side to move (fixed Zobrist keys, the same in every
// run), for tables of searched positions.
uint64_t positionHash(const Position& pos);

// Whether the side to move gives check by playing m.
bool givesCheck(const Position& pos, const Move& m);

}  // namespace razo
