/*
 * Converts between the trainer's Game (cells such as "+FU" on ban, kanji stand items, 7-character
 * move codes) and the engine's Position and Move. positionFromGame reads the board and the two
 * stands into a Position, and setGamePosition writes one back the same way. moveFromString checks
 * the code's format, its side and any drop itself, then passes board moves to boardMove. boardMove
 * wraps checkBoardMove's error code in Japanese text, and moveToString turns a Move back into a
 * code. These checks test how the pieces move, not check or pawn rules.
 */
#include "core/gamepos.h"

#include "core/komamove.h"
#include "core/pieces.h"
#include "core/rules/piecetable.h"
#include "core/rules/textrules.h"

namespace razo {

namespace {

// The hand kind of a stand item's kanji (the last character of "▲歩").
PieceType standKind(const QString& item) {
    // The position in this string is added to Pawn, so it relies on the hand kinds following Pawn
    // in this same order: "▲香" ends in 香 at index 1, which gives Pawn + 1.
    static const QString names = QStringLiteral("歩香桂銀角飛金");
    if (item.isEmpty()) return NoType;
    const qsizetype p = names.indexOf(item.back());
    return p < 0 ? NoType : PieceType(Pawn + p);
}

MoveParse failed(MoveError e, const QString& why) { return {std::nullopt, e, why}; }

// Only ASCII digits count; a full-width digit or a letter gives -1, which the callers treat as a
// format error.
int digitAt(const QString& s, int i) {
    const QChar c = s.at(i);
    return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1;
}

}  // namespace

QString csaCode(PieceType t) { return csaCodeOf(t); }

PieceType typeFromCsa(QStringView code) {
    const int row = pieceRow(code);
    return row < 0 ? NoType : kPieceRows[size_t(row)].type;
}

GamePositionResult positionFromGame(const Game& st, std::optional<Color> side) {
    Position p;
    for (int f = 1; f <= 9; ++f)
        for (int r = 1; r <= 9; ++r) {
            const QString& cell = st.ban[size_t(f)][size_t(r)];
            if (cell.isEmpty()) continue;
            // A cell is exactly three characters, a sign and a two-letter code: "+FU" reads "FU";
            // anything longer or shorter is reported as unreadable.
            const PieceType t = cell.size() == 3 ? typeFromCsa(QStringView(cell).mid(1)) : NoType;
            if (t == NoType || (cell.at(0) != u'+' && cell.at(0) != u'-'))
                return {std::nullopt,
                        QStringLiteral("盤面の駒を読めません（%1: %2）。").arg(squareText(f, r), cell)};
            p.put(makeSquare(f, r), makePiece(cell.at(0) == u'+' ? Black : White, t));
        }
    // list1[rev] is the first player's stand whichever way the board faces.
    const int first = st.rev() == 1 ? 1 : 0;
    for (int n = 0; n < 2; ++n) {
        // The stand at index first belongs to Black and the other to White, so a reversed board
        // (rev 1) reads list1[1] as Black's.
        const Color owner = n == first ? Black : White;
        for (const QString& item : st.list1[size_t(n)]) {
            const PieceType t = standKind(item);
            if (t == NoType) return {std::nullopt, QStringLiteral("駒台の駒を読めません（%1）。").arg(item)};
            p.setHand(owner, t, p.hand(owner, t) + 1);
        }
    }
    // An explicit side wins; otherwise only "-" gives White, and any other teban, empty included,
    // gives Black.
    p.setSideToMove(side.value_or(st.teban == u"-" ? White : Black));
    // NOTE: training positions in real records hold pieces that can never move again
    // (a column of nine pawns down to the last rank); the engine plays on them, and
    // setupProblem is left for the caller to report.
    for (int c = 0; c < 2; ++c)
        for (int t = Pawn; t <= Gold; ++t)
            if (p.hand(Color(c), PieceType(t)) > kSquares)
                return {std::nullopt, QStringLiteral("持ち駒の数が多すぎます。")};
    return {p, QString()};
}

MoveParse moveFromString(const Position& pos, const QString& s) {
    const QString bad = QStringLiteral("手の形式が違います。");
    // Layout of "+7776FU": the sign at 0, the source file and rank at 1–2, the destination at 3–4,
    // the piece code at 5–6.
    if (s.size() != 7 || (s.at(0) != u'+' && s.at(0) != u'-')) return failed(MoveError::BadFormat, bad);
    int d[4];
    for (int i = 0; i < 4; ++i)
        if ((d[i] = digitAt(s, i + 1)) < 0) return failed(MoveError::BadFormat, bad);
    const PieceType t = typeFromCsa(QStringView(s).mid(5, 2));
    if (t == NoType)
        return failed(MoveError::UnknownPiece,
                      QStringLiteral("駒の種類を読めません（%1）。").arg(s.mid(5, 2)));
    const Color us = s.at(0) == u'+' ? Black : White;
    if (us != pos.sideToMove())
        return failed(MoveError::WrongSide, QStringLiteral("手番ではない側の手です。"));
    // Digits run 0–9, so a destination file or rank of 0 is the only out-of-board case left to
    // reject.
    if (d[2] < 1 || d[3] < 1) return failed(MoveError::BadFormat, bad);
    const int to = makeSquare(d[2], d[3]);
    const Piece there = pos.at(to);

    Move m;
    m.to = uint8_t(to);
    m.captured = there;
    // A source of "00" marks a drop, as in "+0055KA"; the piece must be in hand and the square
    // empty.
    if (d[0] == 0 && d[1] == 0) {
        // Every type ordered after Gold is refused as a drop.
        if (t > Gold) return failed(MoveError::BadDropPiece, QStringLiteral("成駒や玉は打てません。"));
        if (pos.hand(us, t) == 0) return failed(MoveError::NotInHand, QStringLiteral("持ち駒にありません。"));
        if (there != kEmpty) return failed(MoveError::Occupied, QStringLiteral("駒のある升には打てません。"));
        m.drop = t;
        m.piece = makePiece(us, t);
        return {m, MoveError::None, QString()};
    }
    // A source with only one zero, such as "+0755FU", is neither a drop nor a square.
    if (d[0] < 1 || d[1] < 1) return failed(MoveError::BadFormat, bad);
    return boardMove(pos, makeSquare(d[0], d[1]), to, t);
}

MoveError checkBoardMove(const Position& pos, int from, int to, PieceType t, Move& m) {
    const Color us = pos.sideToMove();
    const Piece there = pos.at(to);
    const Piece p = pos.at(from);
    if (p == kEmpty) return MoveError::NoPiece;
    if (colorOf(p) != us) return MoveError::NotOwnPiece;
    const PieceType pt = typeOf(p);
    // t is either the piece's own type or its promoted form; "+2233UM" from a bishop on 22 passes
    // as a promotion.
    if (t != pt && !(canPromote(pt) && t == promoted(pt))) return MoveError::PieceMismatch;
    if (from == to) return MoveError::CannotMoveSo;
    if (there != kEmpty && colorOf(there) == us) return MoveError::OwnPieceThere;
    if (!reaches(pos, from, to)) return MoveError::CannotMoveSo;
    // A promotion needs the source or the destination inside the mover's zone.
    if (t != pt && !inZone(us, from) && !inZone(us, to)) return MoveError::CannotPromote;
    // m is written only on success, and it is reset first so no drop or earlier field survives.
    m = Move();
    m.to = uint8_t(to);
    m.captured = there;
    m.from = uint8_t(from);
    m.piece = p;
    m.promote = t != pt;
    return MoveError::None;
}

MoveParse boardMove(const Position& pos, int from, int to, PieceType t) {
    Move m;
    switch (checkBoardMove(pos, from, to, t, m)) {
    case MoveError::None: return {m, MoveError::None, QString()};
    case MoveError::NoPiece: return failed(MoveError::NoPiece, QStringLiteral("移動元に駒がありません。"));
    case MoveError::NotOwnPiece:
        return failed(MoveError::NotOwnPiece, QStringLiteral("相手の駒は動かせません。"));
    case MoveError::PieceMismatch:
        return failed(MoveError::PieceMismatch, QStringLiteral("駒の種類が合いません。"));
    case MoveError::OwnPieceThere:
        return failed(MoveError::OwnPieceThere, QStringLiteral("自分の駒がある升には動けません。"));
    case MoveError::CannotPromote:
        return failed(MoveError::CannotPromote, QStringLiteral("成れない位置です。"));
    // The default case also covers CannotMoveSo itself and any code not listed.
    default: return failed(MoveError::CannotMoveSo, QStringLiteral("その駒はそこへ動けません。"));
    }
}

void setGamePosition(Game& st, const Position& pos) {
    for (int f = 1; f <= 9; ++f)
        for (int r = 1; r <= 9; ++r) {
            const Piece p = pos.at(makeSquare(f, r));
            st.ban[size_t(f)][size_t(r)] =
                p == kEmpty ? QString() : (colorOf(p) == Black ? u'+' : u'-') + csaCode(typeOf(p));
        }
    for (const Color c : {Black, White}) {
        const QString sign = c == Black ? QStringLiteral("+") : QStringLiteral("-");
        // Black's items go to list1[rev()] and White's to the other list, the same mapping
        // positionFromGame reads.
        const int n = c == Black ? st.rev() : 1 - st.rev();
        st.list1[size_t(n)].clear();
        for (int t = Pawn; t <= Gold; ++t)
            for (int k = 0; k < pos.hand(c, PieceType(t)); ++k)
                st.list1[size_t(n)].append(code2kanji(sign + csaCode(PieceType(t))));
        komadaisort(st, n);
    }
    st.teban = pos.sideToMove() == Black ? QStringLiteral("+") : QStringLiteral("-");
}

QString moveToString(const Move& m) {
    // The code written is the piece after the move, so a promoting bishop writes the promoted code
    // rather than "KA".
    const PieceType after = m.isDrop() ? m.drop : m.promote ? promoted(typeOf(m.piece)) : typeOf(m.piece);
    const int row = pieceRowOfType(after);
    // A type with no table row writes two spaces in place of the code.
    const char16_t* code = row >= 0 ? kPieceRows[size_t(row)].code : u"  ";
    // Written in place: a KI2 record makes one per move.
    QString s(7, Qt::Uninitialized);
    QChar* c = s.data();
    c[0] = colorOf(m.piece) == Black ? u'+' : u'-';
    // A drop writes "00" as its source, matching what moveFromString reads as a drop.
    c[1] = QChar(u'0' + (m.isDrop() ? 0 : fileOf(m.from)));
    c[2] = QChar(u'0' + (m.isDrop() ? 0 : rankOf(m.from)));
    c[3] = QChar(u'0' + fileOf(m.to));
    c[4] = QChar(u'0' + rankOf(m.to));
    c[5] = QChar(code[0]);
    c[6] = QChar(code[1]);
    return s;
}

}  // namespace razo
