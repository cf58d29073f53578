#include "app/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cmath>

namespace razo {

namespace {

const char* const kCodePage = "windows-31j";
const QString kFileName = QStringLiteral("rizud.ini");
const QByteArray kUtf8Bom("\xEF\xBB\xBF");
// The settings file is seven short lines; anything past this is not ours to read.
constexpr qsizetype kReadLimit = 64 * 1024;
const QString kReservedLine = QStringLiteral(R"("","","","","","","","","")");

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool isLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

// Reads the comma/line-end separated field sequence the way the classic sequential
// "Input #" does, so a file with a missing or extra field shifts later values exactly
// as it always has.
class FieldReader {
public:
    explicit FieldReader(const QString& text) : t_(text) {}

    // The next field, or an empty optional once the text is used up.
    std::optional<QString> next() {
        if (i_ >= t_.size()) return std::nullopt;
        while (i_ < t_.size() && isBlank(t_[i_])) ++i_;
        QString field;
        if (i_ < t_.size() && t_[i_] == u'"') {
            const qsizetype open = i_ + 1;
            const qsizetype close = t_.indexOf(u'"', open);
            if (close < 0) {  // unterminated: the rest of the text is the field
                field = t_.mid(open);
                i_ = t_.size();
                return field;
            }
            field = t_.mid(open, close - open);
            i_ = close + 1;
            // Whatever follows the closing quote up to the delimiter is dropped.
            while (i_ < t_.size() && t_[i_] != u',' && !isLineEnd(t_[i_])) ++i_;
        } else {
            const qsizetype start = i_;
            while (i_ < t_.size() && t_[i_] != u',' && !isLineEnd(t_[i_])) ++i_;
            field = t_.mid(start, i_ - start);
            qsizetype end = field.size();
            while (end > 0 && isBlank(field[end - 1])) --end;
            field.truncate(end);
        }
        skipDelimiter();
        return field;
    }

private:
    void skipDelimiter() {
        if (i_ >= t_.size()) return;
        if (t_[i_] == u',' || t_[i_] == u'\n') {
            ++i_;
        } else if (t_[i_] == u'\r') {
            ++i_;
            if (i_ < t_.size() && t_[i_] == u'\n') ++i_;
        }
    }

    const QString& t_;
    qsizetype i_ = 0;
};

// Settings bytes to text: a UTF-8 byte-order mark means UTF-8 (the form written when a
// path does not fit cp932), everything else is cp932.
bool isAscii(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

QString decodeIni(const QByteArray& bytes) {
    if (bytes.startsWith(kUtf8Bom)) return QString::fromUtf8(bytes.mid(kUtf8Bom.size()));
    // cp932 is ASCII below 0x80, and a usual settings file is plain ASCII: skipping
    // the converter there keeps start-up from loading it at all.
    if (isAscii(bytes)) return QString::fromLatin1(bytes);
    QStringDecoder dec(kCodePage, QStringDecoder::Flag::Stateless);
    return dec.decode(bytes);
}

// cp932 bytes of text, or nothing when any character would not come back unchanged.
std::optional<QByteArray> encodeCp932(const QString& text) {
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toLatin1();
    QStringEncoder enc(kCodePage, QStringEncoder::Flag::Stateless);
    QByteArray bytes = enc.encode(text);
    if (enc.hasError()) return std::nullopt;
    // Some characters encode without an error but decode to something else; a stored
    // path must read back exactly, so check the round trip as well.
    QStringDecoder dec(kCodePage, QStringDecoder::Flag::Stateless);
    const QString back = dec.decode(bytes);
    if (dec.hasError() || back != text) return std::nullopt;
    return bytes;
}

// Plain decimal with up to 15 significant digits and no exponent; anything that is not
// a finite number is written as 0, which is also what it would read back as.
QString waitText(double v) {
    if (!std::isfinite(v) || v == 0) return QStringLiteral("0");
    QString s = QString::number(v, 'g', 15);
    if (s.contains(u'e')) {
        const double rounded = s.toDouble();  // keep the 15-digit rounding
        s = QString::number(rounded, 'f', QLocale::FloatingPointShortest);
    }
    return s;
}

// A text field in double quotes. The format has no escape for a quote inside a text,
// so such a text is written empty rather than as a line that would read back wrong.
QString quoted(const QString& text) {
    if (text.contains(u'"')) return QStringLiteral("\"\"");
    return u'"' + text + u'"';
}

QString optionalNumber(const std::optional<int>& v) { return v ? QString::number(*v) : QString(); }

}  // namespace

// Beside the program when that folder is writable, else the per-user config folder;
// an empty config location (no home) falls back to the program's folder again.
QString iniPath() {
    const QString appDir = QCoreApplication::applicationDirPath();
    // An installed program lives in a system folder: even when root could write
    // there, the settings belong in the user's configuration folder.
    const bool installed = appDir.startsWith(QStringLiteral("/usr/"));
    if (!appDir.isEmpty() && !installed && QFileInfo(appDir).isWritable()) return appDir + u'/' + kFileName;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (config.isEmpty()) return appDir + u'/' + kFileName;
    return config + u'/' + kFileName;
}

// Six fields of the sequence; only the first 64 KiB are looked at, so a huge or
// garbage file costs nothing and never hangs the start.
IniValues parseIni(const QByteArray& bytes) {
    IniValues v;
    v.opened = true;
    const QString text = decodeIni(bytes.left(kReadLimit));
    FieldReader reader(text);
    for (QString* target : {&v.w, &v.f, &v.s, &v.o, &v.c, &v.n}) {
        std::optional<QString> field = reader.next();
        if (!field) break;
        *target = *field;
    }
    return v;
}

// opened is false when the path cannot be opened or read (missing, a folder, no access).
IniValues readIni(const QString& path) {
    if (QFileInfo(path).isDir()) return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.read(kReadLimit);
    if (file.error() != QFileDevice::NoError) return {};
    return parseIni(bytes);
}

// The seven CR LF lines; cp932 unless a folder or file name does not fit it, in which
// case the whole file is UTF-8 with a byte-order mark (parseIni reads both).
QByteArray iniBytes(const IniOut& out) {
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    text += waitText(out.wait) + crlf;
    text += quoted(out.folder) + crlf;
    text += optionalNumber(out.userside) + u',' + optionalNumber(out.reverse) + u',' +
            QString::number(out.check) + crlf;
    text += (out.lastfile.isEmpty() ? QString() : quoted(out.lastfile)) + crlf;
    for (int i = 0; i < 3; ++i) text += kReservedLine + crlf;
    if (std::optional<QByteArray> cp = encodeCp932(text)) return *cp;
    return kUtf8Bom + text.toUtf8();
}

IniOut closingValues(const IniValues& read, const RunValues& run) {
    const auto asRead = [](const QString& s) -> std::optional<int> {
        if (s == QLatin1String("1")) return 1;
        if (s == QLatin1String("0")) return 0;
        return std::nullopt;
    };
    IniOut out;
    out.wait = run.wait;
    out.folder = run.folder;
    out.check = run.check;
    if (run.sidesChosen) {
        out.userside = run.userside;
        out.reverse = run.reverse;
    } else if (read.opened) {
        out.userside = asRead(read.s);
        out.reverse = asRead(read.o);
    } else {
        out.reverse = 0;
    }
    out.lastfile = run.lastfile ? *run.lastfile : read.n;
    return out;
}

// Written to a temporary beside the target and renamed over it only when complete.
bool writeIni(const QString& path, const IniOut& out) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = iniBytes(out);
    // NOTE: commit() ignores a failing flush (Qt 6.4), so on a full disk it would rename
    // a truncated file over the good one; flush here, where the failure is reported.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// The close-time save: the path may lie in a config folder that does not exist yet.
bool saveIni(const QString& path, const IniOut& out) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeIni(path, out);
}

}  // namespace razo
