#pragma once
// The rules engine's own position: board, pieces in hand and side to move, with legal
// move generation, make/unmake and SFEN. Separate from Game (the display and replay
// state); core/gamepos.h converts between the two.
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace razo {

enum Color : uint8_t { Black = 0, White = 1 };  // Black moves first (先手), White second
inline Color opponent(Color c) { return Color(c ^ 1); }

// Piece kinds. A promotable kind promotes by adding kPromoted; the seven kinds a
// hand can hold are Pawn..Gold.
enum PieceType : uint8_t {
    NoType = 0,
    Pawn = 1,
    Lance,
    Knight,
    Silver,
    Bishop,
    Rook,
    Gold,
    King,
    ProPawn = 9,
    ProLance,
    ProKnight,
    ProSilver,
    Horse,
    Dragon,
};
inline constexpr int kPromoted = 8;
inline constexpr int kHandKinds = 8;  // hand counts indexed Pawn..Gold (index 0 unused)

// A piece on the board: its type, plus 16 for White. 0 is an empty square.
using Piece = uint8_t;
inline constexpr Piece kEmpty = 0;
inline constexpr Piece makePiece(Color c, PieceType t) { return Piece(t | (c << 4)); }
inline constexpr PieceType typeOf(Piece p) { return PieceType(p & 15); }
inline constexpr Color colorOf(Piece p) { return Color(p >> 4); }
inline constexpr bool isPiece(Piece p) { return p < 32 && typeOf(p) >= Pawn && typeOf(p) <= Dragon; }
inline constexpr bool canPromote(PieceType t) { return t >= Pawn && t <= Rook; }
inline constexpr PieceType promoted(PieceType t) { return canPromote(t) ? PieceType(t + kPromoted) : t; }
// The kind a captured piece becomes in hand (Horse -> Bishop, King -> King).
inline constexpr PieceType unpromoted(PieceType t) { return t > King ? PieceType(t - kPromoted) : t; }

// Squares 0..80 in SFEN order: rank 1 from file 9 to file 1, then rank 2, ...
inline constexpr int kSquares = 81;
inline constexpr int makeSquare(int file, int rank) { return (rank - 1) * 9 + (9 - file); }
inline constexpr int fileOf(int sq) { return 9 - sq % 9; }
inline constexpr int rankOf(int sq) { return sq / 9 + 1; }
// The square as its record number file*10+rank (７六 -> 76), as CSA moves write it.
inline constexpr int squareNumber(int sq) { return fileOf(sq) * 10 + rankOf(sq); }

// The three ranks on the far side of player c, where its pieces may promote.
inline constexpr bool inZone(Color c, int sq) { return c == Black ? rankOf(sq) <= 3 : rankOf(sq) >= 7; }
// A square a piece of type t of player c could never leave: an unpromoted pawn or lance
// on the last rank, a knight on the last two. Such a piece must promote there and may
// not be dropped there.
inline constexpr bool isDeadSquare(Color c, PieceType t, int sq) {
    const int fromFar = c == Black ? rankOf(sq) : 10 - rankOf(sq);
    return ((t == Pawn || t == Lance) && fromFar <= 1) || (t == Knight && fromFar <= 2);
}

// One move. For a drop `from` is kDrop and `drop` the kind dropped. `piece` is the
// moving piece before the move and `captured` what stood on `to` (for unmake).
struct Move {
    static constexpr uint8_t kDrop = 0xff;
    uint8_t from = kDrop;
    uint8_t to = 0;
    PieceType drop = NoType;
    bool promote = false;
    Piece piece = kEmpty;
    Piece captured = kEmpty;

    bool isDrop() const { return from == kDrop; }
    bool operator==(const Move&) const = default;
};

// Moves of one position. The capacity holds every move of any position, even one with
// more pieces than the game has (at most 32 moves for each of 81 squares, and 7 kinds
// dropped on 81 squares); push still never writes past the end. The storage is left
// uninitialised: a list is made at every node of a search.
struct MoveList {
    static constexpr int kCapacity = 4096;
    int size = 0;

    MoveList() {}
    void push(const Move& m) {
        if (size < kCapacity) moves_[size++] = m;
    }
    const Move* begin() const { return moves_; }
    const Move* end() const { return moves_ + size; }
    const Move& operator[](int i) const { return moves_[i]; }

private:
    union {
        Move moves_[kCapacity];
    };
};

class Position {
public:
    Position();  // an empty board, empty hands, Black to move, move number 1

    static Position startPosition();

    // Squares off the board read as empty, kinds no hand holds as none.
    Piece at(int sq) const { return unsigned(sq) < unsigned(kSquares) ? board_[size_t(sq)] : kEmpty; }
    int hand(Color c, PieceType t) const { return t >= Pawn && t <= Gold ? hands_[c & 1][t] : 0; }
    Color sideToMove() const { return side_; }
    int moveNumber() const { return moveNumber_; }
    std::optional<int> kingSquare(Color c) const;

    // Set-up. Values that are no piece, squares off the board and kinds no hand holds
    // are ignored; whether the position makes sense is setupProblem's business.
    void put(int sq, Piece p);
    void setHand(Color c, PieceType t, int n);
    void setSideToMove(Color c) { side_ = c; }
    void setMoveNumber(int n) { moveNumber_ = n; }

    // Plays a move the generator made or moveFromString built; undoMove takes back the
    // last one. Captured pieces go to hand unpromoted (a captured king goes nowhere).
    // A move naming a square off the board or a kind no hand holds changes nothing.
    void doMove(const Move& m);
    void undoMove(const Move& m);

    bool inCheck() const { return isAttacked(kingSq_[side_], opponent(side_)); }
    // Whether `by` attacks sq (false for a square outside the board: no king).
    bool isAttacked(int sq, Color by) const;

    bool operator==(const Position& o) const {
        return board_ == o.board_ && hands_ == o.hands_ && side_ == o.side_;
    }

private:
    std::array<Piece, kSquares> board_{};
    std::array<std::array<uint8_t, kHandKinds>, 2> hands_{};
    std::array<int, 2> kingSq_{-1, -1};  // -1: that side has no king on the board
    Color side_ = Black;
    int moveNumber_ = 1;
};

// Every legal move of the side to move: promotions where they may or must happen,
// drops (not on a rank the piece could never leave, no second unpromoted pawn on a
// file, no pawn drop that mates), and no move leaving one's own king attacked.
void generateLegal(const Position& pos, MoveList& out);
// The legal moves that end on square `to` (all of them when `to` is negative), in the
// order generateLegal gives them.
void generateLegalTo(const Position& pos, int to, MoveList& out);
bool isLegal(const Position& pos, const Move& m);
// Whether the piece on `from` moves to `to` by its own way of moving with nothing in
// between, whatever stands on `to` (false for an empty `from` or squares off the board).
bool reaches(const Position& pos, int from, int to);

// Leaf nodes of the legal move tree `depth` plies deep (perft).
uint64_t perft(Position& pos, int depth);

// Empty when a set-up position is one the engine plays on: at most one king a side,
// no piece on a rank it could never leave, at most 81 of a kind in a hand (so hand
// counts never overflow). Otherwise a short Japanese reason.
QString setupProblem(const Position& pos);

// SFEN ("lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 1").
// Reading refuses anything it cannot place, two kings of one colour, a piece that
// could never move again and more than 81 of a kind in a hand; `error` then holds a
// Japanese message. More pieces than the game has are allowed (test positions use them).
struct SfenResult {
    std::optional<Position> position;
    QString error;
};
SfenResult sfenToPosition(const QString& sfen);
QString positionToSfen(const Position& pos);
inline const QString kStartSfen =
    QStringLiteral("lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 1");

}  // namespace razo
