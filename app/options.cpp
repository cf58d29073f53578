#include "app/options.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "app/iniedit.h"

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
Options readOptions(const QString& path, QStringList* unusable) {
    Options o;
    if (path.isEmpty() || !QFileInfo(path).isFile()) return o;
    QSettings s(path, QSettings::IniFormat);
    if (unusable) {
        // A value is unusable when the value taken would be written otherwise; numbers by
        // their value, the engine path as trimmed (empty: the default engine, on purpose).
        const Options taken = readOptions(path);
        for (const IniChange& c : optionValues(taken)) {
            const QString name = c.section + u'/' + c.key;
            if (!s.contains(name)) continue;
            const QString raw = s.value(name).toString();
            bool number = false;
            const qlonglong n = raw.trimmed().toLongLong(&number);
            bool fine = raw == c.value || (number && QString::number(n) == c.value);
            if (name == u"engine/path") fine = raw.trimmed().isEmpty() || raw.trimmed() == c.value;
            if (!fine) *unusable << name + u'=' + raw;
        }
    }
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

QList<IniChange> optionValues(const Options& o) {
    auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    const QString trainer = QStringLiteral("trainer"), engine = QStringLiteral("engine");
    return {
        {trainer, QStringLiteral("mode"), o.mode == 1 ? QStringLiteral("quiz") : QStringLiteral("replay")},
        {trainer, QStringLiteral("startPly"), o.startPly.left(kLongestStartPly)},
        {trainer, QStringLiteral("standardNotation"), flag(o.standardNotation)},
        {QStringLiteral("sound"), QStringLiteral("komaoto"), flag(o.komaoto)},
        {QStringLiteral("sound"), QStringLiteral("volume"), QString::number(qBound(0, o.komaotoVolume, 100))},
        {QStringLiteral("window"), QStringLiteral("view"),
         o.view == 1 ? QStringLiteral("study") : QStringLiteral("standard")},
        {engine, QStringLiteral("enabled"), flag(o.engineEnabled)},
        {engine, QStringLiteral("path"), o.enginePath},
        {engine, QStringLiteral("threads"), QString::number(o.engineThreads)},
        {engine, QStringLiteral("hash"), QString::number(o.engineHashMb)},
        {engine, QStringLiteral("mode"), o.engineByNodes ? QStringLiteral("nodes") : QStringLiteral("time")},
        {engine, QStringLiteral("movetime"), QString::number(o.engineMoveTimeMs)},
        {engine, QStringLiteral("nodes"), QString::number(o.engineNodes)},
        {engine, QStringLiteral("recordNodes"), QString::number(o.engineRecordNodes)},
        {engine, QStringLiteral("recordMode"), o.engineRecordByNodes ? QStringLiteral("nodes") : QStringLiteral("time")},
        {engine, QStringLiteral("recordMovetime"), QString::number(o.engineRecordMoveTimeMs)},
        {engine, QStringLiteral("margin"), QString::number(o.engineMarginCp)},
        {trainer, QStringLiteral("tsume"), flag(o.tsume)},
        {trainer, QStringLiteral("variations"), flag(o.variations)},
    };
}

// Only the options that differ from what the file gives now are written, each on its
// own line: the rest of the file (comments, keys of other versions, a value razo could
// not use and did not change) stays as the player wrote it. A file not there yet is
// written whole, so a player finds every key to edit.
bool writeOptions(const QString& path, const Options& o) {
    if (path.isEmpty()) return false;
    const bool fresh = !QFileInfo::exists(path);
    const QList<IniChange> now = optionValues(readOptions(path));
    const QList<IniChange> wanted = optionValues(o);
    QList<IniChange> changes;
    for (qsizetype i = 0; i < wanted.size(); ++i)
        if (fresh || wanted[i].value != now[i].value) changes << wanted[i];
    return writeIniChanges(path, changes);
}

}  // namespace razo
