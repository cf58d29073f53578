// The trainer's options file: what is written reads back, and a damaged or missing
// value reads as its default.
#include <QTemporaryDir>
#include <QTest>

#include "app/options.h"

using namespace razo;

// Tests reading and writing the options file and the engine limits derived from it; each slot
// makes its own QTemporaryDir, so no test sees a file left by another.
class AppcoreOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void defaults();
    void roundTrip();
    void damagedValues_data();
    void damagedValues();
    void engineRoundTrip();
    void engineValues_data();
    void engineValues();
};

// A first start: 駒音 on at 70, the documented view.
void AppcoreOptionsTest::defaults() {
    QTemporaryDir dir;
    // The temporary folder exists but none.ini is never created, so this reads a missing file and
    // every field must come back at its default.
    const Options o = readOptions(dir.filePath("none.ini"));
    QVERIFY(o.komaoto);
    QCOMPARE(o.komaotoVolume, 70);
    QCOMPARE(o.view, 0);
    QVERIFY(!o.tsume);
    QVERIFY(!o.variations);
}

// Writes twice to the same path, flipping each boolean and taking the volume to both ends, so the
// second read shows the file is replaced rather than merged.
void AppcoreOptionsTest::roundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath("razo-options.ini");
    Options o;
    o.mode = 1;
    o.startPly = "12";
    o.komaoto = false;
    // Volume 0 here and 100 below are both kept, so the accepted range includes its ends; 250 and
    // -1 in damagedValues fall back to 70.
    o.komaotoVolume = 0;
    o.view = 1;
    o.tsume = true;
    o.variations = true;
    QVERIFY(writeOptions(path, o));
    QCOMPARE(readOptions(path), o);
    o.komaoto = true;
    o.tsume = false;
    o.komaotoVolume = 100;
    o.view = 0;
    QVERIFY(writeOptions(path, o));
    QCOMPARE(readOptions(path), o);
}

// Each row is raw file text with the komaoto, volume and view it must read as; view 1 comes from
// the word study, 0 is the default.
void AppcoreOptionsTest::damagedValues_data() {
    QTest::addColumn<QString>("lines");
    QTest::addColumn<bool>("komaoto");
    QTest::addColumn<int>("volume");
    QTest::addColumn<int>("view");
    QTest::newRow("off, quiet, study") << "[sound]\nkomaoto=false\nvolume=5\n[window]\nview=study\n"
                                       << false << 5 << 1;
    QTest::newRow("volume too loud") << "[sound]\nvolume=250\n" << true << 70 << 0;
    QTest::newRow("volume negative") << "[sound]\nvolume=-1\n" << true << 70 << 0;
    QTest::newRow("volume not a number") << "[sound]\nvolume=loud\n" << true << 70 << 0;
    // Every unrecognised value falls back on its own: maybe leaves komaoto on, huge leaves view at
    // 0, and yes or 1 do not count as a drill being on.
    QTest::newRow("unknown words") << "[sound]\nkomaoto=maybe\n[window]\nview=huge\n[trainer]\ntsume=yes\nvariations=1\n"
                                   << true << 70 << 0;
}

void AppcoreOptionsTest::damagedValues() {
    QFETCH(QString, lines);
    QFETCH(bool, komaoto);
    QFETCH(int, volume);
    QFETCH(int, view);
    QTemporaryDir dir;
    const QString path = dir.filePath("razo-options.ini");
    // The text is written raw instead of through writeOptions, so values writeOptions would never
    // produce reach the reader.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(lines.toUtf8());
    f.close();
    const Options o = readOptions(path);
    QCOMPARE(o.komaoto, komaoto);
    QCOMPARE(o.komaotoVolume, volume);
    QCOMPARE(o.view, view);
    QVERIFY(!o.tsume);  // only the exact word written turns a drill on
    QVERIFY(!o.variations);
}

// Every engine setting is written and read back; the engine's settings and the search
// of the player's position follow them.
void AppcoreOptionsTest::engineRoundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath("razo-options.ini");
    Options o;
    // The defaults of a fresh Options are checked before any field is changed, since later rows
    // compare against them.
    QCOMPARE(o.enginePath, QStringLiteral("/usr/games/fairy-stockfish"));
    QCOMPARE(o.engineMarginCp, 150);
    o.engineEnabled = false;
    // A folder name outside ASCII and a space in the file name check that the path is stored and
    // read back whole.
    o.enginePath = dir.filePath("エンジン/my engine");
    o.engineThreads = 4;
    o.engineHashMb = 256;
    o.engineByNodes = true;
    o.engineMoveTimeMs = 5000;
    o.engineNodes = 3000000000LL;  // past 32 bits
    o.engineRecordNodes = 50000;
    o.engineRecordByNodes = true;
    o.engineRecordMoveTimeMs = 900;
    o.engineMarginCp = 80;
    QVERIFY(writeOptions(path, o));
    QCOMPARE(readOptions(path), o);
    const EngineSettings s = engineSettings(o);
    QCOMPARE(s.path, o.enginePath);
    QCOMPARE(s.threads, 4);
    QCOMPARE(s.hashMb, 256);
    // With engineByNodes set, the player's search takes the node budget, beyond 32 bits here, and
    // asks for at least three lines.
    QCOMPARE(playerLimits(o).nodes, 3000000000LL);
    QVERIFY(playerLimits(o).multiPv >= 3);
    o.engineByNodes = false;
    // Once time is chosen the node budget reads 0 and the move time comes from engineMoveTimeMs.
    QCOMPARE(playerLimits(o).nodes, 0);
    QCOMPARE(playerLimits(o).movetimeMs, 5000);
    // The record's analysis: a time unless a node budget was chosen, one line each.
    QCOMPARE(recordLimits(o).nodes, 50000);
    QCOMPARE(recordLimits(o).multiPv, 1);
    o.engineRecordByNodes = false;
    QCOMPARE(recordLimits(o).nodes, 0);
    QCOMPARE(recordLimits(o).movetimeMs, 900);
    // A default Options gives the record's analysis 500 ms and no node budget.
    QCOMPARE(recordLimits(Options()).nodes, 0);
    QCOMPARE(recordLimits(Options()).movetimeMs, 500);
}

void AppcoreOptionsTest::engineValues_data() {
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("want");  // enabled path threads hash mode movetime nodes recordNodes margin
    // The defaults in the order of the want column: movetime 2000, nodes 1000000, recordNodes
    // 200000, margin 150.
    const QString defaults = "true /usr/games/fairy-stockfish 1 64 time 2000 1000000 200000 150";
    QTest::newRow("none") << "" << defaults;
    QTest::newRow("all set") << "[engine]\nenabled=false\npath=/opt/e\nthreads=2\nhash=16\nmode=nodes\n"
                                "movetime=300\nnodes=5000\nrecordNodes=9000\nmargin=0\n"
                             << "false /opt/e 2 16 nodes 300 5000 9000 0";
    // Out-of-range values are not clamped but replaced by their defaults; margin 0 in the row
    // above is kept while 20000 here is not.
    QTest::newRow("out of range") << "[engine]\nthreads=0\nhash=999999\nmovetime=5\nnodes=10\n"
                                     "recordNodes=-3\nmargin=20000\n"
                                  << defaults;
    QTest::newRow("not numbers") << "[engine]\nthreads=many\nhash=1.5\nmovetime=\nmargin=abc\n" << defaults;
    // A path of blanks counts as empty and reverts to the default engine path.
    QTest::newRow("unknown words, empty path") << "[engine]\nenabled=maybe\nmode=depth\npath=  \n" << defaults;
}

void AppcoreOptionsTest::engineValues() {
    QFETCH(QString, lines);
    QFETCH(QString, want);
    QTemporaryDir dir;
    const QString path = dir.filePath("razo-options.ini");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(lines.toUtf8());
    f.close();
    const Options o = readOptions(path);
    // The fields are joined with single spaces in the order of want, so a row whose path held a
    // space would shift the later columns.
    const QString got = QStringList{o.engineEnabled ? "true" : "false",
                                    o.enginePath,
                                    QString::number(o.engineThreads),
                                    QString::number(o.engineHashMb),
                                    o.engineByNodes ? "nodes" : "time",
                                    QString::number(o.engineMoveTimeMs),
                                    QString::number(o.engineNodes),
                                    QString::number(o.engineRecordNodes),
                                    QString::number(o.engineMarginCp)}
                            .join(u' ');
    QCOMPARE(got, want);
}

QTEST_MAIN(AppcoreOptionsTest)
#include "test_appcore_options.moc"
