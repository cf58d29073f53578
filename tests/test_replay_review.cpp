// The review queue without a window: which items are asked, in which order, from which
// side, and the items missed again shown once more at the end.
#include <QTest>

#include "replay/review.h"

using namespace razo;

namespace {

// "7:1a 3a 12b" is record 7 with items at plies 1 and 3 (first player) and 12 (second);
// item ids are recordId * 100 + ply. A side letter other than a/b stands for a stray
// side value in the log.
QList<store::DueRecord> due(const QStringList& records) {
    QList<store::DueRecord> out;
    for (const QString& r : records) {
        const QStringList head = r.split(u':');
        store::DueRecord d;
        d.recordId = head[0].toLongLong();
        d.path = QStringLiteral("/kifu/") + head[0] + QStringLiteral(".csa");
        for (const QString& i : head[1].split(u' ', Qt::SkipEmptyParts)) {
            store::ReviewItem it;
            it.recordId = d.recordId;
            it.ply = i.chopped(1).toInt();
            it.side = i.back() == u'a' ? 0 : i.back() == u'b' ? 1 : 5;
            it.id = d.recordId * 100 + it.ply;
            d.items << it;
        }
        out << d;
    }
    return out;
}

const QDateTime kT0(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);

// Records with the hour their items fell due: "7@2:1a 4b" is record 7 with items at
// plies 1 and 4, due at kT0 plus two hours.
QList<store::DueRecord> dueAt(const QStringList& records) {
    QList<store::DueRecord> out;
    for (const QString& r : records) {
        const QStringList at = r.split(u'@');
        QList<store::DueRecord> one = due({at[0] + u':' + at[1].section(u':', 1)});
        for (store::ReviewItem& it : one[0].items) it.due = kT0.addSecs(3600 * at[1].section(u':', 0, 0).toInt());
        out << one;
    }
    return out;
}

// Drill items: "5@3b" is item 5, due at kT0 plus three hours, played by the second player
// (a letter other than a/b for a stray side); its record is 50 + id.
QList<store::DrillItem> drills(const QStringList& items) {
    QList<store::DrillItem> out;
    for (const QString& i : items) {
        store::DrillItem it;
        it.id = i.section(u'@', 0, 0).toLongLong();
        const QString rest = i.section(u'@', 1);
        it.due = kT0.addSecs(3600 * rest.chopped(1).toInt());
        it.side = rest.back() == u'a' ? 0 : rest.back() == u'b' ? 1 : 7;
        it.recordId = 50 + it.id;
        it.path = QStringLiteral("/kifu/d") + QString::number(it.id) + QStringLiteral(".kif");
        it.key = {QStringLiteral("sfen of ") + QString::number(it.id), QStringLiteral("7g7f")};
        out << it;
    }
    return out;
}

// "7▲1,3" per step, "d5△" for a drill item, "*" after a repeat step.
QString describe(const ReviewStep& s) {
    if (s.drill)
        return u'd' + QString::number(s.drill->id) + (s.side == 1 ? u'△' : u'▲') +
               (s.repeat ? QStringLiteral("*") : QString());
    QStringList plies;
    for (const store::ReviewItem& it : s.items) plies << QString::number(it.ply);
    return QString::number(s.record.recordId) + (s.side == 1 ? u'△' : u'▲') + plies.join(u',') +
           (s.repeat ? QStringLiteral("*") : QString());
}

}  // namespace

class TestReplayReview : public QObject {
    Q_OBJECT
private slots:
    void session_data();
    void session();
    void takenBackAnswerIsOneItem();
    void startInput_data();
    void startInput();
    void withDrillItems_data();
    void withDrillItems();
    void drillStepStartInput();
};

void TestReplayReview::session_data() {
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QList<qint64>>("missed");  // item ids answered wrong (each time asked)
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("firstTry");
    QTest::addColumn<int>("repeated");

    QTest::newRow("nothing due") << QStringList{} << QList<qint64>{} << QString() << 0 << 0 << 0;
    QTest::newRow("both sides, first player first, move order")
        << QStringList{QStringLiteral("7:12b 3a 4b 1a")} << QList<qint64>{} << QStringLiteral("7▲1,3 7△4,12")
        << 4 << 4 << 0;
    QTest::newRow("records in the log's order, stray side is the first player")
        << QStringList{QStringLiteral("7:2b"), QStringLiteral("2:9x")} << QList<qint64>{}
        << QStringLiteral("7△2 2▲9") << 2 << 2 << 0;
    QTest::newRow("a miss comes back once at the end")
        << QStringList{QStringLiteral("7:1a 3a 4b")} << QList<qint64>{703} << QStringLiteral("7▲1,3 7△4 7▲3*")
        << 3 << 2 << 1;
    QTest::newRow("misses of one record and side are asked together, in the order missed")
        << QStringList{QStringLiteral("7:1a 3a 4b"), QStringLiteral("2:9a")} << QList<qint64>{701, 703, 209}
        << QStringLiteral("7▲1,3 7△4 2▲9 7▲1,3* 2▲9*") << 4 << 1 << 3;
    QTest::newRow("sides missed apart stay apart")
        << QStringList{QStringLiteral("7:1a 4b")} << QList<qint64>{701, 704}
        << QStringLiteral("7▲1 7△4 7▲1* 7△4*") << 2 << 0 << 2;
}

// Every item is answered; the missed ones are wrong every time they are asked and the
// schedule asks for them again each time: the end shows them once, never a third time.
void TestReplayReview::session() {
    QFETCH(QStringList, records);
    QFETCH(QList<qint64>, missed);
    QFETCH(QString, steps);
    QFETCH(int, asked);
    QFETCH(int, firstTry);
    QFETCH(int, repeated);
    ReviewSession s = beginReview(due(records));
    QStringList seen;
    int guard = 0;
    while (const std::optional<ReviewStep> step = nextReviewStep(s)) {
        QVERIFY(++guard < 50);
        QCOMPARE(describe(s.current), describe(*step));
        seen << describe(*step);
        for (const store::ReviewItem& it : step->items) {
            const std::optional<store::ReviewItem> current = currentItem(s, it.ply);
            QVERIFY(current);
            QCOMPARE(current->id, it.id);
            const bool wrong = missed.contains(it.id);
            noteReviewAnswer(s, it, !wrong, wrong);
        }
    }
    QCOMPARE(seen.join(u' '), steps);
    QCOMPARE(int(s.asked.size()), asked);
    QCOMPARE(int(s.firstTry.size()), firstTry);
    QCOMPARE(s.repeated, repeated);
    QVERIFY(!nextReviewStep(s));  // over stays over
}

// A move taken back and played again is the same item: counted once, by its first
// answer, and a ply the step did not ask is no item of it.
void TestReplayReview::takenBackAnswerIsOneItem() {
    ReviewSession s = beginReview(due({QStringLiteral("7:1a 3a")}));
    QVERIFY(nextReviewStep(s));
    QVERIFY(!currentItem(s, 2));
    const store::ReviewItem first = *currentItem(s, 1);
    noteReviewAnswer(s, first, false, false);
    noteReviewAnswer(s, first, true, false);
    QCOMPARE(int(s.asked.size()), 1);
    QVERIFY(s.firstTry.isEmpty());
}

void TestReplayReview::startInput_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("second");
    QTest::newRow("first player") << QStringLiteral("7:5a 1a") << false;
    QTest::newRow("second player, at the bottom") << QStringLiteral("7:8b 2b") << true;
}

// The step's record in quiz mode asking its items' plies only, from the side that
// played them, reversed for the second player whatever the title panel says.
void TestReplayReview::startInput() {
    QFETCH(QString, record);
    QFETCH(bool, second);
    ReviewSession s = beginReview(due({record}));
    const std::optional<ReviewStep> step = nextReviewStep(s);
    QVERIFY(step);
    const StartInput in = reviewStartInput(*step, QStringLiteral("300"));
    QVERIFY(in.fileSelected);
    QCOMPARE(in.folder, QStringLiteral("/kifu"));
    QCOMPARE(in.file, QStringLiteral("7.csa"));
    QCOMPARE(in.waitText, QStringLiteral("300"));
    QCOMPARE(in.options.secondPlayer, second);
    QCOMPARE(in.options.reversed, second);
    QCOMPARE(in.only, second ? (QList<int>{2, 8}) : (QList<int>{1, 5}));
    QVERIFY(in.startPly.isEmpty());
}

void TestReplayReview::withDrillItems_data() {
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("missed");  // "701" a record's item, "d5" a drill item
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("firstTry");
    QTest::addColumn<int>("repeated");

    QTest::newRow("drill items alone, each its own step from its side")
        << QStringList{} << QStringList{"5@1a", "6@2b", "7@3x"} << QStringList{}
        << QStringLiteral("d5▲ d6△ d7▲") << 3 << 3 << 0;
    QTest::newRow("merged by when they fell due, a record's step first at the same time")
        << QStringList{"7@2:1a 4b"} << QStringList{"5@1a", "6@2b", "8@3a"} << QStringList{}
        << QStringLiteral("d5▲ 7▲1 7△4 d6△ d8▲") << 5 << 5 << 0;
    QTest::newRow("an item given twice is asked once")
        << QStringList{} << QStringList{"5@1a", "5@1a"} << QStringList{} << QStringLiteral("d5▲") << 1 << 1 << 0;
    QTest::newRow("a drill item and a record item of the same id are two items")
        << QStringList{"7@1:1a"} << QStringList{"701@2a"} << QStringList{"d701"}
        << QStringLiteral("7▲1 d701▲ d701▲*") << 2 << 1 << 1;
    QTest::newRow("misses come back once at the end, records' moves first")
        << QStringList{"7@3:1a"} << QStringList{"5@1b", "6@2a"} << QStringList{"701", "d5"}
        << QStringLiteral("d5△ d6▲ 7▲1 7▲1* d5△*") << 3 << 1 << 2;
}

// The session over both kinds of item: the missed ones are wrong every time they are asked.
void TestReplayReview::withDrillItems() {
    QFETCH(QStringList, records);
    QFETCH(QStringList, items);
    QFETCH(QStringList, missed);
    QFETCH(QString, steps);
    QFETCH(int, asked);
    QFETCH(int, firstTry);
    QFETCH(int, repeated);
    ReviewSession s = beginReview(dueAt(records), drills(items));
    QStringList seen;
    int guard = 0;
    while (const std::optional<ReviewStep> step = nextReviewStep(s)) {
        QVERIFY(++guard < 50);
        seen << describe(*step);
        if (step->drill) {
            QVERIFY(step->items.isEmpty());
            QCOMPARE(step->record.recordId, step->drill->recordId);
            const bool wrong = missed.contains(u'd' + QString::number(step->drill->id));
            noteDrillAnswer(s, *step->drill, !wrong, wrong);
            continue;
        }
        for (const store::ReviewItem& it : step->items) {
            const bool wrong = missed.contains(QString::number(it.id));
            noteReviewAnswer(s, it, !wrong, wrong);
        }
    }
    QCOMPARE(seen.join(u' '), steps);
    QCOMPARE(askedCount(s), asked);
    QCOMPARE(firstTryCount(s), firstTry);
    QCOMPARE(s.repeated, repeated);
}

// A drill item's step opens the record it was last asked in, from the side that plays
// its move at the bottom; the item's drill chooses the ply to ask.
void TestReplayReview::drillStepStartInput() {
    for (const bool second : {false, true}) {
        ReviewSession s = beginReview({}, drills({second ? QStringLiteral("4@1b") : QStringLiteral("4@1a")}));
        const std::optional<ReviewStep> step = nextReviewStep(s);
        QVERIFY(step && step->drill);
        const StartInput in = reviewStartInput(*step, QStringLiteral("0"));
        QCOMPARE(in.folder, QStringLiteral("/kifu"));
        QCOMPARE(in.file, QStringLiteral("d4.kif"));
        QCOMPARE(in.options.secondPlayer, second);
        QCOMPARE(in.options.reversed, second);
        QVERIFY(in.only.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestReplayReview)
#include "test_replay_review.moc"
