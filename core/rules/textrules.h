#pragma once
// The small text rules every part of the program shares.
#include <QString>
#include <optional>

namespace razo {

inline const QString kCrLf = QStringLiteral("\r\n");
inline const QString kZenDigits = QStringLiteral("１２３４５６７８９");
inline const QString kKanjiDigits = QStringLiteral("一二三四五六七八九");

// A square's file as records write it: 1..9 in ASCII or full width; 0 for anything else.
inline int fileDigit(QChar c) {
    if (c >= u'1' && c <= u'9') return c.unicode() - u'0';
    if (c >= u'１' && c <= u'９') return c.unicode() - u'０';
    return 0;
}

// A square's rank: a kanji digit, or a digit as fileDigit reads it; 0 for anything else.
// A switch, not a search of kKanjiDigits: every move of every record passes here.
inline int rankDigit(QChar c) {
    switch (c.unicode()) {
    case u'一': return 1;
    case u'二': return 2;
    case u'三': return 3;
    case u'四': return 4;
    case u'五': return 5;
    case u'六': return 6;
    case u'七': return 7;
    case u'八': return 8;
    case u'九': return 9;
    default: return fileDigit(c);
    }
}

// Numeric value of a text: scans from the start, skipping blanks (also between digits),
// with sign, decimal point, exponent and the &H / &O prefixes; 0 when nothing fits.
double val(const QString& s);

// A single character converted as a whole number: only '0'..'9' convert; anything
// else is an error the caller must handle (empty optional).
std::optional<int> cint(QChar c);

// Character pos (1-based) of s converted as a whole number; empty when missing or not a digit.
std::optional<int> cintAt(const QString& s, int pos);

// Val of characters pos..pos+len-1 (1-based), as a whole number rounded down; 0 when missing.
int valMid(const QString& s, int pos, int len);

// Rounding down (Int) and rounding halves to even, clamped into int's range.
int intFloor(double v);
int roundEven(double v);

// 1-based Mid, as tolerant as the classic one: positions past the end give "".
inline QString mid(const QString& s, int pos, int len = -1) {
    if (pos < 1 || pos > s.size()) return QString();
    return s.mid(pos - 1, len);
}

// The square "７六" for file f, rank r (1..9); "？" for a number outside that range.
QString squareText(int f, int r);
QString zenDigit(int n);
QString kanjiDigit(int n);

}  // namespace razo
