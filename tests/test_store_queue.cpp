// Answers the log cannot take at the moment (another program holding its lock, a
// full disk) wait in memory, in order, each with the time it was given, and are
// written at the next answer, on flush() or when the log closes.
#include <QTemporaryDir>
#include <QTest>

#include "store/log.h"
#include "test_store_support.h"

using namespace razo;
using namespace razo::store;
using test::peek;
using test::peekOne;
using test::result;

using test::LockHolder;

namespace {

constexpr qint64 kH = 3600;

enum class Drain { NextAnswer, Flush, Close };

}  // namespace

Q_DECLARE_METATYPE(Drain)

class TestStoreQueue : public QObject {
    Q_OBJECT
private slots:
    void lockedAnswersWait_data();
    void lockedAnswersWait();
    void fullDiskAnswersWait();
    void openedWhileLocked();
};

void TestStoreQueue::lockedAnswersWait_data() {
    QTest::addColumn<Drain>("drain");
    QTest::newRow("written by the next answer") << Drain::NextAnswer;
    QTest::newRow("written by flush") << Drain::Flush;
    QTest::newRow("written when the log closes") << Drain::Close;
}

void TestStoreQueue::lockedAnswersWait() {
    QFETCH(Drain, drain);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("razo-log.sqlite"));
    test::ManualClock clock;
    const QDateTime t0 = clock.t;
    TrainingLog log(clock.clock());
    QCOMPARE(log.open(path), QString());
    const auto first = log.startGame(test::record("a"), Mode::Quiz, 0);
    QVERIFY(first && *first > 0);
    QVERIFY(log.answer(*first, result(1)).saved);

    LockHolder other(path);
    QVERIFY(other.held);
    clock.advance(10);
    const Answered missed = log.answer(*first, result(3, false, 1));
    QVERIFY(!missed.saved);
    QVERIFY(missed.queued);
    QVERIFY(missed.review);
    QCOMPARE(missed.review->due, t0.addSecs(10 + 4 * kH));
    clock.advance(10);
    const auto second = log.startGame(test::record("b"), Mode::Replay, 1);
    QVERIFY(second);
    QVERIFY(*second < 0);  // a stand-in until the session is written
    clock.advance(10);
    const Answered right = log.answer(*second, result(2));
    QVERIFY(right.queued);
    QVERIFY(!right.review);
    QVERIFY(!log.answer(-99, result(2)).queued);  // a game nobody started is still refused
    QCOMPARE(log.pendingWrites(), 3);
    QVERIFY(!log.flush());
    QCOMPARE(peekOne(path, QStringLiteral("SELECT count(*) FROM answer")).toInt(), 1);

    other.release();
    clock.advance(kH);
    QStringList expected = {"a 1 0", "a 3 10", "b 2 30"};
    switch (drain) {
    case Drain::NextAnswer:
        QVERIFY(log.answer(*second, result(4)).saved);
        expected << QStringLiteral("b 4 %1").arg(30 + kH);
        break;
    case Drain::Flush: QVERIFY(log.flush()); break;
    case Drain::Close: log.close(); break;
    }
    QCOMPARE(log.pendingWrites(), 0);
    QStringList stored;
    for (const QVariant& v : peek(path, QStringLiteral("SELECT r.hash || ' ' || a.ply || ' ' || a.at"
                                                       " FROM answer a JOIN record r ON r.id = a.record_id"
                                                       " ORDER BY a.id"))) {
        const QStringList f = v.toString().split(u' ');
        stored << f[0] + u' ' + f[1] + u' ' +
                      QString::number((f[2].toLongLong() - t0.toMSecsSinceEpoch()) / 1000);
    }
    QCOMPARE(stored, expected);
    QCOMPARE(peek(path, QStringLiteral("SELECT side FROM game ORDER BY id")), (QVariantList{0, 1}));
    QCOMPARE(peekOne(path, QStringLiteral("SELECT due FROM review WHERE ply = 3")).toLongLong(),
             t0.addSecs(10 + 4 * kH).toMSecsSinceEpoch());
}

// The disk fills in the middle of a game (the connection may not grow the file past
// its size, SQLite's stand-in for a full disk): from then on the answers wait; once
// space is freed the next answer writes them all, none lost, in order.
void TestStoreQueue::fullDiskAnswersWait() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("razo-log.sqlite"));
    test::ManualClock clock;
    {
        TrainingLog log(clock.clock());
        QCOMPARE(log.open(path), QString());
    }
    // Another file of the user's on the same disk, deleted later.
    QVERIFY(test::runSql(path,
                         {QStringLiteral("CREATE TABLE filler (b BLOB)"),
                          QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                                         " WHERE i < 40) INSERT INTO filler SELECT zeroblob(4000) FROM n")}));
    const int pages = peekOne(path, QStringLiteral("PRAGMA page_count")).toInt();
    QVERIFY(pages > 40);

    TrainingLog log(clock.clock());
    log.testPragmas = {QStringLiteral("PRAGMA max_page_count = %1").arg(pages)};
    QCOMPARE(log.open(path), QString());
    const auto game = log.startGame(test::record("a"), Mode::Quiz, 0);
    QVERIFY(game);
    int ply = 1, saved = 0, missed = 0;
    for (; ply <= kMaxMoves; ++ply) {
        clock.advance(5);
        if (ply % 3 == 0) ++missed;
        const Answered a = log.answer(*game, result(ply, ply % 3 != 0, ply % 3 == 0 ? 1 : 0));
        if (a.queued) break;
        QVERIFY(a.saved);
        ++saved;
    }
    QVERIFY2(ply <= kMaxMoves, "the disk never filled");
    for (int more = 0; more < 5; ++more) QVERIFY(log.answer(*game, result(++ply)).queued);
    QCOMPARE(log.pendingWrites(), 6);
    QCOMPARE(peekOne(path, QStringLiteral("SELECT count(*) FROM answer")).toInt(), saved);

    QVERIFY(test::runSql(path, {QStringLiteral("DELETE FROM filler")}));
    QVERIFY(log.answer(*game, result(++ply)).saved);
    QCOMPARE(log.pendingWrites(), 0);
    QVariantList plies;
    for (int p = 1; p <= ply; ++p) plies << p;
    QCOMPARE(peek(path, QStringLiteral("SELECT ply FROM answer ORDER BY id")), plies);
    QCOMPARE(peekOne(path, QStringLiteral("SELECT count(*) FROM review")).toInt(), missed);
}

// Another program already holds the lock when razo starts: the log opens all the same
// (nothing at open needs to write to a log that is already made), and the first
// session waits in memory like any answer.
void TestStoreQueue::openedWhileLocked() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("razo-log.sqlite"));
    test::ManualClock clock;
    {
        TrainingLog log(clock.clock());
        QCOMPARE(log.open(path), QString());
    }
    LockHolder other(path);
    QVERIFY(other.held);
    TrainingLog log(clock.clock());
    QCOMPARE(log.open(path), QString());
    QVERIFY(log.isOn());
    const auto game = log.startGame(test::record("a"), Mode::Quiz, 0);
    QVERIFY(game);
    QVERIFY(log.answer(*game, result(1, false, 1)).queued);
    QCOMPARE(log.pendingWrites(), 2);
    other.release();
    QVERIFY(log.flush());
    QCOMPARE(log.reviewItems().size(), 1);
    QCOMPARE(log.gamesPlayed().size(), 1);
}

QTEST_GUILESS_MAIN(TestStoreQueue)
#include "test_store_queue.moc"
