#pragma once
// The one place where the trainer's Game (CSA piece codes on ban, stand item lists,
// 7-character move strings) and the rules engine's Position and Move meet.
#include <QString>
#include <optional>

#include "core/rules/position.h"
#include "core/state.h"

namespace razo {

struct GamePositionResult {
    std::optional<Position> position;
    QString error;  // Japanese, set when position is empty
};

// The position on ban[1..9][1..9] with the two stands (list1[st.rev()] is the first
// player's). The side to move is `side` when given, otherwise st.teban ("-" White,
// anything else Black). Unknown piece codes or stand items, or more than 81 of a kind
// on one stand, give an error; odd set-ups (a piece that can never move, two kings)
// are taken as they are, and setupProblem names them.
GamePositionResult positionFromGame(const Game& st, std::optional<Color> side = std::nullopt);
// The other way: pos on ban[1..9][1..9] and the stands (grouped as komadaisort does,
// each on the list st.rev() gives it), its side to move as st.teban. The held slot,
// the moves and everything else in st stay as they are.
void setGamePosition(Game& st, const Position& pos);

// Why a move string cannot be played in a position.
enum class MoveError {
    None,
    BadFormat,      // not sign + four digits + piece code
    UnknownPiece,   // the piece code is none of the fourteen
    WrongSide,      // the sign is not the side to move
    NoPiece,        // nothing on the source square
    NotOwnPiece,    // the source holds the other side's piece
    PieceMismatch,  // the code is neither the piece there nor its promoted form
    CannotMoveSo,   // the piece does not move that way, or the path is blocked
    OwnPieceThere,  // the destination holds one of the mover's pieces
    CannotPromote,  // promotion of a piece that never promotes, or outside the zone
    NotInHand,      // drop of a piece the mover does not hold
    BadDropPiece,   // drop of a promoted piece or a king
    Occupied,       // drop on an occupied square
};

struct MoveParse {
    std::optional<Move> move;
    MoveError error = MoveError::None;
    QString reason;  // Japanese text for error
};

// A 7-character move ("+7776FU", "+0055KA", "+2233UM") as a Move in pos. It checks
// the move the way the pieces move (see reaches), not the rules about check,
// pawns on a file or the pawn-drop mate: isLegal or the record validator judge those.
MoveParse moveFromString(const Position& pos, const QString& s);
// The board move of the side to move from one square to another that ends as piece
// type t (the piece's own type, or its promoted type), checked as moveFromString
// checks it; the KI2 reader tries many candidates this way without writing strings.
MoveParse boardMove(const Position& pos, int from, int to, PieceType t);
// The same check without the text, for callers that try many candidates: the move in m
// when it returns MoveError::None.
MoveError checkBoardMove(const Position& pos, int from, int to, PieceType t, Move& m);
// The Move as its 7-character string (the piece code is the one after the move).
QString moveToString(const Move& m);

// Two-letter CSA code of a piece type ("FU", "UM"); the type of a code, NoType if none.
QString csaCode(PieceType t);
PieceType typeFromCsa(QStringView code);

}  // namespace razo
