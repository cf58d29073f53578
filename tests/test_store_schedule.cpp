// The review ladder: every answer kind at every rung, early answers, the in-session
// repeat, and how a per-move result is classified.
#include <QTest>

#include "store/schedule.h"

using namespace razo::store;

Q_DECLARE_METATYPE(razo::store::Answer)
Q_DECLARE_METATYPE(razo::store::Session)

namespace {

const QDateTime kNow(QDate(2026, 12, 13), QTime(10, 0), Qt::UTC);
constexpr qint64 kH = 3600, kD = 24 * kH;
const qint64 kLadder[] = {4 * kH, kD, 3 * kD, 7 * kD, 14 * kD, 30 * kD, 90 * kD, 180 * kD};

}  // namespace

class TestStoreSchedule : public QObject {
    Q_OBJECT
private slots:
    void ladder();
    void rightWhenDueClimbs_data();
    void rightWhenDueClimbs();
    void everyAnswerAtEveryRung_data();
    void everyAnswerAtEveryRung();
    void sessions_data();
    void sessions();
    void classify_data();
    void classify();
};

void TestStoreSchedule::ladder() {
    for (int level = 0; level < kLadderSize; ++level) QCOMPARE(ladderSeconds(level), kLadder[level]);
    QCOMPARE(ladderSeconds(-3), 4 * kH);
    QCOMPARE(ladderSeconds(kLadderSize), 180 * kD);
}

// A right answer on a due item: one rung up, due after the new rung's wait; the top
// rung stays on top. "Due" includes exactly now and an item without a due time.
void TestStoreSchedule::rightWhenDueClimbs_data() {
    // clang-format off
    QTest::addColumn<int>("level");
    QTest::addColumn<QDateTime>("due");
    QTest::addColumn<int>("newLevel");
    for (int level = 0; level < kLadderSize; ++level) {
        const int up = std::min(level + 1, kLadderSize - 1);
        QTest::addRow("level %d, due an hour ago", level) << level << kNow.addSecs(-kH) << up;
        QTest::addRow("level %d, due right now", level) << level << kNow << up;
    }
    QTest::newRow("no due time") << 2 << QDateTime() << 3;
    QTest::newRow("level below the ladder") << -5 << kNow << 1;
    QTest::newRow("level above the ladder") << 42 << kNow << 7;
    // clang-format on
}

void TestStoreSchedule::rightWhenDueClimbs() {
    QFETCH(int, level);
    QFETCH(QDateTime, due);
    QFETCH(int, newLevel);
    for (Session s : {Session::Outside, Session::Review, Session::ReviewRepeat}) {
        const Schedule got = next({level, due}, Answer::Right, kNow, s);
        QCOMPARE(got.level, newLevel);
        QCOMPARE(got.due, kNow.addSecs(kLadder[newLevel]));
        QVERIFY(!got.repeat);
    }
}

// Each answer kind at each rung, due and early. Early right answers leave the item
// as it was; every wrong answer, early or not, goes back to the first rung.
void TestStoreSchedule::everyAnswerAtEveryRung_data() {
    // clang-format off
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("early");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("newLevel");
    QTest::addColumn<qint64>("dueIn");  // seconds from now
    const struct { Answer a; const char* name; } kinds[] = {
        {Answer::Right, "right"}, {Answer::Missed, "missed"},
        {Answer::Hinted, "hinted"}, {Answer::GaveUp, "gave up"}};
    for (int level = 0; level < kLadderSize; ++level) {
        for (bool early : {false, true}) {
            for (const auto& k : kinds) {
                int newLevel = 0;
                qint64 dueIn = 4 * kH;
                if (k.a == Answer::Right) {
                    newLevel = early ? level : std::min(level + 1, kLadderSize - 1);
                    dueIn = early ? kH : kLadder[newLevel];
                }
                QTest::addRow("level %d %s %s", level, early ? "early" : "due", k.name)
                    << level << early << k.a << newLevel << dueIn;
            }
        }
    }
    // clang-format on
}

void TestStoreSchedule::everyAnswerAtEveryRung() {
    QFETCH(int, level);
    QFETCH(bool, early);
    QFETCH(Answer, answer);
    QFETCH(int, newLevel);
    QFETCH(qint64, dueIn);
    const QDateTime due = early ? kNow.addSecs(kH) : kNow.addSecs(-kD);
    const Schedule got = next({level, due}, answer, kNow, Session::Outside);
    QCOMPARE(got.level, newLevel);
    QCOMPARE(got.due, kNow.addSecs(dueIn));
    QVERIFY(!got.repeat);
}

// Only a miss inside a review session asks for one more showing; the second showing
// never asks for a third, and nothing outside a review session repeats.
void TestStoreSchedule::sessions_data() {
    // clang-format off
    QTest::addColumn<Session>("session");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("early");
    QTest::addColumn<bool>("repeat");
    QTest::newRow("review, missed") << Session::Review << Answer::Missed << false << true;
    QTest::newRow("review, hinted") << Session::Review << Answer::Hinted << false << true;
    QTest::newRow("review, gave up") << Session::Review << Answer::GaveUp << false << true;
    QTest::newRow("review, missed early") << Session::Review << Answer::Missed << true << true;
    QTest::newRow("review, right") << Session::Review << Answer::Right << false << false;
    QTest::newRow("review, right early") << Session::Review << Answer::Right << true << false;
    QTest::newRow("repeat, missed again") << Session::ReviewRepeat << Answer::Missed << true << false;
    QTest::newRow("repeat, gave up") << Session::ReviewRepeat << Answer::GaveUp << true << false;
    QTest::newRow("outside, missed") << Session::Outside << Answer::Missed << false << false;
    QTest::newRow("outside, hinted") << Session::Outside << Answer::Hinted << false << false;
    // clang-format on
}

void TestStoreSchedule::sessions() {
    QFETCH(Session, session);
    QFETCH(Answer, answer);
    QFETCH(bool, early);
    QFETCH(bool, repeat);
    const QDateTime due = early ? kNow.addSecs(kH) : kNow.addSecs(-kH);
    const Schedule got = next({3, due}, answer, kNow, session);
    QCOMPARE(got.repeat, repeat);
    if (answer != Answer::Right) QCOMPARE(got, (Schedule{0, kNow.addSecs(4 * kH), repeat}));
}

void TestStoreSchedule::classify_data() {
    // clang-format off
    QTest::addColumn<bool>("firstTry");
    QTest::addColumn<int>("misses");
    QTest::addColumn<int>("hints");
    QTest::addColumn<bool>("gaveUp");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("clean") << true << 0 << 0 << false << Answer::Right;
    QTest::newRow("not first try") << false << 0 << 0 << false << Answer::Missed;
    QTest::newRow("misses counted") << true << 2 << 0 << false << Answer::Missed;
    QTest::newRow("one hint, then right") << true << 0 << 1 << false << Answer::Hinted;
    QTest::newRow("hint outweighs a miss") << false << 3 << 2 << false << Answer::Hinted;
    QTest::newRow("give-up outweighs all") << false << 1 << 4 << true << Answer::GaveUp;
    QTest::newRow("give-up alone") << true << 0 << 0 << true << Answer::GaveUp;
    // clang-format on
}

void TestStoreSchedule::classify() {
    QFETCH(bool, firstTry);
    QFETCH(int, misses);
    QFETCH(int, hints);
    QFETCH(bool, gaveUp);
    QFETCH(Answer, answer);
    MoveResult r;
    r.firstTry = firstTry;
    r.misses = misses;
    r.hints = hints;
    r.gaveUp = gaveUp;
    QCOMPARE(razo::store::classify(r), answer);
}

QTEST_GUILESS_MAIN(TestStoreSchedule)
#include "test_store_schedule.moc"
