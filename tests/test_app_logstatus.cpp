// The training log failing under the window, offscreen: a log another program holds
// locked, or one razo may not write, is said on a line in the menu bar, never in a
// box; the game goes on, and the answers given meanwhile reach the log once it takes
// them again (by the retry timer or when the window closes).
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "replay/logkeeper.h"
#include "store/log.h"
#include "test_app_window_support.h"
#include "test_store_support.h"

using namespace winscene;

using razo::test::LockHolder;

namespace {

enum class Then { Retry, Title, Exit };

QLabel* statusLine(Form1& w) { return w.findChild<QLabel*>(QStringLiteral("LogStatus")); }

}  // namespace

Q_DECLARE_METATYPE(Then)

class TestAppLogStatus : public QObject {
    Q_OBJECT
    Scene sc_;
    QString logPath() const { return sc_.tmp_.filePath(QStringLiteral("log/razo-log.sqlite")); }

    Form1& open() {
        Form1& w = sc_.open();
        w.setLogPath(logPath());
        QCoreApplication::processEvents();
        return w;
    }
    int answersInLog() const {
        return razo::test::peekOne(logPath(), QStringLiteral("SELECT count(*) FROM answer")).toInt();
    }

private slots:
    void init() {
        QVERIFY(sc_.prepare());
        QDir(sc_.tmp_.filePath(QStringLiteral("log"))).removeRecursively();
        QVERIFY(QDir().mkpath(sc_.tmp_.filePath(QStringLiteral("log"))));
    }
    void cleanup() { sc_.finish(); }

    void lockedLogSaidOnceAnswersKept_data();
    void lockedLogSaidOnceAnswersKept();
    void readOnlyLogSaidOnStatusLine();
    void quitSaysAnswersKeptNowhere();
    void noticeSeenWholeInBothViews();
};

void TestAppLogStatus::lockedLogSaidOnceAnswersKept_data() {
    QTest::addColumn<Then>("then");
    QTest::newRow("written by the retry") << Then::Retry;
    QTest::newRow("written on return to the title panel") << Then::Title;
    QTest::newRow("written when the window closes") << Then::Exit;
}

void TestAppLogStatus::lockedLogSaidOnceAnswersKept() {
    QFETCH(Then, then);
    Form1& w = open();
    w.setSummaryHook([](const razo::Summary&) { return false; });
    QVERIFY(w.trainingLog()->log().isOn());
    QLabel* line = statusLine(w);
    QVERIFY(line);
    QVERIFY(line->isHidden());
    sc_.start(QStringLiteral("game.csa"), false, false);

    LockHolder other(logPath());
    QVERIFY(other.held);
    sc_.pressAt(7, 7);
    sc_.pressAt(7, 6);
    sc_.pressAt(2, 7);
    sc_.pressAt(2, 6);
    QCOMPARE(w.game().tesu, 5);  // the game went on
    QVERIFY(sc_.asked_.isEmpty());
    QVERIFY(line->isVisible());
    QVERIFY2(line->text().startsWith(QStringLiteral("成績の記録を書き込めません。")),
             qPrintable(line->text()));
    QCOMPARE(w.trainingLog()->log().pendingWrites(), 2);
    QCOMPARE(answersInLog(), 0);

    other.release();
    switch (then) {
    case Then::Retry:
        QTRY_VERIFY_WITH_TIMEOUT(line->isHidden(), 30000);
        QCOMPARE(w.trainingLog()->log().pendingWrites(), 0);
        break;
    case Then::Title:
        control<QAction>(w, "m_gototitle")->trigger();
        QVERIFY(control<QFrame>(w, "Frame1")->isVisible());
        QVERIFY(line->isHidden());
        break;
    case Then::Exit: sc_.finish(); break;
    }
    QCOMPARE(answersInLog(), 2);
    QVERIFY(sc_.asked_.isEmpty());
}

// A log razo may only read (its owner made it read-only): the line says so, no box,
// and the game plays without the log.
void TestAppLogStatus::readOnlyLogSaidOnStatusLine() {
    {
        razo::store::TrainingLog log;
        QCOMPARE(log.open(logPath()), QString());
    }
    razo::test::giveAway(sc_.tmp_.path());
    QVERIFY(QFile::setPermissions(logPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const QByteArray before = fileBytes(logPath());
    Form1* w = nullptr;
    {
        const razo::test::AsUser user;
        w = &open();
    }
    QVERIFY(sc_.asked_.isEmpty());
    QVERIFY(!w->trainingLog()->log().isOn());
    QLabel* line = statusLine(*w);
    QVERIFY(line && line->isVisible());
    QCOMPARE(line->text(), QStringLiteral("成績の記録に書き込めないため、今回は記録しません。"));
    QVERIFY(line->toolTip().contains(QDir::toNativeSeparators(logPath())));
    sc_.start(QStringLiteral("game.csa"), false, false);
    sc_.pressAt(7, 7);
    sc_.pressAt(7, 6);
    QCOMPARE(w->game().tesu, 3);
    QVERIFY(sc_.asked_.isEmpty());
    sc_.finish();
    QCOMPARE(fileBytes(logPath()), before);
}

// Quitting while another program holds the log and the journal cannot be saved: the
// box says how many answers are lost, once.
void TestAppLogStatus::quitSaysAnswersKeptNowhere() {
    Form1& w = open();
    w.setSummaryHook([](const razo::Summary&) { return false; });
    sc_.start(QStringLiteral("game.csa"), false, false);
    LockHolder other(logPath());
    QVERIFY(other.held);
    QVERIFY(QDir().mkpath(razo::store::TrainingLog::journalPath(logPath())));
    sc_.pressAt(7, 7);
    sc_.pressAt(7, 6);
    sc_.pressAt(2, 7);
    sc_.pressAt(2, 6);
    w.modal().clearShown();
    QVERIFY(w.close());
    QCOMPARE(w.modal().shown(), QStringList{Form1::lostAnswersText(2)});
    QVERIFY(w.modal().shown().first().contains(QStringLiteral("2手")));
    other.release();
    QCOMPARE(answersInLog(), 0);
}

// The notice line lies beneath the screen, as wide as the window and as tall as its text
// needs, in the documented view (the client area keeps its size and every control its
// place) and in the study view; a longer text after a shorter one is not cut.
void TestAppLogStatus::noticeSeenWholeInBothViews() {
    Form1& w = open();
    QLabel* line = statusLine(w);
    QVERIFY(line && line->isHidden());
    QWidget* screens = w.findChild<QWidget*>(QStringLiteral("screens"));
    QVERIFY(screens);
    const QRect documented = screens->geometry();
    const int bare = w.height();
    QCOMPARE(w.width(), 533);
    auto seenWhole = [&](const QString& text) {
        emit w.trainingLog()->troubleChanged(text, QString());
        QTRY_VERIFY(line->isVisible());
        QTRY_VERIFY(line->height() >= line->heightForWidth(line->width()));
        const QRect inWindow(line->mapTo(&w, QPoint(0, 0)), line->size());
        QVERIFY2(w.rect().contains(inWindow), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(inWindow.x())
                                                             .arg(inWindow.y()).arg(inWindow.width()).arg(inWindow.height())));
        QCOMPARE(line->width(), w.centralWidget()->width());
        QVERIFY(inWindow.top() >= screens->mapTo(&w, QPoint(0, 0)).y() + screens->height());
        QVERIFY(!line->visibleRegion().isEmpty());
    };
    seenWhole(QStringLiteral("短い"));
    seenWhole(QStringLiteral("成績の記録を書き込めません。答えは書き込めるまで覚えておきます。") +
              QStringLiteral("とても長いお知らせの続き。").repeated(4));
    QCOMPARE(w.width(), 533);
    QCOMPARE(screens->geometry(), documented);
    QVERIFY(w.height() > bare);
    emit w.trainingLog()->troubleChanged(QString(), QString());
    QTRY_COMPARE(w.height(), bare);

    sc_.start(QStringLiteral("game.csa"), false, false);
    control<QAction>(w, "m_study")->trigger();
    QCoreApplication::processEvents();
    seenWhole(QStringLiteral("短い"));
    seenWhole(QStringLiteral("エンジンが見つかりません。").repeated(8));
}

QTEST_MAIN(TestAppLogStatus)
#include "test_app_logstatus.moc"
