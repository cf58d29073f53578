// The engine coach on the real default engine (skipped when it is not installed): with
// one thread and a node budget its figures repeat run to run, so these verdicts are
// exact. A move as good as the record's is right, a blunder is a miss whose cost is said
// once the move is revealed, and the record's move never reaches the engine.
#include <QFileInfo>

#include "app/coach.h"
#include "core/gamepos.h"
#include "engine/enginehost.h"
#include "test_replay_support.h"

using namespace replaytest;

class TestAppCoach : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void verdicts_data();
    void verdicts();
    void engineDownJudgesByTheRecord();
    void replayHiddenOnTheRealEngine();

private:
    std::unique_ptr<EngineHost> host_;
};

namespace {

// ▲７六歩 △３四歩 ▲２六歩 △８八角成: 先手 must take back the bishop.
const QString kBishopTaken =
    kStartRows + QStringLiteral("+\n+7776FU\n-3334FU\n+2726FU\n-2288UM\n+7988GI\n-8384FU\n+6978KI\n-4132KI\n");

SearchLimits budget(int64_t nodes, int multiPv) {
    SearchLimits l;
    l.nodes = nodes;
    l.multiPv = multiPv;
    return l;
}

struct Coached {
    Fixture fx;
    Coach coach;
    QList<int> decided;
    explicit Coached(EngineHost* host, Mode mode = Mode::Quiz) : fx(mode), coach(host) {
        coach.setLimits(budget(150000, 3));
        coach.setAfterLimits(budget(60000, 1));
        coach.setFallbackMs(60000);  // the engine decides here, however slow the machine
        fx.port.event = [this](const TrainerEvent& e) { coach.event(e, fx.st, fx.tr); };
        fx.tr.judgeOther = [this](const Game& g, const Trainer& t, const OtherMove& m) { return coach.judge(g, t, m); };
        coach.decided = [this](int ply, const OtherVerdict& v) {
            decided << ply;
            trainerOtherVerdict(fx.st, fx.tr, fx.pic, fx.port, ply, v);
        };
        coach.explained = [this](int ply, const QString& note, const EngineView& view) {
            Coach::keepExplanation(fx.st, fx.tr, ply, note, view);
        };
    }
};

}  // namespace

void TestAppCoach::initTestCase() {
    if (!QFileInfo(kDefaultEnginePath).isExecutable())
        QSKIP("fairy-stockfish is not installed: the coach's verdicts on the real engine are not checked");
    host_ = std::make_unique<EngineHost>();
    EngineSettings s;
    s.threads = 1;
    s.hashMb = 16;
    s.multiPv = 3;
    QVERIFY(host_->start(s));
    QTRY_VERIFY_WITH_TIMEOUT(host_->available(), 20000);
}

void TestAppCoach::verdicts_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("startPly");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("said");  // in the guidance once the move is made or revealed
    QTest::newRow("an opening move as good as the record's") << kEight << QString() << 27 << 26 << true
                                                             << QStringLiteral("▲２六歩も好手です。実戦は▲７六歩でした。");
    QTest::newRow("leaving the bishop untaken") << kBishopTaken << QStringLiteral("5") << 26 << 25 << false
                                                << QStringLiteral("、実戦 ▲８八同銀 ");
}

void TestAppCoach::verdicts() {
    QFETCH(QString, record);
    QFETCH(QString, startPly);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, accepted);
    QFETCH(QString, said);
    Coached c(host_.get());
    QCOMPARE(c.fx.start(record, false, startPly), StartResult::Started);
    const QString sfen = c.coach.askedSfen();
    QVERIFY(!sfen.isEmpty());
    // The engine reads the position while the player thinks.
    QTRY_VERIFY_WITH_TIMEOUT(host_->resultFor(sfen) && host_->resultFor(sfen)->final, 60000);
    const int ply = c.fx.st.tesu;
    c.fx.move(from, to);
    QTRY_VERIFY_WITH_TIMEOUT(!c.fx.tr.pendingOther, 60000);
    if (accepted) {
        QCOMPARE(c.fx.st.tesu, ply + 2);  // the record's move and the reply are on the board
        QCOMPARE(c.fx.rec.answers.size(), 1);
        QVERIFY(c.fx.rec.answers[0].firstTry);
        QVERIFY(!c.fx.rec.answers[0].alternative.isEmpty());
        QVERIFY(c.fx.rec.answers[0].engine);
        QVERIFY2(c.fx.st.label2.contains(said), qPrintable(c.fx.st.label2));
        return;
    }
    QCOMPARE(c.fx.st.tesu, ply);
    QCOMPARE(c.fx.tr.misses, 1);
    QVERIFY(c.fx.st.label2.startsWith(QStringLiteral("違います。")));
    // Never the engine's account while the player still looks for the move.
    QVERIFY(!c.fx.st.label2.contains(said));
    QVERIFY(c.fx.tr.revealNotes.contains(ply));
    trainerPutBack(c.fx.st, c.fx.tr, c.fx.pic, c.fx.port);
    c.fx.advance();
    QVERIFY2(c.fx.st.label2.contains(said), qPrintable(c.fx.st.label2));
    QCOMPARE(c.fx.rec.answers.size(), 1);
    const MoveRecord& r = c.fx.rec.answers[0];
    QVERIFY(r.engine);
    qInfo() << "loss of the untaken bishop:" << r.engine->loss << "centipawns";
    QVERIFY2(r.engine->loss > 150, qPrintable(QString::number(r.engine->loss)));
    QCOMPARE(r.engine->bestMove, QStringLiteral("7i8h"));
}

// With no engine up the coach gives the record's verdict at once.
void TestAppCoach::engineDownJudgesByTheRecord() {
    Coached c(nullptr);
    QVERIFY(!c.coach.active());
    QCOMPARE(c.fx.start(kEight), StartResult::Started);
    c.fx.move(27, 26);
    QVERIFY(!c.fx.tr.pendingOther);
    QCOMPARE(c.fx.tr.misses, 1);
    QVERIFY(c.fx.st.label2.startsWith(QStringLiteral("違います。")));
}

// 並べ with the guidance hidden: the same equal opening move is accepted, and the
// untaken bishop is a miss in 並べ's words, its cost kept for the log but never said.
void TestAppCoach::replayHiddenOnTheRealEngine() {
    struct Case {
        QString record, startPly;
        int from, to;
        bool accepted;
    };
    for (const Case& k : {Case{kEight, QString(), 27, 26, true}, Case{kBishopTaken, QStringLiteral("5"), 26, 25, false}}) {
        Coached c(host_.get(), Mode::Replay);
        c.fx.tr.guidanceHidden = true;
        QCOMPARE(c.fx.start(k.record, false, k.startPly), StartResult::Started);
        const QString sfen = c.coach.askedSfen();
        QVERIFY(!sfen.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(host_->resultFor(sfen) && host_->resultFor(sfen)->final, 60000);
        const int ply = c.fx.st.tesu;
        c.fx.move(k.from, k.to);
        QTRY_VERIFY_WITH_TIMEOUT(!c.fx.tr.pendingOther, 60000);
        if (k.accepted) {
            QCOMPARE(c.fx.st.tesu, ply + 2);
            QCOMPARE(c.fx.rec.answers.size(), 1);
            QVERIFY(c.fx.rec.answers[0].firstTry);
            QCOMPARE(c.fx.rec.answers[0].alternative, QStringLiteral("▲２六歩"));
            QVERIFY(c.fx.st.label2.contains(QStringLiteral("▲２六歩も好手です。実戦は▲７六歩でした。")));
            continue;
        }
        QCOMPARE(c.fx.st.tesu, ply);
        QCOMPARE(c.fx.tr.misses, 1);
        QVERIFY2(c.fx.st.label2.startsWith(QStringLiteral("そこは２五です。")), qPrintable(c.fx.st.label2));
        trainerPutBack(c.fx.st, c.fx.tr, c.fx.pic, c.fx.port);
        c.fx.advance();
        QVERIFY(!c.fx.st.label2.contains(QStringLiteral("実戦")));
        QCOMPARE(c.fx.rec.answers.size(), 1);
        QVERIFY(c.fx.rec.answers[0].engine);
        QVERIFY(c.fx.rec.answers[0].engine->loss > 150);
    }
}

QTEST_MAIN(TestAppCoach)
#include "test_app_coach.moc"
