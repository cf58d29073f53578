#pragma once
// Reading KI2 records (.ki2, .ki2u): moves in standard notation ("▲７六歩 △３四歩
// ▲２二角成 △同　銀"), several to a line, each resolved against the legal moves of
// the position it is played in.
#include <QByteArray>
#include <QString>

#include "core/formats/record.h"
#include "core/state.h"

namespace razo {

// Loads a KI2 record from its bytes. A move that names no legal move, or more than
// one, stops the load with a message naming its line, number and text.
LoadResult loadKi2Bytes(Game& st, const QByteArray& bytes, const QString& file, const LoadOptions& opt);
// The same on text already decoded.
LoadResult loadKi2Text(Game& st, QStringView text, const QString& file, const LoadOptions& opt);

}  // namespace razo
