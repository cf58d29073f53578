// The trainer's event stream: what listeners (the log, the sounds, the move list, the
// engine) are told, in order, in both modes.
#include "test_replay_support.h"

using namespace replaytest;

class TestReplayEvents : public QObject {
    Q_OBJECT
private slots:
    void sequence_data();
    void sequence();
    void backLeaveAndPendingVerdict();
};

namespace {

QString name(const TrainerEvent& e) {
    static const char* names[] = {"started", "asked", "moved", "answered", "back", "ended", "left"};
    QString s = QString::fromLatin1(names[e.kind]);
    if (e.kind == TrainerEvent::Started) return s;
    s += u' ' + QString::number(e.ply);
    if (e.kind == TrainerEvent::Moved) s += u' ' + e.move + (e.capture ? QStringLiteral(" x") : QString());
    if (e.kind == TrainerEvent::Answered) s += e.answer && e.answer->ply == e.ply ? QStringLiteral(" ok") : QString();
    return s;
}

struct Listener {
    QStringList seen;
    void attach(Fixture& fx) {
        fx.port.event = [this](const TrainerEvent& e) { seen << name(e); };
    }
};

}  // namespace

void TestReplayEvents::sequence_data() {
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QStringList>("expected");
    // The quiz mode judges the answer as it is made, before the move reaches the board;
    // the documented mode tells it once the reply is played.
    const QStringList quiz{"started",         "asked 1",           "answered 1 ok",   "moved 1 +7776FU",
                           "moved 2 -3334FU", "asked 3",           "answered 3 ok",   "moved 3 +8822UM x",
                           "moved 4 -3122GI x", "asked 5"};
    QTest::newRow("出題") << Mode::Quiz << quiz;
    const QStringList replay{"started",          "asked 1",         "moved 1 +7776FU", "moved 2 -3334FU",
                             "answered 1 ok",    "asked 3",         "moved 3 +8822UM x", "moved 4 -3122GI x",
                             "answered 3 ok",    "asked 5"};
    QTest::newRow("並べ") << Mode::Replay << replay;
}

// Each move is told once as it reaches the board, with its capture; the answer after
// the player's move; the next request last.
void TestReplayEvents::sequence() {
    QFETCH(Mode, mode);
    QFETCH(QStringList, expected);
    Fixture fx(mode);
    Listener l;
    l.attach(fx);
    QCOMPARE(fx.start(kTrades), StartResult::Started);
    fx.move(77, 76);
    if (mode == Mode::Quiz) fx.rec.promotions.push_back(true);
    fx.move(88, 22);
    QCOMPARE(l.seen, expected);
}

void TestReplayEvents::backLeaveAndPendingVerdict() {
    Fixture fx(Mode::Quiz);
    Listener l;
    l.attach(fx);
    fx.tr.judge = [](const MoveRecord&) { return Verdict::Pending; };
    QCOMPARE(fx.start(kEight), StartResult::Started);
    fx.move(77, 76);
    QVERIFY(!l.seen.join(u',').contains(QStringLiteral("answered")));
    QVERIFY(trainerVerdict(fx.tr, fx.port, 1, Verdict::Accepted));
    QCOMPARE(l.seen.last(), QStringLiteral("answered 1 ok"));
    fx.back();
    QCOMPARE(l.seen.last(), QStringLiteral("back 1"));
    trainerLeave(fx.st, fx.tr, fx.port);
    QCOMPARE(l.seen.last(), QStringLiteral("left 1"));
    trainerLeave(fx.st, fx.tr, fx.port);  // left once
    QCOMPARE(l.seen.count(QStringLiteral("left 1")), 1);

    Fixture end(Mode::Quiz);
    Listener e;
    e.attach(end);
    QCOMPARE(end.start(kEight, false, QStringLiteral("7")), StartResult::Started);
    end.move(69, 78);
    QCOMPARE(e.seen.mid(e.seen.size() - 2), (QStringList{"moved 8 -4132KI", "ended 8"}));
}

QTEST_GUILESS_MAIN(TestReplayEvents)
#include "test_replay_events.moc"
