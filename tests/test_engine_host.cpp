// The one engine host against the scripted engine: the player's position before the
// record's analysis and that analysis resuming after it, extra searches in order,
// plies already known never searched again, and the engine going down and coming back.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "core/rules/usimove.h"
#include "engine/enginehost.h"
#include "test_engine_support.h"

using namespace razo;
using namespace razo::enginetest;

Q_DECLARE_METATYPE(razo::Score)

namespace {

// The SFEN of every ply of a line of play from the start (index = ply). The fake
// engine's own moves (7g7f for 先手, 3c3d for 後手) stay legal all along it.
QStringList line(const QStringList& moves) {
    Position pos = *sfenToPosition(kStartSfen).position;
    QStringList out{positionToSfen(pos)};
    for (const QString& m : moves) {
        pos.doMove(*usiToMove(pos, m));
        out << positionToSfen(pos);
    }
    return out;
}

const QStringList kRecord = line({"2g2f", "8c8d", "2f2e", "8d8e", "5g5f", "5c5d"});

// What the fake was sent, one line each, in order.
QStringList received(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The positions searched, in the order they went out.
QStringList searched(const QStringList& log) {
    QStringList out;
    for (const QString& l : log)
        if (l.startsWith(u"position sfen ")) out << l.mid(14);
    return out;
}

struct Logged {
    QTemporaryDir dir;
    QString path = dir.filePath("received.txt");
    Logged() { qputenv("FAKE_USI_LOG", path.toLocal8Bit()); }
    ~Logged() { qunsetenv("FAKE_USI_LOG"); }
};

}  // namespace

class EngineHostTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qRegisterMetaType<AnalysisResult>();
        qRegisterMetaType<Score>();
    }
    void wholeRecord();
    void focusPreemptsBackground();
    void recordKeepsThePlayersLines();
    void extrasInOrderThenFocusResumes();
    void knownPliesAreNotSearched();
    void downAndBackOncePerChange();
    void neverStartsSaysSoOnce();
    void refusedWithoutEngine();
    void recordWithNothingUsable();
    void plyEvalOfFinalResults_data();
    void plyEvalOfFinalResults();
};

// Every ply is searched with the node budget on one line, and reported with its score
// from 先手's view and the engine's move.
void EngineHostTest::wholeRecord() {
    Logged logged;
    EngineHost host;
    QSignalSpy evaluated(&host, &EngineHost::recordEvaluated);
    QSignalSpy progress(&host, &EngineHost::recordProgress);
    QVERIFY(host.start(fake({"normal"})));
    host.analyseRecord("hash", kRecord, 1234);
    QTRY_COMPARE_WITH_TIMEOUT(evaluated.size(), kRecord.size(), 10000);
    QCOMPARE(progress.last().at(0).toInt(), kRecord.size());
    QCOMPARE(progress.last().at(1).toInt(), kRecord.size());
    for (int k = 0; k < kRecord.size(); ++k) {
        QCOMPARE(evaluated[k].at(0).toInt(), k);
        // The fake says +90 for the side to move on its first line.
        QCOMPARE(evaluated[k].at(1).value<Score>(), Score::centipawns(k % 2 ? -90 : 90));
        QCOMPARE(evaluated[k].at(2).toString(), k % 2 ? "3c3d" : "7g7f");
        QVERIFY(host.recordEvals()[k]);
        QVERIFY(host.resultFor(kRecord[k]));
    }
    const QStringList log = received(logged.path);
    QCOMPARE(searched(log), kRecord);
    QCOMPARE(log.count("go nodes 1234"), kRecord.size());
    QVERIFY(log.contains("setoption name MultiPV value 1"));
}

// The player's position goes out at once, stopping the record's search under way; the
// record's analysis then resumes with the ply it was stopped on and still ends whole.
void EngineHostTest::focusPreemptsBackground() {
    Logged logged;
    EngineHost host;
    QSignalSpy updated(&host, &EngineHost::updated);
    QSignalSpy evaluated(&host, &EngineHost::recordEvaluated);
    QVERIFY(host.start(fake({"slow", "300"})));
    host.analyseRecord("hash", kRecord, 1000);
    QTRY_VERIFY_WITH_TIMEOUT(evaluated.size() >= 1, 5000);
    const QString player = line({"2g2f", "3c3d"}).last();
    SearchLimits l;
    l.movetimeMs = 200;
    const int id = host.focus(player, l);
    QVERIFY(id > 0);
    QTRY_VERIFY_WITH_TIMEOUT(host.resultFor(player) && host.resultFor(player)->final, 5000);
    // Answered within one slow search, well before the record is through.
    QVERIFY(evaluated.size() < kRecord.size());
    const AnalysisResult r = *host.resultFor(player);
    QCOMPARE(r.request, id);
    QCOMPARE(r.lines.size(), 3);  // MultiPV 3 for the player's position
    bool seen = false;
    for (const QList<QVariant>& u : updated)
        seen = seen || (u.at(0).toString() == player && u.at(1).value<AnalysisResult>().request == id);
    QVERIFY(seen);
    QTRY_COMPARE_WITH_TIMEOUT(evaluated.size(), kRecord.size(), 10000);
    for (const auto& e : host.recordEvals()) QVERIFY(e);

    const QStringList log = received(logged.path);
    const int at = int(log.indexOf("position sfen " + player));
    QVERIFY(at > 0);
    QCOMPARE(log[at - 2], QStringLiteral("stop"));  // the record's search was stopped...
    QCOMPARE(log[at - 1], QStringLiteral("setoption name MultiPV value 3"));
    const QStringList order = searched(log);
    const int focusAt = int(order.indexOf(player));
    // ...and its ply searched again right after the player's position.
    QCOMPARE(order.value(focusAt + 1), order.value(focusAt - 1));
    QCOMPARE(order.count(player), 1);
}

// Extra searches come before the player's position, in the order asked, each to its
// end; the player's position is searched again after them.
void EngineHostTest::extrasInOrderThenFocusResumes() {
    Logged logged;
    EngineHost host;
    QVERIFY(host.start(fake({"normal"})));
    QTRY_VERIFY_WITH_TIMEOUT(host.available(), 5000);
    const QString player = kStartSfen;
    const QString a = kAfter76, b = line({"2g2f"}).last();
    QVERIFY(host.focus(player, untilStopped()) > 0);
    host.analyseRecord("hash", kRecord, 1000);
    QTRY_VERIFY_WITH_TIMEOUT(host.resultFor(player), 5000);  // progress while it thinks
    const int ia = host.evaluate(a, nodes(500));
    const int ib = host.evaluate(b, nodes(500));
    QVERIFY(ia > 0 && ib > ia);
    QTRY_VERIFY_WITH_TIMEOUT(host.resultFor(b) && host.resultFor(b)->final, 5000);
    QCOMPARE(host.resultFor(a)->request, ia);
    QCOMPARE(host.resultFor(b)->request, ib);
    QCOMPARE(host.resultFor(a)->lines.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(searched(received(logged.path)).count(player) == 2, 5000);
    const QStringList order = searched(received(logged.path));
    QCOMPARE(order.mid(0, 4), (QStringList{player, a, b, player}));
    // The player's position is never finished here, so the record waits behind it.
    QTest::qWait(200);
    QCOMPARE(searched(received(logged.path)).size(), 4);
    // A newer player's position replaces it, and after that search the record runs.
    QVERIFY(host.focus(kAfter76, nodes(500)) > 0);
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(host.recordEvals().begin(), host.recordEvals().end(),
                                         [](const auto& e) { return e.has_value(); }),
                             5000);
}

// Plies read back from the log are reported at once and never sent to the engine.
void EngineHostTest::knownPliesAreNotSearched() {
    Logged logged;
    EngineHost host;
    QSignalSpy evaluated(&host, &EngineHost::recordEvaluated);
    QSignalSpy progress(&host, &EngineHost::recordProgress);
    QVERIFY(host.start(fake({"normal"})));
    QHash<int, PlyEval> known;
    for (int k = 0; k < kRecord.size(); ++k)
        if (k != 3) known.insert(k, PlyEval{Score::centipawns(10 * k), "7g7f"});
    host.analyseRecord("hash", kRecord, 1000, known);
    QCOMPARE(evaluated.size(), kRecord.size() - 1);  // at once, before any search
    QCOMPARE(progress.first().at(0).toInt(), kRecord.size() - 1);
    QTRY_COMPARE_WITH_TIMEOUT(evaluated.size(), kRecord.size(), 5000);
    QCOMPARE(evaluated.last().at(0).toInt(), 3);
    QCOMPARE(host.recordEvals()[2]->score, Score::centipawns(20));
    QCOMPARE(searched(received(logged.path)), QStringList{kRecord[3]});
}

// A crash mid-search: down once, up once when the engine is back, and the searches
// that were under way are done by the restarted engine.
void EngineHostTest::downAndBackOncePerChange() {
    EngineHost host;
    QSignalSpy avail(&host, &EngineHost::availability);
    QSignalSpy evaluated(&host, &EngineHost::recordEvaluated);
    QVERIFY(host.start(fake({"slow", "500"})));
    QTRY_COMPARE_WITH_TIMEOUT(avail.size(), 1, 5000);
    QCOMPARE(avail[0].at(0).toBool(), true);
    QCOMPARE(avail[0].at(1).toString(), QStringLiteral("エンジン: FakeUSI 1.0"));
    QCOMPARE(host.engineName(), QStringLiteral("FakeUSI 1.0"));
    host.analyseRecord("hash", kRecord.mid(0, 2), 1000);
    QTRY_COMPARE_WITH_TIMEOUT(host.client().state(), UsiEngine::State::Searching, 5000);
    QCOMPARE(::kill(pid_t(host.client().processId()), SIGKILL), 0);
    QTRY_COMPARE_WITH_TIMEOUT(avail.size(), 2, 5000);
    QCOMPARE(avail[1].at(0).toBool(), false);
    QCOMPARE(avail[1].at(1).toString(), QStringLiteral("エンジンが異常終了しました。"));
    QVERIFY(!host.available());
    QTRY_COMPARE_WITH_TIMEOUT(avail.size(), 3, 5000);
    QCOMPARE(avail[2].at(0).toBool(), true);
    QTRY_COMPARE_WITH_TIMEOUT(evaluated.size(), 2, 5000);
    QCOMPARE(avail.size(), 3);
}

// Down once at the first failed start, then once more when razo stops trying: the
// state line must end on the give-up, not on the first failure.
void EngineHostTest::neverStartsSaysSoOnce() {
    EngineHost host;
    QSignalSpy avail(&host, &EngineHost::availability);
    QVERIFY(host.start(fake({"exit"})));
    QTRY_COMPARE_WITH_TIMEOUT(host.client().state(), UsiEngine::State::Failed, 10000);
    QTest::qWait(100);
    QCOMPARE(avail.size(), 2);
    QCOMPARE(avail[0].at(0).toBool(), false);
    QCOMPARE(avail[0].at(1).toString(), QStringLiteral("エンジンが終了しました。"));
    QCOMPARE(avail[1].at(0).toBool(), false);
    QCOMPARE(avail[1].at(1).toString(), QStringLiteral("エンジンを使えません: エンジンが終了しました。"));
    QVERIFY(!host.available());
    QCOMPARE(host.focus(kStartSfen, nodes(100)), 0);
    QVERIFY(host.error().startsWith(QStringLiteral("エンジンを使えません: ")));
}

// An engine that answers only illegal moves: the record's analysis ends after a few
// plies with the reason, instead of "finishing" with nothing evaluated.
void EngineHostTest::recordWithNothingUsable() {
    EngineHost host;
    QSignalSpy unusable(&host, &EngineHost::recordUnusable);
    QSignalSpy progress(&host, &EngineHost::recordProgress);
    QVERIFY(host.start(fake({"illegal"})));
    host.analyseRecord("hash", kRecord, 1000);
    QVERIFY(unusable.wait(10000));
    QCOMPARE(unusable.first().at(0).toString(), QStringLiteral("エンジンの指し手が反則です: 5a5b"));
    QTest::qWait(200);
    QCOMPARE(host.client().state(), UsiEngine::State::Ready);  // idle: nothing more is searched
    for (const QList<QVariant>& p : progress) QVERIFY(p.at(0).toInt() < p.at(1).toInt());  // never "done"
    QCOMPARE(unusable.size(), 1);
}

// No engine at all: nothing is searched, every call is harmless.
void EngineHostTest::refusedWithoutEngine() {
    EngineHost host;
    QSignalSpy avail(&host, &EngineHost::availability);
    QVERIFY(!host.start(EngineSettings{QStringLiteral("/nonexistent/engine")}));
    QCOMPARE(avail.size(), 1);
    QCOMPARE(avail[0].at(1).toString(), QStringLiteral("エンジンが見つかりません: /nonexistent/engine"));
    QCOMPARE(host.focus(kStartSfen, nodes(100)), 0);
    QCOMPARE(host.evaluate(kStartSfen, nodes(100)), 0);
    host.analyseRecord("hash", kRecord, 100);
    host.cancelRecord();
    QVERIFY(!host.resultFor(kStartSfen));
    QCOMPARE(host.engineName(), QString());
    // A bad position with a running engine is refused too.
    QVERIFY(host.start(fake({"normal"})));
    QCOMPARE(host.focus(QStringLiteral("not a position"), nodes(100)), 0);
}

void EngineHostTest::plyEvalOfFinalResults_data() {
    QTest::addColumn<QString>("sfen");
    QTest::addColumn<QString>("best");
    QTest::addColumn<bool>("scored");  // the result carries a +50 line for the side to move
    QTest::addColumn<bool>("has");
    QTest::addColumn<Score>("score");
    QTest::newRow("scored") << kStartSfen << "7g7f" << true << true << Score::centipawns(50);
    const QString blackMated = QStringLiteral("4k4/9/9/9/9/9/4g4/4g4/4K4 b - 1");
    const QString whiteMated = QStringLiteral("4k4/4G4/4G4/9/9/9/9/9/4K4 w - 1");
    QTest::newRow("resign, 先手 to move, mated") << blackMated << "resign" << false << true << Score::mate(false, 0);
    QTest::newRow("resign, 後手 to move, mated") << whiteMated << "resign" << false << true << Score::mate(true, 0);
    // Giving up with moves left and no score (gpsusi stopped early) is no mate.
    QTest::newRow("resign with moves left") << kStartSfen << "resign" << false << false << Score();
    QTest::newRow("resign with moves left, scored") << kStartSfen << "resign" << true << true << Score::centipawns(50);
    QTest::newRow("win, 後手 to move") << kAfter76 << "win" << false << true << Score::mate(false, 0);
    QTest::newRow("no score, a move") << kStartSfen << "7g7f" << false << false << Score();
}

void EngineHostTest::plyEvalOfFinalResults() {
    QFETCH(QString, sfen);
    QFETCH(QString, best);
    QFETCH(bool, scored);
    QFETCH(bool, has);
    QFETCH(Score, score);
    AnalysisResult r;
    r.final = true;
    r.sfen = sfen;
    r.bestText = best;
    if (scored) {
        PvLine l;
        l.score = Score::centipawns(50);
        r.lines << l;
    }
    const std::optional<PlyEval> e = plyEvalOf(r);
    QCOMPARE(e.has_value(), has);
    if (has) {
        QCOMPARE(e->score, score);
        QCOMPARE(e->best, best);
    }
    r.final = false;
    QVERIFY(!plyEvalOf(r));  // a search under way is no evaluation yet
}

// The record's analysis reaching the player's position (one line) after the player's
// search of it (three lines) leaves the three lines the coach judges by.
void EngineHostTest::recordKeepsThePlayersLines() {
    EngineHost host;
    QSignalSpy evaluated(&host, &EngineHost::recordEvaluated);
    QVERIFY(host.start(fake({"normal"})));
    QTRY_VERIFY_WITH_TIMEOUT(host.available(), 5000);
    SearchLimits l;
    l.nodes = 1000;
    host.focus(kRecord[0], l);
    QTRY_VERIFY_WITH_TIMEOUT(host.resultFor(kRecord[0]) && host.resultFor(kRecord[0])->final, 5000);
    QCOMPARE(host.resultFor(kRecord[0])->lines.size(), 3);
    host.analyseRecord("hash", kRecord, 1000);
    QTRY_COMPARE_WITH_TIMEOUT(evaluated.size(), kRecord.size(), 5000);
    QCOMPARE(host.resultFor(kRecord[0])->lines.size(), 3);
    QCOMPARE(host.resultFor(kRecord[1])->lines.size(), 1);  // searched by the record alone
}

QTEST_GUILESS_MAIN(EngineHostTest)
#include "test_engine_host.moc"
