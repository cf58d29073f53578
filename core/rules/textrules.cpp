/*
 * Turns text into numbers and square names: val scans a leading number leniently, handing &H and
 * &O literals to prefixed and the rest to strtod, and returns 0 rather than failing. intFloor and
 * roundEven bring doubles into int range, cint and cintAt read one digit, and squareText joins a
 * full-width file and a kanji rank.
 */
#include "core/rules/textrules.h"

#include <cmath>
#include <limits>
#include <string>

namespace razo {

namespace {

// Only these four count as blanks; full-width spaces and other whitespace end a number.
bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Digits of the given base after an &H / &O prefix, blanks skipped. A value of at most
// 4 hex (6 octal) digits reads as a 16-bit signed number and up to 8 hex (11 octal)
// digits as 32-bit, as the classic number scan did: "&HFFFF" is -1.
double prefixed(const QString& s, int i, int base) {
    quint64 v = 0;
    int digits = 0;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (isBlank(c)) continue;
        int d = -1;
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') d = u - u'0';
        else if (base == 16 && u >= u'a' && u <= u'f') d = u - u'a' + 10;
        else if (base == 16 && u >= u'A' && u <= u'F') d = u - u'A' + 10;
        if (d < 0 || d >= base) break;
        // Stopping before v exceeds a sixteenth of the maximum keeps v * base from overflowing for
        // both bases.
        if (v > (std::numeric_limits<quint64>::max() >> 4)) break;  // too long to matter
        v = v * base + d;
        ++digits;
    }
    // Example: &HFFFF has four digits and wraps to -1 as a 16-bit value, &H0FFFF has five and
    // reads as 65535, &HFFFFFFFF wraps to -1 as 32-bit, and larger values stay positive doubles.
    if (v <= 0xFFFF && digits <= (base == 16 ? 4 : 6)) return static_cast<qint16>(v);
    if (v <= 0xFFFFFFFFu) return static_cast<qint32>(static_cast<quint32>(v));
    return static_cast<double>(v);
}

}  // namespace

double val(const QString& s) {
    int i = 0;
    const int n = s.size();
    auto skip = [&] {
        while (i < n && isBlank(s.at(i))) ++i;
    };
    skip();
    // The check needs a character after &; a lone & or an unknown letter after it reads as 0.
    if (i + 1 < n && s.at(i) == u'&') {
        const QChar p = s.at(i + 1).toUpper();
        if (p == u'H') return prefixed(s, i + 2, 16);
        if (p == u'O') return prefixed(s, i + 2, 8);
    }
    std::string t;  // the accepted characters, handed to strtod
    if (i < n && (s.at(i) == u'+' || s.at(i) == u'-')) {
        t += char(s.at(i).unicode());
        ++i;
    }
    // Blanks are dropped from the collected text and a second point ends the scan. Example: " 1
    // 2.5e 2" collects 12.5, then the exponent e2, giving 1250.
    bool mant = false, point = false;
    for (; i < n; ++i) {
        const QChar c = s.at(i);
        if (isBlank(c)) continue;
        if (c >= u'0' && c <= u'9') {
            t += char(c.unicode());
            mant = true;
        } else if (c == u'.' && !point) {
            t += '.';
            point = true;
        } else break;
    }
    if (!mant) return 0;
    if (i < n && (s.at(i) == u'e' || s.at(i) == u'E' || s.at(i) == u'd' || s.at(i) == u'D')) {
        std::string e = "e";
        int j = i + 1;
        while (j < n && isBlank(s.at(j))) ++j;
        if (j < n && (s.at(j) == u'+' || s.at(j) == u'-')) {
            e += char(s.at(j).unicode());
            ++j;
        }
        bool any = false;
        for (; j < n; ++j) {
            const QChar c = s.at(j);
            if (isBlank(c)) continue;
            if (c >= u'0' && c <= u'9') {
                e += char(c.unicode());
                any = true;
            } else break;
        }
        // An exponent letter with no digits after it is ignored, so 1e reads as 1.
        if (any) t += e;
    }
    const double v = std::strtod(t.c_str(), nullptr);
    // Overflowing values such as 1e999 come back as 0, not infinity.
    return std::isfinite(v) ? v : 0;
}

std::optional<int> cint(QChar c) {
    if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
    return std::nullopt;
}

std::optional<int> cintAt(const QString& s, int pos) {
    if (pos < 1 || pos > s.size()) return std::nullopt;
    return cint(s.at(pos - 1));
}

int valMid(const QString& s, int pos, int len) { return intFloor(val(mid(s, pos, len))); }

int intFloor(double v) {
    if (std::isnan(v)) return 0;
    // Example: -2.5 floors to -3; infinities and out-of-range values clamp to the int limits.
    const double f = std::floor(v);
    if (f >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (f <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(f);
}

int roundEven(double v) {
    if (std::isnan(v)) return 0;
    // Example: 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(v);  // the default rounding mode is to nearest-even
    if (r >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (r <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

QString zenDigit(int n) { return (n >= 1 && n <= 9) ? kZenDigits.mid(n - 1, 1) : QStringLiteral("？"); }
QString kanjiDigit(int n) { return (n >= 1 && n <= 9) ? kKanjiDigits.mid(n - 1, 1) : QStringLiteral("？"); }
QString squareText(int f, int r) { return zenDigit(f) + kanjiDigit(r); }

}  // namespace razo
