#pragma once
// Reading a CSA game record into the Game, and the decoding of record bytes.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/formats/lines.h"
#include "core/state.h"

namespace razo {

// How the user set up the game: which side they hold and which way the board faces.
// The stand lists are numbered by orientation, so the loader needs both.
struct LoadOptions {
    bool secondPlayer = false;  // the user holds △後手・上手
    bool reversed = false;      // 逆: the first player at the top
};

// Empties the squares, moves and stands and resets what a record fills (names, side
// to move, counters, extras) before any reader writes into st; the sides are fixed
// first because placements read `reverse`. Emptied moves keep their buffers.
void resetForLoad(Game& st, const LoadOptions& opt, const QString& format);

struct LoadResult {
    enum Status { Ok, Truncated, Failed };
    Status status = Ok;
    QString message;                 // shown by the caller in a message box when not empty
    std::optional<QString> caption;  // the window caption the record asks for (its event)
    bool failed() const { return status == Failed; }
};

// Record bytes to text: a first line "'CSA encoding=..." decides; else a UTF-8 BOM,
// else valid non-ASCII UTF-8 means UTF-8; everything else is Shift-JIS (cp932).
QString decodeRecord(const QByteArray& bytes);

// The refusal of a file in which no reader found a position or a single move.
QString notARecordMessage(const QString& file);
// The refusal of a record that sets up its position but has not one move to play.
QString noMovesMessage(const QString& file);

// Loads folder+file into st (folder gets a separator appended when it lacks one).
LoadResult loadRecord(Game& st, const QString& folder, const QString& file, const LoadOptions& opt);
// The same on bytes already read; file is the name that becomes lastfile.
LoadResult loadRecordBytes(Game& st, const QByteArray& bytes, const QString& file, const LoadOptions& opt);

// Reads a whole file in one pass; empty optional when it cannot be read.
std::optional<QByteArray> readFileBytes(const QString& path);

}  // namespace razo
