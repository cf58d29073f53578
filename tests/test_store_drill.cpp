// Drill items in the log: one per position and move whichever record or move order
// reached it, on the review ladder; a miss moves that item alone; the due ones come
// back with the record they were last asked in; answers wait while the log is locked;
// and the lines' counters.
#include <QTemporaryDir>
#include <QTest>

#include "store/log.h"
#include "test_store_support.h"

using namespace razo;
using namespace razo::store;
using test::result;

namespace {

constexpr qint64 kH = 3600;
constexpr qint64 kDay = 24 * kH;

// Two positions of the same opening, as drillKey writes them.
const DrillKey kAfter4{QStringLiteral("lnsgkgsnl/1r5b1/p1pppp1pp/1p4p2/9/2P4P1/PP1PPPP1P/1B5R1/LNSGKGSNL b -"),
                       QStringLiteral("2f2e")};
const DrillKey kAfter2{QStringLiteral("lnsgkgsnl/1r5b1/pppppp1pp/6p2/9/2P6/PP1PPPPPP/1B5R1/LNSGKGSNL b -"),
                       QStringLiteral("2g2f")};

struct Fixture {
    QTemporaryDir dir;
    test::ManualClock clock;
    TrainingLog log{clock.clock()};
    QString path = dir.filePath(QStringLiteral("razo-log.sqlite"));
    bool open() { return log.open(path).isEmpty(); }
};

}  // namespace

class TestStoreDrill : public QObject {
    Q_OBJECT
private slots:
    void transpositionsShareOneItem();
    void aMissMovesThatItemAlone();
    void dueItemsWithTheirRecord();
    void waitsWhileLocked();
    void linesCounted();
    void refusedAndOff();
    void upgradesAnOlderLog();
    void recordCoverage();
};

// The same position and move from another record (another move order) is the same
// item, climbing on; it remembers the record it was last asked in.
void TestStoreDrill::transpositionsShareOneItem() {
    Fixture f;
    QVERIFY(f.open());
    const auto a = f.log.startGame(test::record("a"), Mode::Quiz, 0);
    const std::optional<Schedule> first = f.log.drillAnswered(*a, {kAfter4, 0, 5}, result(5), Session::Outside);
    QVERIFY(first);
    QCOMPARE(first->level, 1);
    QCOMPARE(first->due, f.clock.t.addSecs(kDay));

    f.clock.advance(2 * kDay);
    const auto b = f.log.startGame(test::record("b"), Mode::Quiz, 0);
    const std::optional<Schedule> again = f.log.drillAnswered(*b, {kAfter4, 0, 9}, result(9), Session::Outside);
    QVERIFY(again);
    QCOMPARE(again->level, 2);
    QCOMPARE(test::peekOne(f.path, QStringLiteral("SELECT count(*) FROM drill")).toInt(), 1);
    const std::optional<DrillItem> item = f.log.drillItem(kAfter4);
    QVERIFY(item);
    QCOMPARE(item->hash, QStringLiteral("b"));
    QCOMPARE(item->ply, 9);
    QCOMPARE(item->level, 2);
}

void TestStoreDrill::aMissMovesThatItemAlone() {
    Fixture f;
    QVERIFY(f.open());
    const auto g = f.log.startGame(test::record("a"), Mode::Quiz, 0);
    QVERIFY(f.log.drillAnswered(*g, {kAfter2, 0, 3}, result(3), Session::Outside));
    QVERIFY(f.log.drillAnswered(*g, {kAfter4, 0, 5}, result(5), Session::Outside));
    f.clock.advance(2 * kDay);
    QVERIFY(f.log.drillAnswered(*g, {kAfter2, 0, 3}, result(3), Session::Outside));  // level 2
    const DrillItem before = *f.log.drillItem(kAfter2);

    f.clock.advance(kH);
    const std::optional<Schedule> miss = f.log.drillAnswered(*g, {kAfter4, 0, 5}, result(5, false, 1), Session::Outside);
    QVERIFY(miss);
    QCOMPARE(miss->level, 0);
    QCOMPARE(miss->due, f.clock.t.addSecs(4 * kH));
    const DrillItem after = *f.log.drillItem(kAfter2);
    QCOMPARE(after.level, before.level);
    QCOMPARE(after.due, before.due);
    QCOMPARE(f.log.drillItem(kAfter4)->level, 0);
}

// Due items soonest first, each with the record it was last asked in; a review session
// marks a miss to be asked again at its end.
void TestStoreDrill::dueItemsWithTheirRecord() {
    Fixture f;
    QVERIFY(f.open());
    const auto g = f.log.startGame(test::record("a", QStringLiteral("/kifu/joseki.kif")), Mode::Quiz, 1);
    QVERIFY(f.log.drillAnswered(*g, {kAfter4, 1, 5}, result(5, false, 2), Session::Outside));  // 4 h
    QVERIFY(f.log.drillAnswered(*g, {kAfter2, 1, 3}, result(3), Session::Outside));            // 1 day
    QCOMPARE(f.log.countDueDrills(f.clock.t), 0);
    QCOMPARE(f.log.countDueDrills(f.clock.t.addSecs(5 * kH)), 1);
    const QList<DrillItem> due = f.log.dueDrills(f.clock.t.addSecs(2 * kDay));
    QCOMPARE(due.size(), 2);
    QCOMPARE(due[0].key, kAfter4);
    QCOMPARE(due[0].path, QStringLiteral("/kifu/joseki.kif"));
    QCOMPARE(due[0].side, 1);
    QCOMPARE(due[1].key, kAfter2);

    f.clock.advance(5 * kH);
    const auto r = f.log.startGame(test::record("a"), Mode::Review, 1);
    const std::optional<Schedule> s = f.log.drillAnswered(*r, {kAfter4, 1, 5}, result(5, true, 1), Session::Review);
    QVERIFY(s);
    QVERIFY(s->repeat);
}

// A locked log keeps the drill answer in memory and writes it, in order, once free.
void TestStoreDrill::waitsWhileLocked() {
    Fixture f;
    QVERIFY(f.open());
    const auto g = f.log.startGame(test::record("a"), Mode::Quiz, 0);
    test::LockHolder other(f.path);
    QVERIFY(other.held);
    const std::optional<Schedule> s = f.log.drillAnswered(*g, {kAfter4, 0, 5}, result(5, false, 1), Session::Outside);
    QVERIFY(s);  // what the miss alone decides
    QCOMPARE(s->level, 0);
    QCOMPARE(f.log.pendingWrites(), 1);
    QVERIFY(!f.log.drillAnswered(*g, {kAfter2, 0, 3}, result(3), Session::Outside));  // right: not known yet
    QCOMPARE(f.log.pendingWrites(), 2);
    other.release();
    QVERIFY(f.log.flush());
    QCOMPARE(f.log.drillItem(kAfter4)->level, 0);
    QCOMPARE(f.log.drillItem(kAfter2)->level, 1);
}

void TestStoreDrill::linesCounted() {
    Fixture f;
    QVERIFY(f.open());
    const QString one = QStringLiteral("sfen x b - moves 7g7f 3c3d");
    const QString two = QStringLiteral("sfen x b - moves 7g7f 8c8d");
    QVERIFY(f.log.lineDone(one, false));
    f.clock.advance(kH);
    QVERIFY(f.log.lineDone(one, true));
    const std::vector<LineSeen> seen = f.log.linesSeen({one, two});
    QCOMPARE(seen.size(), size_t(2));
    QCOMPARE(seen[0].times, 2);
    QCOMPARE(seen[0].last, f.clock.t);
    QVERIFY(seen[0].missed);
    QCOMPARE(seen[1].times, 0);
    QVERIFY(!seen[1].last.isValid());
}

// An unknown game or an empty key makes no item; with the log off nothing happens.
void TestStoreDrill::refusedAndOff() {
    Fixture f;
    QVERIFY(f.open());
    QVERIFY(!f.log.drillAnswered(12345, {kAfter4, 0, 5}, result(5, false, 1), Session::Outside));
    const auto g = f.log.startGame(test::record("a"), Mode::Quiz, 0);
    QVERIFY(!f.log.drillAnswered(*g, {DrillKey{}, 0, 5}, result(5, false, 1), Session::Outside));
    QCOMPARE(test::peekOne(f.path, QStringLiteral("SELECT count(*) FROM drill")).toInt(), 0);
    QCOMPARE(f.log.pendingWrites(), 0);
    f.log.close();
    QVERIFY(!f.log.drillAnswered(*g, {kAfter4, 0, 5}, result(5), Session::Outside));
    QVERIFY(!f.log.lineDone(QStringLiteral("k"), false));
    QCOMPARE(f.log.countDueDrills(f.clock.t.addSecs(kDay)), 0);
    QCOMPARE(f.log.linesSeen({QStringLiteral("k")}).front().times, 0);
}

// A log of the version before drills gets their tables and keeps its answers.
void TestStoreDrill::upgradesAnOlderLog() {
    Fixture f;
    QVERIFY(f.open());
    const auto g = f.log.startGame(test::record("a"), Mode::Quiz, 0);
    QVERIFY(f.log.answer(*g, result(3, false, 1)).saved);
    f.log.close();
    QVERIFY(test::runSql(f.path, {QStringLiteral("DROP TABLE drill"), QStringLiteral("DROP TABLE drill_line"),
                                  QStringLiteral("DROP TABLE record_line"), QStringLiteral("PRAGMA user_version = 3")}));
    QVERIFY(f.open());
    QCOMPARE(f.log.reviewItems().size(), 1);
    const auto h = f.log.startGame(test::record("a"), Mode::Quiz, 0);
    QVERIFY(f.log.drillAnswered(*h, {kAfter4, 0, 5}, result(5), Session::Outside));
    QCOMPARE(test::peekOne(f.path, QStringLiteral("PRAGMA user_version")).toInt(), 5);
}

// A record's lines kept by its hash: how many it has, how many were played through and
// how many of those had a miss last time, in 成績's list and on every answer in the CSV.
void TestStoreDrill::recordCoverage() {
    Fixture f;
    QVERIFY(f.open());
    const auto g = f.log.startGame(test::record("a"), Mode::Quiz, 0);
    QVERIFY(g && f.log.answer(*g, result(1)).saved);
    const auto other = f.log.startGame(test::record("b"), Mode::Quiz, 0);
    QVERIFY(other && f.log.answer(*other, result(1)).saved);
    const QStringList keys{QStringLiteral("k1"), QStringLiteral("k2"), QStringLiteral("k3")};
    QVERIFY(f.log.saveRecordLines(QStringLiteral("a"), keys));
    QVERIFY(f.log.saveRecordLines(QStringLiteral("unknown"), keys));  // no record row: not listed
    QVERIFY(f.log.lineDone(QStringLiteral("k1"), true));
    QVERIFY(f.log.lineDone(QStringLiteral("k2"), true));
    QVERIFY(f.log.lineDone(QStringLiteral("k2"), false));  // the last time counts
    QVERIFY(f.log.lineDone(QStringLiteral("elsewhere"), true));
    QList<RecordCoverage> c = f.log.drillCoverage();
    QCOMPARE(c.size(), 1);
    QCOMPARE(c[0].hash, QStringLiteral("a"));
    QCOMPARE(c[0].path, test::record("a").path);
    QCOMPARE(c[0].lines, 3);
    QCOMPARE(c[0].through, 2);
    QCOMPARE(c[0].missed, 1);

    const QString out = f.dir.filePath(QStringLiteral("log.csv"));
    QCOMPARE(f.log.exportCsv(out), QString());
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList rows = QString::fromUtf8(file.readAll().mid(3)).split(QStringLiteral("\r\n"));
    QVERIFY(rows[0].endsWith(QStringLiteral(",棋譜ハッシュ,変化の手順,通った手順,間違えた手順")));
    QVERIFY2(rows[1].endsWith(QStringLiteral(",a,3,2,1")), qPrintable(rows[1]));
    QVERIFY2(rows[2].endsWith(QStringLiteral(",b,,,")), qPrintable(rows[2]));

    // Saved again (the record changed): the new lines replace the old.
    QVERIFY(f.log.saveRecordLines(QStringLiteral("a"), {QStringLiteral("k3"), QStringLiteral("k4")}));
    c = f.log.drillCoverage();
    QCOMPARE(c[0].lines, 2);
    QCOMPARE(c[0].through, 0);
    QVERIFY(!f.log.saveRecordLines(QStringLiteral("a"), {}));
    f.log.close();
    QVERIFY(!f.log.saveRecordLines(QStringLiteral("a"), keys));
    QVERIFY(f.log.drillCoverage().isEmpty());
}

QTEST_GUILESS_MAIN(TestStoreDrill)
#include "test_store_drill.moc"
