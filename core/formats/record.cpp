// The record loader: classifies each line of a CSA record and writes what it
// understands straight into the Game. A failed load leaves what it had written.
#include "core/formats/record.h"

#include <algorithm>
#include <cstring>

#include "core/formats/lines.h"
#include "core/pieces.h"
#include "core/rules/textrules.h"

namespace razo {

namespace {

const QString kMsgFileError = QStringLiteral("ファイルエラーです。");
const QString kMsgAll = QStringLiteral("ALには未対応です。");
const QString kMsgMulti = QStringLiteral("マルチステートメントには対応していません。");
const QString kMsgTooLong = QStringLiteral("マルチステートメントには対応してません。");
const QString kMsgLimit = QStringLiteral("1525手まで読み込みました。以降未対応です。");

LoadResult failure(const QString& message) { return {LoadResult::Failed, message, std::nullopt}; }

// A line whose coordinates are not digits: the message names it by its 1-based number.
LoadResult unreadable(int lineNo, const QString& line) {
    return failure(QStringLiteral("棋譜ファイルの") + QString::number(lineNo) +
                   QStringLiteral("行目を読み取れません。") + kCrLf + line);
}

// dst = v, reusing dst's buffer when it is its own and large enough: a Game reused
// for record after record then stores moves without allocating.
void assign(QString& dst, QStringView v) {
    dst.resize(v.size());
    std::copy(v.begin(), v.end(), dst.begin());
}

struct Reader {
    Game& st;
    std::optional<QString> caption;
    bool sawPosition = false;  // a row, a placement or PI: the record sets up a board
    bool sawStandardLess = false;

    // Stand list of a side: list `reverse` for the first player, the other for the second.
    int listOf(QChar sign) const { return sign == u'+' ? st.rev() : 1 - st.rev(); }

    void begin(const LoadOptions& opt) { resetForLoad(st, opt, QStringLiteral("CSA")); }

    // "P1-KY-KE-..." : rank digit, then nine three-character cells from file 9 down.
    bool positionRow(QStringView line) {
        const auto rank = cint(line.at(1));
        if (!rank) return false;
        for (int k = 1; k <= 9; ++k) {
            const QStringView cell = line.sliced(3 * k - 1, 3);
            QString& sq = st.ban[10 - k][*rank];
            if (cell.at(0) == u'+' || cell.at(0) == u'-') {
                assign(sq, cell);
                ++st.komacount;
            } else {
                sq.clear();
            }
        }
        return true;
    }

    // NOTE: rows not in the fixed 29-character layout occur in real files: editors
    // strip the trailing blank of a row ending in an empty square, and some writers
    // separate the squares by single blanks ("P2 * * * * * * * * *"). A row is read
    // from its tokens ("*" empty, sign and two letters a piece) when there are exactly
    // nine; anything else is refused, so no rank is ever left empty unsaid.
    bool looseRow(QStringView line) {
        QString row = line.first(2).toString();
        int cells = 0;
        for (qsizetype i = 2; i < line.size();) {
            const QChar c = line.at(i);
            if (c == u' ') {
                ++i;
            } else if (c == u'*') {
                row += QStringLiteral(" * ");
                ++cells;
                ++i;
            } else if ((c == u'+' || c == u'-') && i + 2 < line.size() && line.at(i + 1).isUpper() &&
                       line.at(i + 2).isUpper() && line.at(i + 1).unicode() < 128 &&
                       line.at(i + 2).unicode() < 128) {
                row += line.sliced(i, 3);
                ++cells;
                i += 3;
            } else {
                return false;
            }
        }
        return cells == 9 && positionRow(row);
    }

    // "P+00KA55FU": four-character groups from position 3 while a whole group fits;
    // "00" puts the piece in hand (appended, not regrouped), else file and rank digits.
    bool placement(QStringView line) {
        const QChar sign = line.at(1);
        for (qsizetype start = 3; start <= line.size() - 3; start += 4) {
            const QStringView group = line.mid(start - 1, 4);
            const QStringView code = group.mid(2, 2);
            if (group.startsWith(u"00")) {
                const int n = listOf(sign);
                st.list1[n].append(code2kanji(sign + code.toString()));
                ++st.komacount;
                continue;
            }
            const auto f = cint(group.at(0));
            const auto r = cint(group.at(1));
            if (!f || !r) return false;
            st.ban[*f][*r] = sign + code.toString();
        }
        return true;
    }

    // NOTE: "PI" is the standard position less the listed pieces ("PI82HI22KA"), the
    // usual way handicap records and many engine logs begin. Reading it lets those
    // records replay; the piece count then tells handicap from even games.
    bool standardLess(QStringView line) {
        for (int f = 1; f <= 9; ++f)
            for (int r = 1; r <= 9; ++r) st.ban[f][r].clear();
        banSetStart(st);
        st.komacount = 40;
        for (qsizetype start = 3; start <= line.size() - 3; start += 4) {
            const auto f = cint(line.at(start - 1));
            const auto r = cint(line.at(start));
            if (!f || !r) return false;
            // A square off the board (a 0) holds nothing of the standard position.
            if (*f == 0 || *r == 0) continue;
            QString& sq = st.ban[*f][*r];
            if (sq.isEmpty()) continue;  // named twice: the piece is gone already
            sq.clear();
            --st.komacount;
        }
        return true;
    }

    // Move line "+7776FU" or "+7776FU,T12". Returns a result when reading must stop.
    std::optional<LoadResult> move(QStringView line) {
        if (st.tesu > kMaxMoves) return LoadResult{LoadResult::Truncated, kMsgLimit, std::nullopt};
        QStringView mv = line;
        qsizetype comma = -1;
        int commas = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] != u',') continue;
            if (commas++ == 0) comma = i;
        }
        if (commas >= 2) return failure(kMsgMulti);
        if (comma >= 0) {
            // With one comma, ",T" can only begin at that comma.
            if (comma + 1 >= line.size() || line.at(comma + 1) != u'T') return failure(kMsgMulti);
            mv = line.first(comma);
        }
        if (mv.size() > 7) return failure(kMsgTooLong);
        assign(st.moves[st.tesu], mv);
        // The time on the move's own line, as servers write it: "+7776FU,T12".
        if (comma >= 0) {
            bool ok = false;
            const int secs = line.sliced(comma + 2).toInt(&ok);
            if (ok) st.extras.setSeconds(st.tesu, secs);
        }
        ++st.tesu;
        return std::nullopt;
    }

    // Classifies one line by the first rule that matches, in the record's rule order.
    // Every rule before the "$" one looks at the first one or two characters only.
    std::optional<LoadResult> classify(QStringView text, int lineNo) {
        if (text.isEmpty()) return std::nullopt;
        const QChar c0 = text.at(0);
        const QChar c1 = text.size() >= 2 ? text.at(1) : QChar();
        if (c0 == u'\'') {
            // A move's comment ("'*…"); the engine's own lines ("'**…") are left out.
            if (c1 == u'*' && !text.startsWith(u"'**") && st.tesu > 0)
                st.extras.comments[st.tesu - 1].append(text.sliced(2).toString());
            return std::nullopt;
        }
        if (c0 == u'V') return std::nullopt;
        if (c0 == u'N' && c1 == u'+') {
            st.sente = text.mid(2).toString();
            return std::nullopt;
        }
        if (c0 == u'N' && c1 == u'-') {
            st.gote = text.mid(2).toString();
            return std::nullopt;
        }
        const bool sign = c0 == u'+' || c0 == u'-';
        if (sign && text.size() == 1) {
            st.teban = text.toString();
            return std::nullopt;
        }
        if (c0 == u'P') {
            bool ok = true;
            if (c1 == u'I') {
                ok = standardLess(text);
                sawPosition = sawStandardLess = true;
            } else if (text.size() == 29) {
                ok = positionRow(text);
                sawPosition = true;
            } else if (c1 >= u'1' && c1 <= u'9') {
                ok = looseRow(text);
                sawPosition = true;
            } else if (c1 == u'+' || c1 == u'-') {
                if (text.contains(u"AL")) return failure(kMsgAll);
                ok = placement(text);
                sawPosition = true;
            }
            if (!ok) return unreadable(lineNo, text.toString());
            return std::nullopt;
        }
        if (c0 == u'T') {
            bool ok = false;
            const int secs = text.sliced(1).toInt(&ok);
            if (ok) st.extras.setSeconds(st.tesu - 1, secs);
            return std::nullopt;
        }
        if (c0 == u'%') {
            // The end of the game ("%TORYO"), kept as written: the move list names it.
            if (st.extras.resultLine.isEmpty()) st.extras.resultLine = text.toString();
            return std::nullopt;
        }
        if (std::find(text.begin(), text.end(), u'$') != text.end()) {
            if (text.left(7).toString().toUpper() == u"$EVENT:")
                caption = st.apptitle + QStringLiteral(" - ") + text.mid(7).toString();
            return std::nullopt;
        }
        if (sign) return move(text);  // at least two characters by now
        return std::nullopt;
    }
};

}  // namespace

void resetForLoad(Game& st, const LoadOptions& opt, const QString& format) {
    for (int f = 1; f <= 9; ++f)
        for (int r = 1; r <= 9; ++r) st.ban[f][r].clear();
    clearMoves(st);
    st.list1[0].clear();
    st.list1[1].clear();
    st.extras = RecordExtras();
    st.extras.format = format;
    st.sente = QStringLiteral("先手");
    st.gote = QStringLiteral("後手");
    st.teban = QStringLiteral("+");
    st.komacount = 0;
    st.tesu = 1;
    st.userside = opt.secondPlayer ? 1 : 0;
    st.reverse = opt.reversed ? 1 : 0;
}

QString notARecordMessage(const QString& file) {
    return QStringLiteral("「") + file + QStringLiteral("」は棋譜として読めませんでした。") + kCrLf +
           QStringLiteral("局面も指し手も見つかりません。");
}

QString noMovesMessage(const QString& file) {
    return QStringLiteral("「") + file + QStringLiteral("」には指し手がありません。");
}

LoadResult loadRecordBytes(Game& st, const QByteArray& bytes, const QString& file, const LoadOptions& opt) {
    Reader reader{st, std::nullopt};
    reader.begin(opt);
    const QString text = decodeRecord(bytes);
    LoadResult result;
    eachLine(text, [&](QStringView line, int lineNo) {
        auto stop = reader.classify(line, lineNo);
        if (stop) result = *stop;
        return !stop;
    });
    result.caption = reader.caption;
    if (!result.failed() && !reader.sawPosition && st.tesu == 1)
        result = {LoadResult::Failed, notARecordMessage(file), reader.caption};
    if (result.failed()) return result;
    // NOTE: some engine logs give PI and then the nine rows as well; the count is then
    // what stands on the board, not the sum of both descriptions.
    if (reader.sawStandardLess) {
        int pieces = 0;
        for (int f = 1; f <= 9; ++f)
            for (int r = 1; r <= 9; ++r) pieces += st.ban[f][r].isEmpty() ? 0 : 1;
        st.komacount = pieces;
    }
    st.lastfile = file;
    return result;
}

// An unreadable file touches nothing: the start command tries the file before loading.
LoadResult loadRecord(Game& st, const QString& folder, const QString& file, const LoadOptions& opt) {
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(u'/')) path += u'/';
    const auto bytes = readFileBytes(path + file);
    if (!bytes) return failure(kMsgFileError);
    return loadRecordBytes(st, *bytes, file, opt);
}

}  // namespace razo
