#include "core/formats/boardtext.h"

#include <array>

#include "core/rules/piecetable.h"

namespace razo {

namespace {

// Stand list to "00OU00FU00FU"-style groups sorted by kind. An entry whose last
// character names no piece (a damaged record can leave one) reads "00??" at the end.
QString standText(const QStringList& list) {
    std::array<int, 9> count{};  // by stand place; 8 for an entry that names no piece
    for (const QString& e : list) {
        QChar last = e.isEmpty() ? QChar() : e.back();
        if (last == u'王') last = u'玉';
        int k = 8;
        for (int row = 0; row <= kRowFU; ++row)
            if (!last.isNull() && last == QChar(kPieceRows[size_t(row)].name[0]))
                k = kPieceRows[size_t(row)].stand;
        ++count[size_t(k)];
    }
    QString out;
    for (int k = 0; k < 9; ++k)
        for (int i = 0; i < count[size_t(k)]; ++i)
            out += QStringLiteral("00") +
                   (k < 8 ? QString::fromUtf16(kPieceRows[size_t(k)].code, 2) : QStringLiteral("??"));
    return out;
}

}  // namespace

QString positionText(const Game& st) {
    QString out;
    for (int r = 1; r <= 9; ++r) {
        out += u'P' + QString::number(r);
        for (int f = 9; f >= 1; --f) {
            const QString& cell = st.ban[f][r];
            out += cell.isEmpty() ? QStringLiteral(" * ") : cell.leftJustified(3, u' ', true);
        }
        out += u'\n';
    }
    out += QStringLiteral("P+") + standText(st.list1[st.rev()]) + u'\n';
    out += QStringLiteral("P-") + standText(st.list1[1 - st.rev()]) + u'\n';
    return out;
}

int pieceTotal(const Game& st) {
    int total = 0;
    for (int f = 1; f <= 9; ++f)
        for (int r = 1; r <= 9; ++r)
            if (!st.ban[f][r].isEmpty()) ++total;
    return total + int(st.list1[0].size() + st.list1[1].size());
}

}  // namespace razo
