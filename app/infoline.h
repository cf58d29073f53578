#pragma once
// The record information line under "棋譜の情報を読み込む".
#include <QByteArray>
#include <QString>

namespace razo {

// The line for a selected file: its name when unchecked, else the loose scan of the
// record ("【event】 sente - gote(N手)"), or "FileError!!" when it cannot be read.
QString infoLine(bool checked, const QString& folder, const QString& file);
// The loose scan over record bytes already read.
QString infoScan(const QByteArray& bytes);

}  // namespace razo
