// The training log's keeper without a window: this program links no widget library, so
// everything the keeper does (writing answers, counting what is due, running a review
// session) is shown to work through its plain calls and signals alone.
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "core/formats/loadany.h"
#include "replay/logkeeper.h"

using namespace razo;

namespace {

const QString kRecord = QStringLiteral("game.csa");

// What the keeper asked of its host.
struct Host {
    QList<StartInput> launches;
    QStringList messages;
    int left = 0;
};

}  // namespace

class TestReplayLogKeeper : public QObject {
    Q_OBJECT
private slots:
    void init();
    void reviewAsksTheMissedMoveAndSumsUp_data();
    void reviewAsksTheMissedMoveAndSumsUp();
    void unreadableDrillItemsLeaveTheQueue();

private:
    // A quiz of the record in which ply 1 was missed, answered through the keeper.
    void missFirstMove(LogKeeper& k);
    LogHost hostFor(Host& h, LogKeeper*& k);

    std::unique_ptr<QTemporaryDir> dir_;
    QDateTime t_;
    Trainer tr_;
};

void TestReplayLogKeeper::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QFile::copy(QStringLiteral(RAZO_TESTDATA "/csa/apery-rust/example.csa"), dir_->filePath(kRecord)));
    t_ = QDateTime(QDate(2026, 12, 13), QTime(10, 0), Qt::UTC);
    tr_ = Trainer();
    Game loaded;
    QVERIFY(!loadAnyRecord(loaded, dir_->path(), kRecord, LoadOptions{}).failed());
    tr_.record = store::recordInfo(loaded, dir_->filePath(kRecord), QString(), QStringLiteral("CSA"));
    tr_.mode = Mode::Quiz;
}

LogHost TestReplayLogKeeper::hostFor(Host& h, LogKeeper*& k) {
    LogHost host;
    host.now = [this] { return t_; };
    // A review step's game starts as the window's would: the keeper hears of it first.
    host.launch = [this, &h, &k](const StartInput& in) {
        h.launches << in;
        tr_.input = in;
        k->gameStarted(tr_);
        return true;
    };
    host.titleFolder = [] { return QString(); };
    host.message = [&h](const QString& t) { h.messages << t; };
    host.leaveGame = [&h] { ++h.left; };
    return host;
}

void TestReplayLogKeeper::missFirstMove(LogKeeper& k) {
    k.gameStarted(tr_);
    MoveRecord m;
    m.ply = 1;
    m.move = QStringLiteral("+7776FU");
    m.misses = 1;
    k.answered(m);
    k.leftGame();
}

void TestReplayLogKeeper::reviewAsksTheMissedMoveAndSumsUp_data() {
    QTest::addColumn<bool>("recordThere");
    QTest::addColumn<bool>("rightThisTime");
    QTest::addColumn<QStringList>("summary");
    QTest::newRow("answered right") << true << true
                                    << QStringList{QStringLiteral("復習が終わりました。"),
                                                   QStringLiteral("復習した手：1手（一回目で正解1手）")};
    QTest::newRow("missed again") << true << false
                                  << QStringList{QStringLiteral("復習が終わりました。"),
                                                 QStringLiteral("復習した手：1手（一回目で正解0手）")};
    QTest::newRow("record gone") << false << true
                                 << QStringList{QStringLiteral("復習が終わりました。"),
                                                QStringLiteral("復習した手：0手（一回目で正解0手）"),
                                                QStringLiteral(
                                                    "見つからなかった棋譜：1局（その手は次の復習に残ります）")};
}

void TestReplayLogKeeper::reviewAsksTheMissedMoveAndSumsUp() {
    QFETCH(bool, recordThere);
    QFETCH(bool, rightThisTime);
    QFETCH(QStringList, summary);
    Host h;
    LogKeeper* keeper = nullptr;
    LogKeeper k(tr_, hostFor(h, keeper));
    keeper = &k;
    QSignalSpy due(&k, &LogKeeper::dueChanged);
    QSignalSpy trouble(&k, &LogKeeper::troubleChanged);
    k.open(dir_->filePath(QStringLiteral("log.sqlite")));
    QVERIFY(k.log().isOn());
    missFirstMove(k);
    QCOMPARE(k.log().gamesPlayed().size(), 1);

    // Due once its wait is over, and said so.
    t_ = t_.addDays(30);
    k.refreshDue();
    QCOMPARE(due.last().at(0).toInt(), 1);
    QCOMPARE(due.last().at(1).toBool(), true);

    if (!recordThere) QVERIFY(QFile::remove(dir_->filePath(kRecord)));
    k.startReview();
    if (recordThere) {
        QCOMPARE(h.launches.size(), 1);
        const StartInput& in = h.launches[0];
        QCOMPARE(in.only, QList<int>{1});
        QVERIFY(!in.options.secondPlayer);
        QCOMPARE(in.file, kRecord);
        QVERIFY(k.reviewing());
        // No second session while one runs.
        QCOMPARE(due.last().at(1).toBool(), false);
        MoveRecord m;
        m.ply = 1;
        m.move = QStringLiteral("+7776FU");
        m.firstTry = rightThisTime;
        m.misses = rightThisTime ? 0 : 1;
        k.answered(m);
        Summary s;
        s.complete = true;
        QVERIFY(k.summaryTaken(s));
        // A move missed again comes back once at the end of the session.
        if (!rightThisTime) {
            QTRY_COMPARE(h.launches.size(), 2);
            m.firstTry = true;
            m.misses = 0;
            k.answered(m);
            QVERIFY(k.summaryTaken(s));
        }
    } else {
        QVERIFY(h.launches.isEmpty());
        QVERIFY(h.messages.value(0).startsWith(QStringLiteral("棋譜ファイルが見つからないため")));
    }
    QTRY_VERIFY(!k.reviewing());
    QCOMPARE(h.left, 1);
    const QStringList said = h.messages.last().split(u'\n');
    for (const QString& line : summary) QVERIFY2(said.contains(line), qPrintable(h.messages.last()));
    // Nothing left waiting, and nothing said of trouble.
    QCOMPARE(k.log().pendingWrites(), 0);
    QVERIFY(trouble.isEmpty());
    // A summary outside a session is the window's to show.
    QVERIFY(!k.summaryTaken(Summary{}));
}

// Rows a damaged log holds in place of drill items: each is said once, in one box, and
// leaves the queue, so 「復習 (N)」 counts only what a session can ask; the rows stay.
void TestReplayLogKeeper::unreadableDrillItemsLeaveTheQueue() {
    Host h;
    LogKeeper* keeper = nullptr;
    LogKeeper k(tr_, hostFor(h, keeper));
    keeper = &k;
    QSignalSpy due(&k, &LogKeeper::dueChanged);
    const QString path = dir_->filePath(QStringLiteral("log.sqlite"));
    k.open(path);
    QVERIFY(k.log().isOn());
    missFirstMove(k);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("garbage"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        const QStringList sfens{QStringLiteral("garbage"),
                                QString(),
                                QStringLiteral("lnsgkgsnl/9/9/9/9/9/9/9/9 b - 1"),
                                QStringLiteral("lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b -"),
                                QStringLiteral("\x01\x02\xff"),
                                QStringLiteral("lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL x - 1"),
                                QStringLiteral("9/9/9/9/9/9/9/9/9/9/9 b - 1"),
                                QStringLiteral("lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b -")};
        const QStringList moves{QStringLiteral("7g7f"), QStringLiteral("7g7f"), QStringLiteral("7g7f"),
                                QStringLiteral("zz"),   QStringLiteral("7g7f"), QStringLiteral("7g7f"),
                                QStringLiteral("7g7f"), QStringLiteral("5e5d")};
        for (int i = 0; i < 8; ++i) {
            QVERIFY(q.prepare(QStringLiteral("INSERT INTO drill (sfen, move, side, record_id, ply, level, due)"
                                             " VALUES (?, ?, 0, (SELECT min(id) FROM record), 1, 0, 0)")));
            q.addBindValue(sfens[i].isNull() ? QStringLiteral("") : sfens[i]);
            q.addBindValue(moves[i]);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("garbage"));

    t_ = t_.addDays(30);
    k.refreshDue();
    QCOMPARE(due.last().at(0).toInt(), 1);  // the record's missed move alone
    k.startReview();
    QCOMPARE(h.messages.size(), 1);
    QCOMPARE(h.messages[0], QStringLiteral("復習する局面を読めない手が8手あったため、復習から外しました"
                                           "（成績の記録には残してあります）。"));
    QCOMPARE(h.launches.size(), 1);
    QCOMPARE(h.launches[0].only, QList<int>{1});
    MoveRecord m;
    m.ply = 1;
    m.move = QStringLiteral("+7776FU");
    m.firstTry = true;
    k.answered(m);
    Summary s;
    s.complete = true;
    QVERIFY(k.summaryTaken(s));
    QTRY_VERIFY(!k.reviewing());

    // Later sessions neither count them nor say them again; the log still holds them.
    for (int days : {400, 800}) {
        h.messages.clear();
        h.launches.clear();
        t_ = t_.addDays(days);
        k.refreshDue();
        QCOMPARE(due.last().at(0).toInt(), 1);
        k.startReview();
        QCOMPARE(h.launches.size(), 1);
        QVERIFY(!h.messages.value(0).contains(QStringLiteral("読めない")));
        k.answered(m);
        QVERIFY(k.summaryTaken(s));
        QTRY_VERIFY(!k.reviewing());
    }
    QCOMPARE(k.log().countDueDrills(t_.addYears(100)), 0);
    k.closeLog();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
    db.setDatabaseName(path);
    QVERIFY(db.open());
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("SELECT count(*) FROM drill WHERE level = -1")) && q.next());
    QCOMPARE(q.value(0).toInt(), 8);
    q.finish();
    db.close();
}

QTEST_GUILESS_MAIN(TestReplayLogKeeper)
#include "test_replay_logkeeper.moc"
