// The KI2 reader: the shared header part reads everything before the moves; a line
// that begins with a side mark holds one or more moves, each resolved by the rules
// engine against the position it is played in.
#include "core/formats/ki2.h"

#include "core/formats/kifhead.h"
#include "core/rules/textrules.h"

namespace razo {

namespace {

// +1 for the first player's marks, -1 for the second's, 0 for anything else.
int markSide(QChar c) {
    switch (c.unicode()) {
    case u'▲':
    case u'☗': return 1;
    case u'△':
    case u'▽':
    case u'☖': return -1;
    default: return 0;
    }
}

// Whether the move ("+2822KA": sign, from, to, the piece after it) is a board move of
// an unpromoted piece that may promote, starting or ending in the mover's zone.
bool couldPromote(const QString& mv) {
    if (mv.size() != 7 || mv.at(1) == u'0') return false;
    const QStringView code = QStringView(mv).sliced(5);
    if (code != u"FU" && code != u"KY" && code != u"KE" && code != u"GI" && code != u"KA" && code != u"HI")
        return false;
    const int from = mv.at(2).unicode() - u'0', to = mv.at(4).unicode() - u'0';
    const auto zone = [&](int rank) { return mv.at(0) == u'+' ? rank <= 3 : rank >= 7; };
    return zone(from) || zone(to);
}

// How far a KI2 move (its mark left off) goes as the start of a move's name:
// BeforePiece for "", "７", "７六", "同", "２二成" or the start of an ending word; Piece
// for a piece named and only the words a move may add after it ("５八金", "５八金右");
// No for text no move begins with ("０六歩", "７六猫").
enum class TokenStart { No, BeforePiece, Piece };
TokenStart tokenStart(QStringView t) {
    if (t.isEmpty() || endWordBegun(t)) return TokenStart::BeforePiece;
    qsizetype i = 0;
    if (t[0] == u'同' || t[0] == u'仝') {
        i = 1;
        while (i < t.size() && isBlank(t[i])) ++i;
    } else {
        if (!fileDigit(t[0])) return TokenStart::No;
        if (t.size() == 1) return TokenStart::BeforePiece;
        if (!rankDigit(t[1])) return TokenStart::No;
        i = 2;
    }
    if (i == t.size()) return TokenStart::BeforePiece;
    int len = 0;
    pieceCodeAt(t, i, &len);
    if (len == 0) return t.sliced(i) == u"成" ? TokenStart::BeforePiece : TokenStart::No;
    for (i += len; i < t.size(); ++i)
        if (!QStringView(u"右左直上引寄行入成不生打").contains(t[i])) return TokenStart::No;
    return TokenStart::Piece;
}

struct Ki2Reader : KifFamilyReader {
    Ki2Reader(Game& g, const QString& f) : KifFamilyReader(g, f, QStringLiteral("KI2")) {}

    static constexpr bool kMovesStartWithMark = true;
    bool cutCandidate = false;  // the move just refused may be one the file's end cut short

    LoadResult badMove(int lineNo, QStringView mark, QStringView token, const QString& why) const {
        return loadFailure(QStringLiteral("棋譜ファイルの") + QString::number(lineNo) +
                           QStringLiteral("行目、") + QString::number(st.tesu) + QStringLiteral("手目の") +
                           mark.toString() + token.first(std::min<qsizetype>(token.size(), 40)).toString() +
                           QStringLiteral("を読み取れません。") + kCrLf + why);
    }

    // cutEnd: the token ends where the file does, so it may be a longer move cut short.
    std::optional<LoadResult> move(int side, QStringView mark, QStringView token, int lineNo, bool cutEnd) {
        cutCandidate = false;
        if (auto e = head.start()) return e;
        if (st.tesu > kMaxMoves) return moveLimitReached();
        const QString sign = side > 0 ? QStringLiteral("+") : QStringLiteral("-");
        // NOTE: a diagram without 後手番 (and a handicap whose writer left 上手番 out)
        // leaves the first mover unsaid; the mark of the first move says it.
        if (st.tesu == 1 && !head.sideStated()) st.teban = sign;
        if (QString err = track.sync(st); !err.isEmpty()) return badMove(lineNo, mark, token, err);
        if ((track.sideToMove() == Black) != (side > 0))
            return badMove(lineNo, mark, token, QStringLiteral("手番が違います。"));
        auto [mv, why] = track.resolve(token, lastTo);
        if (mv.isEmpty()) {
            // Where the file ends, a token that a legal move's name begins with
            // ("５八金" of "５八金右"), or one that has not yet named its piece, was cut.
            const TokenStart start = tokenStart(token);
            cutCandidate = cutEnd && (start == TokenStart::BeforePiece ||
                                      (start == TokenStart::Piece && track.begins(token, lastTo)));
            return badMove(lineNo, mark, token, why);
        }
        // "▲２二角" may be the start of "▲２二角成": where the file ends, a move that
        // could promote and does not say so is not taken as written.
        if (cutEnd && !token.contains(u'成') && couldPromote(mv)) {
            cutCandidate = true;
            return badMove(lineNo, mark, token, QString());
        }
        lastTo = (mv.at(3).unicode() - u'0') * 10 + (mv.at(4).unicode() - u'0');
        st.moves[st.tesu] = mv;
        ++st.tesu;
        head.commentPly = st.tesu - 1;
        return std::nullopt;
    }

    // Moves of one line: each runs from its mark to the next mark (so "同　銀" keeps
    // its blank). Text after the last move that is an ending word is the result.
    // openEnd: the line is the file's last and stops right after its last character,
    // so its last move may be cut short.
    std::optional<LoadResult> moves(QStringView line, int lineNo, bool openEnd) {
        qsizetype i = 0;
        while (i < line.size()) {
            while (i < line.size() && !markSide(line[i])) ++i;
            if (i >= line.size()) break;
            const int side = markSide(line[i]);
            qsizetype end = i + 1;
            while (end < line.size() && !markSide(line[end])) ++end;
            const QStringView mark = line.sliced(i, 1);
            const QStringView token = trimBlanks(line.sliced(i + 1, end - i - 1));
            i = end;
            if (inVariation) {
                // One allocation per move: a joseki file holds thousands of them.
                QString written;
                written.reserve(mark.size() + token.size());
                written.append(mark).append(token);
                st.extras.variations.last().moves.append(std::move(written));
                continue;
            }
            if (ended) continue;
            // An ending written as a move ("▲投了"): no move starts with a kanji
            // other than 同, so only such tokens are looked at.
            const bool square = !token.isEmpty() && (token.front().isDigit() || token.front() == u'同');
            if (const QString word = square ? QString() : endWord(token);
                !word.isEmpty() && token.size() <= 5) {
                st.extras.result = word;
                ended = true;
                continue;
            }
            const bool last = openEnd && end == line.size();
            if (auto e = move(side, mark, token, lineNo, last)) {
                if (last && e->failed() && cutCandidate && cutShort(lineNo)) return std::nullopt;
                return e;
            }
        }
        return std::nullopt;
    }

    bool line(QStringView text, int lineNo) {
        if (auto ply = variationPly(text)) {
            inVariation = true;
            st.extras.variations.append(RecordExtras::Variation{*ply, {}});
            return true;
        }
        const QStringView t = trimBlanks(text);
        if (t.startsWith(u"まで")) {
            if (!inVariation) noteSummary(st.extras, t);
            return true;
        }
        if (!t.isEmpty() && markSide(t.front()) && text.front() != u'*') {
            stop = moves(t, lineNo, lastUnended && !isBlank(text.back()));
            // A blank and then a broken character: the next move's mark was cut off.
            if (!stop && lastUnended && brokenEnd) cutShort(lineNo);
            return !stop;
        }
        KifHeader::Take taken;
        stop = head.take(text, lineNo, inVariation, &taken);
        return !stop;
    }
};

}  // namespace

LoadResult loadKi2Text(Game& st, QStringView text, const QString& file, const LoadOptions& opt) {
    return readKifFamily<Ki2Reader>(st, text, file, opt);
}

LoadResult loadKi2Bytes(Game& st, const QByteArray& bytes, const QString& file, const LoadOptions& opt) {
    return loadKifFamilyBytes(st, bytes, file, opt, loadKi2Text);
}

}  // namespace razo
