/*
 * Replays a record's main line from the tree's start position, collecting rule notices and the
 * first move that cannot be played. fouls judges one playable move on the position before it: it
 * plays the move to test the mover's king and pawn-drop mate, then undoes it. validateRecord walks
 * st.moves up to lasttesu alongside the tree's main line. It sets the side to move to whichever
 * side the record names, and stops at the first cell the tree did not read.
 */
#include "core/validate.h"

#include <QStringList>
#include <algorithm>

#include "core/gamepos.h"
#include "core/notation.h"
#include "core/pieces.h"

namespace razo {

namespace {

// Only an unpromoted pawn of colour c on this file matches; ranks 1 to 9 are scanned.
bool hasUnpromotedPawnOnFile(const Position& pos, Color c, int file) {
    for (int r = 1; r <= 9; ++r)
        if (pos.at(makeSquare(file, r)) == makePiece(c, Pawn)) return true;
    return false;
}

// Rules the move breaks, judged on the position before it (pos is left unchanged).
QStringList fouls(Position& pos, const Move& m) {
    QStringList out;
    const Color us = pos.sideToMove();
    const Color them = opponent(us);
    // A drop takes its type from m.drop, a board move from the moving piece.
    const PieceType t = m.isDrop() ? m.drop : typeOf(m.piece);
    if (m.isDrop() && t == Pawn && hasUnpromotedPawnOnFile(pos, us, fileOf(m.to)))
        out << QStringLiteral("二歩です。");
    if (!m.promote && isDeadSquare(us, t, m.to)) out << QStringLiteral("行き所のない駒です。");
    if (m.captured != kEmpty && typeOf(m.captured) == King) out << QStringLiteral("玉を取る手です。");
    const bool wasInCheck = pos.inCheck();
    // undoMove below restores pos before the return, so the caller's position is unchanged.
    pos.doMove(m);
    const std::optional<int> ownKing = pos.kingSquare(us);
    if (ownKing && pos.isAttacked(*ownKing, them)) {
        if (t == King) out << QStringLiteral("王手のかかる升へ玉を動かしています。");
        else if (wasInCheck) out << QStringLiteral("王手を放置しています。");
        else out << QStringLiteral("自玉に王手がかかる手です。");
    }
    // After doMove the opponent is to move; if the pawn drop gives check and they have no legal
    // reply, it is a pawn-drop mate.
    if (m.isDrop() && t == Pawn && pos.inCheck()) {
        MoveList replies;
        generateLegal(pos, replies);
        if (replies.size == 0) out << QStringLiteral("打ち歩詰めです。");
    }
    pos.undoMove(m);
    return out;
}

}  // namespace

RecordCheck validateRecord(const Game& st) { return validateRecord(st, buildGameTree(st)); }

RecordCheck validateRecord(const Game& st, const GameTree& tree) {
    RecordCheck out;
    if (!tree.positionError.isEmpty()) {
        out.positionError = tree.positionError;
        return out;
    }
    Position pos = tree.start;
    if (const QString odd = setupProblem(pos); !odd.isEmpty()) out.notices.append({0, odd});
    const std::vector<int> line = tree.mainLine();
    // The clamp keeps every st.moves index within kMoveCells.
    const int last = std::clamp(st.lasttesu, 0, kMoveCells - 1);
    for (int ply = 1; ply <= last; ++ply) {
        const QString& s = st.moves[size_t(ply)];
        // line[ply - 1] is this ply's node; past the main line's end, read is null.
        const Move* read = size_t(ply) <= line.size() ? &tree.nodes[size_t(line[size_t(ply - 1)])].move : nullptr;
        // The mover as the record states it: the piece the tree read, else the move's sign.
        std::optional<Color> said;
        if (read) said = colorOf(read->piece);
        else if (!s.isEmpty() && (s.at(0) == u'+' || s.at(0) == u'-')) said = s.at(0) == u'+' ? Black : White;
        if (said && *said != pos.sideToMove()) {
            out.notices.append({ply, QStringLiteral("手番ではない側（%1）の手です。").arg(sideMarkOf(*said))});
            pos.setSideToMove(*said);
        }
        if (!read) {
            // Where the tree stopped, its reason; a cell it never reached (an empty one
            // inside lasttesu) says why on its own.
            const QString reason = ply == tree.stoppedAt ? tree.stopReason : moveFromString(pos, s).reason;
            const QString shown = movename(s).isEmpty() ? s : movename(s);
            out.impossible = ImpossibleMove{
                ply, s, reason, QStringLiteral("%1手目 %2: 指せない手です。%3").arg(ply).arg(shown, reason)};
            // Later cells go unchecked, so notices stop at the impossible move.
            break;
        }
        for (const QString& f : fouls(pos, *read)) out.notices.append({ply, f});
        pos.doMove(*read);
        ++out.playedMoves;
    }
    return out;
}

}  // namespace razo
