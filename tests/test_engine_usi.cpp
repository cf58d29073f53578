// Searches through the USI client against the scripted engine: answers that end well,
// badly or never, floods and garbage, scores from 先手's view, a newer request
// superseding an older one, "stop", and the commands razo sends.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/rules/usimove.h"
#include "engine/usiengine.h"
#include "test_engine_support.h"

using namespace razo;
using namespace razo::enginetest;

class EngineUsiTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<AnalysisResult>(); }
    void search_data();
    void search();
    void linesFromBlacksView();
    void garbageLines();
    void floodIsThrottled();
    void newerRequestSupersedes();
    void commandsSent();
    void optionsAsDeclared_data();
    void optionsAsDeclared();
    void badSfenIsRefused();
    void progressThenStop();
};

void EngineUsiTest::search_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("best");  // empty: the request fails
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("restarts");
    QTest::newRow("normal") << "normal"
                            << "7g7f"
                            << "" << 0;
    QTest::newRow("flood") << "flood"
                           << "7g7f"
                           << "" << 0;
    QTest::newRow("garbage") << "garbage"
                             << "7g7f"
                             << "" << 0;
    QTest::newRow("illegal bestmove") << "illegal"
                                      << ""
                                      << "エンジンの指し手が反則です: 5a5b" << 0;
    // Lines that cannot be read fail the search at once, the engine kept: no wait for the
    // watchdog, no restart (the fake would not answer "badinfo" for 3 s).
    QTest::newRow("bestmove without a move") << "badbest"
                                             << ""
                                             << "エンジンの bestmove を読めません: bestmove" << 0;
    QTest::newRow("score that does not read") << "badinfo"
                                              << ""
                                              << "エンジンの info 行を読めません: info depth 3 score cp x pv 7g7f" << 0;
    // A line past 1 MB is dropped alone; the answer behind it is read, also when it
    // waits in the pipe just behind the line's end (sizes around the reads' 64 KB).
    for (const char* size : {"1500000", "1114200"})
        QTest::newRow(qPrintable(QStringLiteral("over-long line, %1 bytes").arg(size)))
            << QStringLiteral("longline %1").arg(size) << "7g7f"
            << "" << 0;
    QTest::newRow("hang") << "hang"
                          << ""
                          << "エンジンが応答しないため再起動します。" << 1;
    QTest::newRow("crash mid-search") << "crash"
                                      << ""
                                      << "エンジンが異常終了しました。" << 1;
}

void EngineUsiTest::search() {
    QFETCH(QString, mode);
    QFETCH(QString, best);
    QFETCH(QString, failure);
    QFETCH(int, restarts);
    UsiEngine e;
    QSignalSpy done(&e, &UsiEngine::finished);
    QSignalSpy failed(&e, &UsiEngine::failed);
    QSignalSpy downs(&e, &UsiEngine::down);
    QVERIFY(e.start(fake(mode.split(u' '))));
    // Asked before the handshake ends: sent once the engine is ready.
    const int id = e.analyse(kStartSfen, nodes(1000));
    QVERIFY(id > 0);
    QTRY_VERIFY_WITH_TIMEOUT(done.size() + failed.size() > 0, 10000);
    const qint64 firstPid = e.processId();
    if (!best.isEmpty()) {
        QCOMPARE(failed.size(), 0);
        const auto r = done.first().at(0).value<AnalysisResult>();
        QCOMPARE(r.request, id);
        QVERIFY(r.final);
        QCOMPARE(r.bestText, best);
        QVERIFY(r.best);
        QCOMPARE(moveToUsi(*r.best), best);
    } else {
        QCOMPARE(done.size(), 0);
        QCOMPARE(failed.first().at(0).toInt(), id);
        QCOMPARE(failed.first().at(1).toString(), failure);
    }
    // A hung or crashed engine is down, then started again and ready for the next request.
    QTRY_VERIFY_WITH_TIMEOUT(e.state() == UsiEngine::State::Ready, 10000);
    QCOMPARE(e.restarts(), restarts);
    QCOMPARE(downs.size(), restarts);
    if (restarts) QVERIFY(e.processId() != firstPid || firstPid == 0);
    QCOMPARE(done.size() + failed.size(), 1);
}

void EngineUsiTest::linesFromBlacksView() {
    for (const QString& sfen : {kStartSfen, kAfter76}) {
        UsiEngine e;
        QSignalSpy done(&e, &UsiEngine::finished);
        QVERIFY(e.start(fake({"normal"})));
        SearchLimits l = nodes(1000);
        l.multiPv = 3;
        QVERIFY(e.analyse(sfen, l) > 0);
        QVERIFY(done.wait(5000));
        const auto r = done.first().at(0).value<AnalysisResult>();
        const bool white = sfen == kAfter76;
        QCOMPARE(r.sfen, sfen);
        QCOMPARE(r.lines.size(), 3);
        for (int k = 1; k <= 3; ++k) {
            const PvLine& line = r.lines[k - 1];
            QCOMPARE(line.multipv, k);
            QCOMPARE(line.depth, 5);
            QCOMPARE(line.seldepth, 7);
            QCOMPARE(line.nodes, 1000);
            // The fake speaks for the side to move: 100 - 10k.
            QVERIFY(line.score);
            QCOMPARE(line.score->cp, white ? -(100 - 10 * k) : 100 - 10 * k);
            QCOMPARE(line.pv.size(), 2);
            QCOMPARE(moveToUsi(line.pv[0]), line.pvText[0]);
        }
        QCOMPARE(r.bestText, white ? QStringLiteral("3c3d") : QStringLiteral("7g7f"));
    }
}

// Unreadable lines are skipped; what can be read is kept, and a pv is cut at its first
// move the position does not allow.
void EngineUsiTest::garbageLines() {
    UsiEngine e;
    QSignalSpy done(&e, &UsiEngine::finished);
    QVERIFY(e.start(fake({"garbage"})));
    QVERIFY(e.analyse(kStartSfen, nodes(1000)) > 0);
    QVERIFY(done.wait(5000));
    const auto r = done.first().at(0).value<AnalysisResult>();
    QCOMPARE(r.lines.size(), 1);
    QCOMPARE(r.lines[0].score, Score::centipawns(55));
    QCOMPARE(r.lines[0].depth, 3);
    QCOMPARE(r.lines[0].pvText, (QStringList{"7g7f", "zz9z", "3c3d"}));
    QCOMPARE(r.lines[0].pv.size(), 1);
    QCOMPARE(e.state(), UsiEngine::State::Ready);
}

// 20000 info lines in a burst: every one is read, but the window hears of them at most
// once per interval, and the result holds the last.
void EngineUsiTest::floodIsThrottled() {
    UsiEngine e;
    QSignalSpy done(&e, &UsiEngine::finished);
    QSignalSpy progress(&e, &UsiEngine::progress);
    QVERIFY(e.start(fake({"flood"})));
    QTRY_VERIFY_WITH_TIMEOUT(e.state() == UsiEngine::State::Ready, 5000);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(e.analyse(kStartSfen, nodes(1000)) > 0);
    QVERIFY(done.wait(10000));
    const qint64 ms = clock.elapsed();
    const auto r = done.first().at(0).value<AnalysisResult>();
    QCOMPARE(r.lines.size(), 1);
    QCOMPARE(r.lines[0].depth, 20000);
    QCOMPARE(r.lines[0].nodes, 200000);
    QVERIFY2(progress.size() <= ms / 50 + 2,
             qPrintable(QStringLiteral("%1 progress signals in %2 ms").arg(progress.size()).arg(ms)));
}

// A request made while another runs stops it; the older one's late bestmove is not
// taken for the newer's answer, and the older gets no result at all.
void EngineUsiTest::newerRequestSupersedes() {
    UsiEngine e;
    QSignalSpy done(&e, &UsiEngine::finished);
    QSignalSpy failed(&e, &UsiEngine::failed);
    QVERIFY(e.start(fake({"normal"})));
    QTRY_VERIFY_WITH_TIMEOUT(e.state() == UsiEngine::State::Ready, 5000);
    const int first = e.analyse(kStartSfen, untilStopped());
    QTRY_VERIFY_WITH_TIMEOUT(e.state() == UsiEngine::State::Searching, 5000);
    const int second = e.analyse(kAfter76, nodes(1000));
    QVERIFY(second > first);
    QVERIFY(done.wait(5000));
    QTest::qWait(100);
    QCOMPARE(done.size(), 1);
    QCOMPARE(failed.size(), 0);
    const auto r = done.first().at(0).value<AnalysisResult>();
    QCOMPARE(r.request, second);
    QCOMPARE(r.bestText, QStringLiteral("3c3d"));  // not the first request's 7g7f
}

void EngineUsiTest::commandsSent() {
    QTemporaryDir dir;
    const QString log = dir.filePath("received.txt");
    qputenv("FAKE_USI_LOG", log.toLocal8Bit());
    {
        UsiEngine e;
        QSignalSpy done(&e, &UsiEngine::finished);
        EngineSettings s = fake({"normal", "--options=Threads,USI_Hash,MultiPV,USI_Ponder"});
        s.threads = 2;
        s.hashMb = 32;
        s.multiPv = 3;
        s.options = {{"USI_Ponder", "false"}};
        QVERIFY(e.start(s));
        SearchLimits timed;
        timed.movetimeMs = 200;
        timed.multiPv = 1;
        QVERIFY(e.analyse(kAfter76, timed) > 0);
        QVERIFY(done.wait(5000));
        QVERIFY(e.analyse(kStartSfen, nodes(5000)) > 0);
        QVERIFY(done.wait(5000));
        e.shutdown();
        QCOMPARE(e.state(), UsiEngine::State::Off);
    }
    qunsetenv("FAKE_USI_LOG");
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList got = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const QStringList want = {
        "usi",
        "setoption name Threads value 2",
        "setoption name USI_Hash value 32",
        "setoption name MultiPV value 3",
        "setoption name USI_Ponder value false",
        "isready",
        "usinewgame",
        "setoption name MultiPV value 1",
        "position sfen " + kAfter76,
        "go btime 0 wtime 0 byoyomi 200",
        "position sfen " + kStartSfen,
        "go nodes 5000",
        "gameover draw",
        "quit",  // and no "<eof>" before it: standard input stayed open
    };
    QCOMPARE(got, want);
}

// Options are set only as the engine declares them, within its ranges; an engine
// without MultiPV is never told a number of lines and gives one.
void EngineUsiTest::optionsAsDeclared_data() {
    QTest::addColumn<QString>("declared");
    QTest::addColumn<int>("hashMb");
    QTest::addColumn<int>("multiPv");
    QTest::addColumn<QStringList>("sent");  // the setoption lines of the handshake
    QTest::addColumn<int>("lines");         // of a search asking for three
    const auto set = [](const char* n, int v) { return QStringLiteral("setoption name %1 value %2").arg(n).arg(v); };
    QTest::newRow("USI names") << "Threads,USI_Hash,MultiPV" << 32 << 3
                               << QStringList{set("Threads", 2), set("USI_Hash", 32), set("MultiPV", 3)} << 3;
    QTest::newRow("chess names (as fairy-stockfish)")
        << "Threads,Hash,MultiPV" << 32 << 3 << QStringList{set("Threads", 2), set("Hash", 32), set("MultiPV", 3)} << 3;
    QTest::newRow("both hash names: USI's") << "Hash,USI_Hash" << 32 << 3 << QStringList{set("USI_Hash", 32)} << 1;
    QTest::newRow("none (as gpsusi)") << "none" << 32 << 3 << QStringList{} << 1;
    QTest::newRow("beyond the declared range")
        << "USI_Hash,MultiPV" << 4096 << 20 << QStringList{set("USI_Hash", 1024), set("MultiPV", 10)} << 3;
}

void EngineUsiTest::optionsAsDeclared() {
    QFETCH(QString, declared);
    QFETCH(int, hashMb);
    QFETCH(int, multiPv);
    QFETCH(QStringList, sent);
    QFETCH(int, lines);
    QTemporaryDir dir;
    const QString log = dir.filePath("received.txt");
    qputenv("FAKE_USI_LOG", log.toLocal8Bit());
    AnalysisResult r;
    {
        UsiEngine e;
        QSignalSpy done(&e, &UsiEngine::finished);
        QSignalSpy failed(&e, &UsiEngine::failed);
        EngineSettings s = fake({"normal", "--strict", "--options=" + declared});
        s.threads = 2;
        s.hashMb = hashMb;
        s.multiPv = multiPv;
        QVERIFY(e.start(s));
        SearchLimits l;
        l.movetimeMs = 100;
        l.multiPv = 3;
        QVERIFY(e.analyse(kStartSfen, l) > 0);
        QVERIFY(done.wait(5000));
        QCOMPARE(failed.size(), 0);
        r = done.first().at(0).value<AnalysisResult>();
        e.shutdown();
    }
    qunsetenv("FAKE_USI_LOG");
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList got = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const qsizetype ready = got.indexOf(QStringLiteral("isready"));
    QVERIFY(ready > 0);
    QCOMPARE(got.mid(1, ready - 1), sent);
    // MultiPV 3 was asked for the search: never said to an engine without the option.
    if (!declared.contains(u"MultiPV")) QVERIFY(got.filter(QStringLiteral("MultiPV")).isEmpty());
    QCOMPARE(r.lines.size(), lines);
    QVERIFY(got.contains(QStringLiteral("go btime 0 wtime 0 byoyomi 100")));
}

void EngineUsiTest::badSfenIsRefused() {
    UsiEngine e;
    QVERIFY(e.start(fake({"normal"})));
    QTRY_VERIFY_WITH_TIMEOUT(e.state() == UsiEngine::State::Ready, 5000);
    QCOMPARE(e.analyse(QStringLiteral("lnsgkgsnl/9 b - 1"), nodes(1000)), 0);
    QVERIFY(e.error().startsWith(QStringLiteral("SFENを読めません: ")));
    QCOMPARE(e.state(), UsiEngine::State::Ready);
}

// Lines are reported while the engine thinks; "stop" ends the search with its answer.
void EngineUsiTest::progressThenStop() {
    UsiEngine e;
    QSignalSpy done(&e, &UsiEngine::finished);
    QSignalSpy progress(&e, &UsiEngine::progress);
    QVERIFY(e.start(fake({"normal"})));
    const int id = e.analyse(kStartSfen, untilStopped());
    QVERIFY(progress.wait(5000));
    const auto seen = progress.last().at(0).value<AnalysisResult>();
    QCOMPARE(seen.request, id);
    QVERIFY(!seen.final);
    QVERIFY(!seen.best);
    QCOMPARE(seen.lines.size(), 3);
    QCOMPARE(done.size(), 0);
    e.stop();
    QVERIFY(done.wait(5000));
    const auto r = done.first().at(0).value<AnalysisResult>();
    QCOMPARE(r.request, id);
    QVERIFY(r.final);
    QCOMPARE(r.bestText, QStringLiteral("7g7f"));
    QCOMPARE(e.state(), UsiEngine::State::Ready);
}

QTEST_GUILESS_MAIN(EngineUsiTest)
#include "test_engine_usi.moc"
