// One entry for every format: the reader picked by the name or the text, the refusal
// of files that are no record, the same game in CSA, KIF and KI2, and damaged files.
#include <QRandomGenerator>
#include <QTest>

#include "core/formats/boardtext.h"
#include "core/formats/loadany.h"

using namespace razo;

namespace {

// Tests loadAnyBytes, loadAnyRecord and formatOfName, the entry that picks a CSA, KIF or KI2
// reader. A known extension chooses the reader, matched without case, and text with no known
// extension is judged by its content. The tests also cover refusals that name the file, the same
// games from the RAZO_TESTDATA folder in each format, damaged files and random bytes. In the
// damaged and random tests a load must end with a status, and any message must stay short.
const QString kData = QStringLiteral(RAZO_TESTDATA);

// Moves are stored at indexes 1 to tesu - 1, so tesu is one past the last move.
QStringList movesOf(const Game& st) {
    QStringList out;
    for (int i = 1; i < st.tesu; ++i) out.append(st.moves[i]);
    return out;
}

// An unreadable file gives an empty array, which makes the checks that use it fail.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The same two-move game with the same two players in each format; readerByNameOrText expects
// +7776FU and -3334FU from each.
const QByteArray kKif = QStringLiteral("先手：甲\n後手：乙\n   1 ７六歩(77)\n   2 ３四歩(33)\n").toUtf8();
const QByteArray kKi2 = QStringLiteral("先手：甲\n後手：乙\n\n▲７六歩 △３四歩\n").toUtf8();
// PI gives the standard start and the lone + sets the first mover, as in the CSA loader's own
// tests.
const QByteArray kCsa = QByteArray("N+\xE7\x94\xB2\nN-\xE4\xB9\x99\nPI\n+\n+7776FU\n-3334FU\n");

}  // namespace

class TestCoreLoadAny : public QObject {
    Q_OBJECT
private slots:
    void formatOfName_data();
    void formatOfName();
    void readerByNameOrText_data();
    void readerByNameOrText();
    void notARecordNamesTheFile_data();
    void notARecordNamesTheFile();
    void sameGameEveryFormat_data();
    void sameGameEveryFormat();
    void damaged_data();
    void damaged();
    void randomBytesNeverCrash();
    void missingFile();
};

void TestCoreLoadAny::formatOfName_data() {
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");  // -1 none
    QTest::newRow("csa") << "a.csa" << int(RecordFormat::Csa);
    QTest::newRow("CSA") << "A.CSA" << int(RecordFormat::Csa);
    QTest::newRow("kif") << "b.kif" << int(RecordFormat::Kif);
    QTest::newRow("Kif") << "b.Kif" << int(RecordFormat::Kif);
    QTest::newRow("KIFU") << "c.KIFU" << int(RecordFormat::Kif);
    QTest::newRow("ki2") << "d.ki2" << int(RecordFormat::Ki2);
    QTest::newRow("Ki2U") << "e.Ki2U" << int(RecordFormat::Ki2);
    // Only the last extension counts.
    QTest::newRow("two dots") << "x.kif.ki2" << int(RecordFormat::Ki2);
    QTest::newRow("text") << "f.txt" << -1;
    // A name that is only an extension, with no dot, chooses no format.
    QTest::newRow("no extension") << "kif" << -1;
    QTest::newRow("dot only") << "g." << -1;
    // clang-format on
}

void TestCoreLoadAny::formatOfName() {
    QFETCH(QString, name);
    QFETCH(int, format);
    // formatOfName gives an optional; an empty one is compared as -1.
    const auto f = razo::formatOfName(name);
    QCOMPARE(f ? int(*f) : -1, format);
}

void TestCoreLoadAny::readerByNameOrText_data() {
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("format");  // extras.format, empty when refused
    QTest::newRow("KIF by name") << kKif << "a.KIF" << "KIF";
    QTest::newRow("KI2 by name") << kKi2 << "a.ki2u" << "KI2";
    QTest::newRow("CSA by name") << kCsa << "a.csa" << "CSA";
    // An empty file name stands for pasted text, so the reader is chosen by the text.
    QTest::newRow("pasted KIF") << kKif << "" << "KIF";
    QTest::newRow("pasted KI2") << kKi2 << "" << "KI2";
    QTest::newRow("pasted CSA") << kCsa << "" << "CSA";
    // An unknown extension falls back to the text, as for pasted text.
    QTest::newRow("unknown extension, KIF text") << kKif << "game.txt" << "KIF";
    // A .ki2 name sends KIF text to the KI2 reader, which refuses it instead of handing it on.
    QTest::newRow("the name wins over the text") << kKif << "a.ki2" << "";
    // clang-format on
}

void TestCoreLoadAny::readerByNameOrText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, file);
    QFETCH(QString, format);
    Game st;
    // The last argument leaves the side and orientation options at their defaults.
    const LoadResult r = loadAnyBytes(st, bytes, file, {});
    if (format.isEmpty()) {
        QCOMPARE(r.status, LoadResult::Failed);
        return;
    }
    QVERIFY2(!r.failed(), qPrintable(r.message));
    QCOMPARE(st.extras.format, format);
    QCOMPARE(movesOf(st), (QStringList{"+7776FU", "-3334FU"}));
    // The two names are compared joined, as one string.
    QCOMPARE(st.sente + st.gote, QStringLiteral("甲乙"));
}

void TestCoreLoadAny::notARecordNamesTheFile_data() {
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("emptyGame");  // a position named by 手合割, no move
    // Each of the four extensions is tried with an empty file, garbage bytes, headers only, and a
    // handicap line without any move.
    for (const char* name : {"空.kif", "空.ki2", "空.csa", "空.KIFU"}) {
        const QString file = QString::fromUtf8(name);
        QTest::newRow(qPrintable(QStringLiteral("empty ") + file)) << QByteArray() << file << false;
        QTest::newRow(qPrintable(QStringLiteral("garbage ") + file))
            << QByteArray("\x00\x01\xff\xfe garbage \x80\x81", 16) << file << false;
        QTest::newRow(qPrintable(QStringLiteral("header only ") + file))
            << QStringLiteral("先手：A\r\n後手：B\r\n").toUtf8() << file << false;
        // The CSA reader knows no 手合割, so there the text stays no record at all.
        QTest::newRow(qPrintable(QStringLiteral("handicap, no move ") + file))
            << QStringLiteral("手合割：平手\r\n先手：A\r\n後手：B\r\n").toUtf8() << file << !file.endsWith(u".csa");
    }
    // clang-format on
}

void TestCoreLoadAny::notARecordNamesTheFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, file);
    QFETCH(bool, emptyGame);
    Game st;
    const LoadResult r = loadAnyBytes(st, bytes, file, {});
    QCOMPARE(r.status, LoadResult::Failed);
    // noMovesMessage is for a start position with no moves; notARecordMessage is for text that
    // gives neither a position nor a move.
    QCOMPARE(r.message, emptyGame ? noMovesMessage(file) : notARecordMessage(file));
    QVERIFY(r.message.contains(file));
    // A refused load never records the file as the last one loaded.
    QVERIFY(st.lastfile.isEmpty());
}

// The same game written by different programs in the three formats gives the same
// start, first mover, piece count and moves.
void TestCoreLoadAny::sameGameEveryFormat_data() {
    // clang-format off
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("moves");
    // Both Shift-JIS and UTF-8 files of the same game must load alike; .ki2u is read as KI2.
    QTest::newRow("八枚落ち, Shift-JIS and UTF-8")
        << QStringList{"csa/kifu-for-js/8mai.csa", "kif/kifu-for-js/kif__8mai.kif", "kif/kifu-for-js/ki2__8mai.ki2",
                       "kif/kifu-for-js/ki2__8mai.ki2u"}
        << 25;
    QTest::newRow("even game, UTF-8")
        << QStringList{"csa/mog-core-scala/game__001.csa", "kif/mog-core-scala/kif__game__001.kif",
                       "kif/mog-core-scala/ki2__game__001.ki2"}
        << 111;
    // clang-format on
}

void TestCoreLoadAny::sameGameEveryFormat() {
    QFETCH(QStringList, files);
    QFETCH(int, moves);
    Game first;
    for (const QString& f : files) {
        Game st;
        const QFileInfo info(kData + u'/' + f);
        // loadAnyRecord takes the folder and the file name apart, so QFileInfo splits the joined
        // path.
        const LoadResult r = loadAnyRecord(st, info.path(), info.fileName(), {});
        QVERIFY2(!r.failed(), qPrintable(f + u' ' + r.message));
        QCOMPARE(st.tesu - 1, moves);
        // The first file of each row is the one the others are compared with.
        if (f == files.first()) {
            first = st;
            continue;
        }
        QCOMPARE(positionText(st), positionText(first));
        QCOMPARE(st.teban, first.teban);
        QCOMPARE(st.komacount, first.komacount);
        QCOMPARE(movesOf(st), movesOf(first));
        QCOMPARE(st.sente, first.sente);
        QCOMPARE(st.gote, first.gote);
    }
}

void TestCoreLoadAny::damaged_data() {
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");  // start of the message
    QTest::addColumn<int>("moves");

    const QByteArray game = fileBytes(kData + QStringLiteral("/kif/kifu-for-js/kif__20081220kyoochi.kif"));
    // Guards against a missing data file, which fileBytes turns into an empty array.
    QVERIFY(game.size() > 3000);
    // Cut inside a two-byte character of a move line: the record is read up to the
    // move before it (the trainer says where it stops). Five header lines of this file
    // end in CR CR LF, which splits as two lines each, so move 40 is on line 55.
    const qsizetype cut = game.indexOf("\n  40 ") + 10;
    // Offset 10 from the newline is four bytes past "  40 ", inside the move text; the cut record
    // loads as Ok with 39 moves.
    QTest::newRow("KIF cut in the middle of a move")
        << game.first(cut) << "k.kif" << int(LoadResult::Ok) << QString() << 39;
    // The same damage with the line ended is no cut: refused by its number.
    QTest::newRow("KIF broken inside its last move line")
        << game.first(cut) + "\r\n" << "k.kif" << int(LoadResult::Failed)
        << QStringLiteral("棋譜ファイルの55行目を読み取れません。") << 0;
    // A cut just after the newline leaves move 40 out entirely, so 39 moves load without
    // complaint.
    QTest::newRow("KIF cut after a whole line")
        << game.first(game.indexOf("\n  40 ") + 1) << "k.kif" << int(LoadResult::Ok) << QString() << 39;
    // A NUL takes the place of the first byte after "\n  12 "; the line is refused by its number
    // rather than cut short.
    QTest::newRow("KIF with a NUL inside a move")
        << QByteArray(game).replace(game.indexOf("\n  12 ") + 6, 1, QByteArray(1, '\0')) << "k.kif"
        << int(LoadResult::Failed) << QStringLiteral("棋譜ファイルの27行目を読み取れません。") << 0;

    // 4 << 20 is 4194304 digits after the move number; the message quotes only the start of the
    // line.
    const QByteArray huge = QByteArray("   1 ") + QByteArray(4 << 20, '7') + "\n";
    QTest::newRow("KIF huge move line") << huge << "h.kif" << int(LoadResult::Failed)
                                        << QStringLiteral("棋譜ファイルの1行目を読み取れません。\r\n   1 7777") << 0;
    // A comment line of the same length is skipped, and the two kKif moves after it still load.
    QTest::newRow("KIF huge comment") << QByteArray("*") + QByteArray(4 << 20, 'x') + "\n" + kKif << "h.kif"
                                      << int(LoadResult::Ok) << QString() << 2;
    QTest::newRow("KI2 huge move")
        << QStringLiteral("▲").toUtf8() + QByteArray(1 << 20, 'x') << "h.ki2" << int(LoadResult::Failed)
        << QStringLiteral("棋譜ファイルの1行目、1手目の▲xxxx") << 0;
    // Rank 0 is refused here, unlike komamove, which writes to index 0.
    QTest::newRow("KIF square 0") << QStringLiteral("   1 ７０歩(77)\n").toUtf8() << "s.kif" << int(LoadResult::Failed)
                                  << QStringLiteral("棋譜ファイルの1行目を読み取れません。") << 0;
    QTest::newRow("KIF source off the board") << QStringLiteral("   1 ７六歩(70)\n").toUtf8() << "s.kif"
                                              << int(LoadResult::Failed)
                                              << QStringLiteral("棋譜ファイルの1行目を読み取れません。") << 0;
    QTest::newRow("KI2 square 0") << QStringLiteral("▲７０歩\n").toUtf8() << "s.ki2" << int(LoadResult::Failed)
                                  << QStringLiteral("棋譜ファイルの1行目、1手目の▲７０歩を読み取れません。") << 0;
    QTest::newRow("diagram with ten rows")
        << (QStringLiteral("+---+\n") + QStringLiteral("| ・ ・ ・ ・ ・ ・ ・ ・ ・|\n").repeated(10)).toUtf8() << "d.kif"
        << int(LoadResult::Failed) << QStringLiteral("棋譜ファイルの11行目を読み取れません。") << 0;
    QTest::newRow("diagram row cut short")
        << QStringLiteral("+---+\n| ・ ・\n").toUtf8() << "d.kif"
        << int(LoadResult::Failed) << QStringLiteral("棋譜ファイルの2行目を読み取れません。") << 0;
    // clang-format on
}

void TestCoreLoadAny::damaged() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, file);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(int, moves);
    Game st;
    const LoadResult r = loadAnyBytes(st, bytes, file, {});
    QCOMPARE(int(r.status), status);
    // An empty expected prefix matches any message, so the Ok rows check only status and move
    // count.
    QVERIFY2(r.message.startsWith(message), qPrintable(r.message.left(300)));
    // The message must stay short even when the bad line is millions of bytes long.
    QVERIFY(r.message.size() < 1000);
    if (!r.failed()) QCOMPARE(st.tesu - 1, moves);
}

// Random bytes, and real records with random bytes overwritten, in each format: the
// load ends with a result, and a record that loads keeps every stored move 7 long.
void TestCoreLoadAny::randomBytesNeverCrash() {
    const QByteArray real = fileBytes(kData + QStringLiteral("/kif/kifu-for-js/kif__fork-test.kif"));
    const QByteArray realKi2 = fileBytes(kData + QStringLiteral("/kif/kifu-for-js/ki2__fork.ki2"));
    // A fixed seed keeps the damage the same from run to run.
    QRandomGenerator rng(20261213);
    for (int round = 0; round < 300; ++round) {
        // Rounds cycle through the KIF record, the KI2 record and a run of 'a' bytes of random
        // length.
        QByteArray bytes = round % 3 == 0   ? real
                           : round % 3 == 1 ? realKi2
                                            : QByteArray(int(rng.bounded(2000)), 'a');
        // Between 1 and 20 random bytes are overwritten at random places, more as round grows.
        for (int k = 0; k < 1 + round % 20; ++k)
            bytes[rng.bounded(int(bytes.size()))] = char(rng.bounded(256));
        // Each buffer is read under a KIF name, a KI2 name and an empty name, which leaves the
        // choice to the text.
        for (const char* name : {"r.kif", "r.ki2", ""}) {
            Game st;
            const LoadResult r = loadAnyBytes(st, bytes, QString::fromLatin1(name), {});
            if (r.failed()) {
                QVERIFY(!r.message.isEmpty());
                continue;
            }
            // Every move a load keeps must be seven characters long, however damaged the bytes
            // were.
            for (int i = 1; i < st.tesu; ++i) QCOMPARE(st.moves[i].size(), 7);
        }
    }
}

void TestCoreLoadAny::missingFile() {
    Game st;
    // The value 9 shows whether a failed open touched the game.
    st.tesu = 9;
    const LoadResult r = loadAnyRecord(st, kData, QStringLiteral("no such file.kif"), {});
    QCOMPARE(r.status, LoadResult::Failed);
    QCOMPARE(r.message, QStringLiteral("ファイルエラーです。"));
    QCOMPARE(st.tesu, 9);
}

QTEST_GUILESS_MAIN(TestCoreLoadAny)
#include "test_core_loadany.moc"
