// rizud.ini: the exact bytes written at close, the field-sequence reading with its
// shifting and fallbacks, and saves that must not damage the previous file.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

#include "app/settings.h"
#include "core/rules/textrules.h"

using namespace razo;

namespace {

// One reserved line: nine empty quoted fields ending in CR LF.
const QByteArray kReserved = "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
// The UTF-8 byte-order mark; a file that begins with it is read as UTF-8, any other as cp932.
const QByteArray kBom = "\xEF\xBB\xBF";

// Four data lines plus three reserved lines make the seven lines a whole file holds.
QByteArray withReserved(const QByteArray& fourLines) { return fourLines + kReserved + kReserved + kReserved; }

// Builds the values to be written; std::nullopt for userside or reverse writes that field empty,
// as in the ",0,0" of a first run.
IniOut out(double wait, const QString& folder, std::optional<int> userside, std::optional<int> reverse,
           int check, const QString& lastfile) {
    IniOut o;
    o.wait = wait;
    o.folder = folder;
    o.userside = userside;
    o.reverse = reverse;
    o.check = check;
    o.lastfile = lastfile;
    return o;
}

// A failed open returns a marker instead of empty bytes, so comparing against an expected file
// cannot pass by accident.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll();
}

// Mimics a file that was read, with wait 300 and folder /read; the closingValues rows show neither
// reaches the output, since the run's own wait and folder replace them.
IniValues asRead(const QString& s, const QString& o, const QString& n) {
    IniValues v;
    v.opened = true;
    v.w = QStringLiteral("300");
    v.f = QStringLiteral("/read");
    v.s = s;
    v.o = o;
    v.n = n;
    return v;
}

// A run with wait 250, folder /now, the tick box set; sides and record as given.
RunValues run(bool sidesChosen, std::optional<int> userside, std::optional<int> reverse,
              std::optional<QString> lastfile) {
    RunValues r;
    r.wait = 250;
    r.folder = QStringLiteral("/now");
    r.check = 1;
    // sidesChosen says whether the run decided side and orientation; when false, closingValues
    // keeps the values as read.
    r.sidesChosen = sidesChosen;
    r.userside = userside;
    r.reverse = reverse;
    r.lastfile = lastfile;
    return r;
}

// True only if the whole buffer was written.
bool putFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

// Tests the exact bytes iniBytes produces, parseIni's field sequence, readIni and writeIni on
// disk, and the values closingValues chooses.
class TestAppSettings : public QObject {
    Q_OBJECT

private slots:
    void writtenBytes_data();
    void writtenBytes();
    void roundTrip_data();
    void roundTrip();
    void fieldSequence_data();
    void fieldSequence();
    void garbageKeepsFieldStructure();
    void readsOnlyTheHead();
    void readFromDisk();
    void writeReplacesWholeFile();
    void closingValues_data();
    void closingValues();
    void failedSaveKeepsOldBytes_data();
    void failedSaveKeepsOldBytes();
    void failedSaveInReadOnlyFolder();
    void pathOfSettings();
};

// The seven lines byte for byte, in cp932 with CR LF.
void TestAppSettings::writtenBytes_data() {
    // clang-format off
    QTest::addColumn<IniOut>("in");
    QTest::addColumn<QByteArray>("expected");

    // 棋譜 in cp932 is 8A FB 95 88.
    QTest::newRow("first run, no file at load")
        << out(500, QStringLiteral("/home/u/棋譜"), std::nullopt, 0, 0, QString())
        << withReserved("500\r\n\"/home/u/\x8a\xfb\x95\x88\"\r\n,0,0\r\n\r\n");
    // With no side, the third line begins with its comma: ",,1".
    QTest::newRow("no game, file existed at load")
        << out(400, "/k", std::nullopt, std::nullopt, 1, QString())
        << withReserved("400\r\n\"/k\"\r\n,,1\r\n\r\n");
    QTest::newRow("second player, reversed board")
        << out(400, "/k", 1, 1, 0, "a.csa") << withReserved("400\r\n\"/k\"\r\n1,1,0\r\n\"a.csa\"\r\n");
    QTest::newRow("second player, normal view, checked")
        << out(400, "/k", 1, 0, 1, "a.csa") << withReserved("400\r\n\"/k\"\r\n1,0,1\r\n\"a.csa\"\r\n");
    QTest::newRow("fractional wait") << out(0.5, "/k", 0, 0, 0, QString())
                                     << withReserved("0.5\r\n\"/k\"\r\n0,0,0\r\n\r\n");
    // 0.1 + 0.2 is not exactly 0.3 as a double; written with fifteen significant digits it rounds
    // to 0.3.
    QTest::newRow("fifteen digits") << out(0.1 + 0.2, "/k", 0, 0, 0, QString())
                                    << withReserved("0.3\r\n\"/k\"\r\n0,0,0\r\n\r\n");
    QTest::newRow("negative wait") << out(-250, "/k", 0, 0, 0, QString())
                                   << withReserved("-250\r\n\"/k\"\r\n0,0,0\r\n\r\n");
    // Neither very large nor very small waits use exponent form: 1e20 is written in full and 1e-5
    // as 0.00001.
    QTest::newRow("huge wait, no exponent") << out(1e20, "/k", 0, 0, 0, QString())
                                            << withReserved("100000000000000000000\r\n\"/k\"\r\n0,0,0\r\n\r\n");
    QTest::newRow("tiny wait, no exponent") << out(1e-5, "/k", 0, 0, 0, QString())
                                            << withReserved("0.00001\r\n\"/k\"\r\n0,0,0\r\n\r\n");
    // Negative zero, NaN and infinity are each written as 0.
    QTest::newRow("negative zero") << out(-0.0, "/k", 0, 0, 0, QString())
                                   << withReserved("0\r\n\"/k\"\r\n0,0,0\r\n\r\n");
    QTest::newRow("not a number") << out(std::nan(""), "/k", 0, 0, 0, QString())
                                  << withReserved("0\r\n\"/k\"\r\n0,0,0\r\n\r\n");
    QTest::newRow("infinity") << out(HUGE_VAL, "/k", 0, 0, 0, QString())
                              << withReserved("0\r\n\"/k\"\r\n0,0,0\r\n\r\n");
    QTest::newRow("comma in names stays inside the quotes")
        << out(400, "/a,b", 0, 0, 0, "x,y.csa") << withReserved("400\r\n\"/a,b\"\r\n0,0,0\r\n\"x,y.csa\"\r\n");
    // A quote inside a name is not escaped; the whole field is written empty.
    QTest::newRow("a quote cannot be stored: field written empty")
        << out(400, "/a\"b", 0, 0, 0, "q\".csa") << withReserved("400\r\n\"\"\r\n0,0,0\r\n\"\"\r\n");
    // 表 and ソ end in 0x5C, the byte of a backslash: still one character each.
    QTest::newRow("trail byte 0x5C") << out(400, QStringLiteral("C:\\表ソ\\"), 0, 0, 0, QString())
                                     << withReserved("400\r\n\"C:\\\x95\x5c\x83\x5c\\\"\r\n0,0,0\r\n\r\n");
    // clang-format on
}

void TestAppSettings::writtenBytes() {
    QFETCH(IniOut, in);
    QFETCH(QByteArray, expected);
    // Compares whole files byte for byte, so encoding, quoting and CR LF all count.
    QCOMPARE(iniBytes(in), expected);
}

// What is written reads back as the same texts; names outside cp932 switch the whole
// file to UTF-8 with a byte-order mark instead of being stored damaged.
void TestAppSettings::roundTrip_data() {
    // clang-format off
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("lastfile");
    QTest::addColumn<bool>("utf8");

    QTest::newRow("ascii") << "/home/u/kifu" << "game 1.csa" << false;
    // These characters, including ① and 髙, must all encode in cp932, since the row expects no
    // byte-order mark.
    QTest::newRow("cp932 names") << QStringLiteral("C:\\将棋\\表ソ") << QStringLiteral("羽生①髙.csa") << false;
    // One character outside cp932 switches the whole file to UTF-8, not just the field holding it.
    QTest::newRow("folder outside cp932") << QStringLiteral("/home/ü/中文简体") << "a.csa" << true;
    QTest::newRow("file name outside cp932") << "/k" << QStringLiteral("€ 😀.csa") << true;
    // U+2016 has a one-way fallback to a cp932 code that decodes to another character.
    QTest::newRow("fallback-only character") << QStringLiteral("/a‖b") << QString() << true;
    // The yen sign takes the UTF-8 path as well, so it reads back as ¥.
    QTest::newRow("yen sign") << QStringLiteral("/¥") << QString() << true;
    // clang-format on
}

void TestAppSettings::roundTrip() {
    QFETCH(QString, folder);
    QFETCH(QString, lastfile);
    QFETCH(bool, utf8);
    // Side 1, orientation 0 and tick box 1 stay fixed, so only the folder and the file name vary
    // between rows.
    const QByteArray bytes = iniBytes(out(400, folder, 1, 0, 1, lastfile));
    QCOMPARE(bytes.startsWith(kBom), utf8);
    const IniValues v = parseIni(bytes);
    QVERIFY(v.opened);
    QCOMPARE(v.w, QStringLiteral("400"));
    QCOMPARE(v.f, folder);
    QCOMPARE(v.s, QStringLiteral("1"));
    QCOMPARE(v.o, QStringLiteral("0"));
    QCOMPARE(v.c, QStringLiteral("1"));
    QCOMPARE(v.n, lastfile);
}

// Six fields read as one sequence, whatever line they stand on.
void TestAppSettings::fieldSequence_data() {
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    // The expected wait, folder, side, orientation, check and name, in the order they are read.
    QTest::addColumn<QStringList>("wfsocn");

    QTest::newRow("regular file")
        << withReserved("400\r\n\"C:\\kifu\"\r\n1,0,1\r\n\"a.csa\"\r\n")
        << QStringList{"400", "C:\\kifu", "1", "0", "1", "a.csa"};
    QTest::newRow("first-run file: empty side, empty last line")
        << withReserved("500\r\n\"/k\"\r\n,0,0\r\n\r\n") << QStringList{"500", "/k", "", "0", "0", ""};
    // Without the folder line every field moves up one: f gets "1", s "0", o "1", c "a.csa", and n
    // is left empty.
    QTest::newRow("folder line missing shifts everything up")
        << withReserved("400\r\n1,0,1\r\n\"a.csa\"\r\n") << QStringList{"400", "1", "0", "1", "a.csa", ""};
    // The ninth-less seventh field 9 fills n, so "a.csa" on the next line is never taken.
    QTest::newRow("extra field on line 3 becomes the last file")
        << withReserved("400\r\n\"/k\"\r\n1,0,1,9\r\n\"a.csa\"\r\n")
        << QStringList{"400", "/k", "1", "0", "1", "9"};
    QTest::newRow("file ends after line 1") << QByteArray("400\r\n") << QStringList{"400", "", "", "", "", ""};
    QTest::newRow("no final line end") << QByteArray("400") << QStringList{"400", "", "", "", "", ""};
    QTest::newRow("empty file") << QByteArray() << QStringList{"", "", "", "", "", ""};
    // An empty first line still counts as one field, so /k stays in f rather than moving up into
    // w.
    QTest::newRow("empty first line is one empty field")
        << QByteArray("\r\n\"/k\"\r\n1,1,1\r\n") << QStringList{"", "/k", "1", "1", "1", ""};
    QTest::newRow("quoted comma") << QByteArray("1\r\n\"/a,b\"\r\n\"x,y\"\r\n")
                                  << QStringList{"1", "/a,b", "x,y", "", "", ""};
    // Text after a closing quote is dropped up to the next separator: "/k"junk,2 gives f /k and s
    // 2, and "n" x gives o n.
    QTest::newRow("text after closing quote dropped")
        << QByteArray("1\r\n  \"/k\"junk,2\r\n\"n\" x\r\n3") << QStringList{"1", "/k", "2", "n", "3", ""};
    QTest::newRow("blanks around unquoted fields trimmed")
        << QByteArray("  400 \t\r\n\"/k\"\r\n 1 , 0 ,\t1\r\n") << QStringList{"400", "/k", "1", "0", "1", ""};
    QTest::newRow("blanks inside quotes kept") << QByteArray("1\r\n\" /k \"\r\n")
                                               << QStringList{"1", " /k ", "", "", "", ""};
    QTest::newRow("LF line ends") << QByteArray("400\n\"/k\"\n1,1,0\n\"a\"\n")
                                  << QStringList{"400", "/k", "1", "1", "0", "a"};
    QTest::newRow("CR line ends") << QByteArray("400\r\"/k\"\r1,1,0\r\"a\"\r")
                                  << QStringList{"400", "/k", "1", "1", "0", "a"};
    // Commas and line ends both separate fields; the seventh field, 7, is ignored.
    QTest::newRow("all on one line") << QByteArray("1,\"/k\",1,1,1,\"a\",7")
                                     << QStringList{"1", "/k", "1", "1", "1", "a"};
    // With no closing quote the field takes every remaining byte, line ends included.
    QTest::newRow("unterminated quote runs to the end")
        << QByteArray("400\r\n\"/k\r\n1,0,1\r\n") << QStringList{"400", "/k\r\n1,0,1\r\n", "", "", "", ""};
    // parseIni does not convert numbers; fields stay text however large or negative.
    QTest::newRow("huge and negative numbers kept as text")
        << QByteArray("99999999999999999999999\r\n\"/k\"\r\n-1,-5,99999999999\r\n")
        << QStringList{"99999999999999999999999", "/k", "-1", "-5", "99999999999", ""};
    QTest::newRow("cp932 folder") << QByteArray("1\r\n\"/home/\x8a\xfb\x95\x88\"\r\n")
                                  << QStringList{"1", QStringLiteral("/home/棋譜"), "", "", "", ""};
    QTest::newRow("UTF-8 with byte-order mark")
        << QByteArray(kBom + "1\r\n\"/h/\xe4\xb8\xad\xe6\x96\x87\"\r\n")
        << QStringList{"1", QStringLiteral("/h/中文"), "", "", "", ""};
    // Without the mark the UTF-8 bytes E4 B8 AD are decoded as cp932, giving two characters
    // instead of one.
    QTest::newRow("UTF-8 without mark is read as cp932, not as UTF-8")
        << QByteArray("1\r\n\"\xe4\xb8\xad\"\r\n") << QStringList{"1", QStringLiteral("荳ｭ"), "", "", "", ""};
    // clang-format on
}

void TestAppSettings::fieldSequence() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, wfsocn);
    const IniValues v = parseIni(bytes);
    QVERIFY(v.opened);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((QStringList{v.w, v.f, v.s, v.o, v.c, v.n}), wfsocn);
}

// NUL bytes and bytes that are no cp932 at all still split at the commas and line ends.
void TestAppSettings::garbageKeepsFieldStructure() {
    // The length is given because the literal holds NUL bytes; the fields are the first junk run
    // for w, 7 for f, the second line for s and a quoted NUL for o.
    const QByteArray bytes("\x00\xff\x80\x81,7\r\n\xfd\xfe\x00\r\n\"\x00\"", 16);
    const IniValues v = parseIni(bytes);
    QVERIFY(v.opened);
    QCOMPARE(v.f, QStringLiteral("7"));
    QCOMPARE(v.o, QString(QChar(0)));
    QCOMPARE(v.c, QString());
    // A wait that cannot be read as a number converts to 0.
    QCOMPARE(razo::val(v.w), 0.0);
}

// A huge file is not read past 64 KiB: a field beyond that point is never seen.
void TestAppSettings::readsOnlyTheHead() {
    // Only the first 64 KiB are parsed: "1\r\n" takes 3 bytes, so the run of x's is cut to 65536 -
    // 3 = 65533 characters and the "2" beyond it is never reached.
    const QByteArray bytes = "1\r\n" + QByteArray(200000, 'x') + "\r\n2\r\n";
    const IniValues v = parseIni(bytes);
    QCOMPARE(v.w, QStringLiteral("1"));
    QCOMPARE(v.f.size(), 64 * 1024 - 3);
    QCOMPARE(v.s, QString());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("rizud.ini");
    QVERIFY(putFile(path, bytes));
    // readIni applies the same cut to a file on disk.
    const IniValues d = readIni(path);
    QVERIFY(d.opened);
    QCOMPARE(d.f.size(), 64 * 1024 - 3);
    QCOMPARE(d.s, QString());
}

// Missing and unreadable mean "not opened" (defaults), unlike an empty file.
void TestAppSettings::readFromDisk() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(readIni(dir.filePath("missing.ini")).opened, false);
    // A folder cannot be read as a file, so it counts as not opened.
    QCOMPARE(readIni(dir.path()).opened, false);

    const QString empty = dir.filePath("empty.ini");
    QVERIFY(putFile(empty, QByteArray()));
    const IniValues e = readIni(empty);
    // An empty file still counts as opened, with every field empty.
    QVERIFY(e.opened);
    QCOMPARE(e.w, QString());

    const QString path = dir.filePath("rizud.ini");
    QVERIFY(writeIni(path, out(400, QStringLiteral("/棋譜"), 1, 1, 1, "b.csa")));
    const IniValues v = readIni(path);
    QVERIFY(v.opened);
    QCOMPARE((QStringList{v.w, v.f, v.s, v.o, v.c, v.n}),
             (QStringList{"400", QStringLiteral("/棋譜"), "1", "1", "1", "b.csa"}));

    // Root reads regardless of mode bits, so the unreadable case is only checked for other users.
    if (::geteuid() != 0) {
        // Leaving only the write bit removes read permission from the owner.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        QCOMPARE(readIni(path).opened, false);
    }
}

// A longer old file is replaced completely, with no bytes of it left at the end.
void TestAppSettings::writeReplacesWholeFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("rizud.ini");
    // The old file is longer than any settings file, so comparing the whole file shows it was cut
    // to the new length.
    QVERIFY(putFile(path, QByteArray(5000, 'z')));
    const IniOut o = out(500, "/k", std::nullopt, 0, 0, QString());
    QVERIFY(writeIni(path, o));
    QCOMPARE(fileBytes(path), iniBytes(o));
}

// Saves that cannot succeed even for root: they report failure and touch nothing.
void TestAppSettings::failedSaveKeepsOldBytes_data() {
    // clang-format off
    QTest::addColumn<QString>("blocker");  // an existing entry that must stay as it is
    QTest::addColumn<QString>("target");

    // The blocker is created first and must survive; the target cannot be written for each row's
    // reason.
    QTest::newRow("parent is a regular file") << "plain" << "plain/rizud.ini";
    QTest::newRow("parent folder does not exist") << "plain" << "nofolder/rizud.ini";
    // Here the target is an existing folder that already holds the blocker file.
    QTest::newRow("target is a folder") << "sub/keep" << "sub";
    // clang-format on
}

void TestAppSettings::failedSaveKeepsOldBytes() {
    QFETCH(QString, blocker);
    QFETCH(QString, target);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(blocker)).absolutePath()));
    const QByteArray old = "old\r\n\"settings\"\r\n";
    QVERIFY(putFile(dir.filePath(blocker), old));

    QCOMPARE(writeIni(dir.filePath(target), out(400, "/k", 1, 1, 1, "a.csa")), false);
    QCOMPARE(fileBytes(dir.filePath(blocker)), old);
    // A failed save creates no parent folder.
    QVERIFY(!QFileInfo::exists(dir.filePath("nofolder")));
}

// What the close writes: the run's wait, folder and tick box always; side, orientation
// and last file from the run only when it decided them, else as read.
void TestAppSettings::closingValues_data() {
    // clang-format off
    QTest::addColumn<IniValues>("read");
    QTest::addColumn<RunValues>("now");
    QTest::addColumn<IniOut>("expected");
    const auto none = std::nullopt;
    const IniValues noFile;

    // With no file and no game the side is written empty and the orientation 0, whatever the run
    // held.
    QTest::newRow("first run, no game") << noFile << run(false, 1, 1, none)
                                        << out(250, "/now", none, 0, 1, QString());
    QTest::newRow("file read, no game: kept as read") << asRead("1", "0", "a.csa") << run(false, 0, 1, none)
                                                      << out(250, "/now", 1, 0, 1, "a.csa");
    QTest::newRow("file read, other way round") << asRead("0", "1", "") << run(false, 1, 0, none)
                                                << out(250, "/now", 0, 1, 1, QString());
    // "7" is no valid side and " 1", with its blank, no valid orientation, so both are written
    // empty while the last file is kept.
    QTest::newRow("damaged side and orientation become empty") << asRead("7", " 1", "a.csa")
                                                               << run(false, 1, 1, none)
                                                               << out(250, "/now", none, none, 1, "a.csa");
    // Sides decided but no record taken: side and orientation come from the run, the last file as
    // read.
    QTest::newRow("start past the file check, record refused") << asRead("1", "1", "a.csa")
                                                               << run(true, 0, 0, none)
                                                               << out(250, "/now", 0, 0, 1, "a.csa");
    QTest::newRow("record loaded") << asRead("1", "1", "a.csa") << run(true, 0, 1, QStringLiteral("b.csa"))
                                   << out(250, "/now", 0, 1, 1, "b.csa");
    QTest::newRow("no file read, record loaded") << noFile << run(true, 1, 0, QStringLiteral("b.csa"))
                                                 << out(250, "/now", 1, 0, 1, "b.csa");
    // clang-format on
}

void TestAppSettings::closingValues() {
    QFETCH(IniValues, read);
    QFETCH(RunValues, now);
    QFETCH(IniOut, expected);
    // The comparison is made on written bytes, so the result must match the file the expected
    // values would produce.
    QCOMPARE(iniBytes(razo::closingValues(read, now)), iniBytes(expected));
}

// A read-only folder: the old settings survive unchanged. Root ignores the mode bits.
void TestAppSettings::failedSaveInReadOnlyFolder() {
    if (::geteuid() == 0) QSKIP("running as root: folder permissions do not stop writes");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString sub = dir.filePath("ro");
    QVERIFY(QDir().mkpath(sub));
    const QString path = sub + "/rizud.ini";
    const IniOut first = out(500, "/k", std::nullopt, 0, 0, QString());
    QVERIFY(writeIni(path, first));
    // Read and search bits only: the existing file stays readable, but nothing can be created,
    // removed or renamed in the folder.
    QVERIFY(QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    const bool saved = writeIni(path, out(400, "/other", 1, 1, 1, "a.csa"));
    const QByteArray after = fileBytes(path);
    // Write permission is restored before the checks so the temporary folder can still be removed
    // if a comparison fails.
    QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(saved, false);
    QCOMPARE(after, iniBytes(first));
    // Hidden files are listed too, so a failed save must leave no extra file, only rizud.ini.
    QCOMPARE(QDir(sub).entryList(QDir::Files | QDir::Hidden), QStringList{"rizud.ini"});
}

// The settings sit beside the program whenever that folder can be written, else in
// the user's configuration folder.
void TestAppSettings::pathOfSettings() {
    const QString appDir = QCoreApplication::applicationDirPath();
    // The expected folder is worked out by the same rule: the program's folder when writable, else
    // the app configuration location.
    const QString expected = QFileInfo(appDir).isWritable()
                                 ? appDir
                                 : QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QCOMPARE(iniPath(), expected + QStringLiteral("/rizud.ini"));
}

QTEST_GUILESS_MAIN(TestAppSettings)
#include "test_appcore_settings.moc"
