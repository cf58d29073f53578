// SIGTERM at logout: the settings are saved and the program ends at once, even with
// a modal box open or a handler in its pause (the session sends KILL soon after).
// The window runs as a child process, razo-term-child, with the program's handler.
// No engine outlives the program on any road: SIGTERM to the real program, a crash of
// its own code, closing the window, with an engine that ignores "quit" and SIGTERM.
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <unistd.h>

namespace {

const QString kChild = QStringLiteral(RAZO_TERM_CHILD);

// Whether the process runs (a zombie waiting to be reaped has ended).
bool alive(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray s = stat.readAll();
    const qsizetype close = s.lastIndexOf(')');
    return close < 0 || s.mid(close + 2, 1) != "Z";
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestAppTermclose : public QObject {
    Q_OBJECT
private slots:
    void savesAndEnds_data();
    void savesAndEnds();
    void engineEndsWithTheProgram_data();
    void engineEndsWithTheProgram();
};

void TestAppTermclose::savesAndEnds_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("message box") << QStringLiteral("box");
    QTest::newRow("end-of-game summary") << QStringLiteral("summary");
    QTest::newRow("quit question") << QStringLiteral("quit");
    QTest::newRow("pause before a reply") << QStringLiteral("pause");
    QTest::newRow("player's move in the reply's pause") << QStringLiteral("move");
}

void TestAppTermclose::savesAndEnds() {
    QFETCH(QString, what);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("rizud.ini"));
    const QString folder = dir.filePath(QStringLiteral("kifu-folder"));
    QVERIFY(QDir().mkpath(folder));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    child.setProcessEnvironment(env);
    child.start(kChild, {ini, folder, what});
    QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
    QByteArray out;
    for (int waited = 0; !out.contains("ready"); ++waited) {
        QVERIFY2(child.state() == QProcess::Running, child.readAllStandardError().constData());
        QVERIFY2(waited < 60, "the child never got ready");
        child.waitForReadyRead(1000);
        out += child.readAllStandardOutput();
    }
    QVERIFY(!QFileInfo::exists(ini));
    ::kill(pid_t(child.processId()), SIGTERM);
    // A generous wait: the assertion is that it ended, not how fast.
    const bool ended = child.waitForFinished(15000);
    if (!ended) child.kill();
    QVERIFY2(ended, "still running after SIGTERM");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QVERIFY2(bytesOf(ini).contains("kifu-folder"), bytesOf(ini).constData());
    if (what != u"summary" && what != u"move") return;
    // The given-up move, and the move made just before the signal, reached the log too.
    const QString log = dir.filePath(QStringLiteral("data/razo/razo-log.sqlite"));
    QVERIFY(QFileInfo::exists(log));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
        db.setDatabaseName(log);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT count(*), sum(gave_up) FROM answer")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toInt(), what == u"summary" ? 1 : 0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("look"));
}

void TestAppTermclose::engineEndsWithTheProgram_data() {
    QTest::addColumn<QString>("road");
    QTest::newRow("SIGTERM to razo") << QStringLiteral("term");
    QTest::newRow("a crash of the window's code") << QStringLiteral("engine-crash");
    QTest::newRow("the window closed") << QStringLiteral("engine-close");
}

void TestAppTermclose::engineEndsWithTheProgram() {
    QFETCH(QString, road);
    QTemporaryDir dir;
    // The engine: the fake spinning from "go" on, deaf to "quit" and to SIGTERM. The
    // script leaves its pid (exec keeps it) so the test can look for it afterwards.
    const QString pidFile = dir.filePath(QStringLiteral("engine.pid"));
    const QString received = dir.filePath(QStringLiteral("received.txt"));
    const QString engine = dir.filePath(QStringLiteral("spinning-engine"));
    QFile script(engine);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho $$ > '%1'\nexec '%2' spin\n")
                     .arg(pidFile, QStringLiteral(RAZO_FAKE_USI))
                     .toUtf8());
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString folder = dir.filePath(QStringLiteral("kifu-folder"));
    QVERIFY(QDir().mkpath(folder));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("RAZO_ENGINE"), engine);
    env.insert(QStringLiteral("FAKE_USI_LOG"), received);
    QProcess child;
    child.setProcessEnvironment(env);
    if (road == u"term") {
        // The real program, as a desktop's open-with starts it; a copy in the test's
        // folder keeps its rizud.ini there.
        const QString razo = dir.filePath(QStringLiteral("razo"));
        QVERIFY(QFile::copy(QStringLiteral(RAZO_BINARY_DIR "/razo"), razo));
        QFile game(folder + QStringLiteral("/two.csa"));
        QVERIFY(game.open(QIODevice::WriteOnly));
        game.write("PI\r\n+\r\n+7776FU\r\n-3334FU\r\n+2726FU\r\n");
        game.close();
        child.start(razo, {QStringLiteral("--mode=quiz"), QStringLiteral("--side=sente"), game.fileName()});
    } else {
        child.start(kChild, {dir.filePath(QStringLiteral("rizud.ini")), folder, road});
    }
    QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
    // Up to the engine's search, which it never ends by itself.
    for (int waited = 0; !fileBytes(received).contains("go "); ++waited) {
        QVERIFY2(child.state() == QProcess::Running, child.readAllStandardError().constData());
        QVERIFY2(waited < 300, "the engine was never asked to search");
        QTest::qWait(100);
    }
    const qint64 pid = QString::fromLatin1(fileBytes(pidFile)).trimmed().toLongLong();
    QVERIFY(pid > 0);
    QVERIFY(alive(pid));
    if (road == u"term") ::kill(pid_t(child.processId()), SIGTERM);
    else QVERIFY(QFile(folder + QStringLiteral("/act")).open(QIODevice::WriteOnly));
    const bool ended = child.waitForFinished(15000);
    if (!ended) child.kill();
    QVERIFY2(ended, "the program did not end");
    if (road == u"engine-crash") QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    else QCOMPARE(child.exitCode(), 0);
    // The engine is gone with the program (a generous wait for the system to reap it).
    for (int waited = 0; alive(pid) && waited < 100; ++waited) QTest::qWait(50);
    const bool left = alive(pid);
    if (left) ::kill(pid_t(pid), SIGKILL);
    QVERIFY2(!left, "the engine outlived the program");
}

QTEST_GUILESS_MAIN(TestAppTermclose)
#include "test_app_termclose.moc"
