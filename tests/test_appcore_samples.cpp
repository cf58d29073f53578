// Where the sample records are looked for, and what counts as the very first start.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "app/options.h"
#include "app/samples.h"
#include "app/settings.h"

using namespace razo;

namespace {

const QString kSourceSamples = QDir::cleanPath(QStringLiteral(RAZO_TESTDATA "/../../samples"));

bool touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("\r\n") == 2;
}

}  // namespace

class TestAppcoreSamples : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    QHash<QByteArray, QByteArray> saved_;

    void setEnv(const char* name, const QString& value) {
        if (!saved_.contains(name)) saved_.insert(name, qgetenv(name));
        qputenv(name, value.toLocal8Bit());
    }

private slots:
    void initTestCase() {
        QVERIFY(tmp_.isValid());
        QCoreApplication::setApplicationName(QStringLiteral("razo"));  // as main() names it
    }
    void cleanup() {
        for (auto it = saved_.cbegin(); it != saved_.cend(); ++it) {
            if (it.value().isNull()) qunsetenv(it.key().constData());
            else qputenv(it.key().constData(), it.value());
        }
        saved_.clear();
        overrideSamplesFolder(std::nullopt);
    }

    // Each row: which data folders hold razo/samples. An installed copy in the shared
    // data folders wins over the source tree; the source tree is the build folder's.
    void lookup_data() {
        QTest::addColumn<QString>("dataHome");  // below the temporary folder; "" for none
        QTest::addColumn<QStringList>("dataDirs");
        QTest::addColumn<QString>("expected");  // "<source>" for the source tree
        QTest::newRow("nothing installed") << "" << QStringList{"usr/share"} << "<source>";
        QTest::newRow("system data folder")
            << "" << QStringList{"usr/local/share", "usr/share"} << "usr/share/razo/samples";
        QTest::newRow("first of several")
            << "" << QStringList{"opt/share", "usr/share"} << "opt/share/razo/samples";
        QTest::newRow("user's data folder")
            << "home/.local/share" << QStringList{"usr/share"} << "home/.local/share/razo/samples";
    }
    void lookup() {
        QFETCH(QString, dataHome);
        QFETCH(QStringList, dataDirs);
        QFETCH(QString, expected);
        const QString root = tmp_.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
        // Only the expected place holds the samples; the others exist and are empty.
        QStringList dirs;
        for (const QString& d : dataDirs) {
            QVERIFY(QDir().mkpath(root + u'/' + d));
            dirs << root + u'/' + d;
        }
        if (expected != u"<source>") QVERIFY(QDir().mkpath(root + u'/' + expected));
        setEnv("XDG_DATA_DIRS", dirs.join(u':'));
        const QString home = root + u'/' + (dataHome.isEmpty() ? QStringLiteral("emptyhome") : dataHome);
        QVERIFY(QDir().mkpath(home));
        setEnv("XDG_DATA_HOME", home);
        QCOMPARE(samplesFolder(), expected == u"<source>" ? kSourceSamples : root + u'/' + expected);
    }

    void overrideWins() {
        overrideSamplesFolder(tmp_.path());
        QCOMPARE(samplesFolder(), tmp_.path());
        overrideSamplesFolder(QString());
        QCOMPARE(samplesFolder(), QString());
        overrideSamplesFolder(std::nullopt);
        QCOMPARE(samplesFolder(), kSourceSamples);
    }

    // Each row: the one settings file present before the start, in the default places
    // (beside the program is tried only when no earlier run left one there).
    void firstStartDefaultPlace_data() {
        QTest::addColumn<QString>("present");
        QTest::newRow("none") << "";
        QTest::newRow("rizud.ini in the configuration folder") << "config/razo/rizud.ini";
        QTest::newRow("options in the configuration folder") << "config/razo/razo-options.ini";
        QTest::newRow("rizud.ini beside the program") << "<app>/rizud.ini";
    }
    void firstStartDefaultPlace() {
        QFETCH(QString, present);
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/rizud.ini");
        if (QFileInfo::exists(beside))
            QSKIP(qPrintable(beside + QStringLiteral(" is left from another run")));
        const QString config =
            tmp_.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
        setEnv("XDG_CONFIG_HOME", config + QStringLiteral("/config"));
        QString path;
        if (!present.isEmpty()) {
            path = present.startsWith(u"<app>") ? QCoreApplication::applicationDirPath() + present.mid(5)
                                                : config + u'/' + present;
            QVERIFY(touch(path));
        }
        const bool first = isFirstStart(iniPath());
        if (!path.isEmpty()) QFile::remove(path);
        QCOMPARE(first, present.isEmpty());
    }

    // A given settings path (a portable copy's, a test's) looks beside it only.
    void firstStartGivenPath() {
        const QString dir = tmp_.filePath(QStringLiteral("given"));
        QVERIFY(QDir().mkpath(dir));
        const QString ini = dir + QStringLiteral("/rizud.ini");
        QVERIFY(isFirstStart(ini));
        QVERIFY(touch(optionsPath(ini)));
        QVERIFY(!isFirstStart(ini));
        QVERIFY(QFile::remove(optionsPath(ini)));
        QVERIFY(QDir().mkpath(ini));  // a folder in the way is still a file razo left
        QVERIFY(!isFirstStart(ini));
    }
};

QTEST_GUILESS_MAIN(TestAppcoreSamples)
#include "test_appcore_samples.moc"
