/*
 * Holds the board, hand counts, side to move and one cached square per king; put, setHand, doMove
 * and undoMove keep that cache in step with the board. doMove reads the mover from the board,
 * while undoMove restores from the piece and captured fields of the Move, so it must be given the
 * Move just played. isAttacked walks the shared ray and knight tables outward from the target
 * square.
 */
#include "core/rules/position.h"

#include "core/rules/movegen_tables.h"

namespace razo {

using tables::kTables;

Position::Position() = default;

// The back array reads the same from either end, so indexing it by file needs no mirroring; going
// through put records both kings' squares.
Position Position::startPosition() {
    Position p;
    static const PieceType back[9] = {Lance, Knight, Silver, Gold, King, Gold, Silver, Knight, Lance};
    for (int f = 1; f <= 9; ++f) {
        p.put(makeSquare(f, 1), makePiece(White, back[f - 1]));
        p.put(makeSquare(f, 3), makePiece(White, Pawn));
        p.put(makeSquare(f, 7), makePiece(Black, Pawn));
        p.put(makeSquare(f, 9), makePiece(Black, back[f - 1]));
    }
    p.put(makeSquare(8, 2), makePiece(White, Rook));
    p.put(makeSquare(2, 2), makePiece(White, Bishop));
    p.put(makeSquare(8, 8), makePiece(Black, Bishop));
    p.put(makeSquare(2, 8), makePiece(Black, Rook));
    return p;
}

std::optional<int> Position::kingSquare(Color c) const {
    if (kingSq_[c] < 0) return std::nullopt;
    return kingSq_[c];
}

void Position::put(int sq, Piece p) {
    if (sq < 0 || sq >= kSquares || (p != kEmpty && !isPiece(p))) return;
    const Piece old = board_[size_t(sq)];
    // The cache is cleared only when it points here, so replacing one of two same-coloured kings
    // leaves the other's square in place.
    if (old != kEmpty && typeOf(old) == King && kingSq_[colorOf(old)] == sq) kingSq_[colorOf(old)] = -1;
    board_[size_t(sq)] = p;
    if (p != kEmpty && typeOf(p) == King) kingSq_[colorOf(p)] = sq;
}

void Position::setHand(Color c, PieceType t, int n) {
    if (t < Pawn || t > Gold) return;
    // Counts live in a byte, so n is clamped to 0..255.
    hands_[c & 1][t] = uint8_t(n < 0 ? 0 : n > 255 ? 255 : n);
}

namespace {
bool wellFormed(const Move& m) {
    if (m.piece != kEmpty && !isPiece(m.piece)) return false;
    if (m.captured != kEmpty && !isPiece(m.captured)) return false;
    return m.to < kSquares && (m.isDrop() ? (m.drop >= Pawn && m.drop <= Gold) : m.from < kSquares);
}
}  // namespace

void Position::doMove(const Move& m) {
    if (!wellFormed(m)) return;
    const Color us = side_;
    if (m.isDrop()) {
        board_[m.to] = makePiece(us, m.drop);
        --hands_[us][m.drop];
    } else {
        const Piece moving = board_[m.from];
        const Piece cap = board_[m.to];
        board_[m.from] = kEmpty;
        if (cap != kEmpty) {
            const PieceType k = unpromoted(typeOf(cap));
            if (k == King) kingSq_[colorOf(cap)] = -1;
            else ++hands_[us][k];
        }
        board_[m.to] = m.promote ? makePiece(colorOf(moving), promoted(typeOf(moving))) : moving;
        if (typeOf(moving) == King) kingSq_[colorOf(moving)] = m.to;
    }
    side_ = opponent(us);
    ++moveNumber_;
}

void Position::undoMove(const Move& m) {
    if (!wellFormed(m)) return;
    // Switching the side back first makes us the player who made the move, whose hand that move
    // changed.
    side_ = opponent(side_);
    --moveNumber_;
    const Color us = side_;
    if (m.isDrop()) {
        board_[m.to] = kEmpty;
        ++hands_[us][m.drop];
        return;
    }
    board_[m.from] = m.piece;
    board_[m.to] = m.captured;
    if (typeOf(m.piece) == King) kingSq_[colorOf(m.piece)] = m.from;
    if (m.captured != kEmpty) {
        const PieceType k = unpromoted(typeOf(m.captured));
        if (k == King) kingSq_[colorOf(m.captured)] = m.to;
        else --hands_[us][k];
    }
}

bool Position::isAttacked(int sq, Color by) const {
    if (sq < 0 || sq >= kSquares) return false;
    const uint8_t byBit = uint8_t(by << 4);
    for (int d = 0; d < 8; ++d) {
        const tables::Ray& ray = kTables.ray[size_t(d)][size_t(sq)];
        if (ray.n == 0) continue;
        const uint8_t back = uint8_t(1u << tables::kOpposite[d]);
        Piece p = board_[ray.sq[0]];
        if (p != kEmpty) {
            // An adjacent piece attacks if it steps or slides back toward sq; p & 16 is its colour
            // bit, and the tables are indexed by the whole piece value, with White's entries
            // flipped.
            if ((p & 16) == byBit && ((kTables.step[p] | kTables.slide[p]) & back)) return true;
            continue;
        }
        for (int i = 1; i < ray.n; ++i) {
            p = board_[ray.sq[size_t(i)]];
            if (p == kEmpty) continue;
            if ((p & 16) == byBit && (kTables.slide[p] & back)) return true;
            break;
        }
    }
    // A knight of `by` attacks sq from where sq's own-side knight would jump to.
    const tables::Jumps& j = kTables.knight[opponent(by)][size_t(sq)];
    const Piece knight = makePiece(by, Knight);
    // Example: for 5五 and by Black, a White knight's jumps from 5五 land on 4七 and 6七, exactly
    // where a Black knight attacking 5五 would stand.
    for (int i = 0; i < j.n; ++i)
        if (board_[j.sq[size_t(i)]] == knight) return true;
    return false;
}

}  // namespace razo
