#pragma once
// Tsume problems: what a KIF header says (whether the record is one, the defender's
// hand written as "the rest of the pieces"), and judging the player's moves by the
// usual conventions (core/rules/tsumejudge.h says which).
#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>

#include "core/extras.h"
#include "core/gametree.h"
#include "core/rules/position.h"

namespace razo {

// A tsume problem's header: a 作品名 or 手数 line, 詰将棋 in 表題 or 棋戦, or 手合割
// 詰将棋 (as some problem collections write it).
bool isTsumeHeader(const QList<QPair<QString, QString>>& header);

// Whether a loaded record is a tsume problem: its header says so (isTsumeHeader, kept
// in extras.tsume), or the side that moves first checks on every one of its moves of
// the main line and the line ends in mate (no legal reply, or only useless
// interpositions). A line the reader stopped short of counts as it stands.
bool isTsumeRecord(const RecordExtras& extras, const GameTree& tree);

// The problem's intended length as its header gives it: 手数 ("7", "７手詰"), else 0.
int tsumeHeaderPlies(const QList<QPair<QString, QString>>& header);

// The length a tsume record is said to have (N手詰): its header's 手数, else its main
// line's moves, else the shortest mate the search finds from its start within the node
// budget; 0 when none of these gives one.
int tsumePlies(const RecordExtras& extras, const GameTree& tree, int64_t nodeBudget);

// The words for a tsume record's sides: 攻め方 for the first mover, 玉方 for the other.
inline QString tsumeSideWord(bool attacker) {
    return attacker ? QStringLiteral("攻め方") : QStringLiteral("玉方");
}

// A side's name for a tsume record's labels: empty when the record named nobody (the
// loader's 先手 and 後手 stand in then, which a problem's roles replace).
inline QString tsumePlayerName(const QString& name, bool sente) {
    return name == (sente ? QStringLiteral("先手") : QStringLiteral("後手")) ? QString() : name;
}

// A hand written as the rest of the set (残りの駒全部, 残り全部, 残りすべて, 残り全て …):
// any value starting with 残り.
bool isRestOfPieces(QStringView value);

// The pieces of a full set (飛2 角2 金4 銀4 桂4 香4 歩18) less those on the board and
// in the other hand, in stand order 飛角金銀桂香歩. board holds CSA codes with their
// sign ("+FU", "-RY"; empty squares empty); a promoted piece counts as its
// unpromoted kind. A kind already used up (a board with more than the set) gets 0.
std::array<int, 7> restOfPieces(const std::array<std::array<QString, 10>, 10>& board,
                                const std::array<int, 8>& otherHand);

// Judging moves, each call with a fresh TsumeJudge and its default budget; an answer the
// budget does not reach counts as no mate (a reply: none). Plies count from the move
// judged: matesWithin(pos, m, 3) asks whether m mates in three, the reply after it is
// defenceAfter(pos after m, 2).

// Whether the attacker's move m checks and mates within remainingPlies, m included.
bool matesWithin(const Position& pos, Move m, int remainingPlies);
// The defender's longest defence after the attacker's move, by the conventions; none
// when the move mated (no legal reply, or only useless interpositions). When the
// attacker cannot mate within the plies, a reply that escapes; when the budget runs
// out, the first legal reply.
std::optional<Move> defenceAfter(const Position& afterAttack, int remainingPlies);
// The plies of the shortest mate of the side to move, useless interpositions not
// counted; -1 when there is none within kTsumeMaxPlies.
int tsumeLength(const Position& pos);
// Every checking move that mates within remainingPlies, in the generator's order.
QList<Move> solutions(const Position& pos, int remainingPlies);

}  // namespace razo
