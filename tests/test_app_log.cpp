// The training log in the real window, offscreen: a damaged log told once while the
// trainer still plays, answered moves becoming 「復習 (N)」 when the clock moves on, a
// review session played to its end, 成績 listing the game and the CSV export.
#include <QAction>
#include <QMenu>
#include <QTableWidget>

#include "replay/logkeeper.h"
#include "app/stats.h"
#include "store/log.h"
#include "test_app_window_support.h"

using namespace winscene;
using razo::store::Mode;

namespace {

constexpr qint64 kH = 3600;

struct Clock {
    QDateTime t = QDateTime(QDate(2026, 12, 13), QTime(10, 15), Qt::UTC);
};

QPushButton* reviewButton(Form1& w) { return w.findChild<QPushButton*>(QStringLiteral("Review")); }

// The window's log once its first events have run.
razo::store::TrainingLog& logOf(Form1& w) {
    QCoreApplication::processEvents();
    return w.trainingLog()->log();
}

}  // namespace

class TestAppLog : public QObject {
    Q_OBJECT
    Scene sc_;
    Clock clock_;
    QString logPath() const { return sc_.tmp_.filePath(QStringLiteral("log/razo-log.sqlite")); }

    // The window on the test's log and clock, its first events processed.
    // One asked move by clicks: with a miss first (a press on an empty square) when asked.
    void playQuizMove(int fromFile, int fromRank, int toFile, int toRank, bool missFirst) {
        if (missFirst) sc_.pressAt(5, 5);
        sc_.pressAt(fromFile, fromRank);
        sc_.pressAt(toFile, toRank);
    }

    Form1& open() {
        Form1& w = sc_.open();
        w.setLogPath(logPath());
        w.setLogClock([this] { return clock_.t; });
        QCoreApplication::processEvents();
        return w;
    }

private slots:
    void init() {
        QVERIFY(sc_.prepare());
        QDir(sc_.tmp_.filePath(QStringLiteral("log"))).removeRecursively();
        QFile::remove(sc_.tmp_.filePath(QStringLiteral("log")));
        QVERIFY(QDir().mkpath(sc_.tmp_.filePath(QStringLiteral("log"))));
        clock_ = Clock{};
    }
    void cleanup() { sc_.finish(); }

    void stepsBySide();
    void titlePanelButtonPlace();
    void damagedLogToldOnce();
    void noLogStillPlays();
    void dueCountFollowsTheClock();
    void quizMissesThenReviewToTheEnd();
    void retryAfterLeavingEarlyLogged();
    void reviewFromTheSideThatPlayed_data();
    void reviewFromTheSideThatPlayed();
    void movedRecordFoundMissingSkipped();
    void statsListsGamesAndExports();
    void whichAnswersMakeReviewItems_data();
    void whichAnswersMakeReviewItems();
};

// A record with items from both sides becomes two steps, first player first, each in
// move order; the records keep the order the log gave them.
void TestAppLog::stepsBySide() {
    auto item = [](qint64 id, int ply, int side) {
        razo::store::ReviewItem it;
        it.id = id;
        it.ply = ply;
        it.side = side;
        return it;
    };
    razo::store::DueRecord a, b;
    a.recordId = 7;
    a.items = {item(1, 12, 1), item(2, 3, 0), item(3, 4, 1), item(4, 1, 0)};
    b.recordId = 2;
    b.items = {item(5, 9, 5)};  // a stray side value counts as the first player
    const QList<razo::ReviewStep> steps = razo::reviewSteps({a, b}, true);
    QCOMPARE(steps.size(), 3);
    auto plies = [](const razo::ReviewStep& st) {
        QList<int> out;
        for (const auto& it : st.items) out << it.ply;
        return out;
    };
    QCOMPARE(steps[0].record.recordId, 7);
    QCOMPARE(steps[0].side, 0);
    QCOMPARE(plies(steps[0]), (QList<int>{1, 3}));
    QCOMPARE(steps[1].side, 1);
    QCOMPARE(plies(steps[1]), (QList<int>{4, 12}));
    QCOMPARE(steps[2].record.recordId, 2);
    QCOMPARE(plies(steps[2]), QList<int>{9});
    QVERIFY(steps[2].repeat);
    QVERIFY(steps[0].record.items.isEmpty());
    QVERIFY(razo::reviewSteps({}, false).isEmpty());
}

// 「復習」 sits inside the title panel, clear of every other control on it.
void TestAppLog::titlePanelButtonPlace() {
    Form1& w = open();
    QPushButton* b = reviewButton(w);
    QVERIFY(b);
    QCOMPARE(b->parentWidget(), static_cast<QWidget*>(control<QFrame>(w, "Frame1")));
    QVERIFY(control<QFrame>(w, "Frame1")->rect().contains(b->geometry()));
    for (QWidget* other : control<QFrame>(w, "Frame1")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == b || !other->isVisibleTo(control<QFrame>(w, "Frame1"))) continue;
        QVERIFY2(!other->geometry().intersects(b->geometry()), qPrintable(other->objectName()));
    }
    QVERIFY(!b->isEnabled());  // an empty log has nothing due
    QCOMPARE(b->text(), QStringLiteral("復習"));
}

// A damaged file at the log path: the store's message once, a fresh log, and a game
// that plays as before. The next start says nothing.
void TestAppLog::damagedLogToldOnce() {
    QVERIFY(putFile(logPath(), QByteArray("this is not a database at all").repeated(200)));
    {
        Form1& w = open();
        QCOMPARE(sc_.asked_.size(), 1);
        QVERIFY2(w.modal().shown().value(0).contains(QStringLiteral("学習記録")), qPrintable(w.modal().shown().value(0)));
        QVERIFY(logOf(w).isOn());
        sc_.start(QStringLiteral("game.csa"), false, false);
        QVERIFY(control<QFrame>(w, "Frame1")->isHidden());
        sc_.pressAt(7, 7);
        sc_.pressAt(7, 6);
        QCOMPARE(w.game().tesu, 3);
        sc_.finish();
    }
    sc_.asked_.clear();
    Form1& again = open();
    QVERIFY(sc_.asked_.isEmpty());
    QVERIFY(logOf(again).isOn());
}

// A log that cannot be made (its folder is a file): the trainer plays without it and
// the 復習 button stays off.
void TestAppLog::noLogStillPlays() {
    QDir(sc_.tmp_.filePath(QStringLiteral("log"))).removeRecursively();
    QVERIFY(putFile(sc_.tmp_.filePath(QStringLiteral("log")), "a file where the folder should be"));
    Form1& w = open();
    QVERIFY(!logOf(w).isOn());
    QVERIFY(!reviewButton(w)->isEnabled());
    sc_.start(QStringLiteral("game.csa"), false, false);
    sc_.pressAt(7, 7);
    sc_.pressAt(7, 6);
    QCOMPARE(w.game().tesu, 3);
}

// The count on the button is the log's count at the window's clock, read again when
// the title panel comes back.
void TestAppLog::dueCountFollowsTheClock() {
    {
        razo::store::TrainingLog log([this] { return clock_.t; });
        QCOMPARE(log.open(logPath()), QString());
        razo::store::RecordInfo rec;
        rec.hash = QStringLiteral("abc");
        rec.path = sc_.rec() + QStringLiteral("/game.csa");
        const auto g = log.startGame(rec, Mode::Quiz, 0);
        QVERIFY(g);
        for (int ply : {1, 3, 5}) {
            razo::store::MoveResult r;
            r.ply = ply;
            r.move = QStringLiteral("+7776FU");
            r.misses = 1;
            QVERIFY(log.answer(*g, r).saved);
            clock_.t = clock_.t.addSecs(kH);
        }
    }
    // Made at 10:15, 11:15 and 12:15; each due four hours later.
    clock_.t = QDateTime(QDate(2026, 12, 13), QTime(15, 15), Qt::UTC);
    Form1& w = open();
    QCOMPARE(reviewButton(w)->text(), QStringLiteral("復習 (2)"));
    QVERIFY(reviewButton(w)->isEnabled());
    clock_.t = clock_.t.addSecs(kH);
    w.trainingLog()->refreshDue();
    QCOMPARE(reviewButton(w)->text(), QStringLiteral("復習 (3)"));
}

// A quiz game with misses on both asked moves; five hours on, 「復習 (2)」. The review
// session asks both again from the first player, the one missed again comes back once
// at the end, and the summary says what was done and when the next items are due.
void TestAppLog::quizMissesThenReviewToTheEnd() {
    Form1& w = open();
    QList<razo::Summary> summaries;
    w.setSummaryHook([&](const razo::Summary& s) {
        summaries << s;
        return false;
    });
    control<QRadioButton>(w, "Option6")->click();  // 出題
    sc_.start(QStringLiteral("game.csa"), false, false);
    QVERIFY(control<QFrame>(w, "Frame1")->isHidden());
    playQuizMove(7, 7, 7, 6, true);
    playQuizMove(2, 7, 2, 6, true);
    QCOMPARE(summaries.size(), 1);

    razo::store::TrainingLog& log = logOf(w);
    QCOMPARE(log.gamesPlayed().size(), 1);
    QCOMPARE(log.gamesPlayed()[0].mode, Mode::Quiz);
    QCOMPARE(log.gamesPlayed()[0].asked, 2);
    QCOMPARE(log.gamesPlayed()[0].rightFirst, 0);
    QCOMPARE(log.countDue(clock_.t.addSecs(5 * kH)), 2);

    clock_.t = clock_.t.addSecs(5 * kH);
    control<QAction>(w, "m_gototitle")->trigger();
    QCoreApplication::processEvents();
    QVERIFY(control<QFrame>(w, "Frame1")->isVisible());
    QCOMPARE(reviewButton(w)->text(), QStringLiteral("復習 (2)"));
    QVERIFY(reviewButton(w)->isEnabled());

    // The session: ply 1 missed again, ply 3 right; then ply 1 once more, right.
    const int shownBefore = int(w.modal().shown().size());
    QTest::mouseClick(reviewButton(w), Qt::LeftButton);
    QVERIFY(control<QFrame>(w, "Frame1")->isHidden());
    QCOMPARE(w.trainer().mode, razo::Mode::Quiz);
    QCOMPARE(w.trainer().only, (QList<int>{1, 3}));
    QCOMPARE(w.game().tesu, 1);
    playQuizMove(7, 7, 7, 6, true);
    playQuizMove(2, 7, 2, 6, false);
    QTRY_COMPARE(w.trainer().only, QList<int>{1});  // the second showing
    QVERIFY(w.trainingLog()->reviewing());
    playQuizMove(7, 7, 7, 6, false);
    QTRY_VERIFY(!w.trainingLog()->reviewing());
    QCOMPARE(summaries.size(), 1);  // the session took the games' own summaries
    // The session's summary, then the title panel (not the last record's end).
    QVERIFY(control<QFrame>(w, "Frame1")->isVisible());
    QCOMPARE(w.windowTitle(), QStringLiteral("razo"));
    QVERIFY(!control<QAction>(w, "m_gototitle")->isEnabled());

    const QStringList said = w.modal().shown().mid(shownBefore);
    QCOMPARE(said.size(), 1);
    QVERIFY2(said[0].contains(QStringLiteral("復習が終わりました")), qPrintable(said[0]));
    // Two items, one right at its first asking: the second showing of ply 1 is no new item.
    QVERIFY2(said[0].contains(QStringLiteral("復習した手：2手（一回目で正解1手）")), qPrintable(said[0]));
    QVERIFY2(said[0].contains(QStringLiteral("最後にもう一度出した手：1手")), qPrintable(said[0]));
    QVERIFY2(said[0].contains(QStringLiteral("次の復習：")), qPrintable(said[0]));

    // Ply 1 back on the first rung (four hours), ply 3 one rung up (a day).
    const QList<razo::store::ReviewItem> items = log.reviewItems();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0].ply, 1);
    QCOMPARE(items[0].level, 0);
    QCOMPARE(items[0].due, clock_.t.addSecs(4 * kH));
    QCOMPARE(items[1].ply, 3);
    QCOMPARE(items[1].level, 1);
    QCOMPARE(items[1].due, clock_.t.addSecs(24 * kH));
    QCOMPARE(log.countDue(clock_.t), 0);
    // The session's two steps (the record, then its second showing) are one entry.
    const QList<razo::store::GamePlayed> games = log.gamesPlayed();
    QCOMPARE(games.size(), 2);
    QCOMPARE(games[0].mode, Mode::Review);
    QCOMPARE(games[0].asked, 3);
    QCOMPARE(games[0].rightFirst, 2);
    QCOMPARE(games[1].mode, Mode::Quiz);
    w.findChild<QAction*>(QStringLiteral("m_stats"))->trigger();
    razo::StatsWindow* win = w.statsWindow();
    QVERIFY(win);
    QCOMPARE(win->games->rowCount(), 2);
    QCOMPARE(win->games->item(0, 1)->text(), QStringLiteral("甲 対 乙（研究会）"));
    QCOMPARE(win->games->item(0, 2)->text(), QStringLiteral("復習 ▲"));
    QCOMPARE(win->games->item(0, 3)->text(), QStringLiteral("3"));
    QCOMPARE(win->games->item(1, 2)->text(), QStringLiteral("出題 ▲"));
    win->close();

    control<QAction>(w, "m_gototitle")->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(reviewButton(w)->text(), QStringLiteral("復習"));
    QVERIFY(!reviewButton(w)->isEnabled());
}

// 「間違えた手をもう一度」 in the summary of a game left by 「タイトルへ戻る」: the retry is
// one game of the log, holding the missed move answered again.
void TestAppLog::retryAfterLeavingEarlyLogged() {
    Form1& w = open();
    int summaries = 0;
    w.setSummaryHook([&summaries](const razo::Summary&) { return ++summaries == 1; });
    control<QRadioButton>(w, "Option6")->click();
    sc_.start(QStringLiteral("game.csa"), false, false);
    playQuizMove(7, 7, 7, 6, true);  // ply 1 missed; ply 2 is the reply
    control<QAction>(w, "m_gototitle")->trigger();
    QCOMPARE(summaries, 1);
    QTRY_VERIFY(control<QFrame>(w, "Frame1")->isHidden());
    QCOMPARE(w.trainer().only, QList<int>{1});
    playQuizMove(7, 7, 7, 6, false);
    QVERIFY(w.trainer().ended);
    const QList<razo::store::GamePlayed> games = logOf(w).gamesPlayed();
    QCOMPARE(games.size(), 2);
    QCOMPARE(games[0].asked, 1);  // the retry: newest first
    QCOMPARE(games[0].rightFirst, 1);
    QCOMPARE(games[1].asked, 1);
    QCOMPARE(games[1].rightFirst, 0);
}

// A review asks each item with the side that played it at the bottom, whatever 正/逆
// the title panel shows; the panel and the close-time save keep the player's own.
void TestAppLog::reviewFromTheSideThatPlayed_data() {
    QTest::addColumn<bool>("second");
    QTest::addColumn<bool>("panelReversed");
    QTest::newRow("first player, 逆 on the panel") << false << true;
    QTest::newRow("first player, 正") << false << false;
    QTest::newRow("second player, 正 on the panel") << true << false;
    QTest::newRow("second player, 逆") << true << true;
}

void TestAppLog::reviewFromTheSideThatPlayed() {
    QFETCH(bool, second);
    QFETCH(bool, panelReversed);
    Form1& w = open();
    w.setSummaryHook([](const razo::Summary&) { return false; });
    control<QRadioButton>(w, "Option6")->click();
    sc_.start(QStringLiteral("game.csa"), second, false);
    QVERIFY(control<QFrame>(w, "Frame1")->isHidden());
    if (second) {
        playQuizMove(3, 3, 3, 4, true);
        playQuizMove(8, 3, 8, 4, false);
    } else {
        playQuizMove(7, 7, 7, 6, true);
        playQuizMove(2, 7, 2, 6, false);
    }
    QVERIFY(w.trainer().ended);
    clock_.t = clock_.t.addSecs(5 * kH);
    control<QAction>(w, "m_gototitle")->trigger();
    QCoreApplication::processEvents();
    (panelReversed ? control<QRadioButton>(w, "Option4") : control<QRadioButton>(w, "Option3"))->click();
    QCOMPARE(reviewButton(w)->text(), QStringLiteral("復習 (1)"));
    QTest::mouseClick(reviewButton(w), Qt::LeftButton);
    QVERIFY(control<QFrame>(w, "Frame1")->isHidden());
    QCOMPARE(w.trainer().only, QList<int>{second ? 2 : 1});
    QCOMPARE(w.game().userside, std::optional<int>(second ? 1 : 0));
    QCOMPARE(w.game().reverse, std::optional<int>(second ? 1 : 0));
    control<QAction>(w, "m_gototitle")->trigger();
    QCoreApplication::processEvents();
    QVERIFY(control<QFrame>(w, "Frame1")->isVisible());
    QCOMPARE(control<QRadioButton>(w, "Option4")->isChecked(), panelReversed);
    w.close();
    QCOMPARE(iniLines(sc_.ini()).value(2), QByteArray(second ? "1,0,0\r" : "0,0,0\r"));
}

// Items of a record that was renamed are asked from its new name, found by what it
// holds; a record that is gone is skipped with a message and its items stay due.
void TestAppLog::movedRecordFoundMissingSkipped() {
    {
        Form1& w = open();
        w.setSummaryHook([](const razo::Summary&) { return false; });
        control<QRadioButton>(w, "Option6")->click();
        sc_.start(QStringLiteral("drop.csa"), false, false);
        QVERIFY(control<QFrame>(w, "Frame1")->isHidden());
        QVERIFY(w.trainer().mode == razo::Mode::Quiz);
        sc_.pressAt(1, 1);                              // a miss: nothing of ours there
        QTest::mouseClick(control<QPushButton>(w, "Command3"), Qt::LeftButton);  // 進める: given up
        control<QAction>(w, "m_gototitle")->trigger();
        QCoreApplication::processEvents();
        clock_.t = clock_.t.addSecs(60);
        sc_.start(QStringLiteral("game.csa"), false, false);
        playQuizMove(7, 7, 7, 6, true);
        playQuizMove(2, 7, 2, 6, false);
        QCOMPARE(logOf(w).reviewItems().size(), 2);
        sc_.finish();
    }
    QVERIFY(QFile::rename(sc_.rec() + "/game.csa", sc_.rec() + "/renamed.csa"));
    QVERIFY(QFile::remove(sc_.rec() + "/drop.csa"));
    clock_.t = clock_.t.addSecs(5 * kH);
    Form1& w = open();
    w.setSummaryHook([](const razo::Summary&) { return false; });
    QCOMPARE(reviewButton(w)->text(), QStringLiteral("復習 (2)"));
    const int shownBefore = int(w.modal().shown().size());
    QTest::mouseClick(reviewButton(w), Qt::LeftButton);
    // drop.csa's item is the older, so its record comes first and is skipped.
    QCOMPARE(w.modal().shown().size(), shownBefore + 1);
    QVERIFY2(w.modal().shown().last().contains(QStringLiteral("見つからない")), qPrintable(w.modal().shown().last()));
    QVERIFY(control<QFrame>(w, "Frame1")->isHidden());
    QCOMPARE(w.game().lastfile, QStringLiteral("renamed.csa"));
    playQuizMove(7, 7, 7, 6, false);
    QTRY_VERIFY(!w.trainingLog()->reviewing());
    QVERIFY2(w.modal().shown().last().contains(QStringLiteral("見つからなかった棋譜：1局")),
             qPrintable(w.modal().shown().last()));
    QVERIFY2(w.modal().shown().last().contains(QStringLiteral("今すぐ復習できる手：1手")), qPrintable(w.modal().shown().last()));
    razo::store::TrainingLog& log = logOf(w);
    QCOMPARE(log.countDue(clock_.t), 1);  // the gone record's item
    const QList<razo::store::DueRecord> due = log.dueItems(clock_.t);
    QCOMPARE(due.size(), 1);
    QVERIFY(due[0].path.endsWith(QStringLiteral("/drop.csa")));
    QCOMPARE(log.gamesPlayed()[0].path, sc_.rec() + QStringLiteral("/renamed.csa"));
}

// 成績 lists the game with its figures and the review item; エクスポート writes one CSV
// row per answered move under the header.
void TestAppLog::statsListsGamesAndExports() {
    Form1& w = open();
    w.setSummaryHook([](const razo::Summary&) { return false; });
    control<QRadioButton>(w, "Option6")->click();
    sc_.start(QStringLiteral("game.csa"), false, false);
    playQuizMove(7, 7, 7, 6, true);
    playQuizMove(2, 7, 2, 6, false);

    QAction* stats = w.findChild<QAction*>(QStringLiteral("m_stats"));
    QVERIFY(stats);
    QVERIFY(control<QMenu>(w, "m_dummy")->actions().contains(stats));
    stats->trigger();
    razo::StatsWindow* win = w.statsWindow();
    QVERIFY(win);
    QVERIFY(win->isVisible());
    QCOMPARE(win->games->rowCount(), 1);
    QCOMPARE(win->games->item(0, 1)->text(), QStringLiteral("甲 対 乙（研究会）"));
    QCOMPARE(win->games->item(0, 2)->text(), QStringLiteral("出題 ▲"));
    QCOMPARE(win->games->item(0, 3)->text(), QStringLiteral("2"));
    QCOMPARE(win->games->item(0, 4)->text(), QStringLiteral("50%"));
    QCOMPARE(win->items->rowCount(), 1);
    QCOMPARE(win->items->item(0, 1)->text(), QStringLiteral("1手目 ▲７六歩"));
    QCOMPARE(win->items->item(0, 2)->text(), QStringLiteral("1 / 8"));
    QCOMPARE(win->chart->days().size(), 1);
    QCOMPARE(win->chart->days()[0].asked, 2);

    const QString csv = sc_.tmp_.filePath(QStringLiteral("out.csv"));
    win->exportPath = [&] { return csv; };
    QTest::mouseClick(win->exportButton, Qt::LeftButton);
    QVERIFY2(w.modal().shown().last().contains(QStringLiteral("書き出しました")), qPrintable(w.modal().shown().last()));
    const QList<QByteArray> lines = fileBytes(csv).split('\n');
    QCOMPARE(lines.size(), 4);  // header, two answers, the empty tail
    QVERIFY(lines[0].startsWith("\xEF\xBB\xBF"));
    QVERIFY2(lines[1].contains(",出題,"), lines[1].constData());
    QVERIFY2(lines[1].contains(",▲７六歩,+7776FU,"), lines[1].constData());
    QVERIFY2(lines[2].contains(",▲２六歩,+2726FU,"), lines[2].constData());

    // A cancelled dialog writes nothing and says nothing.
    const int said = int(w.modal().shown().size());
    win->exportPath = [] { return QString(); };
    QTest::mouseClick(win->exportButton, Qt::LeftButton);
    QCOMPARE(w.modal().shown().size(), said);
}

QTEST_MAIN(TestAppLog)
#include "test_app_log.moc"

// The rule that turns an answered move into a review item, through the log itself: a
// move shown in 並べ (the guidance on screen) is kept but never scheduled, not even
// moving a due item up; with the guidance hidden a miss or 「進める」 makes an item.
void TestAppLog::whichAnswersMakeReviewItems_data() {
    QTest::addColumn<bool>("dueBefore");  // a missed answer made the item 5 hours earlier
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("misses");
    QTest::addColumn<int>("hints");
    QTest::addColumn<bool>("gaveUp");
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("level");  // of the item afterwards, -1 for none
    QTest::newRow("並べ shown, 進める") << false << true << 0 << 0 << true << 0 << -1;
    QTest::newRow("並べ shown, missed") << false << true << 2 << 0 << false << 0 << -1;
    QTest::newRow("並べ shown, right") << false << true << 0 << 0 << false << 0 << -1;
    QTest::newRow("並べ hidden, 進める") << false << false << 0 << 0 << true << 1 << 0;
    QTest::newRow("並べ hidden, missed") << false << false << 1 << 0 << false << 1 << 0;
    QTest::newRow("並べ hidden, right") << false << false << 0 << 0 << false << 0 << -1;
    QTest::newRow("quiz, hinted") << false << false << 0 << 1 << false << 1 << 0;
    QTest::newRow("due item, shown right: left as it was") << true << true << 0 << 0 << false << 1 << 0;
    QTest::newRow("due item, shown 進める: left as it was") << true << true << 0 << 0 << true << 1 << 0;
    QTest::newRow("due item, hidden right: moves up") << true << false << 0 << 0 << false << 1 << 1;
}
void TestAppLog::whichAnswersMakeReviewItems() {
    QFETCH(bool, dueBefore);
    QFETCH(bool, shown);
    QFETCH(int, misses);
    QFETCH(int, hints);
    QFETCH(bool, gaveUp);
    QFETCH(int, items);
    QFETCH(int, level);
    razo::store::TrainingLog log([this] { return clock_.t; });
    QCOMPARE(log.open(logPath()), QString());
    razo::store::RecordInfo rec;
    rec.hash = QStringLiteral("abc");
    rec.path = sc_.rec() + QStringLiteral("/game.csa");
    const auto g = log.startGame(rec, Mode::Replay, 0);
    QVERIFY(g);
    razo::MoveRecord m;
    m.ply = 3;
    m.move = QStringLiteral("+2726FU");
    if (dueBefore) {
        m.misses = 1;
        QVERIFY(log.answer(*g, razo::moveResult(m)).saved);
        clock_.t = clock_.t.addSecs(5 * kH);
    }
    const QDateTime dueWas = dueBefore ? log.reviewItems().value(0).due : QDateTime();
    m.shown = shown;
    m.misses = misses;
    m.hints = hints;
    m.gaveUp = gaveUp;
    m.firstTry = !gaveUp && misses == 0 && hints == 0;
    QVERIFY(log.answer(*g, razo::moveResult(m)).saved);
    const QList<razo::store::ReviewItem> got = log.reviewItems();
    QCOMPARE(got.size(), items);
    if (level >= 0) QCOMPARE(got[0].level, level);
    if (dueBefore && shown) QCOMPARE(got[0].due, dueWas);
}
