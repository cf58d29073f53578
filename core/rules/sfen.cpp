// SFEN reading and writing. Reading checks everything it takes from the text, and the
// position as a whole (kings, pieces that could never move, hand sizes), so a position
// it returns is one the generator can work on.
#include <QStringList>

#include "core/rules/position.h"
#include "core/rules/textrules.h"

namespace razo {

namespace {

// Index 0 is a blank so that kLetters[t] lines up with PieceType; promoted kinds have no letter of
// their own and are written as + and the base letter.
constexpr char kLetters[] = " PLNSBRGK";  // index = PieceType for Pawn..King

PieceType typeFromLetter(QChar c) {
    const char16_t u = c.toUpper().unicode();
    for (int t = Pawn; t <= King; ++t)
        if (u == char16_t(kLetters[t])) return PieceType(t);
    return NoType;
}

QChar letterOf(Color c, PieceType t) {
    // The unpromoted letter is used, so callers must write the + themselves; White's pieces are
    // lower case.
    const QChar l = QLatin1Char(kLetters[unpromoted(t)]);
    return c == Black ? l : l.toLower();
}

SfenResult fail(const QString& why) { return {std::nullopt, QStringLiteral("SFENを読めません: ") + why}; }

}  // namespace

// Checks that a set-up position is one the engine can play on; empty when it is.
QString setupProblem(const Position& p) {
    // Pieces that could never move are reported before the king count, naming the first such
    // square in SFEN order; example: a White knight on rank 8 has fromFar 10 - 8 = 2 and is
    // refused.
    int kings[2] = {};
    for (int sq = 0; sq < kSquares; ++sq) {
        const Piece pc = p.at(sq);
        if (pc == kEmpty) continue;
        const PieceType t = typeOf(pc);
        if (t == King) ++kings[colorOf(pc)];
        const int fromFar = colorOf(pc) == Black ? rankOf(sq) : 10 - rankOf(sq);
        if (((t == Pawn || t == Lance) && fromFar <= 1) || (t == Knight && fromFar <= 2))
            return QStringLiteral("動けない駒があります（%1）。").arg(squareText(fileOf(sq), rankOf(sq)));
    }
    if (kings[0] > 1 || kings[1] > 1) return QStringLiteral("玉が二枚あります。");
    for (int c = 0; c < 2; ++c)
        for (int t = Pawn; t <= Gold; ++t)
            if (p.hand(Color(c), PieceType(t)) > kSquares) return QStringLiteral("持ち駒の数が多すぎます。");
    return QString();
}

SfenResult sfenToPosition(const QString& text) {
    // simplified collapses any run of whitespace, and an optional leading sfen token is dropped;
    // the move number field may be left out.
    QStringList parts = text.simplified().split(u' ', Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.front() == u"sfen") parts.removeFirst();
    if (parts.size() < 3 || parts.size() > 4) return fail(QStringLiteral("項目の数が違います。"));

    Position p;
    const QStringList rows = parts[0].split(u'/');
    if (rows.size() != 9) return fail(QStringLiteral("盤面は9段必要です。"));
    for (int r = 1; r <= 9; ++r) {
        const QString& row = rows[r - 1];
        // Each row fills files 9 down to 1: a digit skips that many empty squares, a piece takes
        // one. Example: 1r5b1 goes to file 8, r there, 5 empties to file 2, b there, 1 empty to
        // file 0, the exact end the row needs.
        int file = 9;
        bool plus = false;
        for (QChar c : row) {
            // A digit right after + is no run of empties: it falls through to typeFromLetter and
            // is refused, as are a second + and the digit 0.
            if (c >= u'1' && c <= u'9' && !plus) {
                file -= c.unicode() - u'0';
                if (file < 0) return fail(QStringLiteral("%1段目の升が多すぎます。").arg(r));
                continue;
            }
            if (c == u'+' && !plus) {
                plus = true;
                continue;
            }
            PieceType t = typeFromLetter(c);
            if (t == NoType || (plus && !canPromote(t)))
                return fail(QStringLiteral("%1段目に読めない文字があります。").arg(r));
            if (file < 1) return fail(QStringLiteral("%1段目の升が多すぎます。").arg(r));
            if (plus) t = promoted(t);
            p.put(makeSquare(file, r), makePiece(c.isUpper() ? Black : White, t));
            --file;
            plus = false;
        }
        if (plus || file != 0) return fail(QStringLiteral("%1段目の升の数が違います。").arg(r));
    }

    if (parts[1] == u"b") p.setSideToMove(Black);
    else if (parts[1] == u"w") p.setSideToMove(White);
    else return fail(QStringLiteral("手番は b か w です。"));

    if (parts[2] != u"-") {
        int n = 0;
        bool digits = false;
        // Counts build up digit by digit and apply to the next letter; a bare letter counts one.
        // Repeated letters add up (2P3P gives five pawns), a count of zero and a trailing count
        // are refused, and checking n against 81 on each digit keeps it small.
        for (QChar c : parts[2]) {
            if (c >= u'0' && c <= u'9') {
                n = n * 10 + (c.unicode() - u'0');
                digits = true;
                if (n > kSquares) return fail(QStringLiteral("持ち駒の数が多すぎます。"));
                continue;
            }
            const PieceType t = typeFromLetter(c);
            if (t == NoType || t == King || (digits && n == 0))
                return fail(QStringLiteral("持ち駒を読めません。"));
            const Color side = c.isUpper() ? Black : White;
            p.setHand(side, t, p.hand(side, t) + (digits ? n : 1));
            n = 0;
            digits = false;
        }
        if (digits) return fail(QStringLiteral("持ち駒を読めません。"));
    }

    // Without a fourth field the move number stays at Position's default of 1.
    if (parts.size() == 4) {
        bool ok = false;
        const int number = parts[3].toInt(&ok);
        if (!ok || number < 1) return fail(QStringLiteral("手数を読めません。"));
        p.setMoveNumber(number);
    }
    // The whole-position check runs last, so a summed hand such as 60P30P passes the per-digit
    // check and is refused here.
    const QString bad = setupProblem(p);
    if (!bad.isEmpty()) return fail(bad);
    return {p, QString()};
}

QString positionToSfen(const Position& pos) {
    QString out;
    for (int r = 1; r <= 9; ++r) {
        int empty = 0;
        for (int f = 9; f >= 1; --f) {
            const Piece p = pos.at(makeSquare(f, r));
            if (p == kEmpty) {
                ++empty;
                continue;
            }
            if (empty) out += QChar(u'0' + empty);
            empty = 0;
            if (typeOf(p) > King) out += u'+';
            out += letterOf(colorOf(p), typeOf(p));
        }
        if (empty) out += QChar(u'0' + empty);
        if (r < 9) out += u'/';
    }
    out += pos.sideToMove() == Black ? QStringLiteral(" b ") : QStringLiteral(" w ");
    // Hands are written in the order R B G S N L P, all of Black's before White's, with a count
    // only when above one; an empty hand gives -.
    static const PieceType order[] = {Rook, Bishop, Gold, Silver, Knight, Lance, Pawn};
    QString hands;
    for (Color c : {Black, White})
        for (PieceType t : order) {
            const int n = pos.hand(c, t);
            if (n == 0) continue;
            if (n > 1) hands += QString::number(n);
            hands += letterOf(c, t);
        }
    out += hands.isEmpty() ? QStringLiteral("-") : hands;
    // The move number is always written, so an SFEN read without one is written back ending in 1.
    out += u' ' + QString::number(pos.moveNumber());
    return out;
}

}  // namespace razo
