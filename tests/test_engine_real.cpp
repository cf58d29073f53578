// The client with the real default engine, when it is installed: the handshake, and a
// fixed node budget on one thread gives a legal move and a score. Skipped otherwise.
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include "core/rules/usimove.h"
#include "engine/enginehost.h"
#include "engine/usiengine.h"

using namespace razo;

Q_DECLARE_METATYPE(razo::AnalysisResult)

class EngineRealTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startPosition();
    void hostAnalysesPositions();
};

void EngineRealTest::initTestCase() {
    qRegisterMetaType<AnalysisResult>();
    if (!QFileInfo(kDefaultEnginePath).isExecutable())
        QSKIP(qPrintable(kDefaultEnginePath +
                         QStringLiteral(" is not installed (apt-get install fairy-stockfish)")));
}

void EngineRealTest::startPosition() {
    UsiEngine e;
    QSignalSpy done(&e, &UsiEngine::finished);
    QSignalSpy failed(&e, &UsiEngine::failed);
    EngineSettings s;
    s.threads = 1;
    s.hashMb = 16;
    s.multiPv = 2;
    QVERIFY(e.start(s));
    QTRY_VERIFY_WITH_TIMEOUT(e.state() == UsiEngine::State::Ready, 15000);
    QVERIFY2(e.name().contains(QStringLiteral("Fairy-Stockfish"), Qt::CaseInsensitive), qPrintable(e.name()));
    SearchLimits l;
    l.nodes = 20000;
    const int id = e.analyse(kStartSfen, l);
    QVERIFY(id > 0);
    QTRY_VERIFY_WITH_TIMEOUT(done.size() + failed.size() > 0, 30000);
    QCOMPARE(failed.size(), 0);
    const auto r = done.first().at(0).value<AnalysisResult>();
    QCOMPARE(r.request, id);
    QVERIFY(r.best);
    QVERIFY(isLegal(*sfenToPosition(kStartSfen).position, *r.best));
    QCOMPARE(r.lines.size(), 2);
    for (const PvLine& line : r.lines) {
        QVERIFY(line.score);
        QCOMPARE(line.score->kind, Score::Centipawns);
        // The start position is close to even for any sound engine.
        QVERIFY2(qAbs(line.score->cp) < 500, qPrintable(line.score->text()));
        QVERIFY(!line.pv.isEmpty());
        QCOMPARE(line.pv.size(), line.pvText.size());  // every move of its pv is legal
    }
    QCOMPARE(moveToUsi(r.lines[0].pv[0]), r.bestText);
    e.shutdown();
}

// The host's record analysis on the real engine, a mated position included: the engine
// prints "score mate 0" and "bestmove resign" there, which is 先手's mate when 後手 is to move.
void EngineRealTest::hostAnalysesPositions() {
    EngineHost host;
    EngineSettings s;
    s.threads = 1;
    s.hashMb = 16;
    QVERIFY(host.start(s));
    QTRY_VERIFY_WITH_TIMEOUT(host.available(), 15000);
    const QStringList sfens{kStartSfen,
                            QStringLiteral("lnsgkgsnl/1r5b1/ppppppppp/9/9/2P6/PP1PPPPPP/1B5R1/LNSGKGSNL w - 2"),
                            QStringLiteral("4k4/4G4/4G4/9/9/9/9/9/4K4 w - 1")};
    host.analyseRecord(QStringLiteral("real"), sfens, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(host.recordEvals().begin(), host.recordEvals().end(),
                                         [](const auto& e) { return e.has_value(); }),
                             60000);
    for (int k = 0; k < 2; ++k) {
        const PlyEval& e = *host.recordEvals()[k];
        QCOMPARE(e.score.kind, Score::Centipawns);
        QVERIFY2(qAbs(e.score.cp) < 500, qPrintable(e.score.text()));
        QVERIFY(usiToMove(*sfenToPosition(sfens[k]).position, e.best));
    }
    const PlyEval& mated = *host.recordEvals()[2];
    QCOMPARE(mated.best, QStringLiteral("resign"));
    QCOMPARE(mated.score.kind, Score::Mate);
    QVERIFY(mated.score.wins);  // 先手 gives the mate
    host.shutdown();
}

QTEST_GUILESS_MAIN(EngineRealTest)
#include "test_engine_real.moc"
