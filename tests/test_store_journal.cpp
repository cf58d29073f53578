// Answers the log cannot take by the end of a run go to the journal beside it and into
// the log at the next open; only when the journal cannot be written either is the
// number lost given back, for the window to say.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "store/log.h"
#include "test_store_support.h"

using namespace razo;
using namespace razo::test;

namespace {

enum class Fault { LockHeld, DiskFull, ReadOnly, ReadOnlyJournalBlocked, LockHeldJournalBlocked };

int answers(const QString& path) { return peekOne(path, QStringLiteral("SELECT count(*) FROM answer")).toInt(); }

}  // namespace

Q_DECLARE_METATYPE(Fault)

class TestStoreJournal : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    ManualClock clock_;
    QString path() const { return dir_->filePath(QStringLiteral("log/razo-log.sqlite")); }
    QString journal() const { return store::TrainingLog::journalPath(path()); }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        QVERIFY(QDir().mkpath(dir_->filePath(QStringLiteral("log"))));
    }
    void cleanup() {
        QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        dir_.reset();
    }

    void answersWaitingAtCloseReachTheNextOpen_data();
    void answersWaitingAtCloseReachTheNextOpen();
    void journalOfAnotherLogMakesItsOwnGame();
    void damagedJournalMovedAsideAndSaid();
};

void TestStoreJournal::answersWaitingAtCloseReachTheNextOpen_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("waiting");  // answers not written by the end of the run
    QTest::newRow("another program holds the lock") << Fault::LockHeld << 3;
    QTest::newRow("writes refused from the start, as on a full disk") << Fault::DiskFull << 4;
    QTest::newRow("lock held, journal unwritable") << Fault::LockHeldJournalBlocked << 3;
}

// A run answers four moves of one game, some or all of which the log does not take; the
// next open finds them in the journal and writes them, in order, on that game.
void TestStoreJournal::answersWaitingAtCloseReachTheNextOpen() {
    QFETCH(Fault, fault);
    QFETCH(int, waiting);
    const bool readOnly = fault == Fault::ReadOnly || fault == Fault::ReadOnlyJournalBlocked;
    const bool blocked = fault == Fault::ReadOnlyJournalBlocked || fault == Fault::LockHeldJournalBlocked;
    const bool locked = fault == Fault::LockHeld || fault == Fault::LockHeldJournalBlocked;
    {
        store::TrainingLog log(clock_.clock());
        QCOMPARE(log.open(path()), QString());
    }
    // A folder where the journal would go: no file can be saved there.
    if (blocked) QVERIFY(QDir().mkpath(journal()));
    std::optional<AsUser> user;
    if (readOnly) {
        giveAway(dir_->path());
        QVERIFY(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        user.emplace();
    }
    {
        store::TrainingLog log(clock_.clock());
        if (fault == Fault::DiskFull) log.testPragmas << QStringLiteral("PRAGMA query_only = 1");
        const QString said = log.open(path());
        QCOMPARE(log.holding(), readOnly);
        QCOMPARE(said.isEmpty(), !readOnly);
        const std::optional<qint64> game = log.startGame(record(QStringLiteral("h1")), store::Mode::Quiz, 1);
        QVERIFY(game);
        QCOMPARE(log.answer(*game, result(1)).saved, locked);
        std::optional<LockHolder> other;
        if (locked) {
            other.emplace(path());
            QVERIFY(other->held);
        }
        for (int ply = 2; ply <= 4; ++ply) QVERIFY(log.answer(*game, result(ply, ply != 3, ply == 3 ? 1 : 0)).queued);
        QCOMPARE(log.answersWaiting(), waiting);
        log.close();
        QCOMPARE(log.lostAtClose(), blocked ? waiting : 0);
        QCOMPARE(QFileInfo(journal()).isFile(), !blocked);
    }
    user.reset();
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (blocked) QVERIFY(QDir(journal()).removeRecursively());

    const int before = answers(path());
    QCOMPARE(before, 4 - waiting);
    store::TrainingLog log(clock_.clock());
    QCOMPARE(log.open(path()), QString());
    QVERIFY(log.isOn());
    QVERIFY(!QFileInfo::exists(journal()));
    if (blocked) {
        QCOMPARE(log.journalNote(), QString());
        QCOMPARE(answers(path()), before);
        return;
    }
    QCOMPARE(log.journalNote(),
             QStringLiteral("前回の終了時に書き込めなかった答え%1手を成績の記録に入れました。").arg(waiting));
    // On the game they were answered in, with the record and side it was played from.
    const QVariantList plies = peek(path(), QStringLiteral("SELECT a.ply FROM answer a JOIN game g ON g.id = a.game_id"
                                                           " JOIN record r ON r.id = g.record_id"
                                                           " WHERE r.hash = 'h1' AND g.side = 1 ORDER BY a.id"));
    QCOMPARE(plies.size(), 4);
    for (int i = 0; i < 4; ++i) QCOMPARE(plies[i].toInt(), i + 1);
    QCOMPARE(peekOne(path(), QStringLiteral("SELECT count(*) FROM game")).toInt(), 1);
    // The miss made its review item, as it would have had it been written at once.
    QCOMPARE(peekOne(path(), QStringLiteral("SELECT count(*) FROM review WHERE ply = 3")).toInt(), 1);
    // Said once: the next open finds nothing more.
    log.close();
    QCOMPARE(log.open(path()), QString());
    QCOMPARE(log.journalNote(), QString());
    QCOMPARE(answers(path()), 4);
}

// A journal whose game is not in this log (the log was replaced between the runs) never
// puts its answers on another game: the record gets a session of its own.
void TestStoreJournal::journalOfAnotherLogMakesItsOwnGame() {
    {
        store::TrainingLog log(clock_.clock());
        QCOMPARE(log.open(path()), QString());
        const std::optional<qint64> game = log.startGame(record(QStringLiteral("first")), store::Mode::Quiz, 0);
        QVERIFY(game);
        LockHolder other(path());
        QVERIFY(log.answer(*game, result(5)).queued);
        log.close();
    }
    QVERIFY(QFileInfo::exists(journal()));
    for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(path() + QLatin1String(suffix));
    {
        // A new log whose first game has the id the journal names, on another record.
        store::TrainingLog log(clock_.clock());
        const QByteArray keep = [&] {
            QFile f(journal());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(QFile::remove(journal()));
        QCOMPARE(log.open(path()), QString());
        QVERIFY(log.startGame(record(QStringLiteral("other")), store::Mode::Replay, 0));
        log.close();
        QFile f(journal());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(keep);
    }
    store::TrainingLog log(clock_.clock());
    QCOMPARE(log.open(path()), QString());
    QVERIFY(log.journalNote().contains(QStringLiteral("1手")));
    QCOMPARE(peekOne(path(), QStringLiteral("SELECT r.hash FROM answer a JOIN game g ON g.id = a.game_id"
                                             " JOIN record r ON r.id = g.record_id WHERE a.ply = 5"))
                 .toString(),
             QStringLiteral("first"));
}

void TestStoreJournal::damagedJournalMovedAsideAndSaid() {
    {
        QFile f(journal());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"razoJournal\": 1, \"entries\": [tru");
    }
    store::TrainingLog log(clock_.clock());
    QCOMPARE(log.open(path()), QString());
    QVERIFY(log.isOn());
    QVERIFY2(log.journalNote().startsWith(QStringLiteral("前回書き込めなかった答えのファイルを読めないため")),
             qPrintable(log.journalNote()));
    QVERIFY(!QFileInfo::exists(journal()));
    const QStringList aside =
        QDir(dir_->filePath(QStringLiteral("log"))).entryList({QStringLiteral("*.unsaved.json.damaged-*")});
    QCOMPARE(aside.size(), 1);
}

QTEST_GUILESS_MAIN(TestStoreJournal)
#include "test_store_journal.moc"
