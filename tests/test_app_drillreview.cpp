// Drill items through the real window, offscreen, with the training log: a review
// session asks a due item at its own position from the side that plays it and moves
// that item alone; two move orders reaching one position share one item.
#include <QTableWidget>
#include <QTest>

#include "replay/logkeeper.h"
#include "app/stats.h"
#include "core/drill.h"
#include "core/rules/usimove.h"
#include "store/log.h"
#include "test_app_window_support.h"

using namespace winscene;

namespace {

constexpr qint64 kH = 3600;
const QDateTime kEndOfTime(QDate(9999, 1, 1), QTime(0, 0), Qt::UTC);

// The key of move after the USI moves of before, from the start position.
razo::DrillKey keyAfter(const QString& before, const QString& move) {
    razo::Position p = razo::Position::startPosition();
    for (const QString& m : before.split(u' ', Qt::SkipEmptyParts)) p.doMove(*razo::usiToMove(p, m));
    return razo::drillKey(p, *razo::usiToMove(p, move));
}

}  // namespace

class AppDrillReview : public QObject, public Scene {
    Q_OBJECT
    QDateTime now_;
    QList<razo::Summary> summaries_;

    razo::store::TrainingLog& log() {
        QCoreApplication::processEvents();
        return w_->trainingLog()->log();
    }
    QPushButton* reviewButton() { return control<QPushButton>(*w_, "Review"); }
    // The move the game asks now, by clicks on the board as it faces; an empty square
    // first for a miss.
    void playAsked(bool missFirst) {
        const QString m = w_->game().moves[size_t(w_->game().tesu)];
        const bool turned = w_->game().rev() == 1;
        auto at = [&](int file, int rank) { turned ? pressAt(10 - file, 10 - rank) : pressAt(file, rank); };
        if (missFirst) at(5, 5);
        at(m.mid(1, 1).toInt(), m.mid(2, 1).toInt());
        at(m.mid(3, 1).toInt(), m.mid(4, 1).toInt());
    }
    // The window on the test's log and clock, 出題 with 変化も出題.
    void openDrills() {
        open();
        w_->setLogPath(tmp_.filePath(QStringLiteral("drill-review.sqlite")));
        w_->setLogClock([this] { return now_; });
        w_->setSummaryHook([this](const razo::Summary& s) {
            summaries_ << s;
            return false;
        });
        QCoreApplication::processEvents();
        QVERIFY(w_->trainingLog()->log().isOn());
        control<QRadioButton>(*w_, "Option6")->click();
        control<QCheckBox>(*w_, "Check4")->setChecked(true);
    }
    void copyRecord(const QString& name) {
        QVERIFY(QFile::copy(QStringLiteral(RAZO_TESTDATA "/drills/") + name, rec() + "/" + name));
        control<razo::TitlePanel>(*w_, "Frame1")->refreshFiles();
    }
    void backToTitle() {
        control<QAction>(*w_, "m_gototitle")->trigger();
        QCoreApplication::processEvents();
        QVERIFY(control<QFrame>(*w_, "Frame1")->isVisible());
    }

private slots:
    void init() {
        QVERIFY(prepare());
        QFile::remove(tmp_.filePath(QStringLiteral("razo-options.ini")));
        QFile::remove(tmp_.filePath(QStringLiteral("drill-review.sqlite")));
        now_ = QDateTime(QDate(2026, 12, 13), QTime(10, 0), Qt::UTC);
        summaries_.clear();
    }
    void cleanup() { finish(); }

    void dueItemAskedAtItsPosition();
    void transposedLinesShareOneItem();
};

// As 後手 on the main line: ３四歩 missed, ４四歩 right. Five hours on only the miss is
// due; the review asks it after ▲７六歩 played at once, 後手 at the bottom, and moves
// that item alone up the ladder. No record item is made beside the drill items.
void AppDrillReview::dueItemAskedAtItsPosition() {
    openDrills();
    copyRecord(QStringLiteral("variations.kif"));
    start(QStringLiteral("variations.kif"), true, false, QStringLiteral("0"));
    QVERIFY(w_->trainer().drilling);
    playAsked(true);   // ply 2, ３四歩
    playAsked(false);  // ply 4, ４四歩
    QVERIFY(w_->trainer().ended);
    razo::store::TrainingLog& l = log();
    QVERIFY(l.flush());
    const razo::DrillKey missed = keyAfter(QStringLiteral("7g7f"), QStringLiteral("3c3d"));
    const razo::DrillKey right = keyAfter(QStringLiteral("7g7f 3c3d 2g2f"), QStringLiteral("4c4d"));
    QCOMPARE(l.drillItem(missed)->level, 0);
    const razo::store::DrillItem rightBefore = *l.drillItem(right);
    QCOMPARE(rightBefore.level, 1);
    QVERIFY(l.reviewItems().isEmpty());

    now_ = now_.addSecs(5 * kH);
    backToTitle();
    QCOMPARE(reviewButton()->text(), QStringLiteral("復習 (1)"));
    const int shownBefore = int(w_->modal().shown().size());
    QTest::mouseClick(reviewButton(), Qt::LeftButton);
    QVERIFY(w_->trainingLog()->reviewing());
    QVERIFY(control<QFrame>(*w_, "Frame1")->isHidden());
    QCOMPARE(w_->trainer().only, QList<int>{2});
    QCOMPARE(w_->game().lasttesu, 2);
    QCOMPARE(w_->game().tesu, 2);
    QCOMPARE(w_->game().rev(), 1);  // the side that plays it at the bottom
    QCOMPARE(w_->game().ban[7][6], QStringLiteral("+FU"));
    playAsked(false);
    QTRY_VERIFY(!w_->trainingLog()->reviewing());
    const QStringList said = w_->modal().shown().mid(shownBefore);
    QVERIFY(!said.isEmpty());
    QVERIFY2(said.last().contains(QStringLiteral("復習した手：1手（一回目で正解1手）")), qPrintable(said.last()));

    const razo::store::DrillItem after = *l.drillItem(missed);
    QCOMPARE(after.level, 1);
    QCOMPARE(after.due, now_.addSecs(24 * kH));
    const razo::store::DrillItem rightAfter = *l.drillItem(right);
    QCOMPARE(rightAfter.level, rightBefore.level);
    QCOMPARE(rightAfter.due, rightBefore.due);
    QVERIFY(l.reviewItems().isEmpty());
    QCOMPARE(l.gamesPlayed().first().mode, razo::store::Mode::Review);
    QCOMPARE(l.gamesPlayed().first().asked, 1);
    QCOMPARE(reviewButton()->text(), QStringLiteral("復習"));
}

// Game one plays the main line and misses ▲２五歩; game two, five hours on, takes the
// other move order to the same position and finds it: one item, moved twice.
void AppDrillReview::transposedLinesShareOneItem() {
    openDrills();
    copyRecord(QStringLiteral("transpose.kif"));
    const razo::DrillKey shared = keyAfter(QStringLiteral("7g7f 3c3d 2g2f 8c8d"), QStringLiteral("2f2e"));
    QCOMPARE(shared, keyAfter(QStringLiteral("7g7f 8c8d 2g2f 3c3d"), QStringLiteral("2f2e")));
    QStringList lines;
    for (int game = 0; game < 2; ++game) {
        start(QStringLiteral("transpose.kif"), false, false, QStringLiteral("0"));
        QVERIFY(w_->trainer().drilling);
        playAsked(false);      // ply 1
        playAsked(false);      // ply 3
        playAsked(game == 0);  // ply 5, ２五歩: missed the first time
        QVERIFY(w_->trainer().ended);
        for (const razo::LineCoverage::Line& line : summaries_.last().coverage->lines)
            if (line.now) lines << line.name;
        razo::store::TrainingLog& l = log();
        QVERIFY(l.flush());
        const razo::store::DrillItem it = *l.drillItem(shared);
        QCOMPARE(it.level, game == 0 ? 0 : 1);
        QCOMPARE(it.due, now_.addSecs(game == 0 ? 4 * kH : 24 * kH));
        now_ = now_.addSecs(5 * kH);
        backToTitle();
    }
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0] != lines[1]);
    // One row for ２五歩; ７六歩 is one row too, ２六歩 two (after ３四歩 and after ８四歩).
    QStringList rows;
    for (const razo::store::DrillItem& it : log().dueDrills(kEndOfTime)) rows << it.key.move;
    rows.sort();
    QCOMPARE(rows, (QStringList{"2f2e", "2g2f", "2g2f", "7g7f"}));

    // 成績: the record's two lines, both played through, the first with its miss.
    control<QAction>(*w_, "m_stats")->trigger();
    razo::StatsWindow* win = w_->statsWindow();
    QVERIFY(win);
    QCOMPARE(win->lines->rowCount(), 1);
    QCOMPARE(win->lines->item(0, 0)->toolTip(), QDir(rec()).filePath(QStringLiteral("transpose.kif")));
    QCOMPARE(win->lines->item(0, 1)->text(), QStringLiteral("2"));
    QCOMPARE(win->lines->item(0, 2)->text(), QStringLiteral("2"));
    QCOMPARE(win->lines->item(0, 3)->text(), QStringLiteral("1"));
    win->close();
}

QTEST_MAIN(AppDrillReview)
#include "test_app_drillreview.moc"
