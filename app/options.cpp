#include "app/options.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace razo {

namespace {
const QString kOptionsFile = QStringLiteral("razo-options.ini");
constexpr int kLongestStartPly = 16;  // more than any record's ply count needs
}  // namespace

QString optionsPath(const QString& iniPath) {
    if (!iniPath.isEmpty()) return QFileInfo(iniPath).absoluteDir().filePath(kOptionsFile);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config.isEmpty() ? QDir::homePath() : config)
        .filePath(QStringLiteral("razo/") + kOptionsFile);
}

// Only the exact values written are taken: anything else (a hand-edited typo, a value
// of a newer razo) falls back to the default instead of half-guessing.
Options readOptions(const QString& path) {
    Options o;
    if (path.isEmpty() || !QFileInfo(path).isFile()) return o;
    QSettings s(path, QSettings::IniFormat);
    const QString mode = s.value(QStringLiteral("trainer/mode")).toString();
    if (mode == u"quiz") o.mode = 1;
    const QString ply = s.value(QStringLiteral("trainer/startPly")).toString();
    if (ply.size() <= kLongestStartPly) o.startPly = ply;
    o.standardNotation = s.value(QStringLiteral("trainer/standardNotation")).toString() == u"true";
    o.komaoto = s.value(QStringLiteral("sound/komaoto")).toString() != u"false";
    bool ok = false;
    const int volume = s.value(QStringLiteral("sound/volume")).toString().toInt(&ok);
    if (ok && volume >= 0 && volume <= 100) o.komaotoVolume = volume;
    o.view = s.value(QStringLiteral("window/view")).toString() == u"study" ? 1 : 0;
    o.tsume = s.value(QStringLiteral("trainer/tsume")).toString() == u"true";
    o.variations = s.value(QStringLiteral("trainer/variations")).toString() == u"true";
    return o;
}

bool writeOptions(const QString& path, const Options& o) {
    if (path.isEmpty()) return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings s(path, QSettings::IniFormat);
    s.setValue(QStringLiteral("trainer/mode"),
               o.mode == 1 ? QStringLiteral("quiz") : QStringLiteral("replay"));
    s.setValue(QStringLiteral("trainer/startPly"), o.startPly.left(kLongestStartPly));
    s.setValue(QStringLiteral("trainer/standardNotation"),
               o.standardNotation ? QStringLiteral("true") : QStringLiteral("false"));
    s.setValue(QStringLiteral("sound/komaoto"), o.komaoto ? QStringLiteral("true") : QStringLiteral("false"));
    s.setValue(QStringLiteral("sound/volume"), QString::number(qBound(0, o.komaotoVolume, 100)));
    s.setValue(QStringLiteral("window/view"),
               o.view == 1 ? QStringLiteral("study") : QStringLiteral("standard"));
    s.setValue(QStringLiteral("trainer/tsume"), o.tsume ? QStringLiteral("true") : QStringLiteral("false"));
    s.setValue(QStringLiteral("trainer/variations"),
               o.variations ? QStringLiteral("true") : QStringLiteral("false"));
    s.sync();
    return s.status() == QSettings::NoError;
}

}  // namespace razo
