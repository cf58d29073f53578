#include "core/pieces.h"

#include "core/rules/piecetable.h"
#include "core/rules/textrules.h"

namespace razo {

namespace {

QString kanjiName(const QString& code, bool gote) {
    const int row = pieceRow(code);
    if (row < 0) return QString();
    if (row == 0 && gote) return QStringLiteral("王");
    return QString::fromUtf16(kPieceRows[size_t(row)].name);
}

}  // namespace

QString sideMark(const QString& sign) { return sign == u"+" ? kSenteMark : kGoteMark; }

QString code2kanji(const QString& s) {
    if (s.size() < 2 || s.size() > 3) return s;
    QString mark;
    QString code = s;
    if (s.size() == 3) {
        if (s.at(0) == u'+') mark = kSenteMark;
        else if (s.at(0) == u'-') mark = kGoteMark;
        code = s.right(2);
    }
    return mark + kanjiName(code, mark == kGoteMark);
}

QString kanji2code(const QString& s) {
    if (s.size() < 1 || s.size() > 2) return s;
    QString sign;
    if (s.size() == 2) {
        if (s.at(0) == u'▲') sign = QStringLiteral("+");
        else if (s.at(0) == u'△') sign = QStringLiteral("-");
    }
    const QChar name = s.at(s.size() - 1);
    // Only the seven kinds a stand can hold: kings have no code here.
    for (int row = kRowHI; row <= kRowFU; ++row)
        if (name == QChar(kPieceRows[size_t(row)].name[0]))
            return sign + QString::fromUtf16(kPieceRows[size_t(row)].code, 2);
    return sign;
}

QString demote(const QString& code) {
    if (code.isEmpty()) return code;
    const int row = pieceRow(code);
    if (row >= 0) return QString::fromUtf16(kPieceRows[size_t(kPieceRows[size_t(row)].demoted)].code, 2);
    // NOTE: the documented rule searches the text of the promoted codes, so "YU"
    // (RY|UM) and single letters also hit; kept as that search for any other text.
    static const QString promoted = QStringLiteral("RYUMNGNKNYTO");
    static const QString plain = QStringLiteral("HIKAGIKEKYFU");
    const int p = promoted.indexOf(code);
    return p < 0 ? code : plain.mid(p, 2);
}

QString movename(const QString& s) {
    QString m = s;
    QString dou;
    if (s.size() == 8 && s.startsWith(u'同')) {
        dou = QStringLiteral("同");
        m = s.mid(1);
    }
    if (m.size() != 7) return QString();
    const QString mark = m.at(0) == u'+' ? kSenteMark : kGoteMark;
    // A damaged record can hold anything in the destination: show "？" there rather
    // than reading outside the digit tables.
    const int tx = cint(m.at(3)).value_or(0);
    const int ty = cint(m.at(4)).value_or(0);
    return mark + zenDigit(tx) + kanjiDigit(ty) + dou + code2kanji(m.mid(5, 2));
}

}  // namespace razo
