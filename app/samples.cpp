#include "app/samples.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>

#include "app/options.h"
#include "app/settings.h"

namespace razo {

namespace {

const QString kSubfolder = QStringLiteral("razo/samples");
std::optional<QString> overridden;

QString dirOrEmpty(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath())
                                                      : QString();
}

}  // namespace

// The program's own prefix comes first, so a copy installed under /opt or a home
// folder opens its own samples even when another razo is installed system-wide.
QString samplesFolder() {
    if (overridden) return *overridden;
    const QString appDir = QCoreApplication::applicationDirPath();
    if (!appDir.isEmpty()) {
        if (QString own = dirOrEmpty(appDir + QStringLiteral("/../share/") + kSubfolder); !own.isEmpty())
            return own;
    }
    if (QString shared = dirOrEmpty(QStandardPaths::locate(QStandardPaths::GenericDataLocation, kSubfolder,
                                                           QStandardPaths::LocateDirectory));
        !shared.isEmpty())
        return shared;
#ifdef RAZO_SOURCE_SAMPLES
    return dirOrEmpty(QStringLiteral(RAZO_SOURCE_SAMPLES));
#else
    return {};
#endif
}

void overrideSamplesFolder(std::optional<QString> folder) { overridden = std::move(folder); }

bool isFirstStart(const QString& iniPath) {
    QStringList places{iniPath};
    if (iniPath == razo::iniPath()) {
        // rizud.ini moves between the program's folder and the configuration folder
        // as the former is writable or not; a file in either means razo has run.
        const QString appDir = QCoreApplication::applicationDirPath();
        if (!appDir.isEmpty()) places << appDir + QStringLiteral("/rizud.ini");
        const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        if (!config.isEmpty()) places << config + QStringLiteral("/rizud.ini");
        places << optionsPath();
    } else {
        places << optionsPath(iniPath);
    }
    return std::none_of(places.begin(), places.end(), [](const QString& p) { return QFileInfo::exists(p); });
}

}  // namespace razo
