#pragma once
// Writing a game back out: the record's tree as KIF (header, board diagram when the
// start is not the standard one, source squares, times, comments, variations), KI2
// (the same in standard notation, no times) or CSA (the main line, times and comments:
// CSA has no variations), and a position alone as SFEN or a KIF board diagram. What is
// written here reads back to the same tree through razo's own readers.
#include <QList>
#include <QPair>
#include <QString>

#include "core/formats/loadany.h"
#include "core/gametree.h"

namespace razo {

// What a record says beside its moves: the players and its header lines in file order
// (KIF keys such as 棋戦, 開始日時; the names and the handicap are taken from the
// players and the start position, not from here).
struct RecordHead {
    QString sente, gote;
    QList<QPair<QString, QString>> header;
};
// The head of a loaded game; a CSA record's event becomes its 棋戦 line.
RecordHead headOf(const Game& st, const QString& event = QString());

// The record as text with CR LF line ends, ready to be encoded as UTF-8 (KIF and KI2
// say so in their first line, CSA in its encoding line).
QString writeRecord(RecordFormat format, const GameTree& tree, const RecordHead& head);
QString writeKif(const GameTree& tree, const RecordHead& head);
QString writeKi2(const GameTree& tree, const RecordHead& head);
QString writeCsa(const GameTree& tree, const RecordHead& head);

// The move m (legal in `before`) as a KIF move line writes it: "７六歩(77)",
// "同　銀(31)", "２二角成(88)", "６三銀不成(54)", "５五角打". prevTo as kifText takes it.
QString kifMoveBody(const Position& before, const Move& m, int prevTo);

// The position as a KIF board diagram (both hands, the board, the side to move when it
// is the second player), as records and shogi programs exchange positions.
QString boardDiagram(const Position& pos);

}  // namespace razo
