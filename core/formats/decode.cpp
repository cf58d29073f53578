// Turning the bytes of a record file into lines of text.
#include <QFile>
#include <QStringDecoder>
#include <array>
#include <cstring>
#include <optional>

#include "core/formats/decode.h"
#include "core/formats/record.h"

namespace razo {

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

// The cp932 decoder, made once per thread: opening the converter costs more than
// decoding a whole record. Reset before each use, so no state leaks between texts.
QStringDecoder& sjisDecoder() {
    thread_local QStringDecoder dec = [] {
        QStringDecoder d("windows-31j");
        if (!d.isValid()) d = QStringDecoder("Shift_JIS");
        return d;
    }();
    dec.resetState();
    return dec;
}

// One stretch of Shift-JIS holding no 0x1A byte. ICU marks an undecodable byte with
// U+001A and silently drops a lead byte cut off at the end; both become U+FFFD, as
// bad UTF-8 does, so damaged text looks the same whichever encoding it was read in.
QString sjisStretch(QByteArrayView bytes) {
    QStringDecoder& dec = sjisDecoder();
    if (!dec.isValid()) return QString::fromLatin1(bytes);
    QByteArray padded;
    padded.reserve(bytes.size() + 1);
    padded.append(bytes);
    padded.append('\n');  // not a trail byte: a dangling lead byte is reported
    QString text = dec.decode(padded);
    text.chop(1);
    text.replace(QChar(0x1A), QChar::ReplacementCharacter);
    return text;
}

// Shift-JIS in its Windows form (code page 932): NEC and IBM extensions, the wave dash
// as U+FF5E. ICU knows it under both names; the second is only a fallback. A real
// 0x1A byte (an old end-of-file mark) is never a trail byte, so the text is decoded
// in stretches between them and they are kept as they are.
QString sjisLibrary(QByteArrayView bytes) {
    QString out;
    qsizetype start = 0;
    while (true) {
        const qsizetype mark = bytes.indexOf('\x1a', start);
        const qsizetype end = mark < 0 ? bytes.size() : mark;
        out += sjisStretch(bytes.sliced(start, end - start));
        if (mark < 0) return out;
        out += QChar(0x1A);
        start = mark + 1;
    }
}

// ICU's converter costs a sixth of reading a whole KIF collection, so clean text goes
// through a table instead. The table is not hand-written: it is what the library's own
// decoder gives for every single byte and every lead/trail pair, asked once. Anything
// the table does not hold (a 0x1A byte, a byte or pair the library calls bad or
// unmapped) sends the whole text back to the library, so both ways give the same text.
struct SjisTable {
    std::array<char16_t, 256> single{};      // 0: a lead byte or no character alone
    std::array<char16_t, 128 * 192> pair{};  // [lead - 0x80][trail - 0x40]; 0: none
    bool ready = false;
    // 0x20..0x7E read as themselves. ICU's cp932 swaps some control bytes (0x1A, 0x1C,
    // 0x7F), so the fast path below is only for the printable ones.
    bool printableSame = false;
};

char16_t oneChar(const QString& s) {
    if (s.size() != 1) return 0;
    const char16_t c = s.front().unicode();
    if (c == 0 || c == 0x1A || c == 0xFFFD || QChar::isSurrogate(c)) return 0;
    return c;
}

const SjisTable& sjisTable() {
    static const SjisTable table = [] {
        SjisTable t;
        if (!sjisDecoder().isValid()) return t;
        for (int b = 1; b < 256; ++b) {
            if (b == 0x1A) continue;
            const char one = char(b);
            t.single[size_t(b)] = oneChar(sjisLibrary(QByteArrayView(&one, 1)));
        }
        for (int lead = 0x80; lead < 0x100; ++lead) {
            if (t.single[size_t(lead)]) continue;
            for (int trail = 0x40; trail < 0x100; ++trail) {
                const char two[] = {char(lead), char(trail)};
                t.pair[size_t((lead - 0x80) * 192 + (trail - 0x40))] =
                    oneChar(sjisLibrary(QByteArrayView(two, 2)));
            }
        }
        t.printableSame = true;
        for (int b = 0x20; b < 0x7F; ++b)
            if (t.single[size_t(b)] != b) t.printableSame = false;
        t.ready = true;
        return t;
    }();
    return table;
}

// The text by the table, or nothing when some byte is not plain clean Shift-JIS.
std::optional<QString> sjisByTable(QByteArrayView bytes) {
    const SjisTable& t = sjisTable();
    if (!t.ready) return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    const char16_t* single = t.single.data();
    const char16_t* pair = t.pair.data();
    // Eight printable ASCII bytes at a time: most of a record is move numbers, squares
    // in digits, times and blanks.
    const qsizetype blocks = t.printableSame ? n : 0;
    constexpr quint64 ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    QString out(n, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    qsizetype i = 0, k = 0;
    while (i < n) {
        const unsigned c = p[i];
        // Only a printable byte can start a printable block: inside a run of two-byte
        // characters the block test is not even tried.
        if (c >= 0x20 && c < 0x7F && i + 8 <= blocks) {
            quint64 v;
            std::memcpy(&v, p + i, sizeof v);
            const quint64 del = v ^ (ones * 0x7F);
            if (!((v & highs) | ((v - ones * 0x20) & ~v & highs) | ((del - ones) & ~del & highs))) {
                for (int j = 0; j < 8; ++j) o[k + j] = p[i + j];
                i += 8;
                k += 8;
                continue;
            }
        }
        if (const char16_t one = single[c]) {
            o[k++] = one;
            ++i;
            continue;
        }
        if (c < 0x80 || i + 1 >= n || p[i + 1] < 0x40) return std::nullopt;
        const char16_t two = pair[(c - 0x80) * 192 + (p[i + 1] - 0x40)];
        if (!two) return std::nullopt;
        o[k++] = two;
        i += 2;
    }
    out.truncate(k);
    return out;
}

QString fromUtf8(QByteArrayView bytes) { return QString::fromUtf8(bytes); }

// Eight bytes at a time: any byte with its top bit set ends it.
bool isAscii(QByteArrayView bytes) {
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 v;
        std::memcpy(&v, p + i, sizeof v);
        if (v & 0x8080808080808080ull) return false;
    }
    for (; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
    return true;
}

// Encoding names as writers spell them: 1 UTF-8, 2 Shift-JIS, 0 anything else.
int encodingNamed(QByteArray name) {
    name = name.trimmed().toUpper();
    if (name == "UTF-8" || name == "UTF8") return 1;
    // NOTE: besides the standard's SHIFT_JIS, accept the names other writers use for
    // the same code page.
    if (name == "SHIFT_JIS" || name == "SHIFT-JIS" || name == "SJIS" || name == "CP932" ||
        name == "WINDOWS-31J")
        return 2;
    return 0;
}

// The encoding the record declares: a first line "'CSA encoding=NAME", or a
// "#KIF version=2.0 encoding=NAME" line among the leading '#' lines. 1 UTF-8,
// 2 Shift-JIS, 0 when nothing we know is declared.
int declaredEncoding(QByteArrayView bytes) {
    qsizetype start = 0;
    for (int line = 0; line < 8 && start < bytes.size(); ++line) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        const QByteArray text = bytes.sliced(start, end - start).toByteArray();
        const QByteArray lower = text.toLower();
        if (line == 0) {
            // NOTE: one widespread writer puts "'encoding=Shift_JIS" without the "CSA";
            // several files in our test collection begin so, and the line means the same.
            for (const char* key : {"'csa encoding=", "'encoding="})
                if (lower.startsWith(key)) return encodingNamed(text.mid(qstrlen(key)));
        }
        if (!lower.startsWith('#')) return 0;
        if (lower.startsWith("#kif")) {
            const qsizetype at = lower.indexOf("encoding=");
            if (at < 0) return 0;
            QByteArray name = text.mid(at + 9);
            const qsizetype blank = name.indexOf(' ');
            if (blank >= 0) name.truncate(blank);
            return encodingNamed(name);
        }
        start = end + 1;
        if (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n') ++start;
    }
    return 0;
}

// What the non-ASCII bytes of valid UTF-8 hold: true when at least one character
// takes three or more bytes (every kana and kanji does). Bytes that are not valid
// UTF-8 give an empty optional.
std::optional<bool> utf8Wide(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    bool wide = false;
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            // The ASCII between the characters, eight bytes at a time.
            quint64 v;
            while (i + 8 <= n && (std::memcpy(&v, p + i, sizeof v), !(v & 0x8080808080808080ull))) i += 8;
            continue;
        }
        int len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
        if (len == 0 || i + len > n) return std::nullopt;
        for (int k = 1; k < len; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return std::nullopt;
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if (c == 0xE0 && p[i + 1] < 0xA0) return std::nullopt;
        if (c == 0xED && p[i + 1] >= 0xA0) return std::nullopt;
        if (c == 0xF0 && p[i + 1] < 0x90) return std::nullopt;
        if (c == 0xF4 && p[i + 1] >= 0x90) return std::nullopt;
        if (len >= 3) wide = true;
        i += len;
    }
    return wide;
}

// EUC-JP text when every byte reads cleanly. As with Shift-JIS, a line end is added
// so that a lead byte cut off at the end counts as damage rather than vanishing, and
// ICU's substitute U+001A (where no 0x1A byte was) is damage too.
std::optional<QString> fromEucJp(QByteArrayView bytes) {
    QStringDecoder dec("EUC-JP");
    if (!dec.isValid()) return std::nullopt;
    QByteArray padded = bytes.toByteArray();
    padded.append('\n');
    QString text = dec.decode(padded);
    text.chop(1);
    if (dec.hasError() || text.contains(QChar::ReplacementCharacter)) return std::nullopt;
    if (text.contains(QChar(0x1A)) && !bytes.contains('\x1a')) return std::nullopt;
    // ICU passes bytes 0x80..0x9F through as C1 controls; no text holds those.
    for (QChar c : text)
        if (c.unicode() >= 0x80 && c.unicode() <= 0x9F) return std::nullopt;
    return text;
}

// The bytes of a UTF-8 character begun at the very end but not finished (0 when the
// text ends on a whole character): what a file cut short inside a character leaves.
qsizetype utf8CutTail(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= n; ++back) {
        const unsigned char c = p[n - back];
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: the lead is further back
        const int len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
        return len > back ? back : 0;
    }
    return 0;
}

}  // namespace

// NOTE: records are Shift-JIS by tradition, but many files in circulation are UTF-8,
// with or without a byte-order mark, and some old ones are EUC-JP. Real files also
// declare the wrong encoding both ways (a "#KIF ... encoding=UTF-8" line over
// Shift-JIS bytes, "encoding=Shift_JIS" over UTF-8 ones, both in our test collection),
// so a declaration decides only what the bytes leave open. Valid UTF-8 is UTF-8 when
// it has the mark, a UTF-8 declaration, or a three-byte character (all kana and kanji
// are three bytes, and real Shift-JIS text is practically never valid UTF-8 that
// way). Valid UTF-8 made only of two-byte sequences is far more often Shift-JIS
// half-width katakana (ﾏｻﾋｺ is also valid UTF-8, as Greek letters), so it is read as
// Shift-JIS when that reads cleanly. Bytes that are neither but clean EUC-JP are
// EUC-JP; anything else is Shift-JIS with the damage marked U+FFFD.
DecodedText decodeRecordText(const QByteArray& bytes) {
    const bool bom = bytes.startsWith(kBom);
    const QByteArrayView body = bom ? QByteArrayView(bytes).sliced(kBom.size()) : QByteArrayView(bytes);
    DecodedText out;
    const auto asUtf8 = [&] {
        out.text = fromUtf8(body);
        out.encoding = TextEncoding::Utf8;
        out.damaged = out.text.contains(QChar::ReplacementCharacter);
        return out;
    };
    const auto asShiftJis = [&] {
        out.encoding = TextEncoding::ShiftJis;
        // The table holds no U+FFFD: text it reads is clean without a second look.
        if (auto fast = sjisByTable(body)) {
            out.text = std::move(*fast);
            out.damaged = false;
            return out;
        }
        out.text = sjisLibrary(body);
        out.damaged = out.text.contains(QChar::ReplacementCharacter);
        return out;
    };
    if (bom) return asUtf8();
    const int declared = declaredEncoding(body);
    if (isAscii(body)) {
        out.text = QString::fromLatin1(body);
        out.encoding = TextEncoding::Ascii;
        return out;
    }
    const std::optional<bool> wide = utf8Wide(body);
    if (wide && (*wide || declared == 1)) return asUtf8();
    // NOTE: a file cut short (a broken download or copy) can end inside a character.
    // It is still the UTF-8 the rest of it is: the broken end is damage (U+FFFD), not
    // a reason to read the whole file as Shift-JIS.
    if (!wide && declared != 2) {
        if (const qsizetype cut = utf8CutTail(body)) {
            const std::optional<bool> before = utf8Wide(body.chopped(cut));
            if (before && (*before || declared == 1)) return asUtf8();
        }
    }
    if (declared == 2) return asShiftJis();
    asShiftJis();
    if (!out.damaged) return out;
    if (wide) return asUtf8();  // two-byte UTF-8 that is no clean Shift-JIS: Latin letters
    if (auto euc = fromEucJp(body)) {
        out.text = std::move(*euc);
        out.encoding = TextEncoding::EucJp;
        out.damaged = false;
        return out;
    }
    return out;
}

QString decodeRecord(const QByteArray& bytes) { return decodeRecordText(bytes).text; }

QString shiftJisByLibrary(QByteArrayView bytes) { return sjisLibrary(bytes); }
std::optional<QString> shiftJisByTable(QByteArrayView bytes) { return sjisByTable(bytes); }

std::optional<QByteArray> readFileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

}  // namespace razo
