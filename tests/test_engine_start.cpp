// Starting and ending the USI engine: the handshake and its failures, paths that are
// no program, a name found on PATH, an engine killed again and again mid-search, and
// shutdown of an engine that no longer reads.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "engine/usiengine.h"
#include "test_engine_support.h"

using namespace razo;
using namespace razo::enginetest;

namespace {
bool settled(const UsiEngine& e) {
    return e.state() == UsiEngine::State::Ready || e.state() == UsiEngine::State::Failed;
}
}  // namespace

class EngineStartTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<AnalysisResult>(); }
    void startup_data();
    void startup();
    void badPath_data();
    void badPath();
    void bareNameFoundOnPath();
    void killedRepeatedly();
    void requestWhileDownWaits();
    void shutdownEndsAHungEngine();
    void diesOnEverySearch();
};

void EngineStartTest::startup_data() {
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<int>("usiTimeoutMs");
    QTest::addColumn<int>("readyTimeoutMs");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QString>("error");
    // clang-format off
    QTest::newRow("normal") << QStringList{"normal"} << 2000 << 2000 << true << "";
    QTest::newRow("slow readyok within the wait") << QStringList{"slowready", "300"} << 2000 << 2000 << true << "";
    QTest::newRow("readyok too slow") << QStringList{"slowready", "1500"} << 2000 << 200 << false
                                      << "エンジンを使えません: エンジンが isready に応答しません。";
    QTest::newRow("no usiok") << QStringList{"nousi"} << 200 << 2000 << false
                              << "エンジンを使えません: エンジンが usi に応答しません。";
    QTest::newRow("exits at once") << QStringList{"exit"} << 2000 << 2000 << false
                                   << "エンジンを使えません: エンジンが終了しました。";
    // Its last words on stderr are the reason a user can act on.
    QTest::newRow("exits with words on stderr")
        << QStringList{"stderr"} << 2000 << 2000 << false
        << "エンジンを使えません: エンジンが終了しました。（エンジンの最後の出力: loading eval.bin / error: "
           "eval.bin not found / terminate called）";
    // clang-format on
}

void EngineStartTest::startup() {
    QFETCH(QStringList, script);
    QFETCH(int, usiTimeoutMs);
    QFETCH(int, readyTimeoutMs);
    QFETCH(bool, ready);
    QFETCH(QString, error);
    EngineSettings s = fake(script);
    s.usiTimeoutMs = usiTimeoutMs;
    s.readyTimeoutMs = readyTimeoutMs;
    UsiEngine e;
    QSignalSpy downs(&e, &UsiEngine::down);
    QSignalSpy readies(&e, &UsiEngine::ready);
    QVERIFY(e.start(s));
    QTRY_VERIFY_WITH_TIMEOUT(settled(e), 15000);
    QCOMPARE(e.state() == UsiEngine::State::Ready, ready);
    QCOMPARE(e.error(), error);
    if (ready) {
        QCOMPARE(e.name(), QStringLiteral("FakeUSI 1.0"));
        QCOMPARE(readies.size(), 1);
        QCOMPARE(downs.size(), 0);
    } else {
        // Each start that failed was retried until the limit, then razo gave up.
        QCOMPARE(downs.size(), s.maxFailedStarts);
        QCOMPARE(downs.last().at(0).toString(), error);
        QCOMPARE(e.restarts(), s.maxFailedStarts - 1);
        QCOMPARE(e.analyse(kStartSfen, nodes(100)), 0);
    }
}

void EngineStartTest::badPath_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("missing") << "missing"
                             << "エンジンが見つかりません: ";
    QTest::newRow("empty") << "empty"
                           << "エンジンが見つかりません: ";
    QTest::newRow("folder") << "folder"
                            << "エンジンを実行できません: ";
    QTest::newRow("not executable") << "plain"
                                    << "エンジンを実行できません: ";
}

void EngineStartTest::badPath() {
    QFETCH(QString, kind);
    QFETCH(QString, prefix);
    QTemporaryDir dir;
    QString path;
    if (kind == u"missing") path = dir.filePath("no-such-engine");
    else if (kind == u"folder") path = dir.path();
    else if (kind == u"plain") {
        path = dir.filePath("engine.txt");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("usiok\n");
        f.close();
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));  // no execute bit, even for root
    }
    UsiEngine e;
    QVERIFY(!e.start(path));
    QCOMPARE(e.state(), UsiEngine::State::Failed);
    QCOMPARE(e.error(), prefix + path);
    QCOMPARE(e.analyse(kStartSfen, nodes(100)), 0);
}

void EngineStartTest::bareNameFoundOnPath() {
    const QFileInfo fake(QStringLiteral(RAZO_FAKE_USI));
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", fake.absolutePath().toLocal8Bit() + ':' + oldPath);
    UsiEngine e;
    const bool started = e.start(fake.fileName(), {"normal"});
    UsiEngine missing;
    const bool startedMissing = missing.start(QStringLiteral("razo-no-such-engine"));
    qputenv("PATH", oldPath);
    QVERIFY2(started, qPrintable(e.error()));
    QTRY_VERIFY_WITH_TIMEOUT(e.state() == UsiEngine::State::Ready, 5000);
    QVERIFY(!startedMissing);
    QCOMPARE(missing.error(), QStringLiteral("エンジンが見つかりません: razo-no-such-engine"));
}

// The engine killed from outside mid-search, again and again: every request gets exactly
// one answer (a failure for each killed one), the engine comes back each time, and the
// next search after all that succeeds.
void EngineStartTest::killedRepeatedly() {
    UsiEngine e;
    QSignalSpy done(&e, &UsiEngine::finished);
    QSignalSpy failed(&e, &UsiEngine::failed);
    EngineSettings s = fake({"normal"});
    s.maxLostSearches = 1000;  // kills from outside, not an engine that cannot search
    QVERIFY(e.start(s));
    QList<int> ids;
    for (int k = 0; k < 20; ++k) {
        QTRY_VERIFY_WITH_TIMEOUT(e.state() == UsiEngine::State::Ready, 5000);
        ids << e.analyse(kStartSfen, untilStopped());
        QTRY_VERIFY_WITH_TIMEOUT(e.state() == UsiEngine::State::Searching, 5000);
        QCOMPARE(::kill(pid_t(e.processId()), SIGKILL), 0);
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), k + 1, 5000);
        QCOMPARE(failed.last().at(0).toInt(), ids.last());
        QCOMPARE(failed.last().at(1).toString(), QStringLiteral("エンジンが異常終了しました。"));
    }
    QTRY_VERIFY_WITH_TIMEOUT(e.state() == UsiEngine::State::Ready, 5000);
    QCOMPARE(e.restarts(), 20);
    const int last = e.analyse(kStartSfen, nodes(1000));
    QVERIFY(done.wait(5000));
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.first().at(0).value<AnalysisResult>().request, last);
    QCOMPARE(failed.size(), 20);
}

// An engine that reads nothing any more is ended after the wait for "quit".
void EngineStartTest::shutdownEndsAHungEngine() {
    UsiEngine e;
    EngineSettings s = fake({"hang"});
    s.quitWaitMs = 200;
    QVERIFY(e.start(s));
    QTRY_VERIFY_WITH_TIMEOUT(e.state() == UsiEngine::State::Ready, 5000);
    QVERIFY(e.analyse(kStartSfen, nodes(1000)) > 0);
    QTRY_VERIFY_WITH_TIMEOUT(e.state() == UsiEngine::State::Searching, 5000);
    const qint64 pid = e.processId();
    QVERIFY(pid > 0);
    QVERIFY(::kill(pid_t(pid), 0) == 0);
    e.shutdown();
    QCOMPARE(e.state(), UsiEngine::State::Off);
    QCOMPARE(::kill(pid_t(pid), 0), -1);  // gone and reaped
}

// An engine that dies on every search (gpsusi given "go nodes") is restarted with
// growing waits a few times, then given up with what it said on stderr.
void EngineStartTest::diesOnEverySearch() {
    UsiEngine e;
    QSignalSpy failed(&e, &UsiEngine::failed);
    EngineSettings s = fake({"normal", "--strict"});
    s.maxLostSearches = 3;
    QVERIFY(e.start(s));
    for (int k = 0; k < 3; ++k) {
        QTRY_VERIFY_WITH_TIMEOUT(e.state() == UsiEngine::State::Ready, 5000);
        QVERIFY(e.analyse(kStartSfen, nodes(1000)) > 0);
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), k + 1, 5000);
    }
    QCOMPARE(e.state(), UsiEngine::State::Failed);
    QCOMPARE(e.restarts(), 2);
    QCOMPARE(e.error(), QStringLiteral("エンジンを使えません: エンジンが異常終了しました。"
                                       "（エンジンの最後の出力: unknown option in go nodes 1000）"));
    QCOMPARE(e.analyse(kStartSfen, nodes(1000)), 0);
}

// A request made while the engine is down goes to the restarted engine.
void EngineStartTest::requestWhileDownWaits() {
    UsiEngine e;
    QSignalSpy done(&e, &UsiEngine::finished);
    QSignalSpy downs(&e, &UsiEngine::down);
    QVERIFY(e.start(fake({"normal"})));
    e.analyse(kStartSfen, untilStopped());
    QTRY_VERIFY_WITH_TIMEOUT(e.state() == UsiEngine::State::Searching, 5000);
    QCOMPARE(::kill(pid_t(e.processId()), SIGKILL), 0);
    QVERIFY(downs.wait(5000));
    QCOMPARE(e.state(), UsiEngine::State::Down);
    const int id = e.analyse(kAfter76, nodes(1000));
    QVERIFY(id > 0);
    QVERIFY(done.wait(5000));
    const auto r = done.first().at(0).value<AnalysisResult>();
    QCOMPARE(r.request, id);
    QCOMPARE(r.bestText, QStringLiteral("3c3d"));
    QCOMPARE(e.restarts(), 1);
}

QTEST_GUILESS_MAIN(EngineStartTest)
#include "test_engine_start.moc"
