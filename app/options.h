#pragma once
// The trainer's own options, kept apart from rizud.ini (which keeps its documented
// lines): the mode, the start ply and the notation of the documented mode. An INI file
// read and written through QSettings; a damaged value reads as its default.
#include <QString>

namespace razo {

struct Options {
    int mode = 0;                   // 0 並べ (documented), 1 出題 (quiz)
    QString startPly;               // 開始手数 as typed; checked when a game starts
    bool standardNotation = false;  // the documented mode names moves in standard notation
    bool komaoto = true;            // 駒音: the sound of the pieces
    int komaotoVolume = 70;         // 0..100
    int view = 0;                   // 0 標準 (the documented game screen), 1 研究 (study)
    bool tsume = false;             // 詰将棋として出題: the quiz takes any record as a tsume problem
    bool variations = false;        // 変化も出題: the quiz drills the record's variations too
    bool operator==(const Options&) const = default;
};

// razo/razo-options.ini in the user's configuration folder. With an explicit rizud.ini
// path (a test's, a portable copy's) the options sit beside it.
QString optionsPath(const QString& iniPath = QString());

Options readOptions(const QString& path);
// False when the file could not be written.
bool writeOptions(const QString& path, const Options& o);

}  // namespace razo
