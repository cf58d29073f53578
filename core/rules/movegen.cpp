// Move generation: pseudo-legal moves from the geometry tables, then the legality
// filter. Most moves are judged without playing them: only king moves, moves of
// pinned pieces and moves while in check are tried on a scratch copy.
#include "core/rules/movegen_tables.h"
#include "core/rules/position.h"

namespace razo {

using tables::kTables;

namespace {

// Adds a board move with the promotion choices it has.
void addMove(MoveList& out, Color us, int from, int to, Piece piece, Piece captured) {
    const PieceType t = typeOf(piece);
    Move m;
    m.from = uint8_t(from);
    m.to = uint8_t(to);
    m.piece = piece;
    m.captured = captured;
    if (canPromote(t) && (inZone(us, from) || inZone(us, to))) {
        m.promote = true;
        out.push(m);
        if (isDeadSquare(us, t, to)) return;
        m.promote = false;
    }
    out.push(m);
}

// Board moves of the piece on `from` (which belongs to us).
void pieceMoves(const Position& pos, int from, MoveList& out) {
    const Piece p = pos.at(from);
    const Color us = colorOf(p);
    const uint8_t stepBits = kTables.step[p];
    const uint8_t slideBits = kTables.slide[p];
    for (int d = 0; d < 8; ++d) {
        const uint8_t bit = uint8_t(1u << d);
        if (!((stepBits | slideBits) & bit)) continue;
        const tables::Ray& ray = kTables.ray[size_t(d)][size_t(from)];
        const int len = (slideBits & bit) ? ray.n : (ray.n > 0 ? 1 : 0);
        for (int i = 0; i < len; ++i) {
            const int to = ray.sq[size_t(i)];
            const Piece q = pos.at(to);
            if (q != kEmpty && colorOf(q) == us) break;
            addMove(out, us, from, to, p, q);
            if (q != kEmpty) break;
        }
    }
    if (typeOf(p) == Knight) {
        const tables::Jumps& j = kTables.knight[us][size_t(from)];
        for (int i = 0; i < j.n; ++i) {
            const int to = j.sq[size_t(i)];
            const Piece q = pos.at(to);
            if (q == kEmpty || colorOf(q) != us) addMove(out, us, from, to, p, q);
        }
    }
}

void boardMoves(const Position& pos, MoveList& out) {
    const Color us = pos.sideToMove();
    for (int sq = 0; sq < kSquares; ++sq) {
        const Piece p = pos.at(sq);
        if (p != kEmpty && colorOf(p) == us) pieceMoves(pos, sq, out);
    }
}

// Files (bit file) holding one of c's unpromoted pawns.
unsigned pawnFiles(const Position& pos, Color c) {
    unsigned files = 0;
    const Piece pawn = makePiece(c, Pawn);
    for (int sq = 0; sq < kSquares; ++sq)
        if (pos.at(sq) == pawn) files |= 1u << fileOf(sq);
    return files;
}

// Squares of `by`'s pieces attacking sq, at most two reported (more cannot matter).
int checkers(const Position& pos, int sq, Color by, int (&found)[2]) {
    int n = 0;
    auto note = [&](int s) {
        if (n < 2) found[n] = s;
        ++n;
    };
    for (int d = 0; d < 8; ++d) {
        const tables::Ray& ray = kTables.ray[size_t(d)][size_t(sq)];
        const uint8_t back = uint8_t(1u << tables::kOpposite[d]);
        for (int i = 0; i < ray.n; ++i) {
            const Piece p = pos.at(ray.sq[size_t(i)]);
            if (p == kEmpty) continue;
            const uint8_t reach = i == 0 ? (kTables.step[p] | kTables.slide[p]) : kTables.slide[p];
            if (colorOf(p) == by && (reach & back)) note(ray.sq[size_t(i)]);
            break;
        }
    }
    const tables::Jumps& j = kTables.knight[opponent(by)][size_t(sq)];
    for (int i = 0; i < j.n; ++i)
        if (pos.at(j.sq[size_t(i)]) == makePiece(by, Knight)) note(j.sq[size_t(i)]);
    return n;
}

// Marks our pieces that stand alone between our king and an enemy slider.
void findPinned(const Position& pos, int king, Color us, std::array<bool, kSquares>& pinned) {
    for (int d = 0; d < 8; ++d) {
        const tables::Ray& ray = kTables.ray[size_t(d)][size_t(king)];
        const uint8_t back = uint8_t(1u << tables::kOpposite[d]);
        int own = -1;
        for (int i = 0; i < ray.n; ++i) {
            const int s = ray.sq[size_t(i)];
            const Piece p = pos.at(s);
            if (p == kEmpty) continue;
            if (colorOf(p) == us) {
                if (own >= 0) break;
                own = s;
                continue;
            }
            if (own >= 0 && (kTables.slide[p] & back)) pinned[size_t(own)] = true;
            break;
        }
    }
}

// Whether the side to move has any legal move (for the pawn-drop mate test).
bool hasLegalMove(const Position& pos) {
    MoveList list;
    generateLegal(pos, list);
    return list.size > 0;
}

}  // namespace

void generateLegal(const Position& pos, MoveList& out) { generateLegalTo(pos, -1, out); }

// One generator for both: with a destination, other moves are dropped before the
// legality filter, which is where the time goes.
void generateLegalTo(const Position& pos, int to, MoveList& out) {
    const Color us = pos.sideToMove();
    const Color them = opponent(us);
    const int king = pos.kingSquare(us).value_or(-1);
    Position scratch = pos;
    int checkSq[2] = {-1, -1};
    const int nChecks = king >= 0 ? checkers(pos, king, them, checkSq) : 0;
    std::array<bool, kSquares> pinned{};
    if (king >= 0) findPinned(pos, king, us, pinned);

    // Board moves.
    MoveList pseudo;
    boardMoves(pos, pseudo);
    for (const Move& m : pseudo) {
        if (to >= 0 && m.to != to) continue;
        bool ok;
        if (king < 0) ok = true;
        else if (m.from == king) {
            scratch.put(king, kEmpty);
            ok = !scratch.isAttacked(m.to, them);
            scratch.put(king, m.piece);
        } else if (nChecks == 0 && !pinned[m.from]) {
            ok = true;
        } else {
            scratch.doMove(m);
            ok = !scratch.isAttacked(scratch.kingSquare(us).value_or(-1), them);
            scratch.undoMove(m);
        }
        if (ok) out.push(m);
    }

    // Drops. In check only a single distant check can be blocked, and only between.
    if (nChecks >= 2) return;
    std::array<bool, kSquares> allowed{};
    if (nChecks == 1) {
        const int c = checkSq[0];
        for (int d = 0; d < 8; ++d) {
            const tables::Ray& ray = kTables.ray[size_t(d)][size_t(king)];
            int i = 0;
            while (i < ray.n && ray.sq[size_t(i)] != c && pos.at(ray.sq[size_t(i)]) == kEmpty) ++i;
            if (i < ray.n && ray.sq[size_t(i)] == c)
                for (int k = 0; k < i; ++k) allowed[ray.sq[size_t(k)]] = true;
        }
    } else {
        allowed.fill(true);
    }
    if (to >= 0)
        for (int sq = 0; sq < kSquares; ++sq) allowed[size_t(sq)] = allowed[size_t(sq)] && sq == to;
    const unsigned ownPawnFiles = pawnFiles(pos, us);
    const int theirKing = pos.kingSquare(them).value_or(-1);
    // The square where a pawn of ours would attack their king.
    int mateSquare = -1;
    if (theirKing >= 0) {
        const int r = rankOf(theirKing) + (us == Black ? 1 : -1);
        if (r >= 1 && r <= 9) mateSquare = makeSquare(fileOf(theirKing), r);
    }
    for (int k = Pawn; k <= Gold; ++k) {
        const PieceType t = PieceType(k);
        if (pos.hand(us, t) == 0) continue;
        for (int sq = 0; sq < kSquares; ++sq) {
            if (!allowed[size_t(sq)] || pos.at(sq) != kEmpty || isDeadSquare(us, t, sq)) continue;
            if (t == Pawn && (ownPawnFiles & (1u << fileOf(sq)))) continue;
            Move m;
            m.to = uint8_t(sq);
            m.drop = t;
            m.piece = makePiece(us, t);
            if (t == Pawn && sq == mateSquare) {
                scratch.doMove(m);
                const bool mate = !hasLegalMove(scratch);
                scratch.undoMove(m);
                if (mate) continue;
            }
            out.push(m);
        }
    }
}

bool reaches(const Position& pos, int from, int to) {
    if (from < 0 || from >= kSquares || to < 0 || to >= kSquares) return false;
    const Piece p = pos.at(from);
    if (p == kEmpty) return false;
    for (int d = 0; d < 8; ++d) {
        const uint8_t bit = uint8_t(1u << d);
        if (!((kTables.step[p] | kTables.slide[p]) & bit)) continue;
        const tables::Ray& ray = kTables.ray[size_t(d)][size_t(from)];
        const int len = (kTables.slide[p] & bit) ? ray.n : (ray.n > 0 ? 1 : 0);
        for (int i = 0; i < len; ++i) {
            if (ray.sq[size_t(i)] == to) return true;
            if (pos.at(ray.sq[size_t(i)]) != kEmpty) break;
        }
    }
    if (typeOf(p) == Knight) {
        const tables::Jumps& j = kTables.knight[colorOf(p)][size_t(from)];
        for (int i = 0; i < j.n; ++i)
            if (j.sq[size_t(i)] == to) return true;
    }
    return false;
}

bool isLegal(const Position& pos, const Move& m) {
    MoveList list;
    generateLegal(pos, list);
    for (const Move& x : list)
        if (x == m) return true;
    return false;
}

uint64_t perft(Position& pos, int depth) {
    if (depth <= 0) return 1;
    MoveList list;
    generateLegal(pos, list);
    if (depth == 1) return uint64_t(list.size);
    uint64_t n = 0;
    for (const Move& m : list) {
        pos.doMove(m);
        n += perft(pos, depth - 1);
        pos.undoMove(m);
    }
    return n;
}

}  // namespace razo
