#pragma once
// Standard Japanese move notation (７六歩, ２三歩成, ６三銀不成, ４五角打, ５八金右):
// writing it for the quiz mode and reading KI2 move tokens.
#include <QString>

#include "core/rules/position.h"

namespace razo {

// How a move to the previous move's destination is written.
enum class SameStyle {
    SquareThenSame,  // ７七同角: the square, then 同 (razo's own style)
    SameOnly,        // 同　角: as KI2 writes it
    Ignore,          // ７七角: always the square
};

// The move m (legal in `before`) in standard notation, without the side mark.
// prevTo is the previous move's destination as its record number (file*10+rank,
// e.g. 77), or 0 when there is none. 打 is written only when a piece of the same kind
// on the board could also move there; 右/左/上/引/寄/直 only when two or more pieces
// of the same kind could.
QString kifText(const Position& before, const Move& m, int prevTo = 0,
                SameStyle same = SameStyle::SquareThenSame);
// "▲" for Black, "△" for White.
QString sideMarkOf(Color c);

struct Ki2Parse {
    std::optional<Move> move;
    QString error;  // Japanese, set when move is empty
};

// One KI2 move token ("７六歩", "同　銀", "同銀", "５八金右", "４四角打", "6三銀不成",
// "▲２二角成") read against pos and the previous destination (file*10+rank, or 0):
// the one legal move it names, or an error when it names none or more than one.
// Full-width or ASCII file digits, kanji or digit ranks; 王/玉, 竜/龍, 成銀/全,
// 成桂/圭, 成香/杏, と, 馬 are all read.
Ki2Parse parseKi2Move(const Position& pos, const QString& token, int prevTo = 0);

}  // namespace razo
