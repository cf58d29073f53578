// Standard move notation. Which of 上/引/寄, 右/左/直 a move needs is decided from the
// legal moves of the position, so reading (KI2) and writing (quiz) agree by
// construction: a token is matched by writing every candidate and comparing.
#include "core/notation.h"

#include <QStringList>
#include <vector>

#include "core/rules/piecetable.h"
#include "core/rules/textrules.h"

namespace razo {

namespace {

// How far forward the move goes for its mover (positive: towards the far side).
int forward(Color c, int from, int to) {
    return c == Black ? rankOf(from) - rankOf(to) : rankOf(to) - rankOf(from);
}
// How far left the square is for player c (Black's left is file 9).
int leftness(Color c, int sq) { return c == Black ? fileOf(sq) : 10 - fileOf(sq); }

enum Action { Up, Down, Sideways };
Action actionOf(Color c, int from, int to) {
    const int f = forward(c, from, to);
    return f > 0 ? Up : f < 0 ? Down : Sideways;
}
QString actionWord(Action a) {
    return a == Up ? QStringLiteral("上") : a == Down ? QStringLiteral("引") : QStringLiteral("寄");
}

// Pieces told apart by where they stand against the destination (and 直 for straight
// ahead), rather than against each other.
bool stepsLikeGold(PieceType t) { return t == Silver || t == Gold || (t >= ProPawn && t <= ProSilver); }

// The position word of the piece on `from` among `froms` (all moving to `to`).
QString positionWord(Color c, PieceType t, int from, int to, const std::vector<int>& froms) {
    if (stepsLikeGold(t)) {
        const int dx = leftness(c, from) - leftness(c, to);
        if (dx > 0) return QStringLiteral("左");
        if (dx < 0) return QStringLiteral("右");
        return forward(c, from, to) > 0 ? QStringLiteral("直") : QString();
    }
    if (froms.size() < 2) return QString();
    int more = 0, less = 0;
    for (int o : froms) {
        if (leftness(c, o) > leftness(c, from)) ++more;
        if (leftness(c, o) < leftness(c, from)) ++less;
    }
    if (more == 0 && less > 0) return QStringLiteral("左");
    if (less == 0 && more > 0) return QStringLiteral("右");
    return QString();
}

// Source squares of the mover's pieces of m's type that can legally move to m.to.
std::vector<int> rivals(const MoveList& legal, const Move& m) {
    std::vector<int> froms;
    for (const Move& x : legal) {
        if (x.isDrop() || x.to != m.to || x.piece != m.piece) continue;
        bool seen = false;
        for (int f : froms) seen = seen || f == x.from;
        if (!seen) froms.push_back(x.from);
    }
    return froms;
}

// 右/左/直/上/引/寄 as needed to tell m apart from the other pieces of its kind.
QString relativeWords(const MoveList& legal, const Move& m) {
    if (m.isDrop()) return QString();
    const std::vector<int> froms = rivals(legal, m);
    if (froms.size() < 2) return QString();
    const Color c = colorOf(m.piece);
    const PieceType t = typeOf(m.piece);
    const Action a = actionOf(c, m.from, m.to);
    int sameAction = 0;
    for (int f : froms) sameAction += actionOf(c, f, m.to) == a;
    if (sameAction == 1) return actionWord(a);
    const QString pos = positionWord(c, t, m.from, m.to, froms);
    int samePos = 0;
    for (int f : froms) samePos += positionWord(c, t, f, m.to, froms) == pos;
    if (!pos.isEmpty() && samePos == 1) return pos;
    return pos + actionWord(a);
}

QString suffix(const MoveList& legal, const Move& m) {
    const PieceType t = typeOf(m.piece);
    if (m.isDrop()) {
        for (const Move& x : legal)
            if (!x.isDrop() && x.to == m.to && x.piece == m.piece) return QStringLiteral("打");
        return QString();
    }
    if (m.promote) return QStringLiteral("成");
    if (canPromote(t) && (inZone(colorOf(m.piece), m.from) || inZone(colorOf(m.piece), m.to)))
        return QStringLiteral("不成");
    return QString();
}

// What a token names, before it is matched against the legal moves.
struct Token {
    int to = -1;
    PieceType type = NoType;
    QString words;  // relative words in the order written
    bool drop = false;
    enum { Unsaid, Promote, NoPromote } promotion = Unsaid;
};

QString readToken(const Position& pos, QString text, int prevTo, Token& tok) {
    text = text.trimmed();
    if (!text.isEmpty() && (text.front() == u'▲' || text.front() == u'☗' || text.front() == u'△' ||
                            text.front() == u'☖' || text.front() == u'▽')) {
        const Color said = (text.front() == u'▲' || text.front() == u'☗') ? Black : White;
        if (said != pos.sideToMove()) return QStringLiteral("手番ではない側の手です。");
        text.remove(0, 1);
    }
    int i = 0;
    const int n = int(text.size());
    auto same = [&]() -> QString {
        if (prevTo < 11 || prevTo > 99 || prevTo % 10 == 0)
            return QStringLiteral("「同」の前の手がありません。");
        tok.to = makeSquare(prevTo / 10, prevTo % 10);
        ++i;
        while (i < n && (text.at(i) == u'　' || text.at(i) == u' ')) ++i;
        return QString();
    };
    if (i < n && text.at(i) == u'同') {
        if (QString e = same(); !e.isEmpty()) return e;
    } else {
        const int f = i + 1 < n ? rankDigit(text.at(i)) : 0;
        const int r = i + 1 < n ? rankDigit(text.at(i + 1)) : 0;
        if (f == 0 || r == 0) return QStringLiteral("移動先の升を読めません。");
        tok.to = makeSquare(f, r);
        i += 2;
        // razo's own style writes the square and then 同.
        if (i < n && text.at(i) == u'同') ++i;
    }
    int len = 0;
    tok.type = pieceNamedAt(text, i, &len);
    i += len;
    if (tok.type == NoType) return QStringLiteral("駒の種類を読めません。");
    while (i < n) {
        const QChar c = text.at(i);
        if (QStringView(text).mid(i).startsWith(u"不成")) {
            tok.promotion = Token::NoPromote;
            i += 2;
            continue;
        }
        if (c == u'右' || c == u'左' || c == u'直' || c == u'上' || c == u'引' || c == u'寄') tok.words += c;
        else if (c == u'成') tok.promotion = Token::Promote;
        else if (c == u'生') tok.promotion = Token::NoPromote;
        else if (c == u'打') tok.drop = true;
        else if (c.isSpace()) {
        } else return QStringLiteral("読めない文字があります（%1）。").arg(c);
        ++i;
    }
    return QString();
}

// Whether candidate m fits every word by its meaning (for tokens that write fewer or
// other words than this program would).
bool fitsWords(const QString& words, const Move& m, const std::vector<int>& froms) {
    const Color c = colorOf(m.piece);
    const PieceType t = typeOf(m.piece);
    for (QChar w : words) {
        const Action a = actionOf(c, m.from, m.to);
        bool ok = true;
        if (w == u'上') ok = a == Up;
        else if (w == u'引') ok = a == Down;
        else if (w == u'寄') ok = a == Sideways;
        else if (w == u'直') ok = a == Up && fileOf(m.from) == fileOf(m.to);
        else if (froms.size() < 2 && !stepsLikeGold(t)) ok = true;
        else ok = positionWord(c, t, m.from, m.to, froms) == QString(w);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

QString sideMarkOf(Color c) { return c == Black ? QStringLiteral("▲") : QStringLiteral("△"); }

QString kifText(const Position& before, const Move& m, int prevTo, SameStyle same) {
    MoveList legal;
    generateLegalTo(before, m.to, legal);
    QString text;
    const bool isSame = prevTo == squareNumber(m.to);
    const QString square = squareText(fileOf(m.to), rankOf(m.to));
    if (isSame && same == SameStyle::SameOnly) text = QStringLiteral("同　");
    else if (isSame && same == SameStyle::SquareThenSame) text = square + u'同';
    else text = square;
    text += notationName(m.isDrop() ? m.drop : typeOf(m.piece));
    return text + relativeWords(legal, m) + suffix(legal, m);
}

Ki2Parse parseKi2Move(const Position& pos, const QString& token, int prevTo) {
    Token tok;
    if (QString e = readToken(pos, token, prevTo, tok); !e.isEmpty()) return {std::nullopt, e};
    // Only moves to the token's square matter, here and to the relative words.
    MoveList legal;
    generateLegalTo(pos, tok.to, legal);
    const Piece piece = makePiece(pos.sideToMove(), tok.type);
    std::vector<Move> board, drops, forcedPromotions;
    for (const Move& m : legal) {
        if (m.to != tok.to || m.piece != piece) continue;
        if (m.isDrop()) drops.push_back(m);
        else if (tok.promotion == Token::Promote ? m.promote : !m.promote) board.push_back(m);
        else if (tok.promotion == Token::Unsaid) forcedPromotions.push_back(m);
    }
    // NOTE: some hand-typed records leave out 成 where promotion is forced; with no
    // unpromoted choice left, the promotion is the move meant.
    if (board.empty() && !forcedPromotions.empty()) board = forcedPromotions;
    std::vector<Move> cands;
    if (tok.drop) cands = drops;
    else if (!board.empty()) cands = board;
    else if (tok.promotion == Token::Unsaid && tok.words.isEmpty()) cands = drops;
    if (cands.empty()) return {std::nullopt, QStringLiteral("その手は指せません。")};
    if (cands.size() == 1 && (tok.words.isEmpty() || cands[0].isDrop())) return {cands[0], QString()};
    // A lone candidate still has to fit the words written with it (an extra 右 on the
    // only gold that can go there is harmless; 引 on a move forward is not).

    std::vector<Move> exact, meaning;
    std::vector<int> froms;
    for (const Move& m : cands) froms.push_back(m.from);
    for (const Move& m : cands) {
        if (relativeWords(legal, m) == tok.words) exact.push_back(m);
        if (fitsWords(tok.words, m, froms)) meaning.push_back(m);
    }
    if (exact.size() == 1) return {exact[0], QString()};
    if (meaning.size() == 1) return {meaning[0], QString()};
    if (meaning.empty()) return {std::nullopt, QStringLiteral("その手は指せません。")};
    return {std::nullopt, QStringLiteral("どの駒を動かすのか決まりません。")};
}

}  // namespace razo
