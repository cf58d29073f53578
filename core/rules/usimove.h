#pragma once
// Moves in USI text ("7g7f", "8h2b+", "P*5e"): what engines read and print. Files are
// digits, ranks letters a (rank 1) to i (rank 9); a drop is an upper-case piece letter.
#include <QString>
#include <QStringView>
#include <optional>

#include "core/rules/position.h"

namespace razo {

// The legal move of pos the text names, or nothing when the text is malformed or names
// a move the rules do not allow there (wrong side, blocked path, illegal promotion,
// leaving the king in check, a second pawn on a file, a pawn-drop mate...).
std::optional<Move> usiToMove(const Position& pos, QStringView text);
// The move as USI text; the inverse of usiToMove for every legal move.
QString moveToUsi(const Move& m);
// The same text appended to s, for callers writing many moves into one string.
void appendUsi(QString& s, const Move& m);

}  // namespace razo
