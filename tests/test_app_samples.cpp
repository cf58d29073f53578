// The sample records shipped with razo on the real window: the very first start lists
// them and 開始 plays one at once; later starts follow the saved folder; the menu
// opens them at any time.
#include <QAction>
#include <QMenu>

#include "app/folderlist.h"
#include "app/samples.h"
#include "test_app_window_support.h"

using namespace winscene;

namespace {

const QStringList kSampleNames{"ginga2009-ina-nishio.ki2", "kakugawari-variations.kifu",
                               "kyoochi2008-fukaura-itodani.kif", "nhk1990-senzaki-tamaru.csa",
                               "ryuosen2008-7.csa"};

QStringList listed(const Form1& w) {
    QStringList names;
    for (int i = 0; i < control<QListWidget>(w, "File1")->count(); ++i)
        names << control<QListWidget>(w, "File1")->item(i)->text();
    return names;
}

}  // namespace

class TestAppSamples : public QObject, Scene {
    Q_OBJECT

    QByteArray oldHome_, oldConfig_;
    QString samples_;

    // A fresh home: no settings in the configuration folder either, and the samples
    // found the way the program finds them.
    void freshHome() {
        const QString home = tmp_.filePath("home");
        QDir(home).removeRecursively();
        QVERIFY(QDir().mkpath(home));
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home + "/.config").toLocal8Bit());
        razo::overrideSamplesFolder(std::nullopt);
        samples_ = razo::samplesFolder();
        QVERIFY2(!samples_.isEmpty(), "no sample folder found from the build tree");
    }

private slots:
    void initTestCase() {
        qApp->setQuitOnLastWindowClosed(false);
        oldHome_ = qgetenv("HOME");
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
    }
    void init() {
        QVERIFY(prepare());
        QFile::remove(tmp_.filePath("razo-options.ini"));  // the last window's close wrote it
        freshHome();
    }
    void cleanup() {
        finish();
        qputenv("HOME", oldHome_);
        if (oldConfig_.isNull()) qunsetenv("XDG_CONFIG_HOME");
        else qputenv("XDG_CONFIG_HOME", oldConfig_);
    }

    // With no settings file anywhere the lists open on the samples and 開始 on the
    // first one starts its game. The folder is saved at close; the next start follows
    // it, the samples or whichever folder the player moved to.
    void firstStart_data() {
        QTest::addColumn<bool>("moveAway");
        QTest::newRow("samples kept") << false;
        QTest::newRow("own folder chosen") << true;
    }
    void firstStart() {
        QFETCH(bool, moveAway);
        Form1& w = open();
        QCOMPARE(control<razo::FolderList>(w, "Dir1")->path(), samples_);
        QCOMPARE(listed(w), kSampleNames);
        QTest::mouseClick(control<QListWidget>(w, "File1")->viewport(), Qt::LeftButton, {},
                          control<QListWidget>(w, "File1")
                              ->visualItemRect(control<QListWidget>(w, "File1")->item(0))
                              .center());
        QTest::mouseClick(control<QPushButton>(w, "Command6"), Qt::LeftButton);
        QVERIFY(!control<QFrame>(w, "Frame1")->isVisible());
        QCOMPARE(w.game().lastfile, kSampleNames.first());
        QVERIFY2(w.modal().shown().isEmpty(), qPrintable(w.modal().shown().join(u'\n')));
        QVERIFY(w.game().lasttesu > 100);  // the whole game is there to replay

        control<QAction>(w, "m_gototitle")->trigger();
        if (moveAway) QVERIFY(control<razo::FolderList>(w, "Dir1")->setPath(rec()));
        w.close();
        finish();

        Form1& again = open();
        const QString expected = moveAway ? QDir(rec()).absolutePath() : samples_;
        QCOMPARE(control<razo::FolderList>(again, "Dir1")->path(), expected);
        QCOMPARE(iniLines(ini()).value(1), "\"" + expected.toUtf8() + "\"\r");
    }

    // Any settings file, even one that cannot be read, means razo has run before: the
    // lists start in the current folder as they always have.
    void notFirstStart_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("folder");
        QTest::newRow("options file only") << "razo-options.ini" << false;
        QTest::newRow("rizud.ini that is a folder") << "rizud.ini" << true;
    }
    void notFirstStart() {
        QFETCH(QString, file);
        QFETCH(bool, folder);
        const QString path = tmp_.filePath(file);
        QVERIFY(folder ? QDir().mkpath(path) : putFile(path, "[trainer]\nmode=replay\n"));
        Form1& w = open();
        QCOMPARE(control<razo::FolderList>(w, "Dir1")->path(), QDir(rec()).absolutePath());
        QVERIFY(listed(w).contains("game.csa"));
        finish();
        QVERIFY(folder ? QDir(path).removeRecursively() : QFile::remove(path));
    }

    // 「サンプル棋譜を開く」 works from the title panel and from a game, which it leaves
    // for the title panel as 「タイトルへ戻る」 does.
    void menuOpensSamples() {
        QVERIFY(putFile(tmp_.filePath("razo-options.ini"), "[trainer]\nmode=replay\n"));  // not a first start
        Form1& w = open();
        QCOMPARE(control<razo::FolderList>(w, "Dir1")->path(), QDir(rec()).absolutePath());
        control<QAction>(w, "m_samples")->trigger();
        QCOMPARE(control<razo::FolderList>(w, "Dir1")->path(), samples_);
        QCOMPARE(listed(w), kSampleNames);

        QVERIFY(control<razo::FolderList>(w, "Dir1")->setPath(rec()));
        start("game.csa", false, false);
        QVERIFY(!control<QFrame>(w, "Frame1")->isVisible());
        QVERIFY(control<QMenu>(w, "m_dummy")->actions().contains(control<QAction>(w, "m_samples")));
        QVERIFY(control<QAction>(w, "m_samples")->isEnabled());
        control<QAction>(w, "m_samples")->trigger();
        QVERIFY(control<QFrame>(w, "Frame1")->isVisible());
        QVERIFY(!control<QAction>(w, "m_gototitle")->isEnabled());
        QCOMPARE(control<razo::FolderList>(w, "Dir1")->path(), samples_);
        QVERIFY(w.modal().shown().isEmpty());
    }

    // Without a sample folder the entry says so and the lists stay where they are.
    void menuWithoutSamples() {
        QVERIFY(putFile(tmp_.filePath("razo-options.ini"), "[trainer]\nmode=replay\n"));
        razo::overrideSamplesFolder(QString());
        Form1& w = open();
        control<QAction>(w, "m_samples")->trigger();
        QCOMPARE(w.modal().shown(), QStringList{"サンプル棋譜のフォルダが見つかりません。"});
        QCOMPARE(control<razo::FolderList>(w, "Dir1")->path(), QDir(rec()).absolutePath());
    }
};

QTEST_MAIN(TestAppSamples)
#include "test_app_samples.moc"
