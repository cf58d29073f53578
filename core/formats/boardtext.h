#pragma once
// A canonical text of the position, in the record's own notation, for comparing
// positions in tests and for the command-line checker.
#include <QString>

#include "core/state.h"

namespace razo {

// Nine rows "P1".."P9" (file 9 first, " * " for an empty square), then "P+" and "P-"
// with each side's stand as "00XX" groups, kings first and pawns last. Each line ends
// with LF.
QString positionText(const Game& st);

// Pieces on the 81 squares plus both stand lists: constant while a record replays.
int pieceTotal(const Game& st);

}  // namespace razo
