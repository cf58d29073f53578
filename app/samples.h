#pragma once
// The sample records shipped with razo, and the first start that opens them.
#include <QString>
#include <optional>

namespace razo {

// The folder of the sample records: share/razo/samples beside the program's own
// prefix, else in the shared data folders (XDG_DATA_DIRS), else the source tree's
// samples/ for a program run from its build folder. Empty when none is there.
QString samplesFolder();

// Points samplesFolder() at a folder of a test's own; an empty string means "no
// samples", std::nullopt looks them up again.
void overrideSamplesFolder(std::optional<QString> folder);

// True when no settings file exists yet in any place this run could read one from:
// the given rizud.ini, its options file and, for the default place, the other place
// rizud.ini may be kept (beside the program or in the configuration folder).
bool isFirstStart(const QString& iniPath);

}  // namespace razo
