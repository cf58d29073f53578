// Playing one record move, and regrouping a piece stand after a capture.
#include "core/komamove.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/pieces.h"
#include "core/rules/piecetable.h"
#include "core/rules/textrules.h"

namespace razo {

namespace {

// The one error text of a move: the ply, then the raw sign, destination and piece
// characters as the record has them, then a detail line (often empty).
QString moveError(const Game& st, const QString& m, const QString& detail) {
    return QStringLiteral("棋譜に未対応の箇所があるか、間違っています。") + QString::number(st.tesu) +
           QStringLiteral("手目、") + m.mid(0, 1) + QStringLiteral("、") + m.mid(3, 1) + u' ' + m.mid(4, 1) +
           u' ' + m.mid(5, 2) + u' ' + kCrLf + detail;
}

// A coordinate character as a whole number, -1 when it is not a digit: the rule of
// cint, kept here inline because a move converts four of them.
inline int digit(QChar c) { return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1; }

constexpr int kCodeCount = kPieceCount;
inline int codeIndex(QChar a, QChar b) { return pieceRow(a, b); }

// A short text held in storage that is never freed. Copies of it share the characters
// without a reference count (raw data), so handing it to a square or a stand costs
// nothing. A text too long for the buffer is kept as an ordinary string.
class RawText {
public:
    RawText() = default;
    RawText(const RawText&) = delete;
    RawText& operator=(const RawText&) = delete;
    void set(const QString& s) {
        if (s.size() >= qsizetype(buf_.size())) {
            text_ = s;
            return;
        }
        std::copy_n(s.constData(), s.size(), buf_.begin());
        text_ = QString::fromRawData(buf_.data(), s.size());
    }
    const QString& text() const { return text_; }

private:
    std::array<QChar, 8> buf_{};  // stand items are at most three characters
    QString text_;
};

// Every text a well-formed move needs, made once from the same functions a damaged
// move goes through, so both roads give the same strings. Made in place and never
// destroyed: the texts point into their own storage, and squares of a Game that
// outlives this table may still share them.
struct Texts {
    std::array<std::array<RawText, kCodeCount>, 2> cell;  // "+FU", "-FU": side 0 "+", 1 "-"
    std::array<std::array<RawText, kCodeCount>, 2> item;  // mark + code2kanji(code)
    std::array<int, kCodeCount> plain{};                  // row of the unpromoted piece

    Texts() {
        for (int i = 0; i < kCodeCount; ++i) {
            const QString code = QString::fromUtf16(kPieceRows[size_t(i)].code, 2);
            cell[0][i].set(u'+' + code);
            cell[1][i].set(u'-' + code);
            item[0][i].set(kSenteMark + code2kanji(code));
            item[1][i].set(kGoteMark + code2kanji(code));
            plain[i] = kPieceRows[size_t(i)].demoted;
        }
    }
};

const Texts& texts() {
    static const Texts* t = new Texts;
    return *t;
}

// cell = sign character plus piece code, a shared text when both are ordinary.
void setCell(QString& cell, QChar sign, int code, const QString& mstr) {
    if (code >= 0 && (sign == u'+' || sign == u'-')) cell = texts().cell[sign == u'+' ? 0 : 1][code].text();
    else cell = sign + mstr.mid(5, 2);
}

// Demotes a captured cell in place and gives its stand item for the capturer (side 0
// first player). Any cell a record can produce takes the table; others the long road.
QString capturedItem(QString& dest, int side) {
    const Texts& t = texts();
    if (dest.size() == 3 && (dest.at(0) == u'+' || dest.at(0) == u'-')) {
        const int k = codeIndex(dest.at(1), dest.at(2));
        if (k >= 0) {
            const int plain = t.plain[k];
            if (plain != k) dest = t.cell[dest.at(0) == u'+' ? 0 : 1][plain].text();
            return t.item[side][plain].text();
        }
    }
    const QString code = dest.right(2);
    const QString plain = demote(code);
    if (dest.size() >= 2 && plain != code) dest = dest.left(dest.size() - 2) + plain;
    return (side == 0 ? kSenteMark : kGoteMark) + code2kanji(dest.right(2));
}

// The stand order text of one mark and its nine two-character items.
struct StandOrder {
    QChar mark;
    QString markText;
    QString order;  // ▲玉▲王▲飛▲角▲金▲銀▲桂▲香▲歩
    std::array<RawText, 9> items;
    std::array<char16_t, 9> kanji{};  // the second character of each item

    explicit StandOrder(const QString& m) : mark(m.at(0)), markText(m) {
        // NOTE: 王 is a kind of its own right after 玉 in the stand order.
        order += markText + QChar(kPieceRows[0].name[0]) + markText + QChar(u'王');
        for (int row = kRowHI; row <= kRowFU; ++row)
            order += markText + QChar(kPieceRows[size_t(row)].name[0]);
        for (int kind = 0; kind < 9; ++kind) {
            items[kind].set(order.mid(2 * kind, 2));
            kanji[kind] = order.at(2 * kind + 1).unicode();
        }
    }

    // The kind whose kanji is c, -1 for none.
    int kindOf(QChar c) const {
        for (int k = 0; k < 9; ++k)
            if (kanji[k] == c.unicode()) return k;
        return -1;
    }
};

// Never destroyed, for the same reason as texts().
const StandOrder& standOrder(int side) {
    static const StandOrder* sente = new StandOrder(kSenteMark);
    static const StandOrder* gote = new StandOrder(kGoteMark);
    return side == 0 ? *sente : *gote;
}

}  // namespace

// Every coordinate is converted where it is first needed, so a damaged move fails at
// the same point as it always has: a capture made before a bad source square stays.
MoveOutcome komamove(Game& st, const QString& mstr) {
    MoveOutcome out;
    if (mstr.size() != 7) return out;
    const QChar s = mstr.at(0);
    const bool sente = s == u'+';
    const int side = sente ? 0 : 1;
    const int n = sente ? st.rev() : 1 - st.rev();  // the mover's stand list
    const int pc = codeIndex(mstr.at(5), mstr.at(6));

    const int tx = digit(mstr.at(3));
    const int ty = digit(mstr.at(4));
    if (tx < 0 || ty < 0) {
        out.messages.append(moveError(st, mstr, QString()));
        return out;
    }
    QString& dest = st.ban[tx][ty];
    if (!dest.isEmpty()) {
        if (dest.at(0) == s) {
            out.messages.append(moveError(st, mstr, QString()));
            return out;
        }
        out.stands[n] = true;
        if (QString e = standAdd(st, n, capturedItem(dest, side)); !e.isEmpty()) out.messages.append(e);
    }

    const int fx = digit(mstr.at(1));
    const int fy = digit(mstr.at(2));
    if (fx < 0 || fy < 0) {
        out.messages.append(moveError(st, mstr, QString()));
        return out;
    }
    if (fx == 0 && fy == 0) {
        const QString item = pc >= 0 ? texts().item[side][pc].text()
                                     : (sente ? kSenteMark : kGoteMark) + code2kanji(mstr.mid(5, 2));
        const qsizetype found = st.list1[n].lastIndexOf(item);
        if (found < 0) {
            const QString who = sente ? QStringLiteral("先手駒台処理") : QStringLiteral("後手駒台処理");
            out.messages.append(moveError(st, mstr, who + item));
            return out;
        }
        st.list1[n].removeAt(found);
        out.stands[n] = true;
        setCell(dest, s, pc, mstr);
    } else {
        setCell(dest, s, pc, mstr);
        st.ban[fx][fy].clear();
    }
    out.applied = true;
    return out;
}

// Counts each entry's kind by where it sits in the list's order text (first match),
// then rewrites the list kind by kind. An entry that is not there stops everything.
// A mark and one of the nine kanji is always found at that kind's own place, so only
// other entries need the search.
QString komadaisort(Game& st, int n) {
    if (n < 0 || n > 1) return {};
    QStringList& list = st.list1[n];
    if (list.isEmpty()) return {};
    const StandOrder& o = standOrder(n == st.rev() ? 0 : 1);
    std::array<int, 9> count{};
    for (const QString& entry : list) {
        int kind = -1;
        if (entry.size() == 2 && entry.at(0) == o.mark) kind = o.kindOf(entry.at(1));
        if (kind < 0) {
            // An empty entry matches at position 1, so it counts as the first kind.
            const qsizetype p = o.order.indexOf(entry) + 1;
            if (p == 0) {
                return o.markText + QStringLiteral("の駒台に別のもの(") + entry +
                       QStringLiteral(")が入っているようです。");
            }
            kind = int((p + 1) / 2 - 1);
        }
        ++count[kind];
    }
    // Every entry was counted once, so the list keeps its length: rewrite it in place.
    // Entries already sharing their kind's text are left alone: after a capture only
    // the pieces behind the new one move.
    qsizetype i = 0;
    for (int kind = 0; kind < 9; ++kind) {
        const QString& text = o.items[kind].text();
        for (int c = 0; c < count[kind]; ++c, ++i)
            if (list.at(i).constData() != text.constData()) list[i] = text;
    }
    return {};
}

// A capture is a third of a record's moves, and the list it lands on is nearly always
// in order already, each entry its kind's shared text (komadaisort leaves it so): the
// new piece then goes straight to its place. Anything else takes the full regrouping.
QString standAdd(Game& st, int n, const QString& item) {
    if (n < 0 || n > 1) return {};
    QStringList& list = st.list1[n];
    const StandOrder& o = standOrder(n == st.rev() ? 0 : 1);
    const int kind = item.size() == 2 && item.at(0) == o.mark ? o.kindOf(item.at(1)) : -1;
    if (kind >= 0) {
        qsizetype at = 0;
        int k = 0;
        bool inOrder = true;
        for (const QString& entry : std::as_const(list)) {
            while (k < 9 && entry.constData() != o.items[size_t(k)].text().constData()) ++k;
            if (k == 9) {
                inOrder = false;
                break;
            }
            if (k <= kind) ++at;
        }
        if (inOrder) {
            list.insert(at, o.items[size_t(kind)].text());
            return {};
        }
    }
    list.append(item);
    return komadaisort(st, n);
}

PlayOutcome playToEnd(Game& st) {
    PlayOutcome out;
    st.lasttesu = st.tesu - 1;
    for (int t = 1; t <= st.lasttesu; ++t) {
        st.tesu = t;
        const MoveOutcome m = komamove(st, st.moves[t]);
        if (!m.ok()) {
            out.firstMessage = m.messages.first();
            break;
        }
        ++out.played;
    }
    return out;
}

}  // namespace razo
