/*
 * Rewrites chosen keys of INI text in place. editIni splits the text into lines that keep their
 * own endings, finds each change's section and key with sectionOf and keyOf, and then either
 * replaces the matching lines or appends a new key or section before joining the lines back.
 * iniValue renders each value so QSettings reads it back unchanged. writeIniChanges reads the
 * file, runs editIni, and writes through QSaveFile only when the bytes differ or the file is new.
 */
#include "app/iniedit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace razo {

namespace {

// The name of a section line, or nothing when the line is not one.
std::optional<QByteArray> sectionOf(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    // A bare "[]" still counts, with an empty name; "[a" or "a]" do not.
    if (t.size() < 2 || !t.startsWith('[') || !t.endsWith(']')) return std::nullopt;
    return t.mid(1, t.size() - 2).trimmed();
}

// The key of a key line (the text before its '='), or nothing.
std::optional<QByteArray> keyOf(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    // Lines starting with ';' or '#' and section lines are never keys, even when they hold an '='.
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('#') || t.startsWith('[')) return std::nullopt;
    const qsizetype eq = t.indexOf('=');
    // No '=' gives -1, and a line such as "=x" gives 0; neither has a key.
    if (eq <= 0) return std::nullopt;
    return t.left(eq).trimmed();
}

}  // namespace

QByteArray iniValue(const QString& given) {
    // A leading '@' marks QSettings' typed values; it reads "@@" as one '@'.
    const QString value = given.startsWith(u'@') ? u'@' + given : given;
    const QByteArray utf8 = value.toUtf8();
    // Leading or trailing spaces make the value not plain, so " a" is quoted while "a b" stays
    // bare.
    bool plain = !value.isEmpty() && value.trimmed() == value;
    for (const QChar c : value)
        if (c.unicode() < 0x20 || QStringLiteral(";,\"=\\#'").contains(c)) plain = false;
    // An empty value is written as nothing after the '='.
    if (plain || value.isEmpty()) return utf8;
    QByteArray out = "\"";
    for (const char c : utf8) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // uchar keeps UTF-8 bytes of 0x80 and above out of this branch; another control byte
            // such as 0x1b becomes "\x1b".
            if (uchar(c) < 0x20) out += "\\x" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
            else out += c;
        }
    }
    return out + '"';
}

QByteArray editIni(const QByteArray& text, const QList<IniChange>& changes) {
    // Lines with their endings, so untouched ones go back byte for byte.
    QList<QByteArray> lines;
    // A text not ending in '\n' keeps its last line without an ending.
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype nl = text.indexOf('\n', at);
        const qsizetype end = nl < 0 ? text.size() : nl + 1;
        lines << text.mid(at, end - at);
        at = end;
    }
    // One "\r\n" anywhere makes every added line end in "\r\n".
    const QByteArray eol = text.contains("\r\n") ? "\r\n" : "\n";
    auto body = [](const QByteArray& l) {
        QByteArray b = l;
        while (b.endsWith('\n') || b.endsWith('\r')) b.chop(1);
        return b;
    };
    auto ending = [&](const QByteArray& l) { return l.mid(body(l).size()); };
    for (const IniChange& c : changes) {
        const QByteArray section = c.section.toUtf8(), key = c.key.toUtf8();
        const QByteArray line = key + '=' + iniValue(c.value);
        QByteArray current;
        bool found = false;
        qsizetype lastOfSection = -1;  // the last key line of the section, where a new key goes
        qsizetype sectionLine = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QByteArray b = body(lines[i]);
            if (const auto s = sectionOf(b)) {
                current = *s;
                // With no keys yet, the header itself is where a new key goes, right below it. A
                // section written twice moves the point to its later header.
                if (current == section) sectionLine = lastOfSection = i;
                continue;
            }
            if (current != section) continue;
            const auto k = keyOf(b);
            if (!k) continue;
            lastOfSection = i;
            // No break: every line of the key in the section is replaced, and later changes see
            // the lines as earlier ones left them.
            if (*k != key) continue;
            lines[i] = line + ending(lines[i]);
            found = true;
        }
        if (found) continue;
        if (sectionLine >= 0) {
            // The line it follows may be the text's last one, without an ending.
            if (ending(lines[lastOfSection]).isEmpty()) lines[lastOfSection] += eol;
            lines.insert(lastOfSection + 1, line + eol);
            continue;
        }
        // Example: "a=1" becomes "a=1\n\n[s]\nk=v\n", with the blank line as a separator; empty
        // text becomes just "[s]\nk=v\n".
        if (!lines.isEmpty() && ending(lines.last()).isEmpty()) lines.last() += eol;
        if (!lines.isEmpty() && !body(lines.last()).trimmed().isEmpty()) lines << eol;
        lines << '[' + section + ']' + eol << line + eol;
    }
    return lines.join();
}

bool writeIniChanges(const QString& path, const QList<IniChange>& changes) {
    if (path.isEmpty()) return false;
    // Nothing to change returns true without reading or touching the file.
    if (changes.isEmpty()) return true;
    QByteArray before;
    // A missing file is edited as empty text.
    if (QFileInfo::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return false;
        before = f.readAll();
    }
    const QByteArray after = editIni(before, changes);
    if (after == before && QFileInfo::exists(path)) return true;
    // Makes the parent folders so a first write into a new folder can open; if this fails, the
    // open below fails.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(after);
    return out.commit();
}

}  // namespace razo
