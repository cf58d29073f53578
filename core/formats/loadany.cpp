/*
 * Chooses a record reader for a file and loads it. When the extension names a known format, that
 * decides; otherwise the bytes are decoded and the text's lines pick the format, with CSA as the
 * fallback on both paths. loadAnyRecord only reads the file and hands its bytes to loadAnyBytes.
 */
#include "core/formats/loadany.h"

#include "core/formats/decode.h"
#include "core/formats/ki2.h"
#include "core/formats/kif.h"
#include "core/formats/kifhead.h"

namespace razo {

std::optional<RecordFormat> formatOfName(const QString& file) {
    const qsizetype dot = file.lastIndexOf(u'.');
    if (dot < 0) return std::nullopt;
    // Lowercased, so "game.KIFU" gives "kifu" and then Kif; a name ending in a dot gives an empty
    // extension and so no format.
    const QString ext = file.sliced(dot + 1).toLower();
    if (ext == u"csa") return RecordFormat::Csa;
    if (ext == u"kif" || ext == u"kifu") return RecordFormat::Kif;
    if (ext == u"ki2" || ext == u"ki2u") return RecordFormat::Ki2;
    return std::nullopt;
}

// The first line that decides wins: a CSA move or position line, a numbered KIF move
// line, or a line beginning with a side mark. Header lines are the same in KIF and
// KI2 and decide nothing.
RecordFormat formatOfText(const QString& text) {
    std::optional<RecordFormat> found;
    eachLine(text, [&](QStringView line, int) {
        const QStringView t = trimBlanks(line);
        if (t.isEmpty()) return true;
        const QChar c = t.front();
        if (c == u'▲' || c == u'△' || c == u'☗' || c == u'☖' || c == u'▽') {
            found = RecordFormat::Ki2;
            return false;
        }
        // Only ASCII digits count here; full-width digits never make a numbered move line.
        if (c.isDigit() && c.unicode() < 0x80) {
            qsizetype i = 0;
            while (i < t.size() && t[i].unicode() < 0x80 && t[i].isDigit()) ++i;
            // The digits must be followed by a blank: "12 ７六歩(77)" decides KIF, while a line of
            // bare digits decides nothing.
            if (i < t.size() && isBlank(t[i])) {
                found = RecordFormat::Kif;
                return false;
            }
        }
        // A sign, a digit and at least seven characters, as in "+7776FU".
        if ((c == u'+' || c == u'-') && t.size() >= 7 && t[1].isDigit()) {
            found = RecordFormat::Csa;
            return false;
        }
        if (c == u'P' && t.size() >= 2 && (t[1].isDigit() || t[1] == u'I' || t[1] == u'+' || t[1] == u'-')) {
            found = RecordFormat::Csa;
            return false;
        }
        // A diagram or a KIF-family header decides for KIF unless moves follow.
        if (!found && (c == u'|' || t.contains(u'：'))) found = RecordFormat::Kif;
        return true;
    });
    // Text with no deciding line at all is read as CSA.
    return found.value_or(RecordFormat::Csa);
}

LoadResult loadAnyBytes(Game& st, const QByteArray& bytes, const QString& file, const LoadOptions& opt) {
    std::optional<RecordFormat> format = formatOfName(file);
    if (!format) {
        const DecodedText d = decodeRecordText(bytes);
        switch (formatOfText(d.text)) {
        case RecordFormat::Kif: return loadKifText(st, d.text, file, opt);
        case RecordFormat::Ki2: return loadKi2Text(st, d.text, file, opt);
        case RecordFormat::Csa: break;
        }
        // The bytes, not d.text, go on because loadRecordBytes decodes them itself.
        return loadRecordBytes(st, bytes, file, opt);
    }
    switch (*format) {
    case RecordFormat::Kif: return loadKifBytes(st, bytes, file, opt);
    case RecordFormat::Ki2: return loadKi2Bytes(st, bytes, file, opt);
    case RecordFormat::Csa: break;
    }
    return loadRecordBytes(st, bytes, file, opt);
}

LoadResult loadAnyRecord(Game& st, const QString& folder, const QString& file, const LoadOptions& opt) {
    QString path = folder;
    // An empty folder leaves the file name as given.
    if (!path.isEmpty() && !path.endsWith(u'/')) path += u'/';
    const auto bytes = readFileBytes(path + file);
    if (!bytes) return loadFailure(QStringLiteral("ファイルエラーです。"));
    return loadAnyBytes(st, *bytes, file, opt);
}

QStringList recordNameFilters() {
    return {QStringLiteral("*.csa"), QStringLiteral("*.kif"), QStringLiteral("*.kifu"),
            QStringLiteral("*.ki2"), QStringLiteral("*.ki2u")};
}

}  // namespace razo
