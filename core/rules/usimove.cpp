// USI move text. Reading matches the text against the legal moves of the position, so
// a move it returns can be played as it is: an engine's move is never trusted.
#include "core/rules/usimove.h"

namespace razo {

namespace {

constexpr char kDropLetters[] = " PLNSBRG";  // index = PieceType for Pawn..Gold

// The square of a digit-letter pair ("7g"), or -1.
int squareAt(QStringView t, qsizetype i) {
    const char16_t f = t[i].unicode(), r = t[i + 1].unicode();
    if (f < u'1' || f > u'9' || r < u'a' || r > u'i') return -1;
    return makeSquare(f - u'0', r - u'a' + 1);
}

}  // namespace

std::optional<Move> usiToMove(const Position& pos, QStringView text) {
    if (text.size() < 4 || text.size() > 5) return std::nullopt;
    Move want;
    if (text[1] == u'*') {
        if (text.size() != 4) return std::nullopt;
        const char16_t l = text[0].unicode();
        for (int t = Pawn; t <= Gold; ++t)
            if (l == char16_t(kDropLetters[t])) want.drop = PieceType(t);
        if (want.drop == NoType) return std::nullopt;
    } else {
        const int from = squareAt(text, 0);
        if (from < 0) return std::nullopt;
        want.from = uint8_t(from);
        if (text.size() == 5) {
            if (text[4] != u'+') return std::nullopt;
            want.promote = true;
        }
    }
    const int to = squareAt(text, 2);
    if (to < 0) return std::nullopt;
    MoveList legal;
    generateLegalTo(pos, to, legal);
    for (const Move& m : legal)
        if (m.from == want.from && m.drop == want.drop && m.promote == want.promote) return m;
    return std::nullopt;
}

QString moveToUsi(const Move& m) {
    QString s;
    appendUsi(s, m);
    return s;
}

void appendUsi(QString& s, const Move& m) {
    // At most five characters, written once: a tree's line keys append thousands.
    char16_t text[5];
    int n = 0;
    auto square = [&](int sq) {
        text[n++] = char16_t(u'0' + fileOf(sq));
        text[n++] = char16_t(u'a' + rankOf(sq) - 1);
    };
    if (m.isDrop()) {
        const int t = m.drop >= Pawn && m.drop <= Gold ? m.drop : 0;
        text[n++] = char16_t(kDropLetters[t]);
        text[n++] = u'*';
    } else {
        square(m.from);
    }
    square(m.to);
    if (m.promote) text[n++] = u'+';
    s.append(QStringView(text, n));
}

}  // namespace razo
