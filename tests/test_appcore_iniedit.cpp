// The INI line editor: only the lines of the keys changed differ afterwards, and what it
// writes reads back through QSettings as meant.
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/iniedit.h"
#include "app/options.h"

using namespace razo;

// QTest::addColumn needs a registered metatype, so this lets the change lists be a data column.
Q_DECLARE_METATYPE(QList<razo::IniChange>)

class AppcoreIniEditTest : public QObject {
    Q_OBJECT
private slots:
    void edits_data();
    void edits();
    void valuesReadBack_data();
    void valuesReadBack();
    void optionsFileKeptAsWritten();
};

void AppcoreIniEditTest::edits_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QList<IniChange>>("changes");
    QTest::addColumn<QByteArray>("after");
    // Each change reads as {section, key, value}. The changed line is rewritten as "key=value"
    // without the spaces it had, and comment lines stay where they were.
    QTest::newRow("a key's line, comments kept")
        << QByteArray("; mine\n[a]\nx=1\n; why\ny = 2\n") << QList<IniChange>{{"a", "y", "3"}}
        << QByteArray("; mine\n[a]\nx=1\n; why\ny=3\n");
    // The rewritten line keeps the file's CR LF ending.
    QTest::newRow("CR LF kept") << QByteArray("[a]\r\nx=1\r\ny=1\r\n") << QList<IniChange>{{"a", "x", "2"}}
                                << QByteArray("[a]\r\nx=2\r\ny=1\r\n");
    // Matching goes by section as well as key, so k in [a] keeps 1.
    QTest::newRow("the same key of another section untouched")
        << QByteArray("[a]\nk=1\n[b]\nk=1\n") << QList<IniChange>{{"b", "k", "2"}}
        << QByteArray("[a]\nk=1\n[b]\nk=2\n");
    // A new key goes right after its section's last key line, ahead of the blank line that
    // separates the sections.
    QTest::newRow("a new key after its section's last")
        << QByteArray("[a]\nx=1\n\n[b]\nz=1\n") << QList<IniChange>{{"a", "y", "2"}}
        << QByteArray("[a]\nx=1\ny=2\n\n[b]\nz=1\n");
    // The missing final newline is added before a blank line and the new section.
    QTest::newRow("a new section, no last line ending")
        << QByteArray("[a]\nx=1") << QList<IniChange>{{"b", "k", "v"}} << QByteArray("[a]\nx=1\n\n[b]\nk=v\n");
    // In an empty file the new section starts at once, with no blank line before it.
    QTest::newRow("an empty file") << QByteArray() << QList<IniChange>{{"b", "k", "v"}} << QByteArray("[b]\nk=v\n");
    // The explicit length 19 (6 + 4 + 4 + 5) keeps the NUL. Lines that are not valid text pass
    // through byte for byte.
    QTest::newRow("garbage bytes kept")
        << QByteArray("\xff\xfe\x00zz\n[a]\nx=1\n\x80\x81=\x82\n", 19) << QList<IniChange>{{"a", "x", "5"}}
        << QByteArray("\xff\xfe\x00zz\n[a]\nx=5\n\x80\x81=\x82\n", 19);
    // Every line of a duplicated key receives the new value, not just the first one.
    QTest::newRow("every duplicate of the key") << QByteArray("[a]\nx=1\nx=2\n") << QList<IniChange>{{"a", "x", "3"}}
                                                << QByteArray("[a]\nx=3\nx=3\n");
}

void AppcoreIniEditTest::edits() {
    QFETCH(QByteArray, before);
    QFETCH(QList<IniChange>, changes);
    QFETCH(QByteArray, after);
    QCOMPARE(editIni(before, changes), after);
}

// Several of these values mean something special to QSettings' INI format, such as a comma (a
// list), a leading "@", or edge spaces, so they only read back unchanged if written escaped.
void AppcoreIniEditTest::valuesReadBack_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QStringLiteral("/usr/games/engine");
    QTest::newRow("spaces inside") << QStringLiteral("/opt/my engine/bin");
    QTest::newRow("comma") << QStringLiteral("/a,b/engine");
    QTest::newRow("semicolon and hash") << QStringLiteral("/a;b#c");
    QTest::newRow("backslash and quotes") << QStringLiteral("C:\\Program Files\\\"x\"\\e.exe");
    QTest::newRow("leading and trailing spaces") << QStringLiteral("  12 ");
    QTest::newRow("Japanese") << QStringLiteral("/home/棋士/エンジン");
    QTest::newRow("at sign") << QStringLiteral("@Variant(x)");
    QTest::newRow("line break") << QStringLiteral("a\nb");
    QTest::newRow("empty") << QString();
}

void AppcoreIniEditTest::valuesReadBack() {
    QFETCH(QString, value);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.ini"));
    // The file does not exist yet, so writeIniChanges must create it.
    QVERIFY(writeIniChanges(path, {{QStringLiteral("engine"), QStringLiteral("path"), value}}));
    QSettings s(path, QSettings::IniFormat);
    QCOMPARE(s.value(QStringLiteral("engine/path")).toString(), value);
}

// A hand-edited options file: the run changes one option, and every other byte stays,
// the values razo could not use included; those are reported, by key.
void AppcoreIniEditTest::optionsFileKeptAsWritten() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("razo-options.ini"));
    const QByteArray head =
        "; my settings\r\n[engine]\r\n; a fast machine\r\nthreads=99999\r\nmargin=-100\r\nfuture=1\r\n"
        "[sound]\r\nvolume=-5\r\n[trainer]\r\nstandardNotation=TRUE\r\ntsume=yes\r\nmode=";
    const QByteArray tail = QByteArray("\r\n[window]\r\nview=standard\r\n", 27) + QByteArray("\x00\xff\x01garbage\xfe\r\n", 13);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(head + "replay" + tail);
    f.close();

    QStringList unusable;
    Options o = readOptions(path, &unusable);
    // These are what readOptions gives in place of the rejected threads=99999 and volume=-5.
    QCOMPARE(o.engineThreads, 1);
    QCOMPARE(o.komaotoVolume, 70);
    // Sorted because the test does not depend on report order. The unknown key future=1 and the
    // valid mode=replay are not reported.
    unusable.sort();
    QCOMPARE(unusable, (QStringList{QStringLiteral("engine/margin=-100"), QStringLiteral("engine/threads=99999"),
                                    QStringLiteral("sound/volume=-5"), QStringLiteral("trainer/standardNotation=TRUE"),
                                    QStringLiteral("trainer/tsume=yes")}));
    // Written as read: nothing changes, not even the file's time.
    const QDateTime stamp = QFileInfo(path).lastModified();
    QVERIFY(writeOptions(path, o));
    // The unchanged time shows the file was not rewritten when nothing differed.
    QCOMPARE(QFileInfo(path).lastModified(), stamp);
    o.mode = 1;
    QVERIFY(writeOptions(path, o));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Only the mode value changes, from "replay" to "quiz"; every other byte, garbage included,
    // stays.
    QCOMPARE(f.readAll(), head + "quiz" + tail);
    f.close();
    // The new value reads back as mode 1.
    QCOMPARE(readOptions(path).mode, 1);
}

QTEST_GUILESS_MAIN(AppcoreIniEditTest)
#include "test_appcore_iniedit.moc"
