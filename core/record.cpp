// The record loader: classifies each line of a CSA record and writes what it
// understands straight into the Game. A failed load leaves what it had written.
#include "record.h"

#include "pieces.h"
#include "textrules.h"

namespace razo {

namespace {

const QString kMsgFileError = QStringLiteral("ファイルエラーです。");
const QString kMsgAll = QStringLiteral("ALには未対応です。");
const QString kMsgMulti = QStringLiteral("マルチステートメントには対応していません。");
const QString kMsgTooLong = QStringLiteral("マルチステートメントには対応してません。");
const QString kMsgLimit = QStringLiteral("1525手まで読み込みました。以降未対応です。");

LoadResult failure(const QString& message) { return {LoadResult::Failed, message}; }

// A line whose coordinates are not digits: the message names it by its 1-based number.
LoadResult unreadable(int lineNo, const QString& line) {
    return failure(QStringLiteral("棋譜ファイルの") + QString::number(lineNo) +
                   QStringLiteral("行目を読み取れません。") + kCrLf + line);
}

struct Reader {
    Game& st;
    const Port& port;

    // Stand list of a side: list `reverse` for the first player, the other for the second.
    int listOf(QChar sign) const { return sign == u'+' ? st.rev() : 1 - st.rev(); }

    // Steps 1-3 of a load: empty the squares, moves and stands, reset what the record
    // will fill, and fix the sides before any placement reads `reverse`.
    void begin(bool option2, bool option4) {
        for (int f = 1; f <= 9; ++f)
            for (int r = 1; r <= 9; ++r) st.ban[f][r].clear();
        for (QString& m : st.moves) m.clear();
        st.list1[0].clear();
        st.list1[1].clear();
        port.stand(0);
        port.stand(1);
        st.sente = QStringLiteral("先手");
        st.gote = QStringLiteral("後手");
        st.teban = QStringLiteral("+");
        st.komacount = 0;
        st.tesu = 1;
        st.userside = option2 ? 1 : 0;
        st.reverse = option4 ? 1 : 0;
    }

    // "P1-KY-KE-..." : rank digit, then nine three-character cells from file 9 down.
    bool positionRow(const QString& line) {
        const auto rank = cint(line.at(1));
        if (!rank) return false;
        for (int k = 1; k <= 9; ++k) {
            const QString cell = line.mid(3 * k - 1, 3);
            QString& sq = st.ban[10 - k][*rank];
            if (cell.at(0) == u'+' || cell.at(0) == u'-') {
                sq = cell;
                ++st.komacount;
            } else {
                sq.clear();
            }
        }
        return true;
    }

    // "P+00KA55FU": four-character groups from position 3 while a whole group fits;
    // "00" puts the piece in hand (appended, not regrouped), else file and rank digits.
    bool placement(const QString& line) {
        const QChar sign = line.at(1);
        for (int start = 3; start <= line.size() - 3; start += 4) {
            const QString group = line.mid(start - 1, 4);
            const QString code = group.mid(2, 2);
            if (group.startsWith(u"00")) {
                const int n = listOf(sign);
                st.list1[n].append(code2kanji(sign + code));
                ++st.komacount;
                port.stand(n);
                continue;
            }
            const auto f = cint(group.at(0));
            const auto r = cint(group.at(1));
            if (!f || !r) return false;
            st.ban[*f][*r] = sign + code;
        }
        return true;
    }

    // NOTE: "PI" is the standard position less the listed pieces ("PI82HI22KA"), the
    // usual way handicap records and many engine logs begin. Reading it lets those
    // records replay; the piece count then tells handicap from even games.
    bool standardLess(const QString& line) {
        for (int f = 1; f <= 9; ++f)
            for (int r = 1; r <= 9; ++r) st.ban[f][r].clear();
        banSetStart(st);
        st.komacount = 40;
        for (int start = 3; start <= line.size() - 3; start += 4) {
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
    std::optional<LoadResult> move(const QString& line) {
        if (st.tesu > kMaxMoves) return LoadResult{LoadResult::Truncated, kMsgLimit};
        QString mv = line;
        const qsizetype commas = line.count(u',');
        if (commas >= 2) return failure(kMsgMulti);
        if (commas == 1) {
            if (!line.contains(u",T")) return failure(kMsgMulti);
            mv = line.left(line.indexOf(u','));
        }
        if (mv.size() > 7) return failure(kMsgTooLong);
        st.moves[st.tesu] = mv;
        ++st.tesu;
        return std::nullopt;
    }

    // Classifies one line by the first rule that matches, in the record's rule order.
    std::optional<LoadResult> classify(const QString& text, int lineNo) {
        if (text.isEmpty() || text.at(0) == u'\'' || text.at(0) == u'V') return std::nullopt;
        if (text.startsWith(u"N+")) { st.sente = text.mid(2); return std::nullopt; }
        if (text.startsWith(u"N-")) { st.gote = text.mid(2); return std::nullopt; }
        if (text == u"+" || text == u"-") { st.teban = text; return std::nullopt; }
        if (text.at(0) == u'P') {
            bool ok = true;
            if (text.startsWith(u"PI")) {
                ok = standardLess(text);
            } else if (text.size() == 29) {
                ok = positionRow(text);
            } else if (text.startsWith(u"P+") || text.startsWith(u"P-")) {
                if (text.contains(u"AL")) return failure(kMsgAll);
                ok = placement(text);
            }
            if (!ok) return unreadable(lineNo, text);
            return std::nullopt;
        }
        if (text.at(0) == u'T' || text.at(0) == u'%') return std::nullopt;
        if (text.contains(u'$')) {
            if (text.left(7).toUpper() == u"$EVENT:")
                port.setCaption(st.apptitle + QStringLiteral(" - ") + text.mid(7));
            return std::nullopt;
        }
        if ((text.at(0) == u'+' || text.at(0) == u'-') && text.size() >= 2) return move(text);
        return std::nullopt;
    }
};

}  // namespace

LoadResult loadRecordBytes(Game& st, const Port& port, const QByteArray& bytes,
                           const QString& file, bool option2, bool option4) {
    Reader reader{st, port};
    reader.begin(option2, option4);
    const QStringList lines = splitLines(decodeRecord(bytes));
    LoadResult result;
    for (int i = 0; i < lines.size(); ++i) {
        if (auto stop = reader.classify(lines.at(i), i + 1)) {
            result = *stop;
            break;
        }
    }
    if (!result.failed()) st.lastfile = file;
    return result;
}

// An unreadable file touches nothing: the start command tries the file before loading.
LoadResult loadRecord(Game& st, const Port& port, const QString& folder, const QString& file,
                      bool option2, bool option4) {
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(u'/')) path += u'/';
    const auto bytes = readFileBytes(path + file);
    if (!bytes) return failure(kMsgFileError);
    return loadRecordBytes(st, port, *bytes, file, option2, option4);
}

}  // namespace razo
