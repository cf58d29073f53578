// An answer whose verdict comes later: kept while pending, passed on once when told.
#include "test_replay_support.h"

using namespace replaytest;

class TestReplayVerdict : public QObject {
    Q_OBJECT
private slots:
    void toldLater_data();
    void toldLater();
    void judgedAtOnceByDefault();
};

void TestReplayVerdict::toldLater_data() {
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<Verdict>("verdict");
    QTest::newRow("並べ, accepted") << Mode::Replay << Verdict::Accepted;
    QTest::newRow("出題, accepted") << Mode::Quiz << Verdict::Accepted;
    QTest::newRow("出題, rejected") << Mode::Quiz << Verdict::Rejected;
}

// The game goes on while the verdict is pending; the answer reaches Ui::answered only
// when told, once, with the verdict; a verdict for no pending answer does nothing.
void TestReplayVerdict::toldLater() {
    QFETCH(Mode, mode);
    QFETCH(Verdict, verdict);
    Fixture fx(mode);
    fx.tr.judge = [](const MoveRecord&) { return Verdict::Pending; };
    QCOMPARE(fx.start(kEight), StartResult::Started);
    fx.move(77, 76);
    QCOMPARE(fx.st.tesu, 3);  // the reply is played and the next move asked
    QVERIFY(fx.rec.answers.isEmpty());
    QCOMPARE(fx.tr.records.size(), 1);
    QCOMPARE(fx.tr.records[0].verdict, Verdict::Pending);

    QVERIFY(!trainerVerdict(fx.tr, fx.port, 1, Verdict::Pending));
    QVERIFY(!trainerVerdict(fx.tr, fx.port, 3, verdict));  // not answered yet
    QVERIFY(fx.rec.answers.isEmpty());
    QVERIFY(trainerVerdict(fx.tr, fx.port, 1, verdict));
    QCOMPARE(fx.rec.answers.size(), 1);
    QCOMPARE(fx.rec.answers[0].ply, 1);
    QCOMPARE(fx.rec.answers[0].verdict, verdict);
    QVERIFY(!trainerVerdict(fx.tr, fx.port, 1, Verdict::Accepted));  // told already
    QCOMPARE(fx.rec.answers.size(), 1);
}

// Without a judge every answer is accepted and passed on as it is made.
void TestReplayVerdict::judgedAtOnceByDefault() {
    Fixture fx(Mode::Quiz);
    QCOMPARE(fx.start(kEight), StartResult::Started);
    fx.move(77, 76);
    QCOMPARE(fx.rec.answers.size(), 1);
    QCOMPARE(fx.rec.answers[0].verdict, Verdict::Accepted);
    QVERIFY(!trainerVerdict(fx.tr, fx.port, 1, Verdict::Rejected));
    QCOMPARE(fx.rec.answers.size(), 1);
}

QTEST_GUILESS_MAIN(TestReplayVerdict)
#include "test_replay_verdict.moc"
