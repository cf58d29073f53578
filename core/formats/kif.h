#pragma once
// Reading KIF records (.kif, .kifu): numbered move lines with their source squares
// ("  12 ７六歩(77)   ( 0:16/00:00:16)"), into the same game data a CSA record gives.
#include <QByteArray>
#include <QString>

#include "core/rules/position.h"
#include "core/formats/record.h"
#include "core/state.h"

namespace razo {

// Loads a KIF record from its bytes; file is the name that becomes lastfile and is
// named in messages. The main line is played; variations, comments, bookmarks and
// the result ride along in st.extras.
LoadResult loadKifBytes(Game& st, const QByteArray& bytes, const QString& file, const LoadOptions& opt);
// The same on text already decoded.
LoadResult loadKifText(Game& st, QStringView text, const QString& file, const LoadOptions& opt);

// One KIF move as a variation keeps it ("７六歩(77)", "同　銀(31)", "５五角打"), read
// against pos and the previous destination (file*10+rank, 0 none): the legal move it
// names, or nothing. A move written without its source square is read as KI2 reads it.
std::optional<Move> kifMoveOn(const Position& pos, QStringView token, int prevTo);

}  // namespace razo
