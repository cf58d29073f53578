// The training log on a real SQLite file: schema creation and upgrades, the rows and
// review items a scripted game leaves, the ladder over days, review sessions, the
// lists 成績 shows and the CSV export.
#include <QTemporaryDir>
#include <QTest>

#include "store/log.h"
#include "test_store_support.h"

using namespace razo;
using namespace razo::store;
using test::peek;
using test::peekOne;
using test::result;

namespace {

// An hour and a day in seconds, the unit that ManualClock::advance and QDateTime::addSecs take;
// for example 4 * kH = 14400 s is the wait these tests expect after a miss.
constexpr qint64 kH = 3600, kD = 24 * kH;

// Each test builds its own Fixture, and the temporary directory goes away with it, so no test sees
// another test's log. The log sits in a "data" subfolder that does not exist yet, so every open()
// here also has to make that folder.
struct Fixture {
    QTemporaryDir dir;
    test::ManualClock clock;
    // This initialiser reads dir, which works only because dir is declared above it: members are
    // built in declaration order.
    QString path = dir.filePath(QStringLiteral("data/razo-log.sqlite"));
};

// Every table a current log holds, sorted by name to match what tables() returns, so one QCOMPARE
// catches both a missing table and an extra one.
const QStringList kTables{"answer", "drill", "drill_line", "evaluation", "folder", "game", "record", "record_line",
                          "review"};

// Lists the tables by querying sqlite_master on the file path through test::peek, ordered by name,
// rather than asking TrainingLog.
QStringList tables(const QString& path) {
    QStringList out;
    for (const QVariant& v : peek(path, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                       "ORDER BY name")))
        out << v.toString();
    return out;
}

}  // namespace

// Each private slot is a QTest case; QTest runs a case that has a matching _data slot once per row
// of that slot.
class TestStoreLog : public QObject {
    Q_OBJECT
private slots:
    void createsFromNothing_data();
    void createsFromNothing();
    void reopensCurrentVersionWithData();
    void connectionSettings();
    void upgradesFirstVersionKeepingAnswers();
    void engineViewAndAlternativeKept();
    void scriptedGame();
    void ladderOverDays();
    void reviewSession();
    void refusedInput_data();
    void refusedInput();
    void sameRecordFromAnotherPath();
    void dueItemsGroupedByRecord();
    void gamesAndDays();
    void exportCsv();
    void folders();
    void evaluationsKept();
    void upgradeKeepsAnswers();
};

// Two starting points that must both end in the same fresh schema: nothing on disk at all, or an
// empty file already in place.
void TestStoreLog::createsFromNothing_data() {
    // clang-format off
    QTest::addColumn<bool>("emptyFile");
    QTest::newRow("no file, no folder") << false;
    QTest::newRow("zero-length file") << true;
    // clang-format on
}

void TestStoreLog::createsFromNothing() {
    QFETCH(bool, emptyFile);
    Fixture fx;
    // Opening for writing creates the zero-length file; f is closed when it leaves scope at the
    // end of this block, before the log opens the path.
    if (emptyFile) {
        QVERIFY(QDir().mkpath(QFileInfo(fx.path).path()));
        QFile f(fx.path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    {
        // The log lives in an inner block so it is destroyed before the file is inspected from
        // outside.
        TrainingLog log(fx.clock.clock());
        QCOMPARE(log.open(fx.path), QString());
        QVERIFY(log.isOn());
    }
    QCOMPARE(tables(fx.path), kTables);
    // 5 is the schema version a new log is written with; both upgrade tests below expect the same
    // number after upgrading an older file.
    QCOMPARE(peekOne(fx.path, QStringLiteral("PRAGMA user_version")).toInt(), 5);
    QVERIFY(peek(fx.path, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"))
                .contains(QStringLiteral("review_due")));
}

// A log at the current version keeps everything and is not upgraded again.
void TestStoreLog::reopensCurrentVersionWithData() {
    Fixture fx;
    {
        TrainingLog log(fx.clock.clock());
        QCOMPARE(log.open(fx.path), QString());
        // One missed answer leaves one game row, one answer row and one review item, and each of
        // them is checked after reopening.
        const auto game = log.startGame(test::record("a"), Mode::Quiz, 0);
        QVERIFY(game);
        QVERIFY(log.answer(*game, result(3, false, 1)).saved);
        log.noteFolder(fx.dir.path());
    }
    // A second TrainingLog on the same file, opened after the first was destroyed.
    TrainingLog log(fx.clock.clock());
    QCOMPARE(log.open(fx.path), QString());
    QCOMPARE(log.gamesPlayed().size(), 1);
    QCOMPARE(log.reviewItems().size(), 1);
    QCOMPARE(log.foldersSeen(), QStringList{fx.dir.path()});
    QCOMPARE(peekOne(fx.path, QStringLiteral("PRAGMA user_version")).toInt(), 5);
    const auto game = log.startGame(test::record("b"), Mode::Replay, 1);
    QVERIFY(game);
    // The first game got id 1, so 2 here shows that the stored rows were kept and the file was not
    // made again.
    QCOMPARE(*game, 2);
}

// A log of the first version (answers without the engine's columns) is upgraded in
// place: its answers stay, the new columns are empty.
void TestStoreLog::upgradesFirstVersionKeepingAnswers() {
    Fixture fx;
    {
        TrainingLog log(fx.clock.clock());
        QCOMPARE(log.open(fx.path), QString());
        const auto game = log.startGame(test::record("a"), Mode::Quiz, 0);
        QVERIFY(game);
        QVERIFY(log.answer(*game, result(3, false, 1)).saved);
    }
    // Rebuilds the first layout by hand: the six engine columns come out of answer, the four later
    // tables are dropped, and user_version is set to 1 so open() treats the file as old.
    QStringList down;
    for (const char* c : {"alternative", "record_eval", "played_eval", "loss", "best_move", "engine"})
        down << QStringLiteral("ALTER TABLE answer DROP COLUMN %1").arg(QLatin1String(c));
    down << QStringLiteral("DROP TABLE evaluation") << QStringLiteral("DROP TABLE drill")
         << QStringLiteral("DROP TABLE drill_line") << QStringLiteral("DROP TABLE record_line")
         << QStringLiteral("PRAGMA user_version = 1");
    // runSql works on the file while no TrainingLog has it open.
    QVERIFY(test::runSql(fx.path, down));
    {
        TrainingLog log(fx.clock.clock());
        QCOMPARE(log.open(fx.path), QString());
        QCOMPARE(log.gamesPlayed().size(), 1);
        QCOMPARE(log.reviewItems().size(), 1);
    }
    QCOMPARE(peekOne(fx.path, QStringLiteral("PRAGMA user_version")).toInt(), 5);
    // In SQL, || gives NULL if either side is NULL, so getting "3//null" back shows the ply kept
    // as 3, alternative added as empty text rather than NULL, and loss left NULL.
    QCOMPARE(peek(fx.path, QStringLiteral("SELECT ply || '/' || alternative || '/' || coalesce(loss, 'null') FROM answer")),
             QVariantList{QStringLiteral("3//null")});
}

// What an engine made of an answer goes in with it.
void TestStoreLog::engineViewAndAlternativeKept() {
    Fixture fx;
    TrainingLog log(fx.clock.clock());
    QCOMPARE(log.open(fx.path), QString());
    const auto game = log.startGame(test::record("a"), Mode::Quiz, 0);
    QVERIFY(game);
    // Fills every engine field of the first answer; the next two answers carry none.
    store::MoveResult r = result(1);
    r.alternative = QStringLiteral("▲２六歩");
    r.recordEval = 40;
    r.playedEval = 20;
    r.loss = 20;
    r.bestMove = QStringLiteral("7g7f");
    r.engine = QStringLiteral("Fairy-Stockfish");
    QVERIFY(log.answer(*game, r).saved);
    QVERIFY(log.answer(*game, result(3, false, 1)).saved);
    QVERIFY(log.answer(*game, result(5)).saved);
    // A record's move found at once is a loss of 0; a miss the engine did not judge is left out.
    QCOMPARE(log.gamesPlayed()[0].averageLoss(), std::optional<double>(10.0));
    // Record b gets a single first-try answer and no engine figure at all; its average below comes
    // out empty, not 0.
    const auto plain = log.startGame(test::record("b"), Mode::Quiz, 0);
    QVERIFY(plain && log.answer(*plain, result(1)).saved);
    const QList<GamePlayed> games = log.gamesPlayed();
    QCOMPARE(games.size(), 2);
    for (const GamePlayed& g : games)
        QCOMPARE(g.averageLoss(), g.hash == u"a" ? std::optional<double>(10.0) : std::nullopt);
    // best_move and engine are joined without coalesce, so the rows without engine data reading
    // "/-/-/-//" show that those text columns hold empty strings while the numeric ones are NULL.
    QCOMPARE(peek(fx.path, QStringLiteral("SELECT alternative || '/' || coalesce(record_eval, '-') || '/' ||"
                                          " coalesce(played_eval, '-') || '/' || coalesce(loss, '-') || '/' ||"
                                          " best_move || '/' || engine FROM answer WHERE game_id = 1 ORDER BY ply")),
             (QVariantList{QStringLiteral("▲２六歩/40/20/20/7g7f/Fairy-Stockfish"), QStringLiteral("/-/-/-//"),
                           QStringLiteral("/-/-/-//")}));
}

void TestStoreLog::connectionSettings() {
    Fixture fx;
    TrainingLog log(fx.clock.clock());
    QCOMPARE(log.open(fx.path), QString());
    // The mode is kept in the file, so any connection sees it.
    QCOMPARE(peekOne(fx.path, QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    // The -wal side file exists on disk while the log is still open.
    QVERIFY(QFileInfo::exists(fx.path + QStringLiteral("-wal")));
}

// One quiz game: each answer is a row; a miss, a hint and a give-up each make an item
// due in four hours; the right answer makes none.
void TestStoreLog::scriptedGame() {
    Fixture fx;
    TrainingLog log(fx.clock.clock());
    QCOMPARE(log.open(fx.path), QString());
    // Side 1 here comes back as games[0].side at the end.
    const auto game = log.startGame(test::record("a"), Mode::Quiz, 1);
    QVERIFY(game);
    const QDateTime t0 = fx.clock.t;
    QVERIFY(log.answer(*game, result(2)).saved);
    fx.clock.advance(20);
    // Going by the row read back below, these arguments set 2 misses, 0 hints, not given up, not
    // first try, and 12000 ms.
    const Answered missed = log.answer(*game, result(4, false, 2, 0, false, 12000));
    QVERIFY(missed.saved);
    QVERIFY(missed.review);
    // Due 4 h after the miss itself (t0 + 20 s), not after the game start; level 0, no repeat.
    QCOMPARE(*missed.review, (Schedule{0, t0.addSecs(20 + 4 * kH), false}));
    fx.clock.advance(20);
    QVERIFY(log.answer(*game, result(6, true, 0, 2)).saved);
    fx.clock.advance(20);
    QVERIFY(log.answer(*game, result(8, false, 1, 4, true)).saved);

    QCOMPARE(peek(fx.path, QStringLiteral("SELECT ply FROM answer ORDER BY id")), (QVariantList{2, 4, 6, 8}));
    QCOMPARE(peek(fx.path, QStringLiteral("SELECT misses || '/' || hints || '/' || gave_up || '/' || "
                                          "first_try || '/' || ms || '/' || mode FROM answer WHERE ply = 4")),
             QVariantList{QStringLiteral("2/0/0/0/12000/quiz")});
    const QList<ReviewItem> items = log.reviewItems();
    QCOMPARE(items.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // The items come back in ply order 4, 6, 8, each due 4 h after its own answer, so their
        // due times are 20 s apart.
        QCOMPARE(items[i].ply, 4 + 2 * i);
        QCOMPARE(items[i].level, 0);
        QCOMPARE(items[i].side, 1);
        QCOMPARE(items[i].move, QStringLiteral("+7776FU"));
        QCOMPARE(items[i].due, t0.addSecs(20 * (i + 1) + 4 * kH));
    }
    // The bound is inclusive. At t0 nothing is due; at exactly t0 + 20 s + 4 h the first item is;
    // a day later all three are.
    QCOMPARE(log.countDue(t0), 0);
    QCOMPARE(log.countDue(t0.addSecs(20 + 4 * kH)), 1);
    QCOMPARE(log.countDue(t0.addSecs(kD)), 3);
    const QList<GamePlayed> games = log.gamesPlayed();
    QCOMPARE(games.size(), 1);
    QCOMPARE(games[0].asked, 4);
    QCOMPARE(games[0].rightFirst, 1);
    // One answer right at the first try out of four asked gives 25%.
    QCOMPARE(games[0].firstTryPercent(), 25.0);
    QCOMPARE(games[0].mode, Mode::Quiz);
    QCOMPARE(games[0].side, 1);
    QCOMPARE(games[0].started, t0);
}

// One move over weeks: missed, right too early (no change), right when due (up one
// rung each time), missed again (back to the start).
void TestStoreLog::ladderOverDays() {
    Fixture fx;
    TrainingLog log(fx.clock.clock());
    QCOMPARE(log.open(fx.path), QString());
    const auto game = log.startGame(test::record("a"), Mode::Quiz, 0);
    QVERIFY(game);
    // A miss at the current time puts the item at level 0, due at firstDue.
    QVERIFY(log.answer(*game, result(5, false, 1)).saved);
    const QDateTime firstDue = fx.clock.t.addSecs(4 * kH);

    // Right one hour in, three hours before it is due: the schedule comes back unchanged.
    fx.clock.advance(kH);
    QCOMPARE(*log.answer(*game, result(5)).review, (Schedule{0, firstDue, false}));

    // Waits indexed by level; waits[0] matches the 4 h after a miss. For example, level 1 waits kD
    // and level 3 waits 7 * kD.
    const qint64 waits[] = {4 * kH, kD, 3 * kD, 7 * kD, 14 * kD, 30 * kD, 90 * kD, 180 * kD};
    // Each round answers exactly when the item falls due, so each right answer climbs one rung.
    fx.clock.t = firstDue;
    for (int level = 1; level <= 7; ++level) {
        // A new quiz game on record "a" each round still moves the same item, so the item follows
        // the record and ply rather than the game.
        const auto g = log.startGame(test::record("a"), Mode::Quiz, 0);
        QVERIFY(g);
        const Answered a = log.answer(*g, result(5));
        QVERIFY(a.review);
        QCOMPARE(a.review->level, level);
        QCOMPARE(a.review->due, fx.clock.t.addSecs(waits[level]));
        QCOMPARE(log.reviewItems().value(0).level, level);
        fx.clock.t = a.review->due;
    }
    // The clock stands at the level 7 due time here, so this answer is on time, yet the level
    // stays at 7.
    QCOMPARE(log.answer(*game, result(5)).review->level, 7);  // the top rung holds
    fx.clock.advance(10);
    // A hint counts against the item: it drops back to level 0, due 4 h from now.
    const Answered back = log.answer(*game, result(5, true, 0, 1));
    QCOMPARE(*back.review, (Schedule{0, fx.clock.t.addSecs(4 * kH), false}));
    // The reset changes the existing item instead of adding a second one.
    QCOMPARE(log.reviewItems().size(), 1);
}

// In a review game a miss asks for one more showing; the second showing does not,
// and an item of another record is refused without writing anything.
void TestStoreLog::reviewSession() {
    Fixture fx;
    TrainingLog log(fx.clock.clock());
    QCOMPARE(log.open(fx.path), QString());
    const auto quiz = log.startGame(test::record("a"), Mode::Quiz, 0);
    const auto other = log.startGame(test::record("b"), Mode::Quiz, 0);
    QVERIFY(quiz && other);
    // Misses on record a at plies 3 and 7 and on record b at ply 9; after 5 h all three are past
    // their 4 h wait.
    QVERIFY(log.answer(*quiz, result(3, false, 1)).saved);
    QVERIFY(log.answer(*quiz, result(7, false, 1)).saved);
    QVERIFY(log.answer(*other, result(9, false, 1)).saved);
    fx.clock.advance(5 * kH);

    // Grouped by record, two groups; a comes first, and within a group the items are in ply order,
    // so first is ply 3 and second is ply 7.
    const QList<DueRecord> due = log.dueItems(fx.clock.t);
    QCOMPARE(due.size(), 2);
    QCOMPARE(due[0].hash, QStringLiteral("a"));
    const ReviewItem first = due[0].items[0], second = due[0].items[1];
    const auto review = log.startGame(test::record("a"), Mode::Review, 0);
    QVERIFY(review);

    MoveResult wrong = result(999, false, 2);  // the item's own ply wins over this one
    const Answered a = log.reviewAnswered(*review, first.id, wrong);
    QVERIFY(a.saved);
    // A miss inside a review game sets repeat, asking for one more showing in this session, at
    // level 0, due 4 h later.
    QCOMPARE(*a.review, (Schedule{0, fx.clock.t.addSecs(4 * kH), true}));
    // The newest answer row carries the item's ply, 3, not the 999 that was passed in.
    QCOMPARE(peekOne(fx.path, QStringLiteral("SELECT ply FROM answer ORDER BY id DESC")).toInt(), 3);
    // A right answer at the due time lifts the ply 7 item from level 0 to 1.
    QVERIFY(log.reviewAnswered(*review, second.id, result(7)).review->level == 1);

    // The repeated showing of the missed item: it is missed again, but this time the schedule
    // comes back without repeat.
    wrong.repeat = true;
    fx.clock.advance(60);
    const Answered again = log.reviewAnswered(*review, first.id, wrong);
    QCOMPARE(*again.review, (Schedule{0, fx.clock.t.addSecs(4 * kH), false}));
    // The same through answer(): the game's mode says it is a review.
    QVERIFY(log.answer(*review, result(3, false, 1)).review->repeat);

    const int rows = peekOne(fx.path, QStringLiteral("SELECT count(*) FROM answer")).toInt();
    const ReviewItem foreign = due[1].items[0];
    // Record b's item inside a game on record a, and an id that no item has: both are refused, and
    // the count below shows that no answer row was written.
    QVERIFY(!log.reviewAnswered(*review, foreign.id, result(9)).saved);
    QVERIFY(!log.reviewAnswered(*review, 12345, result(9)).saved);
    QCOMPARE(peekOne(fx.path, QStringLiteral("SELECT count(*) FROM answer")).toInt(), rows);
    QCOMPARE(log.countDue(fx.clock.t), 1);  // only record b's item is still due
}

// Going by these rows, plies 1 to 1525 are accepted and 0, negative plies and 1526 are refused; so
// is an id that startGame never returned.
void TestStoreLog::refusedInput_data() {
    // clang-format off
    QTest::addColumn<int>("ply");
    QTest::addColumn<bool>("knownGame");
    QTest::addColumn<bool>("saved");
    QTest::newRow("ply 0") << 0 << true << false;
    QTest::newRow("negative ply") << -4 << true << false;
    QTest::newRow("beyond the longest record") << 1526 << true << false;
    QTest::newRow("last possible ply") << 1525 << true << true;
    QTest::newRow("unknown game") << 5 << false << false;
    // clang-format on
}

void TestStoreLog::refusedInput() {
    QFETCH(int, ply);
    QFETCH(bool, knownGame);
    QFETCH(bool, saved);
    Fixture fx;
    TrainingLog log(fx.clock.clock());
    QCOMPARE(log.open(fx.path), QString());
    const auto game = log.startGame(test::record("a"), Mode::Quiz, 0);
    QVERIFY(game);
    // Adding 100 to the only game id gives an id that was never started.
    QCOMPARE(log.answer(knownGame ? *game : *game + 100, result(ply, false, 1)).saved, saved);
    // A refused answer leaves neither an answer row nor a review item; a saved miss leaves one of
    // each.
    QCOMPARE(peekOne(fx.path, QStringLiteral("SELECT count(*) FROM answer")).toInt(), saved ? 1 : 0);
    QCOMPARE(log.reviewItems().size(), saved ? 1 : 0);
}

// The same game from a new place is the same record: its path follows, the record is
// not doubled, and an empty path does not wipe the known one. Out-of-range counts
// are brought into range rather than refused.
void TestStoreLog::sameRecordFromAnotherPath() {
    Fixture fx;
    TrainingLog log(fx.clock.clock());
    QCOMPARE(log.open(fx.path), QString());
    // Both calls carry hash "a" but different paths and sides (0, then 7); the record row is
    // matched by hash.
    QVERIFY(log.startGame(test::record("a", QStringLiteral("/old/a.csa")), Mode::Quiz, 0));
    const auto g2 = log.startGame(test::record("a", QStringLiteral("/new/renamed.kif")), Mode::Quiz, 7);
    QVERIFY(g2);
    // Same hash, path cleared: the record must keep the path it already has.
    RecordInfo noPath = test::record("a");
    noPath.path.clear();
    QVERIFY(log.startGame(noPath, Mode::Replay, 0));
    // A record without a hash is refused, and no game id comes back.
    QVERIFY(!log.startGame(RecordInfo{}, Mode::Replay, 0));  // no hash, no record
    // A single record row, holding the latest non-empty path.
    QCOMPARE(peek(fx.path, QStringLiteral("SELECT path FROM record")),
             QVariantList{QStringLiteral("/new/renamed.kif")});

    // Out-of-range counts: -3 misses, 9 hints, -50 ms.
    MoveResult odd = result(4, true, -3, 9);
    odd.ms = -50;
    QVERIFY(log.answer(*g2, odd).saved);
    // Only g2 has an answer, so it is the only game listed.
    QCOMPARE(log.gamesPlayed().size(), 1);
    QCOMPARE(log.gamesPlayed()[0].id, *g2);
    QCOMPARE(log.gamesPlayed()[0].side, 0);  // anything but 1 is the first player
    // Brought into range as read back: misses -3 to 0, hints 9 to 4, ms -50 to 0.
    QCOMPARE(peek(fx.path, QStringLiteral("SELECT misses || '/' || hints || '/' || ms FROM answer")),
             QVariantList{QStringLiteral("0/4/0")});
}

void TestStoreLog::dueItemsGroupedByRecord() {
    Fixture fx;
    TrainingLog log(fx.clock.clock());
    QCOMPARE(log.open(fx.path), QString());
    const auto a = log.startGame(test::record("a"), Mode::Quiz, 0);
    const auto b = log.startGame(test::record("b"), Mode::Quiz, 1);
    QVERIFY(a && b);
    // Timeline from T: b ply 20 at T, a ply 9 at T + 60, b ply 4 and a ply 1 at T + 120, a ply 30
    // at T + 3720; each is due 4 h after its answer.
    QVERIFY(log.answer(*b, result(20, false, 1)).saved);  // b's oldest
    fx.clock.advance(60);
    QVERIFY(log.answer(*a, result(9, false, 1)).saved);
    fx.clock.advance(60);
    QVERIFY(log.answer(*b, result(4, false, 1)).saved);
    QVERIFY(log.answer(*a, result(1, false, 1)).saved);
    fx.clock.advance(kH);
    QVERIFY(log.answer(*a, result(30, false, 1)).saved);  // not due yet below

    // now = T + 3720 + 10800 + 30 = T + 14550. That covers the four items due from T + 14400 to T
    // + 14520 but not a ply 30's T + 18120.
    const QDateTime now = fx.clock.t.addSecs(3 * kH + 30);
    QCOMPARE(log.countDue(now), 4);
    const QList<DueRecord> due = log.dueItems(now);
    QCOMPARE(due.size(), 2);
    // Records are ordered by their oldest due item: b's ply 20 (T + 14400) comes before a's ply 9
    // (T + 14460).
    QCOMPARE(due[0].hash, QStringLiteral("b"));
    QCOMPARE(due[0].path, QStringLiteral("/kifu/b.csa"));
    QCOMPARE(due[0].sente, QStringLiteral("先手の人"));
    QCOMPARE(due[0].items.size(), 2);
    // Within a record the items are in ply order, so b's oldest item, ply 20, comes second and
    // sets oldestDue.
    QCOMPARE(due[0].items[0].ply, 4);
    QCOMPARE(due[0].items[1].ply, 20);
    QCOMPARE(due[0].items[0].side, 1);
    QCOMPARE(due[0].oldestDue, due[0].items[1].due);
    QCOMPARE(due[1].hash, QStringLiteral("a"));
    QCOMPARE(due[1].items.size(), 2);
    QCOMPARE(due[1].items[0].ply, 1);
    QCOMPARE(due[1].items[1].ply, 9);
    // At the clock's own time, T + 3720, nothing has waited 4 h yet.
    QVERIFY(log.dueItems(fx.clock.t).isEmpty());
}

void TestStoreLog::gamesAndDays() {
    Fixture fx;
    // Noon UTC is the same date in every zone from UTC-11 to UTC+11.
    fx.clock.t = QDateTime(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC);
    TrainingLog log(fx.clock.clock());
    QCOMPARE(log.open(fx.path), QString());
    const auto g1 = log.startGame(test::record("a"), Mode::Quiz, 0);
    QVERIFY(g1);
    // Three right answers and one miss on the first day give 3 of 4, the 75% checked below.
    for (int ply : {1, 3, 5}) QVERIFY(log.answer(*g1, result(ply)).saved);
    QVERIFY(log.answer(*g1, result(7, false, 1)).saved);
    // Two days on; the day in between has no answers, and the days list below has no entry for it.
    fx.clock.advance(2 * kD);
    const auto g2 = log.startGame(test::record("b"), Mode::Replay, 1);
    QVERIFY(g2);
    QVERIFY(log.answer(*g2, result(2)).saved);
    // One right answer and one with a hint give 1 of 2, 50%.
    QVERIFY(log.answer(*g2, result(4, true, 0, 1)).saved);
    const auto g3 = log.startGame(test::record("a"), Mode::Quiz, 0);  // nothing answered: not listed
    QVERIFY(g3);

    // The list is newest first, so g2 comes before g1.
    const QList<GamePlayed> games = log.gamesPlayed();
    QCOMPARE(games.size(), 2);
    QCOMPARE(games[0].id, *g2);
    QCOMPARE(games[0].firstTryPercent(), 50.0);
    QCOMPARE(games[0].mode, Mode::Replay);
    QCOMPARE(games[1].id, *g1);
    QCOMPARE(games[1].firstTryPercent(), 75.0);
    QCOMPARE(games[1].hash, QStringLiteral("a"));

    // Scores are grouped by calendar day, oldest first, with asked and rightFirst summed over each
    // day.
    const QList<DayScore> days = log.firstTryPercentOverTime();
    QCOMPARE(days.size(), 2);
    QCOMPARE(days[0].day, QDate(2026, 12, 1));
    QCOMPARE(days[0].asked, 4);
    QCOMPARE(days[0].rightFirst, 3);
    QCOMPARE(days[1].day, QDate(2026, 12, 3));
    QCOMPARE(days[1].firstTryPercent(), 50.0);
}

void TestStoreLog::exportCsv() {
    Fixture fx;
    TrainingLog log(fx.clock.clock());
    QCOMPARE(log.open(fx.path), QString());
    // A path with a comma, a name with double quotes, and an event that begins with "=", to check
    // the CSV quoting and the formula guard.
    RecordInfo rec = test::record("h1", QStringLiteral("/kifu/a,b.csa"));
    rec.sente = QStringLiteral("山田 \"太郎\"");
    rec.event = QStringLiteral("=HYPERLINK(\"x\")");
    const auto g = log.startGame(rec, Mode::Quiz, 0);
    QVERIFY(g);
    QVERIFY(log.answer(*g, result(3, false, 2, 1, false, 4321)).saved);
    // One answer of each other mode, a move of the second player and a damaged move.
    const auto replay = log.startGame(test::record("h2"), Mode::Replay, 1);
    const auto review = log.startGame(test::record("h3"), Mode::Review, 0);
    QVERIFY(replay && review);
    MoveResult gote = result(8);
    gote.move = QStringLiteral("-2288UM");
    QVERIFY(log.answer(*replay, gote).saved);
    MoveResult damaged = result(5);
    damaged.move = QStringLiteral("=1+1");
    QVERIFY(log.answer(*review, damaged).saved);

    const QString out = fx.dir.filePath(QStringLiteral("log.csv"));
    QCOMPARE(log.exportCsv(out), QString());
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file starts with the UTF-8 byte order mark; mid(3) skips it before splitting.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // Rows end in CRLF, so the header, three rows and the empty piece after the last CRLF make 5.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines[4].isEmpty());
    // 17 commas: the header has 18 columns.
    QCOMPARE(lines[0].count(u','), 17);
    QVERIFY(lines[0].contains(QStringLiteral(",指し手,指し手（CSA）,")));
    // Times are written in local time with this exact format.
    const QString when = fx.clock.t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The comma in the path gets the field quoted, inner quotes are doubled, and the formula field
    // gets a leading apostrophe inside its quotes.
    QCOMPARE(lines[1], when + QStringLiteral(",出題,\"/kifu/a,b.csa\",\"山田 \"\"太郎\"\"\",後手の人,"
                                             "\"'=HYPERLINK(\"\"x\"\")\",3,▲７六歩,+7776FU,0,2,1,0,4321,h1,,,"));
    QCOMPARE(lines[2], when + QStringLiteral(",並べ,/kifu/h2.csa,先手の人,後手の人,棋戦,8,△８八馬,-2288UM,"
                                             "1,0,0,0,1000,h2,,,"));
    // Nothing readable as a move: no notation, and the stored text under the formula guard.
    QCOMPARE(lines[3].section(u',', 1, 1), QStringLiteral("復習"));
    // Fields 7 and 8 joined: the notation column is empty, and the stored move text follows with
    // the apostrophe in front.
    QCOMPARE(lines[3].section(u',', 7, 8), QStringLiteral(",'=1+1"));

    // Export does not make missing folders; it returns a non-empty error text.
    QVERIFY(!log.exportCsv(fx.dir.filePath(QStringLiteral("missing/folder/log.csv"))).isEmpty());
}

void TestStoreLog::folders() {
    Fixture fx;
    TrainingLog log(fx.clock.clock());
    QCOMPARE(log.open(fx.path), QString());
    // The expected list shows one entry per folder, the trailing slash of "/kifu/two/" gone, and
    // nothing added for the empty path.
    log.noteFolder(QStringLiteral("/kifu/one"));
    fx.clock.advance(1);
    log.noteFolder(QStringLiteral("/kifu/two/"));
    fx.clock.advance(1);
    log.noteFolder(QStringLiteral("/kifu/one"));
    log.noteFolder(QString());
    QCOMPARE(log.foldersSeen(), (QStringList{"/kifu/one", "/kifu/two"}));
}

// A record's analysis is kept per engine and node budget, read back in ply order, and a
// position analysed again replaces its row.
void TestStoreLog::evaluationsKept() {
    Fixture fx;
    {
        TrainingLog log(fx.clock.clock());
        QCOMPARE(log.open(fx.path), QString());
        // Saved out of ply order; the read-back below must sort them 0, 1, 2.
        QVERIFY(log.saveEvaluation("h1", "EngineA", 1000, {2, false, -35, false, "8c8d"}));
        QVERIFY(log.saveEvaluation("h1", "EngineA", 1000, {0, false, 40, false, "7g7f"}));
        QVERIFY(log.saveEvaluation("h1", "EngineA", 1000, {1, true, 5, true, "2b3c+"}));
        // Same hash, engine, node budget and ply 1 as the line above: this row replaces that one.
        QVERIFY(log.saveEvaluation("h1", "EngineA", 1000, {1, true, -1, false, "resign"}));  // replaces
        // A different engine, or the same engine with a different budget, is kept as a separate
        // row.
        QVERIFY(log.saveEvaluation("h1", "EngineB", 1000, {0, false, 99, false, "2g2f"}));
        QVERIFY(log.saveEvaluation("h1", "EngineA", 5000, {0, false, 12, false, "2g2f"}));
        // An empty hash is refused.
        QVERIFY(!log.saveEvaluation("", "EngineA", 1000, {0, false, 12, false, "2g2f"}));
    }
    // The evaluations are read back through a new log on the same file, so they must have been
    // written to it.
    TrainingLog log(fx.clock.clock());
    QCOMPARE(log.open(fx.path), QString());
    const QList<Evaluation> want{{0, false, 40, false, "7g7f"},
                                 {1, true, -1, false, "resign"},
                                 {2, false, -35, false, "8c8d"}};
    QCOMPARE(log.evaluations("h1", "EngineA", 1000), want);
    QCOMPARE(log.evaluations("h1", "EngineB", 1000).size(), 1);
    QCOMPARE(log.evaluations("h1", "EngineA", 5000).size(), 1);
    QVERIFY(log.evaluations("h2", "EngineA", 1000).isEmpty());
    // With the log off nothing is kept and nothing read.
    TrainingLog off(fx.clock.clock());
    QVERIFY(!off.saveEvaluation("h1", "EngineA", 1000, {3, false, 0, false, ""}));
    QVERIFY(off.evaluations("h1", "EngineA", 1000).isEmpty());
}

// A log made before the evaluations table gets it, and keeps every answer.
void TestStoreLog::upgradeKeepsAnswers() {
    Fixture fx;
    {
        TrainingLog log(fx.clock.clock());
        QCOMPARE(log.open(fx.path), QString());
        const auto game = log.startGame(test::record("a"), Mode::Quiz, 0);
        QVERIFY(game && log.answer(*game, result(3, false, 1)).saved);
    }
    // Brings the file back to version 2 by dropping the four later tables, with the answer table
    // kept as it is.
    QVERIFY(test::runSql(fx.path, {QStringLiteral("DROP TABLE evaluation"), QStringLiteral("DROP TABLE drill"),
                                   QStringLiteral("DROP TABLE drill_line"), QStringLiteral("DROP TABLE record_line"),
                                   QStringLiteral("PRAGMA user_version = 2")}));
    TrainingLog log(fx.clock.clock());
    QCOMPARE(log.open(fx.path), QString());
    QCOMPARE(peekOne(fx.path, QStringLiteral("PRAGMA user_version")).toInt(), 5);
    QCOMPARE(log.gamesPlayed().size(), 1);
    QCOMPARE(log.reviewItems().size(), 1);
    // The evaluation table made again by the upgrade takes a row.
    QVERIFY(log.saveEvaluation("h", "E", 1, {0, false, 1, false, "7g7f"}));
}

// Builds main() around a QCoreApplication, since none of these tests need a GUI.
QTEST_GUILESS_MAIN(TestStoreLog)
#include "test_store_log.moc"
