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
    struct Variation {
        int ply = 0;        // the move it replaces
        QStringList moves;  // as written in the record
    };
    QList<Variation> variations;
    QList<QPair<int, QString>> bookmarks;  // ply, name (KIF "&name" lines)
    QStringList notices;                   // things worth knowing that do not stop a replay
};

}  // namespace razo
