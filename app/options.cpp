#include "app/options.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace razo {

namespace {
const QString kOptionsFile = QStringLiteral("razo-options.ini");
constexpr int kLongestStartPly = 16;  // more than any record's ply count needs

// A whole number within [low, high] as written, or the fallback.
int64_t bounded(const QSettings& s, const QString& key, int64_t low, int64_t high, int64_t fallback) {
    bool ok = false;
    const qlonglong v = s.value(key).toString().toLongLong(&ok);
    return ok && v >= low && v <= high ? v : fallback;
}
}  // namespace

EngineSettings engineSettings(const Options& o) {
    EngineSettings s;
    s.path = o.enginePath;
    s.threads = o.engineThreads;
    s.hashMb = o.engineHashMb;
    return s;
}

SearchLimits playerLimits(const Options& o) {
    SearchLimits l;
    if (o.engineByNodes) l.nodes = o.engineNodes;
    l.movetimeMs = o.engineMoveTimeMs;
    l.multiPv = 3;
    return l;
}

SearchLimits recordLimits(const Options& o) {
    SearchLimits l;
    if (o.engineRecordByNodes) l.nodes = o.engineRecordNodes;
    l.movetimeMs = o.engineRecordMoveTimeMs;
    l.multiPv = 1;
    return l;
}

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
    const Options d;
    o.engineEnabled = s.value(QStringLiteral("engine/enabled")).toString() != u"false";
    // A path is taken as written; an empty one means the default engine.
    const QString engine = s.value(QStringLiteral("engine/path")).toString().trimmed();
    if (!engine.isEmpty()) o.enginePath = engine;
    o.engineThreads = int(bounded(s, QStringLiteral("engine/threads"), 1, Options::kMaxThreads, d.engineThreads));
    o.engineHashMb = int(bounded(s, QStringLiteral("engine/hash"), 1, Options::kMaxHashMb, d.engineHashMb));
    o.engineByNodes = s.value(QStringLiteral("engine/mode")).toString() == u"nodes";
    o.engineMoveTimeMs =
        int(bounded(s, QStringLiteral("engine/movetime"), 100, Options::kMaxMoveTimeMs, d.engineMoveTimeMs));
    o.engineNodes = bounded(s, QStringLiteral("engine/nodes"), 1000, Options::kMaxNodes, d.engineNodes);
    o.engineRecordNodes =
        bounded(s, QStringLiteral("engine/recordNodes"), 1000, Options::kMaxNodes, d.engineRecordNodes);
    o.engineRecordByNodes = s.value(QStringLiteral("engine/recordMode")).toString() == u"nodes";
    o.engineRecordMoveTimeMs = int(bounded(s, QStringLiteral("engine/recordMovetime"), 100, Options::kMaxMoveTimeMs,
                                           d.engineRecordMoveTimeMs));
    o.engineMarginCp = int(bounded(s, QStringLiteral("engine/margin"), 0, Options::kMaxMarginCp, d.engineMarginCp));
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
    s.setValue(QStringLiteral("engine/enabled"), o.engineEnabled ? QStringLiteral("true") : QStringLiteral("false"));
    s.setValue(QStringLiteral("engine/path"), o.enginePath);
    s.setValue(QStringLiteral("engine/threads"), QString::number(o.engineThreads));
    s.setValue(QStringLiteral("engine/hash"), QString::number(o.engineHashMb));
    s.setValue(QStringLiteral("engine/mode"), o.engineByNodes ? QStringLiteral("nodes") : QStringLiteral("time"));
    s.setValue(QStringLiteral("engine/movetime"), QString::number(o.engineMoveTimeMs));
    s.setValue(QStringLiteral("engine/nodes"), QString::number(o.engineNodes));
    s.setValue(QStringLiteral("engine/recordNodes"), QString::number(o.engineRecordNodes));
    s.setValue(QStringLiteral("engine/recordMode"), o.engineRecordByNodes ? QStringLiteral("nodes") : QStringLiteral("time"));
    s.setValue(QStringLiteral("engine/recordMovetime"), QString::number(o.engineRecordMoveTimeMs));
    s.setValue(QStringLiteral("engine/margin"), QString::number(o.engineMarginCp));
    s.setValue(QStringLiteral("trainer/tsume"), o.tsume ? QStringLiteral("true") : QStringLiteral("false"));
    s.setValue(QStringLiteral("trainer/variations"),
               o.variations ? QStringLiteral("true") : QStringLiteral("false"));
    s.sync();
    return s.status() == QSettings::NoError;
}

}  // namespace razo
