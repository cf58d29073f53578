#pragma once
// Tsume problems in the quiz: the player plays the attacker, and any check that still
// mates within the plies left is right, judged by the mate search rather than by the
// record's text (a second mate, 不成 where 成 mates too). The defender answers with the
// record's reply while the player follows the record, else with the longest defence.
#include <functional>
#include <memory>
#include <optional>

#include "core/position.h"
#include "core/state.h"
#include "replay/drill.h"

namespace razo {

// The questions the tsume drill asks of the rules, as seams: mateSearchRules() answers
// them with core/mate.h; a judge that knows the tsume conventions better plugs in here.
struct TsumeRules {
    // The record is a tsume problem by itself (its header says so).
    std::function<bool(const Game&)> recognise;
    // The attacker's move m (legal in pos) checks and mates within plies, m included.
    std::function<bool(const Position& pos, const Move& m, int plies)> matesWithin;
    // The defender's longest defence after the attacker's move, with plies left for
    // the mate, the reply included; none when the move mated.
    std::function<std::optional<Move>(const Position& afterAttack, int plies)> defenceAfter;
    // A move of the side to move that mates within plies; none when there is none.
    std::function<std::optional<Move>(const Position& pos, int plies)> mateMove;
};

// The rules answered by razo's mate search, a fresh search per question. A useless
// interposition (無駄合) is never chosen as the defence: a move whose only replies are
// useless interpositions counts as mate.
TsumeRules mateSearchRules();

// The problem's intended length: the header's 手数 ("7", "７手詰"), else 0.
int headerPlies(const Game& st);

// A tsume drill: it takes a record on when chosen is set (「詰将棋として出題」) or the
// rules recognise the record.
std::shared_ptr<Drill> makeTsumeDrill(bool chosen, TsumeRules rules = mateSearchRules());

}  // namespace razo
