#pragma once
// The one way records and settings text are cut into lines: CR LF, LF or a lone CR
// each end a line, and a terminator at the very end starts no empty line after it.
// NOTE: CR LF is the rule, but LF-only files are common and one file in our test
// collection ends its lines with a lone CR.
#include <QStringList>
#include <QStringView>
#include <cstring>

namespace razo {

// Index of the first CR or LF in text at or after i, or text.size(). Four characters
// are tested at a time for any control character below U+000E: a library search per
// line costs more than the short lines of a record take to scan. The test is made on
// whole 16-bit lanes, so byte order does not change which block is looked at closely.
inline qsizetype lineEnd(QStringView text, qsizetype i) {
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    for (; i + 4 <= n; i += 4) {
        quint64 v;
        std::memcpy(&v, p + i, sizeof v);
        if ((v - 0x000E000E000E000Eull) & ~v & 0x8000800080008000ull) break;
    }
    while (i < n && p[i] != u'\r' && p[i] != u'\n') ++i;
    return i;
}

// Calls f(line, lineNo) for every line, lineNo counted from 1, without copying a
// line; stops as soon as f returns false.
template <class F> void eachLine(QStringView text, F f) {
    const qsizetype n = text.size();
    qsizetype start = 0;
    int lineNo = 0;
    while (start < n) {
        const qsizetype end = lineEnd(text, start);
        if (!f(text.sliced(start, end - start), ++lineNo)) return;
        start = end + 1;
        if (end + 1 < n && text[end] == u'\r' && text[end + 1] == u'\n') ++start;
    }
}

// Every line of text, as eachLine cuts them.
inline QStringList splitLines(QStringView text) {
    QStringList lines;
    eachLine(text, [&](QStringView line, int) {
        lines.append(line.toString());
        return true;
    });
    return lines;
}

}  // namespace razo
