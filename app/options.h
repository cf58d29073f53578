#pragma once
// The trainer's own options, kept apart from rizud.ini (which keeps its documented
// lines): the mode, the start ply and the notation of the documented mode, the sounds,
// the view and the engine. An INI file read and written through QSettings; a damaged
// value reads as its default.
#include <QString>
#include <QStringList>

#include "app/iniedit.h"

#include "engine/usiengine.h"

namespace razo {

struct Options {
    int mode = 0;                   // 0 並べ (documented), 1 出題 (quiz)
    QString startPly;               // 開始手数 as typed; checked when a game starts
    bool standardNotation = false;  // the documented mode names moves in standard notation
    bool komaoto = true;            // 駒音: the sound of the pieces
    int komaotoVolume = 70;         // 0..100
    int view = 0;                   // 0 標準 (the documented game screen), 1 研究 (study)
    // [engine]: the USI engine that judges moves and analyses the record.
    bool engineEnabled = true;
    QString enginePath = kDefaultEnginePath;
    int engineThreads = 1;               // 1..kMaxThreads
    int engineHashMb = 64;               // 1..kMaxHashMb
    bool engineByNodes = false;          // the player's position: a node budget, not a time
    int engineMoveTimeMs = 2000;         // per player's position, 100..kMaxMoveTimeMs
    int64_t engineNodes = 1000000;       // per player's position, 1000..kMaxNodes
    // The record's analysis: a time per position unless a node budget is chosen ("go
    // nodes" is no USI; not every engine takes it).
    bool engineRecordByNodes = false;
    int engineRecordMoveTimeMs = 500;    // per position of the record's analysis, 100..kMaxMoveTimeMs
    int64_t engineRecordNodes = 200000;  // per position of the record's analysis, 1000..kMaxNodes
    int engineMarginCp = 150;            // a move this close to the record's is accepted, 0..kMaxMarginCp
    bool tsume = false;             // 詰将棋として出題: the quiz takes any record as a tsume problem
    bool variations = false;        // 変化も出題: the quiz drills the record's variations too
    bool operator==(const Options&) const = default;

    static constexpr int kMaxThreads = 256;
    static constexpr int kMaxHashMb = 32768;
    static constexpr int kMaxMoveTimeMs = 600000;
    static constexpr int64_t kMaxNodes = 10000000000LL;
    static constexpr int kMaxMarginCp = 10000;
};

// The engine as the options set it (the client's own waits stay at their defaults).
EngineSettings engineSettings(const Options& o);
// The search of the player's position: the time or the node budget chosen.
SearchLimits playerLimits(const Options& o);
// The search of each position of the record's analysis.
SearchLimits recordLimits(const Options& o);

// razo/razo-options.ini in the user's configuration folder. With an explicit rizud.ini
// path (a test's, a portable copy's) the options sit beside it.
QString optionsPath(const QString& iniPath = QString());

// unusable: the keys whose values razo cannot use (read as their defaults), as
// "section/key=value", for the start to say once.
Options readOptions(const QString& path, QStringList* unusable = nullptr);
// Writes the options that differ from the file's, each on its own line, the rest of
// the file untouched. False when the file could not be written.
bool writeOptions(const QString& path, const Options& o);
// Every option as written, in the file's order.
QList<IniChange> optionValues(const Options& o);

}  // namespace razo
