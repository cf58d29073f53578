// The quiz mode in the real window, offscreen: a whole real record with right and
// wrong clicks, hints by button and key, one 進める, ending in the summary; 戻る and
// putting a piece back with the right button; the options file.
#include <QDialog>
#include <QSettings>
#include <QTimer>
#include <QTest>

#include "core/pieces.h"
#include "replay/quiz.h"
#include "test_app_window_support.h"

using namespace winscene;

namespace {
// An eight-piece handicap game of 25 moves: the second player (上手) moves first.
const QString kRecord = QStringLiteral(RAZO_TESTDATA "/csa/kifu-for-js/8mai_hirate.csa");
}  // namespace

// Drives quiz mode through the window. clock_ is the fake time the trainer reads, so every
// answer's duration is set by the test.
class AppQuiz : public QObject, public Scene {
    Q_OBJECT
    qint64 clock_ = 0;
    // Every Summary the window passes to the summary hook, in order. init() clears it before each
    // test.
    QList<razo::Summary> summaries_;

    // Does the same as the by-hand test's stand click. It clicks the last exact match in the first
    // stand list that holds the piece and returns false when neither list does.
    bool clickStand(const QString& item) {
        for (int n = 0; n < 2; ++n) {
            const auto found =
                control<QListWidget>(*w_, "List1_" + QString::number(n))->findItems(item, Qt::MatchExactly);
            if (found.isEmpty()) continue;
            QTest::mouseClick(control<QListWidget>(*w_, "List1_" + QString::number(n))->viewport(),
                              Qt::LeftButton, {},
                              control<QListWidget>(*w_, "List1_" + QString::number(n))
                                  ->visualItemRect(found.last())
                                  .center());
            return true;
        }
        return false;
    }
    // Opens the window in quiz mode with the test's clock and summary hook.
    void openQuiz() {
        open();
        // The trainer reads time only from clock_, which the test advances by hand, for example by
        // 1000 ms per answer.
        w_->setTrainerClock([this] { return clock_; });
        // Returning false from the summary hook means no retry of missed moves. The retry tests
        // return true instead.
        w_->setSummaryHook([this](const razo::Summary& s) {
            summaries_ << s;
            return false;
        });
        w_->setPromotionHook([](int, int) -> std::optional<bool> { return std::nullopt; });
        // Option6 selects quiz mode. The options test shows Option5 as the default.
        control<QRadioButton>(*w_, "Option6")->click();
    }
    // The record's move at the current ply, by hand.
    void playRight() {
        // Plays the record's own move by stand click or square press. It checks that a
        // three-character piece is held in between and that nothing is held afterwards.
        const QString m = w_->game().moves[w_->game().tesu];
        if (m.mid(1, 2) == u"00") QVERIFY(clickStand(razo::code2kanji(m.left(1) + m.mid(5, 2))));
        else pressAt(m.mid(1, 1).toInt(), m.mid(2, 1).toInt());
        QVERIFY2(w_->game().held().size() == 3, qPrintable(m));
        pressAt(m.mid(3, 1).toInt(), m.mid(4, 1).toInt());
        QVERIFY2(w_->game().held().isEmpty(), qPrintable(m));
    }

private slots:
    void initTestCase() { QVERIFY(QFile::exists(kRecord)); }
    void init() {
        QVERIFY(prepare());
        QFile::remove(
            tmp_.filePath(QStringLiteral("razo-options.ini")));  // each test starts from the defaults
        summaries_.clear();
        // The clock restarts at zero, so totalMs counts only this test's answers.
        clock_ = 0;
    }
    void cleanup() { finish(); }

    void wholeRecordInQuizMode() {
        QVERIFY(QFile::copy(kRecord, rec() + "/h8.csa"));
        openQuiz();
        start(QStringLiteral("h8.csa"), false, false, QStringLiteral("0"));
        QVERIFY(control<QFrame>(*w_, "Frame1")->isHidden());
        QVERIFY(control<QPushButton>(*w_, "Command8")->isVisible());
        QCOMPARE(control<QLabel>(*w_, "Label2")->text(),
                 QStringLiteral("初手、△７二金。\r\n2手目、▲の番です。"));

        QList<int> answered;
        w_->setAnsweredHook([&answered](const razo::MoveRecord& r) { answered << r.ply; });
        int moves = 0;
        // In this handicap record △ plays the odd plies and the player ▲ answers plies 2, 4, up to
        // 24. That is 12 answers, so 40 is only a guard.
        while (!w_->trainer().ended && moves < 40) {
            const int ply = w_->game().tesu;
            // Each answer takes exactly 1000 ms of fake time, which gives a totalMs of 12000 and
            // an averageMs of 1000.
            clock_ += 1000;
            switch (ply) {
            case 4:  // a wrong square first
                // A press on a wrong square is told by name and counts the ply as missed. The
                // right move is then still played.
                pressAt(5, 5);
                QVERIFY(control<QLabel>(*w_, "Label2")
                            ->text()
                            .startsWith(QStringLiteral("違います。そこは５五です。")));
                playRight();
                break;
            case 6:  // one hint by the button
                QTest::mouseClick(control<QPushButton>(*w_, "Command8"), Qt::LeftButton);
                QVERIFY(
                    control<QLabel>(*w_, "Label2")->text().startsWith(QStringLiteral("歩を動かします。")));
                playRight();
                break;
            case 8:  // given up
                // Giving up plays the move for the player. The ply still counts as answered and as
                // missed.
                QTest::mouseClick(control<QPushButton>(*w_, "Command3"), Qt::LeftButton);
                break;
            case 10:                                      // the whole ladder by the key
                QApplication::setActiveWindow(w_.get());  // shortcuts act in the active window
                QVERIFY(QTest::qWaitForWindowActive(w_.get()));
                // Four presses climb the whole hint ladder up to the answer itself. Together with
                // the single hint at ply 6, this makes 5 hints over 2 moves.
                for (int i = 0; i < 4; ++i) QTest::keyClick(w_.get(), Qt::Key_H);
                QVERIFY2(control<QLabel>(*w_, "Label2")
                             ->text()
                             .startsWith(QStringLiteral("正解は▲２四同飛です。")),
                         qPrintable(control<QLabel>(*w_, "Label2")->text()));
                playRight();
                break;
            default: playRight();
            }
            ++moves;
        }
        QCOMPARE(moves, 12);
        QCOMPARE(answered.size(), 12);
        QVERIFY(control<QLabel>(*w_, "Label2")
                    ->text()
                    .startsWith(QStringLiteral("△３四玉まで、25手でこの棋譜は終了となります。")));
        QCOMPARE(summaries_.size(), 1);
        const razo::Summary s = summaries_[0];
        QVERIFY(s.complete);
        QCOMPARE(s.asked, 12);
        // Plies 4, 6, 8 and 10 were missed, so 8 of the 12 were right first time. 8/12 is 66.7 %,
        // which is reported as 67.
        QCOMPARE(s.firstTry, 8);
        QCOMPARE(s.firstTryPercent, 67);
        QCOMPARE(s.hints, 5);
        QCOMPARE(s.hintedMoves, 2);
        QCOMPARE(s.gaveUp, 1);
        QCOMPARE(s.totalMs, qint64(12000));
        QCOMPARE(s.averageMs, qint64(1000));
        QList<int> missed;
        for (const razo::MoveRecord& r : s.missed) missed << r.ply;
        QCOMPARE(missed, (QList<int>{4, 6, 8, 10}));
        QCOMPARE(s.missed[3].text, QStringLiteral("▲２四同飛"));
        QVERIFY(w_->modal().shown().isEmpty());  // no message box on the way
    }

    void retryFromTheSummaryAsksTheMissedMoves() {
        QVERIFY(QFile::copy(kRecord, rec() + "/h8.csa"));
        openQuiz();
        // The hook returns true only for the first summary, which asks the trainer to go over the
        // missed moves again.
        w_->setSummaryHook([this](const razo::Summary& s) {
            summaries_ << s;
            return summaries_.size() == 1;  // 「間違えた手をもう一度」 the first time
        });
        start(QStringLiteral("h8.csa"), false, false, QStringLiteral("0"));
        while (!w_->trainer().ended) {
            // Giving up at plies 12 and 20 makes those the only missed moves.
            if (w_->game().tesu == 12 || w_->game().tesu == 20)
                QTest::mouseClick(control<QPushButton>(*w_, "Command3"), Qt::LeftButton);
            else playRight();
        }
        QCOMPARE(summaries_.size(), 1);
        QTRY_VERIFY(!w_->trainer().ended);  // the retry starts once the handler has returned
        // The retry jumps to the first missed ply. After it is answered, the board moves straight
        // on to ply 20, and the label shows ply 19 as the last move.
        QCOMPARE(w_->game().tesu, 12);
        playRight();
        QCOMPARE(w_->game().tesu, 20);
        QCOMPARE(control<QLabel>(*w_, "Label2")->text(),
                 QStringLiteral("19手目、△４四歩。\r\n20手目、▲の番です。"));
        playRight();  // the moves after it are played at once to the end
        QVERIFY(w_->trainer().ended);
        QCOMPARE(summaries_.size(), 2);
        QCOMPARE(summaries_[1].asked, 2);
        QCOMPARE(summaries_[1].firstTry, 2);
    }

    // With the guidance hidden every hint rung still shows, in a line of its own; it
    // follows 「x」 and 「<」 and goes with the move.
    void hintsShowWithTheGuidanceHidden() {
        openQuiz();
        start(QStringLiteral("game.csa"), false, false, QStringLiteral("0"));
        QTest::mouseClick(control<QPushButton>(*w_, "Command8"), Qt::LeftButton);
        QVERIFY(!control<QLabel>(*w_, "HintLine")->isVisible());  // the guidance shows it
        // Command4 toggles the guidance label Label2. While the guidance is hidden, hints move to
        // HintLine.
        QTest::mouseClick(control<QPushButton>(*w_, "Command4"), Qt::LeftButton);
        QVERIFY(control<QLabel>(*w_, "Label2")->isHidden());
        QVERIFY(control<QLabel>(*w_, "HintLine")->isVisible());
        QCOMPARE(control<QLabel>(*w_, "HintLine")->text(), QStringLiteral("歩を動かします。"));
        for (const char* rung :
             {"青い枠の歩を動かします。", "青い枠から青い枠へ動かします。", "正解は▲７六歩です。"}) {
            QTest::mouseClick(control<QPushButton>(*w_, "Command8"), Qt::LeftButton);
            QVERIFY(control<QLabel>(*w_, "HintLine")->isVisible());
            QCOMPARE(control<QLabel>(*w_, "HintLine")->text(), QString::fromUtf8(rung));
        }
        // With the guidance shown again, the hint line hides. Hiding the guidance once more brings
        // the same hint back.
        QTest::mouseClick(control<QPushButton>(*w_, "Command4"), Qt::LeftButton);
        QVERIFY(!control<QLabel>(*w_, "HintLine")->isVisible());
        QTest::mouseClick(control<QPushButton>(*w_, "Command4"), Qt::LeftButton);
        QVERIFY(control<QLabel>(*w_, "HintLine")->isVisible());
        playRight();
        // Once the move is made, the hint for it is gone.
        QVERIFY(!control<QLabel>(*w_, "HintLine")->isVisible());
    }

    // A KIF record that goes on with an impossible move: the game ends at the stop, and
    // the label and the summary window say where it stopped and why.
    void cutShortRecordSaysWhereItStopped() {
        // The third move cannot be played from this position, so the record is cut after ply 2.
        // The first message box says so when the game starts.
        QVERIFY(putFile(rec() + "/cut.kif", QStringLiteral("手合割：平手\n"
                                                           "   1 ７六歩(77)\n   2 ３四歩(33)\n"
                                                           "   3 ２一角成(88)\n")
                                                .toUtf8()));
        open();
        control<QRadioButton>(*w_, "Option6")->click();
        start(QStringLiteral("cut.kif"), false, false, QStringLiteral("0"));
        // value(0) gives an empty string when no box was shown, so the check fails instead of
        // reading out of range.
        QVERIFY(w_->modal().shown().value(0).endsWith(QStringLiteral("2手目までを出題します。")));
        QString head;
        QTimer poll;  // the summary window runs its own loop: read it there, then close it
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget* t : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QDialog*>(t);
                if (!box || box->objectName() != u"summary" || !box->isVisible()) continue;
                if (auto* l = box->findChild<QLabel*>(QStringLiteral("head"))) head = l->text();
                // reject() ends the summary window's own loop. Without it, playRight() would not
                // return.
                box->reject();
            }
        });
        poll.start(10);
        // The player plays ply 1. Ply 2 is the record's reply, and the record then stops, which
        // opens the summary.
        playRight();
        const QString stop = QStringLiteral("2手目までで棋譜を終えます（3手目 ▲２一馬は指せない手です）。");
        QCOMPARE(head, stop);
        QCOMPARE(control<QLabel>(*w_, "Label2")->text(), stop);
        // The bishop has not moved, so the impossible move was never applied.
        QCOMPARE(w_->game().ban[8][8], QStringLiteral("+KA"));
    }

    // The same button in the summary shown by 「タイトルへ戻る」: the missed move is asked
    // on the game screen, not under the title panel.
    void retryAfterLeavingEarly() {
        QVERIFY(QFile::copy(kRecord, rec() + "/h8.csa"));
        openQuiz();
        w_->setSummaryHook([this](const razo::Summary& s) {
            summaries_ << s;
            return summaries_.size() == 1;
        });
        start(QStringLiteral("h8.csa"), false, false, QStringLiteral("0"));
        // In this record △ moves first, so ply 2 is the first asked ply. The press on 55 makes it
        // a miss before the right move is played.
        QCOMPARE(w_->game().tesu, 2);
        pressAt(5, 5);  // a miss
        playRight();
        playRight();
        // Leaving for the title panel shows an incomplete summary. Its retry brings back only ply
        // 2, on the game screen.
        control<QAction>(*w_, "m_gototitle")->trigger();
        QCOMPARE(summaries_.size(), 1);
        QVERIFY(!summaries_[0].complete);
        QTRY_VERIFY(control<QFrame>(*w_, "Frame1")->isHidden());
        QVERIFY(!w_->trainer().ended);
        QCOMPARE(w_->trainer().only, QList<int>{2});
        QCOMPARE(w_->game().tesu, 2);
        QVERIFY(control<QAction>(*w_, "m_gototitle")->isEnabled());
        playRight();
        QVERIFY(w_->trainer().ended);
        QCOMPARE(summaries_.size(), 2);
        QCOMPARE(summaries_[1].asked, 1);
    }

    void backAndPutBackInTheWindow() {
        open();
        // Without Option6 the window stays in the default mode, which has the back button Command9
        // but no hint button.
        start(QStringLiteral("game.csa"), false, false, QStringLiteral("0"));
        QVERIFY(control<QPushButton>(*w_, "Command9")->isVisible());
        QVERIFY(!control<QPushButton>(*w_, "Command8")->isVisible());  // no hints in the documented mode
        const QString first = control<QLabel>(*w_, "Label2")->text();
        pressAt(7, 7);
        QCOMPARE(w_->game().held(), QStringLiteral("+FU"));
        // A right click anywhere on the board puts the held pawn back on 77. The label stays as it
        // was before the pick.
        QTest::mouseClick(control<razo::BoardView>(*w_, "Picture1"), Qt::RightButton, {}, squarePoint(5, 5));
        QVERIFY(w_->game().held().isEmpty());
        QCOMPARE(w_->game().ban[7][7], QStringLiteral("+FU"));
        QCOMPARE(control<QLabel>(*w_, "Label2")->text(), first);
        pressAt(7, 7);
        QApplication::setActiveWindow(w_.get());
        QVERIFY(QTest::qWaitForWindowActive(w_.get()));
        // Escape also puts the held piece back.
        QTest::keyClick(w_.get(), Qt::Key_Escape);
        QCOMPARE(w_->game().ban[7][7], QStringLiteral("+FU"));
        // A middle button does nothing.
        moveTo(squarePoint(7, 7));
        QTest::mouseClick(control<razo::BoardView>(*w_, "Picture1"), Qt::MiddleButton, {}, squarePoint(7, 7));
        QVERIFY(w_->game().held().isEmpty());

        // ▲76歩 and its reply bring the game to ply 3. One press of Command9 returns to ply 1 and
        // undoes both moves.
        pressAt(7, 7);
        pressAt(7, 6);
        QCOMPARE(w_->game().tesu, 3);
        QTest::mouseClick(control<QPushButton>(*w_, "Command9"), Qt::LeftButton);
        QCOMPARE(w_->game().tesu, 1);
        QCOMPARE(w_->game().ban[7][7], QStringLiteral("+FU"));
        QCOMPARE(w_->game().ban[3][3], QStringLiteral("-FU"));
        QCOMPARE(control<QLabel>(*w_, "Label2")->text(), first);
        // At the first ply, back cannot go further. The label then shows a notice followed by the
        // current message.
        QTest::mouseClick(control<QPushButton>(*w_, "Command9"), Qt::LeftButton);
        QCOMPARE(control<QLabel>(*w_, "Label2")->text(),
                 QStringLiteral("これ以上戻れません。\r\n") + w_->game().msg);
    }

    void optionsAreKeptApartFromRizudIni() {
        openQuiz();
        control<QLineEdit>(*w_, "Text2")->setText(QStringLiteral("3"));
        control<QCheckBox>(*w_, "Check2")->setChecked(true);
        w_->close();
        const QList<QByteArray> lines = iniLines(ini());
        // Count lines of ini() after closing. The options go to razo-options.ini instead, which is
        // checked next.
        QCOMPARE(lines.size(), 8);  // seven lines and the end after the last CR LF
        const QString path = tmp_.filePath(QStringLiteral("razo-options.ini"));
        QVERIFY(QFile::exists(path));
        finish();
        open();
        QVERIFY(control<QRadioButton>(*w_, "Option6")->isChecked());
        QCOMPARE(control<QLineEdit>(*w_, "Text2")->text(), QStringLiteral("3"));
        QVERIFY(control<QCheckBox>(*w_, "Check2")->isChecked());
        finish();

        // Damaged values read as the defaults.
        QVERIFY(putFile(path, "[trainer]\nmode=quizz\nstartPly=\"" + QByteArray(200, '9') +
                                  "\"\nstandardNotation=yes\n"));
        open();
        QVERIFY(control<QRadioButton>(*w_, "Option5")->isChecked());
        QVERIFY(control<QLineEdit>(*w_, "Text2")->text().isEmpty());
        QVERIFY(!control<QCheckBox>(*w_, "Check2")->isChecked());
    }

    void badStartPlyStaysOnTheTitlePanel() {
        open();
        control<QLineEdit>(*w_, "Text2")->setText(QStringLiteral("99"));
        start(QStringLiteral("game.csa"), false, false, QStringLiteral("0"));
        // game.csa has four moves, so the start ply must lie between 1 and 4. The title panel
        // stays up until the value is corrected.
        QCOMPARE(w_->modal().shown(), QStringList{QStringLiteral("開始手数には1から4までの数を入れてください。")});
        QVERIFY(control<QFrame>(*w_, "Frame1")->isVisible());
        control<QLineEdit>(*w_, "Text2")->setText(QStringLiteral("3"));
        QTest::mouseClick(control<QPushButton>(*w_, "Command6"), Qt::LeftButton);
        QVERIFY(control<QFrame>(*w_, "Frame1")->isHidden());
        // Starting at ply 3 means ▲76歩 has already been played, so the pawn is on 76.
        QCOMPARE(w_->game().tesu, 3);
        QCOMPARE(w_->game().ban[7][6], QStringLiteral("+FU"));
    }
};

QTEST_MAIN(AppQuiz)
#include "test_app_quiz.moc"
