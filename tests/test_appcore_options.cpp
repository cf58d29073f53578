// The trainer's options file: what is written reads back, and a damaged or missing
// value reads as its default.
#include <QTemporaryDir>
#include <QtTest>

#include "app/options.h"

using namespace razo;

class AppcoreOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void defaults();
    void roundTrip();
    void damagedValues_data();
    void damagedValues();
};

// A first start: 駒音 on at 70, the documented view.
void AppcoreOptionsTest::defaults() {
    QTemporaryDir dir;
    const Options o = readOptions(dir.filePath("none.ini"));
    QVERIFY(o.komaoto);
    QCOMPARE(o.komaotoVolume, 70);
    QCOMPARE(o.view, 0);
    QVERIFY(!o.tsume);
    QVERIFY(!o.variations);
}

void AppcoreOptionsTest::roundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath("razo-options.ini");
    Options o;
    o.mode = 1;
    o.startPly = "12";
    o.komaoto = false;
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

QTEST_MAIN(AppcoreOptionsTest)
#include "test_appcore_options.moc"
