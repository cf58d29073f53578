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

struct Ki2Reader : KifFamilyReader {
    Ki2Reader(Game& g, const QString& f) : KifFamilyReader(g, f, QStringLiteral("KI2")) {}

    LoadResult badMove(int lineNo, QStringView mark, QStringView token, const QString& why) const {
        return loadFailure(QStringLiteral("棋譜ファイルの") + QString::number(lineNo) +
                           QStringLiteral("行目、") + QString::number(st.tesu) + QStringLiteral("手目の") +
                           mark.toString() + token.first(std::min<qsizetype>(token.size(), 40)).toString() +
                           QStringLiteral("を読み取れません。") + kCrLf + why);
    }

    std::optional<LoadResult> move(int side, QStringView mark, QStringView token, int lineNo) {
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
        if (mv.isEmpty()) return badMove(lineNo, mark, token, why);
        lastTo = (mv.at(3).unicode() - u'0') * 10 + (mv.at(4).unicode() - u'0');
        st.moves[st.tesu] = mv;
        ++st.tesu;
        head.commentPly = st.tesu - 1;
        return std::nullopt;
    }

    // Moves of one line: each runs from its mark to the next mark (so "同　銀" keeps
    // its blank). Text after the last move that is an ending word is the result.
    std::optional<LoadResult> moves(QStringView line, int lineNo) {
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
            if (auto e = move(side, mark, token, lineNo)) return e;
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
            stop = moves(t, lineNo);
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
