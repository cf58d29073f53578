// SIGTERM at logout: the settings are saved and the program ends at once, even with
// a modal box open or a handler in its pause (the session sends KILL soon after).
// The window runs as a child process, razo-term-child, with the program's handler.
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

const QString kChild = QStringLiteral(RAZO_TERM_CHILD);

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

QTEST_GUILESS_MAIN(TestAppTermclose)
#include "test_app_termclose.moc"
