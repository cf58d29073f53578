// The record information line: the file name when unchecked, else the loose scan of
// event, players and move count, or "FileError!!".
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

#include "app/infoline.h"

using namespace razo;

namespace {

// Encodes with the Windows Shift-JIS code page, so the bytes match a record saved on Windows and
// the scan's encoding detection is exercised on them.
QByteArray sjis(const QString& text) {
    QStringEncoder enc("windows-31j");
    return enc.encode(text);
}

// n move lines alternating between the sides, as a record has them.
QByteArray moves(int n) {
    // For example, moves(3) gives "+7776FU", "-3334FU", "+7776FU", each ending in CR LF, so each
    // call adds exactly n lines that begin with '+' or '-'.
    QByteArray out;
    for (int i = 0; i < n; ++i) out += (i % 2 == 0 ? "+7776FU\r\n" : "-3334FU\r\n");
    return out;
}

// True only when the file opens and every byte is written, so a short write fails the caller's
// QVERIFY.
bool putFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

class TestAppInfoline : public QObject {
    Q_OBJECT

private slots:
    void scan_data();
    void scan();
    void fromDisk_data();
    void fromDisk();
    void unreadableFile();
    void tsumeSides_data();
    void tsumeSides();
    void notARecord_data();
    void notARecord();
};

// The expected text is an optional 【event】, then a space, the N+ name, " - ", the N- name and
// "(count手)". The count is the number of lines whose first character is '+' or '-', minus one for
// the first-mover line.
void TestAppInfoline::scan_data() {
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    const QByteArray header = sjis(QStringLiteral("$EVENT:名人戦\r\nN+甲\r\nN-乙\r\n"));
    // The 120 move lines plus the lone "+" line make 121 counted lines, so the count is 120.
    QTest::newRow("event, players and 120 moves")
        << header + "+\r\n" + moves(120) << QStringLiteral("【名人戦】 甲 - 乙(120手)");
    // Three move lines plus "+" give 4, minus one is 3; the ",T12" time suffixes add nothing.
    QTest::newRow("times after a comma count one per line")
        << QByteArray("+\r\n+7776FU,T12\r\n-3334FU,T5\r\n+2726FU,T1\r\n") << QStringLiteral("  - (3手)");
    QTest::newRow("several moves on one line count once")
        << QByteArray("+\r\n+7776FU,-3334FU\r\n") << QStringLiteral("  - (1手)");
    // The two move lines are the only counted lines, so 2 - 1 gives 1 even though both are real
    // moves.
    QTest::newRow("no first-mover line: one fewer than there are")
        << QByteArray("N+a\r\nN-b\r\n+7776FU\r\n-3334FU\r\n") << QStringLiteral(" a - b(1手)");
    // The quote-led line does not start with '+', so nothing is counted and 0 - 1 shows as -1.
    QTest::newRow("no +/- line at all") << QByteArray("N+a\r\n'+7776FU\r\n") << QStringLiteral(" a - (-1手)");
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("  - (-1手)");
    // Only the exact upper-case "$EVENT:" prefix is taken, so no 【】 part appears; the lone "+"
    // gives 1 - 1 = 0.
    QTest::newRow("lower-case event is not taken")
        << QByteArray("$event:x\r\n$Event:y\r\n+\r\n") << QStringLiteral("  - (0手)");
    QTest::newRow("later lines replace earlier ones")
        << QByteArray("$EVENT:a\r\nN+p\r\nN-q\r\n$EVENT:b\r\nN+r\r\nN-s\r\n-\r\n")
        << QStringLiteral("【b】 r - s(0手)");
    // Names are kept verbatim after "N+", so " " + " x y " + " - " yields two leading spaces.
    QTest::newRow("empty event and names kept as they are")
        << QByteArray("$EVENT:\r\nN+ x y \r\nN-\r\n+\r\n") << QStringLiteral("【】  x y  - (0手)");
    // " +7776FU" starts with a space, "P+00FU" with P and "%TORYO" with %, so only "+" and "-"
    // count: 2 - 1 = 1.
    QTest::newRow("only the first character decides a move line")
        << QByteArray("+\r\n +7776FU\r\nP+00FU\r\n-\r\n%TORYO\r\n") << QStringLiteral("  - (1手)");
    // "+", "+7776FU" and "-3334FU" are three counted lines, so the result is 2, the same for LF
    // and for CR line ends.
    QTest::newRow("LF line ends") << QByteArray("N+a\n+\n+7776FU\n-3334FU\n") << QStringLiteral(" a - (2手)");
    QTest::newRow("CR line ends") << QByteArray("N+a\r+\r+7776FU\r-3334FU\r") << QStringLiteral(" a - (2手)");
    QTest::newRow("UTF-8 record")
        << QStringLiteral("$EVENT:王位戦\r\nN+羽生\r\nN-谷川\r\n+\r\n+7776FU\r\n").toUtf8()
        << QStringLiteral("【王位戦】 羽生 - 谷川(1手)");
    // The N+ name is still found after the byte-order mark, and with no '+' or '-' line the count
    // is -1.
    QTest::newRow("UTF-8 record with byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + QStringLiteral("N+先\r\nN-後\r\n").toUtf8() << QStringLiteral(" 先 - 後(-1手)");
    // 表 and ソ end in the byte of a backslash; 髙 is an IBM extension.
    QTest::newRow("Shift-JIS record")
        << sjis(QStringLiteral("N+表ソ\r\nN-髙橋\r\n+\r\n")) + moves(3) << QStringLiteral(" 表ソ - 髙橋(3手)");
    // The length 24 is given because the literal holds a NUL: 5 + 4 + 3 + 3 + 9 bytes. Only "+"
    // and "-3334FU" count, so the result is 1.
    QTest::newRow("NUL and stray bytes do not stop the scan")
        << QByteArray("N+a\r\n\x00\xff\r\n+\r\n\x81\r\n-3334FU\r\n", 24) << QStringLiteral(" a - (1手)");
    // clang-format on
}

void TestAppInfoline::scan() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    // infoScan works on the raw bytes, so the rows above cover encoding, line ends and counting
    // without any file.
    QCOMPARE(infoScan(bytes), expected);
}

// The same through the file list's folder and the selected name.
void TestAppInfoline::fromDisk_data() {
    // clang-format off
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("folderSlash");
    QTest::addColumn<QString>("expected");

    // The name holds non-ASCII characters and a space, so the folder-and-name join is tested on
    // such a path.
    const QString name = QStringLiteral("対局 1.csa");
    QTest::newRow("unchecked: the name, nothing read") << false << name << false << name;
    QTest::newRow("unchecked, missing file: still the name") << false << "gone.csa" << false << "gone.csa";
    // The file written in fromDisk has two moves after "+", giving 3 - 1 = 2.
    QTest::newRow("checked") << true << name << false << QStringLiteral("【名人戦】 甲 - 乙(2手)");
    QTest::newRow("checked, folder ends in a separator") << true << name << true
                                                          << QStringLiteral("【名人戦】 甲 - 乙(2手)");
    // When the line is checked, a file that cannot be read, whether missing or a folder, gives the
    // fixed "FileError!!" instead of a scan.
    QTest::newRow("checked, missing file") << true << "gone.csa" << false << "FileError!!";
    QTest::newRow("checked, a folder instead of a file") << true << "sub" << false << "FileError!!";
    // clang-format on
}

void TestAppInfoline::fromDisk() {
    QFETCH(bool, checked);
    QFETCH(QString, file);
    QFETCH(bool, folderSlash);
    QFETCH(QString, expected);
    // Each row gets its own temporary folder holding the record and an empty "sub" folder.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(putFile(dir.filePath(QStringLiteral("対局 1.csa")),
                    sjis(QStringLiteral("$EVENT:名人戦\r\nN+甲\r\nN-乙\r\n+\r\n")) + moves(2)));
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    // With a trailing '/', the expected results stay the same, so a doubled separator must not
    // change the lookup.
    const QString folder = folderSlash ? dir.path() + u'/' : dir.path();
    QCOMPARE(infoLine(checked, folder, file), expected);
}

// A tsume problem names its sides 攻め方 and 玉方 and says its length: from 手数, from
// the answer's moves, or from the mate search when the file gives neither. An ordinary
// game keeps its line.
void TestAppInfoline::tsumeSides_data() {
    // The folder is RAZO_TESTDATA with "/drills" added by literal concatenation.
    QTest::addColumn<QString>("file");  // in tests/data/drills
    QTest::addColumn<QString>("expected");
    QTest::newRow("手数 in the header, no answer")
        << "no-answer-3.kif" << QStringLiteral("【飛車を捨てない三手詰】 攻め方 - 玉方(3手詰)");
    QTest::newRow("no 手数, no answer: the mate search's length")
        << "no-answer-bod-3.kif" << QStringLiteral("【飛車を捨てない三手詰】 攻め方 - 玉方(3手詰)");
    QTest::newRow("known by its moves, the answer's length")
        << "knight-silver-7.kif" << QStringLiteral(" 攻め方 - 玉方(7手詰)");
    QTest::newRow("an ordinary game") << "variations.kif" << QStringLiteral("  - (5手)");
}

void TestAppInfoline::tsumeSides() {
    QFETCH(QString, file);
    QFETCH(QString, expected);
    QCOMPARE(infoLine(true, QStringLiteral(RAZO_TESTDATA "/drills"), file), expected);
}

// A file without read permission. Root reads it anyway, so the case needs a normal user.
void TestAppInfoline::unreadableFile() {
    // geteuid() of 0 means root, which the read-permission check cannot stop.
    if (::geteuid() == 0) QSKIP("running as root: file permissions do not stop reads");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(putFile(dir.filePath("locked.csa"), "N+a\r\n+\r\n"));
    // With WriteOwner only, the owner loses read permission, so opening for reading fails.
    QVERIFY(QFile::setPermissions(dir.filePath("locked.csa"), QFileDevice::WriteOwner));
    QCOMPARE(infoLine(true, dir.path(), "locked.csa"), QStringLiteral("FileError!!"));
    // The unchecked path never opens the file, so the name comes back despite the permissions.
    QCOMPARE(infoLine(false, dir.path(), "locked.csa"), QStringLiteral("locked.csa"));
}

// A file that holds no position and no move says so; anything the loader takes as a
// record keeps the scan, whatever it counts.
void TestAppInfoline::notARecord_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    const QString no = QStringLiteral("棋譜ではありません");
    QTest::newRow("text") << "memo.csa" << QStringLiteral("買い物\n牛乳と卵\n").toUtf8() << no;
    // The length 14 is needed for the embedded NUL. Unlike infoScan alone, which would count the
    // "+" line, infoLine rejects this file as not a record.
    QTest::newRow("garbage with a + line")
        << "junk.csa" << QByteArray("\x89PNG\r\n\x1a\n+\r\n\x00\x01\xff", 14) << no;
    QTest::newRow("empty") << "empty.csa" << QByteArray() << no;
    QTest::newRow("text named KIF") << "notes.kif" << QStringLiteral("対局のメモ\n").toUtf8() << no;
    QTest::newRow("text named KI2") << "notes.ki2" << QByteArray("hello\r\n") << no;
    QTest::newRow("CSA record") << "g.csa" << QByteArray("N+a\r\n+\r\n+7776FU\r\n")
                                << QStringLiteral(" a - (1手)");
    // A position with a "+" line and no moves is still a record, counting 1 - 1 = 0.
    QTest::newRow("position only") << "p.csa" << QByteArray("PI\r\n+\r\n") << QStringLiteral("  - (0手)");
    // The KIF form takes the first player from "先手：" and counts its one numbered move line as 1.
    QTest::newRow("KIF record") << "k.kif" << QStringLiteral("先手：甲\n   1 ７六歩(77)\n").toUtf8()
                                << QStringLiteral(" 甲 - (1手)");
}

void TestAppInfoline::notARecord() {
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(putFile(dir.filePath(file), bytes));
    QCOMPARE(infoLine(true, dir.path(), file), expected);
    // Unchecked, every file, record or not, shows just its name.
    QCOMPARE(infoLine(false, dir.path(), file), file);
}

// QTEST_GUILESS_MAIN builds a core application only, enough for these tests, which use no widgets.
QTEST_GUILESS_MAIN(TestAppInfoline)
#include "test_appcore_infoline.moc"
