#pragma once
// The record information line under "棋譜の情報を読み込む".
#include <QByteArray>
#include <QString>

#include "core/gametree.h"
#include "core/state.h"

namespace razo {

// The line for a selected file: its name when unchecked, else the loose scan of the
// record ("【event】 sente - gote(N手)"), or "FileError!!" when it cannot be read. The
// file's extension picks the scan (KIF, KIFU, KI2 and KI2U records get kifInfoScan).
// A file that holds no position and no move gets notARecordLine instead of the scan.
QString infoLine(bool checked, const QString& folder, const QString& file);
QString notARecordLine();
// The line of a tsume problem (a record isTsumeRecord takes for one): its 棋戦, 表題 or
// 作品名, the sides as 攻め方 (the first mover) and 玉方 with their names, and its
// length, "【作品名】 攻め方 - 玉方(3手詰)".
QString tsumeInfoLine(const Game& st, const GameTree& tree);
// The loose scan over record bytes already read.
QString infoScan(const QByteArray& bytes);
// The same loose scan for KIF and KI2 records, in the same shape: 【棋戦 or 表題】,
// 先手/下手 - 後手/上手, and the moves of the main line (endings not counted).
QString kifInfoScan(const QByteArray& bytes);

}  // namespace razo
