#pragma once
// Knowing a record by what it holds, not by where it lies: a renamed or moved file is
// still the same game, and can be found again in the folders razo has seen.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/state.h"

namespace razo::store {

// SHA-256 (lowercase hex) of a canonical text of the start position (the 81 squares,
// each side's pieces in hand in any order, the first mover) and the moves. Give it the
// game as loaded, before any move is played: the squares are taken as they are. The
// moves are the filled cells from moves[1] up to the first empty one, so the hash is
// the same right after loading and after a start. Names, event and file name do not
// count, nor the board orientation.
QString recordHash(const Game& g);

// Reads one record file; empty when it cannot be read. Store takes the reader as a
// parameter so it does not depend on the record readers' interface.
using RecordLoader = std::function<std::optional<Game>(const QString& path)>;

// The record files (*.csa, *.kif, *.kifu, *.ki2, *.ki2u, any letter case) directly in a
// folder, sorted by name. A missing or unreadable folder gives none.
QStringList recordFiles(const QString& folder);

// Where the record with `hash` lies now: lastPath when it still holds that game, else
// the first file in the folders (in the order given, each folder in name order) whose
// game has that hash. Nothing when no file matches.
std::optional<QString> findRecord(const QString& hash, const QString& lastPath, const QStringList& folders,
                                  const RecordLoader& load);

}  // namespace razo::store
