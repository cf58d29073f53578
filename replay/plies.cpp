/*
 * Turns typed moves into the trainer's per-ply entries (notation text, squares, drop and promotion
 * facts) and writes a line of moves into a game's move cells. appendPlies does the reading;
 * mainLinePlies and setLine both build on it, keeping index equal to ply.
 */
#include "replay/plies.h"

#include <algorithm>

#include "core/gamepos.h"
#include "core/notation.h"

namespace razo {

void appendPlies(QVector<PlyInfo>& plies, Position pos, const std::vector<Move>& moves) {
    // The previous destination lets kifText write a move to the same square in its "same" form.
    int prevTo = plies.isEmpty() ? 0 : plies.back().to;
    for (const Move& mo : moves) {
        // The record states each move's mover, whatever the turn says.
        const Color c = colorOf(mo.piece);
        pos.setSideToMove(c);
        PlyInfo i;
        i.move = mo;
        i.text = sideMarkOf(c) + kifText(pos, mo, prevTo, SameStyle::SquareThenSame);
        i.drop = mo.isDrop();
        i.piece = i.drop ? mo.drop : typeOf(mo.piece);
        i.from = i.drop ? 0 : squareNumber(mo.from);
        i.to = squareNumber(mo.to);
        i.promote = mo.promote;
        // A promotion choice exists only for a board move of a promotable piece that touches the
        // zone and does not end on a square isDeadSquare rules out.
        i.choice = !i.drop && canPromote(i.piece) && (inZone(c, mo.from) || inZone(c, mo.to)) &&
                   !isDeadSquare(c, i.piece, mo.to);
        prevTo = i.to;
        plies << i;
        pos.doMove(mo);
    }
}

QVector<PlyInfo> mainLinePlies(const GameTree& tree, int last) {
    last = std::clamp(last, 0, kMoveCells - 1);
    std::vector<Move> moves;
    for (const int n : tree.mainLine()) {
        if (int(moves.size()) >= last) break;
        moves.push_back(tree.nodes[size_t(n)].move);
    }
    // Entry 0 stands for ply 0, so each later index equals its ply.
    QVector<PlyInfo> out(1);
    appendPlies(out, tree.start, moves);
    // Pads with empty entries when the main line stops early: last=5 with three playable moves
    // gives entries 4 and 5 empty.
    out.resize(last + 1);
    return out;
}

void setLine(Game& st, Trainer& tr, const Position& before, std::vector<Move> moves, int from) {
    from = std::clamp(from, 1, kMoveCells - 1);
    // Keeps the line within the cells: with from=kMoveCells-2 only two moves fit.
    if (moves.size() > size_t(kMoveCells - from)) moves.resize(size_t(kMoveCells - from));
    int k = from;
    for (const Move& m : moves) st.moves[size_t(k++)] = moveToString(m);
    // Clears past both lasttesu and any leftover nonempty cell, so no earlier longer line
    // survives.
    for (int j = k; j < kMoveCells && (j <= st.lasttesu || !st.moves[size_t(j)].isEmpty()); ++j)
        st.moves[size_t(j)].clear();
    st.lasttesu = k - 1;
    // Cuts plies back to the entry before `from`, which appendPlies reads as the prior ply.
    tr.plies.resize(from);
    appendPlies(tr.plies, before, moves);
}

}  // namespace razo
