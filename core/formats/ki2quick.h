#pragma once
// A shortcut for reading KI2 moves: most tokens ("７六歩", "同　銀", "２二角成") name a
// square that only one piece of that kind can reach. That piece is found by trying the
// few pieces of the kind on the board, without generating every legal move. Anything
// less plain is left to parseKi2Move, which the tests hold this shortcut to.
#include <QStringView>
#include <optional>

#include "core/rules/position.h"

namespace razo {

// The move a token with no relative word names when exactly one piece of its kind can
// go there and the move is legal, or, when none can, the drop it names; empty
// whenever parseKi2Move has to decide (several candidates, words, an illegal lone
// candidate, a pawn dropped in front of the king).
std::optional<Move> quickKi2Move(const Position& pos, QStringView token, int prevTo);

}  // namespace razo
