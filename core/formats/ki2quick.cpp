#include "core/formats/ki2quick.h"

#include "core/gamepos.h"
#include "core/formats/kifhead.h"
#include "core/rules/textrules.h"

namespace razo {

namespace {

// Pseudo-legal move m leaves the mover's king unattacked (a side without a king is
// never in check). Board moves have no other rule to break.
bool keepsKingSafe(const Position& pos, const Move& m) {
    Position after = pos;
    after.doMove(m);
    const Color us = pos.sideToMove();
    const std::optional<int> king = after.kingSquare(us);
    return !king || !after.isAttacked(*king, opponent(us));
}

std::optional<Move> tryMove(const Position& pos, int from, int to, PieceType after) {
    if (after < Pawn || after > Dragon) return std::nullopt;
    Move m;
    if (checkBoardMove(pos, from, to, after, m) != MoveError::None) return std::nullopt;
    return m;
}

// A drop of type on to, when the rules allow it without looking further: a piece in
// hand, an empty square it can move on from, no second pawn on the file, and no pawn
// dropped in front of the enemy king (a possible mate by pawn drop is left to the full
// reader). A drop never uncovers an attack, but it must answer a check.
std::optional<Move> tryDrop(const Position& pos, int to, PieceType type) {
    const Color us = pos.sideToMove();
    if (type < Pawn || type > Gold || pos.hand(us, type) == 0 || pos.at(to) != kEmpty) return std::nullopt;
    if (isDeadSquare(us, type, to)) return std::nullopt;
    if (type == Pawn) {
        for (int rank = 1; rank <= 9; ++rank)
            if (pos.at(makeSquare(fileOf(to), rank)) == makePiece(us, Pawn)) return std::nullopt;
        const std::optional<int> theirs = pos.kingSquare(opponent(us));
        const int ahead = rankOf(to) + (us == Black ? -1 : 1);
        if (theirs && ahead >= 1 && ahead <= 9 && *theirs == makeSquare(fileOf(to), ahead))
            return std::nullopt;
    }
    Move m;
    m.to = uint8_t(to);
    m.drop = type;
    m.piece = makePiece(us, type);
    m.captured = kEmpty;
    if (!keepsKingSafe(pos, m)) return std::nullopt;
    return m;
}

}  // namespace

std::optional<Move> quickKi2Move(const Position& pos, QStringView token, int prevTo) {
    qsizetype i = 0;
    int to = -1;
    if (!token.isEmpty() && token[0] == u'同') {
        if (prevTo < 11 || prevTo > 99 || prevTo % 10 == 0) return std::nullopt;
        to = makeSquare(prevTo / 10, prevTo % 10);
        i = 1;
        while (i < token.size() && isBlank(token[i])) ++i;
    } else if (token.size() >= 2 && fileDigit(token[0]) && rankDigit(token[1])) {
        to = makeSquare(fileDigit(token[0]), rankDigit(token[1]));
        i = 2;
    } else {
        return std::nullopt;
    }
    int len = 0;
    const QLatin1StringView code = pieceCodeAt(token, i, &len);
    if (len == 0) return std::nullopt;
    if (code.size() != 2) return std::nullopt;
    const char16_t two[] = {char16_t(code[0].unicode()), char16_t(code[1].unicode())};
    const PieceType type = typeFromCsa(QStringView(two, 2));
    i += len;
    enum { Unsaid, Promote, Keep } promotion = Unsaid;
    const QStringView rest = token.sliced(i);
    if (rest == u"打") return tryDrop(pos, to, type);
    if (rest == u"成") promotion = Promote;
    else if (rest == u"不成" || rest == u"生") promotion = Keep;
    else if (!rest.isEmpty()) return std::nullopt;  // 右, 左, 上, 引, 寄, 直 …
    if (promotion == Promote && !canPromote(type)) return std::nullopt;

    const Color us = pos.sideToMove();
    const Piece piece = makePiece(us, type);
    Move m;
    bool found = false;
    for (int sq = 0; sq < kSquares; ++sq) {
        if (pos.at(sq) != piece || sq == to) continue;
        Move c;
        if (checkBoardMove(pos, sq, to, type, c) != MoveError::None) continue;
        if (found) return std::nullopt;  // two pieces could go: the words decide
        found = true;
        m = c;
    }
    // No piece can go there: a plain token then means a drop, as when 打 is written.
    if (!found) return promotion == Unsaid ? tryDrop(pos, to, type) : std::nullopt;
    if (promotion == Promote) {
        const auto p = tryMove(pos, m.from, to, promoted(type));
        if (!p) return std::nullopt;
        m = *p;
    } else if (isDeadSquare(us, type, to)) {
        // NOTE: hand-typed records leave out 成 where promotion is forced, as the
        // full reader allows; 不成 there is no move at all.
        if (promotion == Keep) return std::nullopt;
        const auto p = tryMove(pos, m.from, to, promoted(type));
        if (!p) return std::nullopt;
        m = *p;
    }
    if (!keepsKingSafe(pos, m)) return std::nullopt;
    return m;
}

}  // namespace razo
