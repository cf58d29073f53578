#pragma once
// What a record carries beyond the position and the moves the trainer plays: its
// format, result, header, comments and variations. Every reader fills the same struct.
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

namespace razo {

struct RecordExtras {
    QString format;                         // "CSA", "KIF", "KI2"
    QString result;                         // 投了, 千日手 …; empty when the record has none
    QString resultLine;                     // the summary line as written (まで…)
    QList<QPair<QString, QString>> header;  // key, value in file order
    QMap<int, QStringList> comments;        // ply (0: before the first move) -> lines
    QList<int> seconds;                     // index ply: the time its mover spent; -1 unsaid
    struct Variation {
        int ply = 0;                      // the move it replaces
        QStringList moves;                // as written in the record
        QMap<int, QStringList> comments;  // index in moves -> lines after that move
    };
    QList<Variation> variations;
    QList<QPair<int, QString>> bookmarks;  // ply, name (KIF "&name" lines)
    QStringList notices;                   // things worth knowing that do not stop a replay
    bool tsume = false;                    // the header calls it a tsume problem (KIF, KI2)
    int cutLine = 0;  // the file ends inside a move on this line: the moves before it are read

    // Notes that the move of ply took s seconds.
    void setSeconds(int ply, int s) {
        if (ply < 1 || s < 0) return;
        if (seconds.size() <= ply) seconds.resize(ply + 1, -1);
        seconds[ply] = s;
    }
};

}  // namespace razo
