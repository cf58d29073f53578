#pragma once
// Tsume problems in the quiz: the player plays the attacker, and any check that still
// mates within the plies left is right, judged by the mate search rather than by the
// record's text (a second mate, 不成 where 成 mates too). The defender answers with the
// record's reply while the player follows the record, else with the longest defence.
#include <functional>
#include <memory>
#include <optional>

#include "core/gametree.h"
#include "core/rules/position.h"
#include "core/state.h"
#include "replay/drill.h"

namespace razo {

// The questions the tsume drill asks of the rules, as seams: tsumeJudgeRules() answers
// them by the tsume conventions (core/rules/tsumejudge.h); tests plug in rules of their own.
struct TsumeRules {
    // The record is a tsume problem by itself (its header says so, or its tree's main
    // line is a mate).
    std::function<bool(const Game&, const GameTree&)> recognise;
    // The attacker's move m (legal in pos) checks and mates within plies, m included.
    std::function<bool(const Position& pos, const Move& m, int plies)> matesWithin;
    // The defender's longest defence after the attacker's move, with plies left for
    // the mate, the reply included; none when the move mated.
    std::function<std::optional<Move>(const Position& afterAttack, int plies)> defenceAfter;
    // A move of the side to move that mates within plies; none when there is none.
    std::function<std::optional<Move>(const Position& pos, int plies)> mateMove;
};

// The rules answered by one TsumeJudge shared by every question of these rules (so one
// problem's questions reuse its table): a record is a problem by isTsumeRecord, lengths
// leave useless interpositions (無駄合) out, a useless interposition is never chosen as
// the defence, and a move whose only replies are useless counts as mate.
TsumeRules tsumeJudgeRules();

// The problem's intended length: the header's 手数 ("7", "７手詰"), else 0.
int headerPlies(const Game& st);

// A tsume drill: it takes a record on when chosen is set (「詰将棋として出題」) or the
// rules recognise the record.
std::shared_ptr<Drill> makeTsumeDrill(bool chosen, TsumeRules rules = tsumeJudgeRules());

}  // namespace razo
