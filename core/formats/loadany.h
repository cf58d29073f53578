#pragma once
// One entry for every record format: the reader is chosen by the file's extension
// (csa, kif, kifu, ki2, ki2u, any letter case), or, for text without a name, by what
// the text looks like.
#include <QByteArray>
#include <QString>

#include "core/formats/record.h"
#include "core/state.h"

namespace razo {

enum class RecordFormat { Csa, Kif, Ki2 };

// The format an extension names; empty for any other name.
std::optional<RecordFormat> formatOfName(const QString& file);
// The format text is most likely in: numbered move lines make KIF, lines of ▲/△
// moves KI2, and anything else (CSA lines, or nothing recognisable) CSA.
RecordFormat formatOfText(const QString& text);

// Loads bytes with the reader the name picks, else the one the text suggests. A file
// that gives no position and no move is refused with notARecordMessage(file).
LoadResult loadAnyBytes(Game& st, const QByteArray& bytes, const QString& file, const LoadOptions& opt);
// Reads folder+file and loads it as loadAnyBytes does; "ファイルエラーです。" when the
// file cannot be read (nothing in st is touched then).
LoadResult loadAnyRecord(Game& st, const QString& folder, const QString& file, const LoadOptions& opt);

// The name filters of every format the trainer reads, for the file list.
QStringList recordNameFilters();

}  // namespace razo
