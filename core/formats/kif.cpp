// The KIF reader: the shared header part reads everything before the moves; each
// numbered line is a move (or the ending) of the main line until the first 変化
// heading, after which lines only fill the variations.
#include "core/formats/kif.h"

#include <algorithm>

#include "core/gamepos.h"
#include "core/formats/kifhead.h"
#include "core/notation.h"
#include "core/rules/piecetable.h"
#include "core/rules/textrules.h"

namespace razo {

namespace {

// The code of the promoted form of a piece code ("FU" -> "TO"); empty for a piece
// that does not promote.
QLatin1StringView promotedCode(QLatin1StringView code) {
    const int row = code.size() == 2 ? pieceRow(QChar(code[0]), QChar(code[1])) : -1;
    if (row < 0 || !canPromote(kPieceRows[size_t(row)].type)) return {};
    return latin1Code(pieceRowOfType(promoted(kPieceRows[size_t(row)].type)));
}

struct KifMove {
    enum Kind { Move, End, Bad } kind = Bad;
    bool same = false;  // 同: the previous move's destination
    int toF = 0, toR = 0;
    QLatin1StringView code;  // the piece after the move
    bool drop = false;
    int fromF = 0, fromR = 0;  // 0: the record does not say (neither (77) nor 打)
    qsizetype length = 0;      // characters of the body the move takes
    QString end;
};

// "７六歩(77)", "同　銀(31)", "２二角成(88)", "５五角打", "６三銀不成(54)", "投了".
KifMove parseBody(QStringView b) {
    KifMove m;
    qsizetype i = 0;
    if (!b.isEmpty() && (b[0] == u'同' || b[0] == u'仝')) {
        m.same = true;
        i = 1;
        while (i < b.size() && isBlank(b[i])) ++i;
    } else if (b.size() >= 2 && fileDigit(b[0]) && rankDigit(b[1])) {
        m.toF = fileDigit(b[0]);
        m.toR = rankDigit(b[1]);
        i = 2;
    } else {
        m.end = endWord(b);
        if (!m.end.isEmpty()) m.kind = KifMove::End;
        return m;
    }
    int len = 0;
    QLatin1StringView code = pieceCodeAt(b, i, &len);
    if (len == 0) return m;
    i += len;
    const QChar next = i < b.size() ? b[i] : QChar();
    if (next == u'生') {
        ++i;
    } else if (next == u'不' && i + 1 < b.size() && b[i + 1] == u'成') {
        i += 2;
    } else if (next == u'成') {
        code = promotedCode(code);
        if (code.isEmpty()) return m;
        ++i;
    }
    m.code = code;
    if (i < b.size() && b[i] == u'打') {
        m.drop = true;
        ++i;
        if (code.isEmpty() || (promotedCode(code).isEmpty() && code != QLatin1StringView("KI"))) return m;
    } else if (i + 3 < b.size() && (b[i] == u'(' || b[i] == u'（') &&
               (b[i + 3] == u')' || b[i + 3] == u'）')) {
        m.fromF = fileDigit(b[i + 1]);
        m.fromR = fileDigit(b[i + 2]);
        if (!m.fromF || !m.fromR) return m;
        i += 4;
    }
    // Only blanks, the time column or the variation mark may follow the move.
    if (i < b.size() && !isBlank(b[i]) && b[i] != u'(' && b[i] != u'（' && b[i] != u'+') return m;
    m.length = i;
    m.kind = KifMove::Move;
    return m;
}

// Whether a move line's body is one cut short: a proper start of "７六歩(77)",
// "同　銀不成(31)", "５五角打" or an ending word. A whole move, or text no move begins
// with ("０四歩", "７六猫", "５八金成"), is not.
bool cutShortBody(QStringView b) {
    if (b.isEmpty() || endWordBegun(b)) return true;
    qsizetype i = 0;
    if (b[0] == u'同' || b[0] == u'仝') {
        i = 1;
        while (i < b.size() && isBlank(b[i])) ++i;
    } else {
        if (!fileDigit(b[0])) return false;
        if (b.size() == 1) return true;
        if (!rankDigit(b[1])) return false;
        i = 2;
    }
    if (i == b.size()) return true;
    int len = 0;
    const QLatin1StringView code = pieceCodeAt(b, i, &len);
    if (len == 0) return b.sliced(i) == u"成";  // 成香, 成桂, 成銀 cut after 成
    i += len;
    if (i == b.size()) return true;
    const bool promotes = !promotedCode(code).isEmpty();
    if (b[i] == u'成' || b[i] == u'不') {
        if (!promotes) return false;
        if (b[i] == u'不' && ++i < b.size() && b[i] != u'成') return false;
        ++i;
    } else if (b[i] == u'生') {
        ++i;
    }
    if (i >= b.size()) return true;
    if (b[i] != u'(' && b[i] != u'（') return false;  // 打 ends a whole move; anything else is no move
    for (int digits = 0; ++i < b.size(); ++digits)
        if (digits == 2 || !fileDigit(b[i])) return false;
    return true;
}

// The time column after a move, "( 0:16/00:00:16)": the seconds this move took.
// Empty when there is no such column.
std::optional<int> moveSeconds(QStringView rest) {
    qsizetype i = 0;
    while (i < rest.size() && isBlank(rest[i])) ++i;
    if (i >= rest.size() || (rest[i] != u'(' && rest[i] != u'（')) return std::nullopt;
    ++i;
    while (i < rest.size() && isBlank(rest[i])) ++i;
    int minutes = 0, digits = 0;
    for (; i < rest.size() && rest[i] >= u'0' && rest[i] <= u'9' && digits < 6; ++i, ++digits)
        minutes = minutes * 10 + (rest[i].unicode() - u'0');
    if (digits == 0 || i >= rest.size() || rest[i] != u':') return std::nullopt;
    ++i;
    int secs = 0;
    for (digits = 0; i < rest.size() && rest[i] >= u'0' && rest[i] <= u'9' && digits < 2; ++i, ++digits)
        secs = secs * 10 + (rest[i].unicode() - u'0');
    if (digits == 0 || i >= rest.size() || rest[i] != u'/') return std::nullopt;
    return minutes * 60 + secs;
}

// "   12 ７六歩(77) ..." : blanks, the move number in ASCII digits, blanks, the body.
// Empty when the line is no numbered line.
std::optional<QStringView> numberedBody(QStringView line) {
    qsizetype i = 0;
    while (i < line.size() && isBlank(line[i])) ++i;
    const qsizetype digits = i;
    while (i < line.size() && line[i] >= u'0' && line[i] <= u'9') ++i;
    if (i == digits || i >= line.size() || !isBlank(line[i])) return std::nullopt;
    while (i < line.size() && isBlank(line[i])) ++i;
    return line.sliced(i);
}

struct KifReader : KifFamilyReader {
    KifReader(Game& g, const QString& f) : KifFamilyReader(g, f, QStringLiteral("KIF")) {}

    static constexpr bool kMovesStartWithMark = false;
    bool sawSource = false;  // a move so far was written with its source square or 打

    std::optional<LoadResult> move(QStringView body, int lineNo, QStringView line) {
        if (auto e = head.start()) return e;
        const KifMove m = parseBody(body);
        if (m.kind == KifMove::End) {
            st.extras.result = m.end;
            ended = true;
            return std::nullopt;
        }
        if (m.kind == KifMove::Bad || (m.same && lastTo == 0))
            return loadFailure(unreadableLine(lineNo, line));
        if (st.tesu > kMaxMoves) return moveLimitReached();
        // A record that gives source squares gives every one: a move without it where
        // the file ends may be "２二角" of a "２二角成(88)" cut short.
        if (!m.drop && m.fromF == 0 && sawSource && lastUnended) return loadFailure(unreadableLine(lineNo, line));
        sawSource = sawSource || m.drop || m.fromF != 0;
        const int toF = m.same ? lastTo / 10 : m.toF;
        const int toR = m.same ? lastTo % 10 : m.toR;
        QString& cell = st.moves[st.tesu];
        if (!m.drop && m.fromF == 0) {
            // NOTE: a few writers leave out the source square when only one piece can
            // go there; the rules engine finds that piece.
            QString err = track.sync(st);
            if (err.isEmpty()) {
                auto [resolved, why] = track.resolve(body.first(m.length), lastTo);
                cell = resolved;
                err = why;
            }
            if (!err.isEmpty()) return loadFailure(unreadableLine(lineNo, line) + kCrLf + err);
        } else {
            // NOTE: a diagram without 後手番 leaves the first mover unsaid, and some
            // writers drop that line even when the second player moves first; the
            // piece the first move takes is the mover's.
            if (st.tesu == 1 && head.hasPosition() && !head.sideStated() && !m.drop) {
                const QString& piece = st.ban[m.fromF][m.fromR];
                if (!piece.isEmpty() && QStringView(piece).first(1) != QStringView(st.teban))
                    st.teban = piece.first(1);
            }
            const bool first = st.tesu % 2 == 1;
            // Written in place: a Game reused for record after record keeps the buffers.
            cell.resize(7);
            QChar* c = cell.data();
            const bool firstIsSente = !st.teban.isEmpty() && st.teban.front() == u'+';
            c[0] = first == firstIsSente ? u'+' : u'-';
            c[1] = QChar(u'0' + m.fromF);
            c[2] = QChar(u'0' + m.fromR);
            c[3] = QChar(u'0' + toF);
            c[4] = QChar(u'0' + toR);
            c[5] = QChar(m.code[0]);
            c[6] = QChar(m.code[1]);
        }
        if (const auto secs = moveSeconds(body.sliced(m.length))) st.extras.setSeconds(st.tesu, *secs);
        ++st.tesu;
        lastTo = toF * 10 + toR;
        head.commentPly = st.tesu - 1;
        return std::nullopt;
    }

    bool line(QStringView text, int lineNo) {
        // Numbered lines are nearly every line of a record: they are looked for first.
        const QChar c0 = text.isEmpty() ? QChar() : text[0];
        const bool numbered = isBlank(c0) || (c0 >= u'0' && c0 <= u'9');
        const QStringView t = trimBlanks(text);
        if (!numbered && !t.isEmpty() && t[0] == u'変') {
            if (auto ply = variationPly(t)) {
                inVariation = true;
                st.extras.variations.append(RecordExtras::Variation{*ply, {}});
                return true;
            }
        }
        if (!t.isEmpty() && t[0] == u'ま' && t.startsWith(u"まで")) {
            if (!inVariation) noteSummary(st.extras, t);
            return true;
        }
        if (auto body = numbered ? numberedBody(text) : std::nullopt) {
            if (inVariation) {
                const KifMove m = parseBody(*body);
                if (m.kind == KifMove::Bad && lastUnended && cutShortBody(trimBlanks(*body))) return true;
                const QStringView token = m.kind == KifMove::Move ? body->first(m.length) : trimBlanks(*body);
                st.extras.variations.last().moves.append(token.toString());
                return true;
            }
            if (ended) return true;
            stop = move(*body, lineNo, text);
            if (stop && stop->failed() && lastUnended && cutShortBody(trimBlanks(*body)) && cutShort(lineNo))
                return false;
            return !stop;
        }
        // "  13" with the rest of its line cut off.
        if (numbered && lastUnended && !inVariation && !ended && !t.isEmpty() &&
            std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
            cutShort(lineNo);
            return false;
        }
        KifHeader::Take taken;
        stop = head.take(text, lineNo, inVariation, &taken);
        return !stop;
    }
};

}  // namespace

std::optional<Move> kifMoveOn(const Position& pos, QStringView token, int prevTo) {
    const KifMove m = parseBody(token);
    if (m.kind != KifMove::Move || (m.same && prevTo == 0)) return std::nullopt;
    const int toF = m.same ? prevTo / 10 : m.toF;
    const int toR = m.same ? prevTo % 10 : m.toR;
    if (toF < 1 || toF > 9 || toR < 1 || toR > 9) return std::nullopt;
    if (!m.drop && m.fromF == 0) {
        const Ki2Parse p = parseKi2Move(pos, token.first(m.length).toString(), prevTo);
        return p.move;
    }
    const PieceType after = typeFromCsa(QString(m.code));
    MoveList legal;
    generateLegalTo(pos, makeSquare(toF, toR), legal);
    for (const Move& c : legal) {
        if (m.drop) {
            if (c.isDrop() && c.drop == after) return c;
            continue;
        }
        if (c.isDrop() || c.from != makeSquare(m.fromF, m.fromR)) continue;
        const PieceType ends = c.promote ? promoted(typeOf(c.piece)) : typeOf(c.piece);
        if (ends == after) return c;
    }
    return std::nullopt;
}

LoadResult loadKifText(Game& st, QStringView text, const QString& file, const LoadOptions& opt) {
    return readKifFamily<KifReader>(st, text, file, opt);
}

LoadResult loadKifBytes(Game& st, const QByteArray& bytes, const QString& file, const LoadOptions& opt) {
    return loadKifFamilyBytes(st, bytes, file, opt, loadKifText);
}

}  // namespace razo
