// Playing one record move, and regrouping a piece stand after a capture.
#include "komamove.h"

#include <array>

#include "pieces.h"
#include "textrules.h"

namespace razo {

namespace {

// The one error text of a move: the ply, then the raw sign, destination and piece
// characters as the record has them, then a detail line (often empty).
QString moveError(const Game& st, const QString& m, const QString& detail) {
    return QStringLiteral("棋譜に未対応の箇所があるか、間違っています。") + QString::number(st.tesu) +
           QStringLiteral("手目、") + m.mid(0, 1) + QStringLiteral("、") + m.mid(3, 1) + u' ' +
           m.mid(4, 1) + u' ' + m.mid(5, 2) + u' ' + kCrLf + detail;
}

}  // namespace

// Every coordinate is converted where it is first needed, so a damaged move fails at
// the same point as it always has: a capture made before a bad source square stays.
bool komamove(Game& st, const Port& port, const QString& mstr) {
    if (mstr.size() != 7) return true;
    const QString s = mstr.mid(0, 1);
    const QString pc = mstr.mid(5, 2);
    const bool sente = s == u"+";
    const QString mark = sente ? kSenteMark : kGoteMark;
    const int n = sente ? st.rev() : 1 - st.rev();  // the mover's stand list
    bool quiet = true;

    const auto tx = cint(mstr.at(3));
    const auto ty = cint(mstr.at(4));
    if (!tx || !ty) {
        port.say(moveError(st, mstr, QString()));
        return false;
    }
    QString& dest = st.ban[*tx][*ty];
    if (!dest.isEmpty()) {
        if (dest.left(1) == s) {
            port.say(moveError(st, mstr, QString()));
            return false;
        }
        const QString code = dest.right(2);
        const QString plain = demote(code);
        if (dest.size() >= 2 && plain != code) dest = dest.left(dest.size() - 2) + plain;
        st.list1[n].append(mark + code2kanji(dest.right(2)));
        port.stand(n);
        quiet = komadaisort(st, port, n);
    }

    const auto fx = cint(mstr.at(1));
    const auto fy = cint(mstr.at(2));
    if (!fx || !fy) {
        port.say(moveError(st, mstr, QString()));
        return false;
    }
    if (*fx == 0 && *fy == 0) {
        const QString item = mark + code2kanji(pc);
        const qsizetype found = st.list1[n].lastIndexOf(item);
        if (found < 0) {
            const QString who = sente ? QStringLiteral("先手駒台処理") : QStringLiteral("後手駒台処理");
            port.say(moveError(st, mstr, who + item));
            return false;
        }
        st.list1[n].removeAt(found);
        port.stand(n);
        dest = s + pc;
    } else {
        dest = s + pc;
        st.ban[*fx][*fy].clear();
    }
    port.draw();
    return quiet;
}

// Counts each entry's kind by where it sits in the list's order text (first match),
// then rewrites the list kind by kind. An entry that is not there stops everything.
bool komadaisort(Game& st, const Port& port, int n) {
    if (n < 0 || n > 1) return true;
    QStringList& list = st.list1[n];
    if (list.isEmpty()) return true;
    const QString m = n == st.rev() ? kSenteMark : kGoteMark;
    QString order;
    for (const QChar k : QStringLiteral("玉王飛角金銀桂香歩")) order += m + k;
    std::array<int, 9> count{};
    for (const QString& entry : list) {
        // An empty entry matches at position 1, so it counts as the first kind.
        const qsizetype p = order.indexOf(entry) + 1;
        if (p == 0) {
            port.say(m + QStringLiteral("の駒台に別のもの(") + entry + QStringLiteral(")が入っているようです。"));
            return false;
        }
        ++count[(p + 1) / 2 - 1];
    }
    list.clear();
    for (int kind = 0; kind < 9; ++kind)
        for (int i = 0; i < count[kind]; ++i) list.append(order.mid(2 * kind, 2));
    port.stand(n);
    return true;
}

}  // namespace razo
