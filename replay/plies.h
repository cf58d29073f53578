#pragma once
// The trainer's reading of the line a game plays: one PlyInfo per ply, made from typed
// moves (the record's tree, a drill's line, a judge's line), never from move codes.
#include <QVector>
#include <vector>

#include "core/gametree.h"
#include "replay/quiz.h"

namespace razo {

// Appends the plies of moves, played in order from pos (each by the side its piece
// names), to plies, whose last entry is the ply before the first of them.
void appendPlies(QVector<PlyInfo>& plies, Position pos, const std::vector<Move>& moves);
// The plies of the tree's main line up to ply last: index = ply, sized last + 1; a ply
// the tree does not reach (past a move that cannot be played) is left empty.
QVector<PlyInfo> mainLinePlies(const GameTree& tree, int last);
// The game plays moves from ply `from` on, from before (the position before that ply):
// the move cells the documented loop plays and the plies are written together, the
// cells after the line are cleared and lasttesu ends it. Moves past the last cell are
// left out.
void setLine(Game& st, Trainer& tr, const Position& before, std::vector<Move> moves, int from);

}  // namespace razo
