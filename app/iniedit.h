#pragma once
// A small INI line editor: it replaces the lines of the keys given and leaves every other
// byte of the file as the player wrote it (comments, unknown keys, odd lines), which
// QSettings, rewriting the whole file, does not.
#include <QByteArray>
#include <QList>
#include <QString>

namespace razo {

struct IniChange {
    QString section;  // without brackets
    QString key;
    QString value;    // as the program means it; quoted and escaped here when needed
};

// The value as QSettings' INI reader gives it back: plain when it is safe, else quoted
// with backslash escapes.
QByteArray iniValue(const QString& value);

// text with each change made: every line of the key in its section gets the new value,
// a key not there is added at the end of its section, a section not there at the end
// of the text. Lines end as the text's own do.
QByteArray editIni(const QByteArray& text, const QList<IniChange>& changes);

// Applies changes to the file at path, written whole or not at all (QSaveFile). Nothing
// to change leaves the file untouched. False when it could not be read or written.
bool writeIniChanges(const QString& path, const QList<IniChange>& changes);

}  // namespace razo
