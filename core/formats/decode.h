#pragma once
// Record bytes to text, saying which encoding was taken and whether bytes were lost.
#include <QByteArray>
#include <QString>
#include <optional>

namespace razo {

enum class TextEncoding { Ascii, Utf8, ShiftJis, EucJp };

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::ShiftJis;
    bool damaged = false;  // some bytes were no text and became U+FFFD
};

// The full decision, in this order: a UTF-8 byte-order mark; plain ASCII; valid UTF-8
// that holds a three-byte character or is declared UTF-8 ("'CSA encoding=" on the
// first line, "#KIF ... encoding=" among the leading '#' lines); a Shift-JIS
// declaration; clean Shift-JIS (cp932); other valid UTF-8; clean EUC-JP; and last
// Shift-JIS with the damage marked U+FFFD.
DecodedText decodeRecordText(const QByteArray& bytes);

// Shift-JIS (cp932) by the library's converter, and by the table taken from it once;
// the table gives nothing when some byte needs the library (damage, 0x1A, an unmapped
// pair). Clean text must come out the same both ways; the tests hold one to the other.
QString shiftJisByLibrary(QByteArrayView bytes);
std::optional<QString> shiftJisByTable(QByteArrayView bytes);

}  // namespace razo
