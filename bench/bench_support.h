#pragma once
// What the benchmark files share: the records folder named on the command line and
// the record files found below it.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace razo::bench {

// The folder given with --records=DIR (main sets it before any benchmark runs).
QString& recordsFolder();

struct RecordFile {
    QString folder;  // the folder holding it
    QString name;    // file name only, as the file list shows it
    QByteArray bytes;
};

// Every *.csa file below the records folder (subfolders too), read once and kept for
// the whole run, in path order so every run sees the same sequence.
const std::vector<RecordFile>& records();

}  // namespace razo::bench
