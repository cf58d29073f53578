// The pause before a reply as a state of the trainer: the user's move is on screen, the
// reply waits for the pause to end, and every input made meanwhile is dropped.
#include "test_replay_support.h"

using namespace replaytest;

namespace {

// A fixture whose pause is held until the test ends it.
struct Paused : Fixture {
    std::function<void()> pending;
    QList<int> waited;
    explicit Paused(Mode mode) : Fixture(mode) {
        port.wait = [this](int ms, std::function<void()> then) {
            waited << ms;
            pending = std::move(then);
        };
    }
    void endPause() { std::exchange(pending, {})(); }
};

void act(Fixture& fx, const QString& action) {
    if (action == u"move") fx.move(77, 76);
    else fx.advance();
}

}  // namespace

class TestReplayPause : public QObject {
    Q_OBJECT
private slots:
    void pauseIsAState_data();
    void pauseIsAState();
};

void TestReplayPause::pauseIsAState_data() {
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("announced");  // the guidance while the reply waits
    QTest::newRow("並べ, the user's move") << Mode::Replay << "move" << QStringLiteral("2手目、△３四歩。");
    QTest::newRow("並べ, 進める") << Mode::Replay << "advance"
                                  << QStringLiteral("初手、▲７六歩(77)を指してください。");
    QTest::newRow("出題, the user's move") << Mode::Quiz << "move" << QStringLiteral("2手目、△３四歩。");
    QTest::newRow("出題, 進める") << Mode::Quiz << "advance"
                                  << QStringLiteral("初手は▲７六歩でした。\r\n2手目、△３四歩。");
}

// Played with a pause held open, a step ends in the same state as played at once; while
// it is held the reply is not on the board and presses, stand clicks, 進める, ヒント, 戻る
// and putting back change nothing.
void TestReplayPause::pauseIsAState() {
    QFETCH(Mode, mode);
    QFETCH(QString, action);
    QFETCH(QString, announced);
    Fixture now(mode);
    QCOMPARE(now.start(kEight), StartResult::Started);
    act(now, action);
    QVERIFY(!now.tr.pausing);

    Paused fx(mode);
    QCOMPARE(fx.start(kEight), StartResult::Started);
    act(fx, action);
    QVERIFY(fx.tr.pausing);
    QVERIFY(fx.pending);
    QCOMPARE(fx.waited, QList<int>{250});
    QCOMPARE(fx.st.ban[3][3], QString("-FU"));  // the reply waits
    QCOMPARE(fx.st.ban[7][6], QString("+FU"));  // the user's move is on the board
    QCOMPARE(fx.rec.shown.last(), announced);

    const QString during = dump(fx.st);
    const int answers = int(fx.rec.answers.size());
    const size_t steps = fx.tr.history.size();
    fx.move(33, 34);
    fx.move(27, 26);
    fx.stand(0, QStringLiteral("歩"));
    fx.advance();
    fx.hint();
    fx.back();
    trainerPutBack(fx.st, fx.tr, fx.pic, fx.port);
    QCOMPARE(dump(fx.st), during);
    QCOMPARE(int(fx.rec.answers.size()), answers);
    QCOMPARE(fx.tr.history.size(), steps);
    QCOMPARE(fx.waited.size(), 1);

    fx.endPause();
    QVERIFY(!fx.tr.pausing);
    QCOMPARE(dump(fx.st), dump(now.st));
    QCOMPARE(fx.st.label2, now.st.label2);
    QCOMPARE(fx.rec.answers.size(), now.rec.answers.size());
    QCOMPARE(fx.tr.history.size(), now.tr.history.size());
    // The next move is asked and taken as usual.
    fx.move(27, 26);
    now.move(27, 26);
    QVERIFY(fx.tr.pausing);
    fx.endPause();
    QCOMPARE(dump(fx.st), dump(now.st));
}

QTEST_GUILESS_MAIN(TestReplayPause)
#include "test_replay_pause.moc"
