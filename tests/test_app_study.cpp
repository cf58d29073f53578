// The study view as the real window's second game screen, offscreen: switching views
// in the middle of a game keeps it and brings the documented screen back pixel for
// pixel; clicks on the study board and stands and its buttons drive the trainer as the
// documented controls do; 反転 turns the board in both views; an earlier ply can be read
// and the game taken up again; the choice is on the title panel and remembered.
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>

#include "study/komaoto.h"
#include "study/movepanel.h"
#include "study/studyboard.h"
#include "study/studystand.h"
#include "study/studyview.h"
#include "test_app_window_support.h"

using namespace winscene;
using razo::makePiece;
using razo::makeSquare;

namespace {
struct Counter : razo::SoundListener {
    int put = 0, capture = 0;
    void soundPlayed(razo::PieceSound s, int) override {
        (s == razo::PieceSound::Capture ? capture : put) += 1;
    }
};
}  // namespace

class AppStudy : public QObject, public Scene {
    Q_OBJECT

    razo::StudyView* view() const { return w_->findChild<razo::StudyView*>(); }
    QAction* studyAction() const { return control<QAction>(*w_, "m_study"); }
    void studyClick(int file, int rank, Qt::MouseButton b = Qt::LeftButton) {
        razo::StudyBoard* board = view()->board();
        QTest::mouseClick(board, b, {}, board->squareRect(file, rank).center());
    }
    void standClick(razo::Color owner, int entry) {
        razo::StudyStand* s = view()->stand(owner);
        QTest::mouseClick(s, Qt::LeftButton, {}, s->entryRect(entry).center());
    }
    void button(const char* name) { QTest::mouseClick(control<QPushButton>(*w_, name), Qt::LeftButton); }
    QImage documentedScreen() const { return control<QWidget>(*w_, "client")->grab().toImage(); }
    bool fixedDocumented() const {
        // The screens' area: a notice line (the engine's, the log's) may add its lines beneath.
        return control<QWidget>(*w_, "screens")->size() == QSize(533, 523) && w_->width() == 533 &&
               w_->minimumSize() == w_->maximumSize() &&
               !(w_->windowFlags() & Qt::WindowMaximizeButtonHint) && control<QWidget>(*w_, "Picture1")->isVisible();
    }
    void useOptions(bool study, bool quiz = false, bool sound = false) {
        razo::Options o;
        o.komaoto = sound;
        o.view = study ? 1 : 0;
        o.mode = quiz ? 1 : 0;
        QVERIFY(razo::writeOptions(razo::optionsPath(ini()), o));
    }

private slots:
    void initTestCase() { qApp->setQuitOnLastWindowClosed(false); }
    void init() { QVERIFY(prepare()); }
    void cleanup() { finish(); }
    void switchMidGame();
    void titlePanelChoice();
    void dropFromTheStand();
    void quizButtons();
    void flipBothViews();
    void flipWithPieceInHand();
    void readEarlierPly();
    void ownThinkTime();
    void fitsTheScreen();
    void commentWaitsForTheAnswer();
};

// The documented screen, then the study view, then back: one game all along, every
// pixel of the documented screen as it was, the window fixed again.
void AppStudy::switchMidGame() {
    useOptions(false);
    open();
    w_->setTrainerClock([] { return qint64(0); });
    start("game.csa", false, false, "0");
    pressAt(7, 7);
    pressAt(7, 6);
    QCOMPARE(w_->game().tesu, 3);
    QVERIFY(fixedDocumented());
    const QImage before = documentedScreen();

    QCOMPARE(studyAction()->text(), QStringLiteral("研究"));
    studyAction()->trigger();
    QVERIFY(view() && view()->isVisible());
    QVERIFY(!control<QWidget>(*w_, "Picture1")->isVisible());
    QCOMPARE(studyAction()->text(), QStringLiteral("標準"));
    QCOMPARE(razo::readOptions(razo::optionsPath(ini())).view, 1);
    QVERIFY(w_->minimumSize() != w_->maximumSize());  // resizable
    QCOMPARE(view()->panel()->view().lines, (QStringList{"   1 ▲７六歩  (自分 0:00)", "   2 △３四歩"}));
    QVERIFY(!view()->sounds().enabled());  // 駒音 off in the options file

    studyAction()->trigger();
    QVERIFY(fixedDocumented());
    QCOMPARE(documentedScreen(), before);

    // The study board plays the game: a lifted piece is silent, the move and the reply
    // are heard once each.
    studyAction()->trigger();
    Counter c;
    view()->sounds().setEnabled(true);
    view()->sounds().addListener(&c);
    studyClick(2, 7);
    QVERIFY(view()->sounds().outputLoaded());
    QCOMPARE(c.put, 0);
    QCOMPARE(view()->board()->position().at(makeSquare(2, 7)), makePiece(razo::Black, razo::Pawn));
    studyClick(2, 6);
    QCOMPARE(w_->game().tesu, 5);
    QCOMPARE(c.put, 2);
    QCOMPARE(view()->panel()->view().lines.size(), 4);
    view()->sounds().removeListener(&c);

    studyAction()->trigger();
    QVERIFY(fixedDocumented());
    QCOMPARE(w_->game().ban[2][6], QStringLiteral("+FU"));
    QCOMPARE(w_->game().ban[8][4], QStringLiteral("-FU"));
}

// 研究画面 on the title panel: remembered, the view comes with the game and goes with
// 「タイトルへ戻る」; the menu action and the tick box agree.
void AppStudy::titlePanelChoice() {
    useOptions(false);
    open();
    auto* tick = control<QCheckBox>(*w_, "Check5");
    QVERIFY(tick->isVisible() && !tick->isChecked());
    tick->click();
    QCOMPARE(razo::readOptions(razo::optionsPath(ini())).view, 1);
    QCOMPARE(studyAction()->text(), QStringLiteral("標準"));
    QVERIFY(fixedDocumented());  // no game yet: the title panel stays
    start("game.csa", false, false, "0");
    QVERIFY(view() && view()->isVisible());
    control<QAction>(*w_, "m_gototitle")->trigger();
    QVERIFY(control<QFrame>(*w_, "Frame1")->isVisible());
    QVERIFY(fixedDocumented());
    finish();
    open();
    QVERIFY(control<QCheckBox>(*w_, "Check5")->isChecked());
    control<QCheckBox>(*w_, "Check5")->click();
    QCOMPARE(razo::readOptions(razo::optionsPath(ini())).view, 0);
}

// A drop through the study stand: the piece is lifted (shown on its stand as lifted),
// then put down on the square; the game goes on to the reply. With 駒音 on, the sound
// module is loaded when the piece is taken in hand, not when the view comes up.
void AppStudy::dropFromTheStand() {
    useOptions(true, false, true);
    open();
    start("drop.csa", false, false, "0");
    QVERIFY(view()->isVisible());
    QVERIFY(view()->sounds().enabled());
    QTest::qWait(50);
    QVERIFY(!view()->sounds().outputLoaded());
    QCOMPARE(view()->stand(razo::Black)->entries().size(), 1);
    standClick(razo::Black, 0);
    QVERIFY(view()->sounds().outputLoaded());
    QCOMPARE(w_->game().held(), QStringLiteral("+KA"));
    QCOMPARE(view()->stand(razo::Black)->lifted(), razo::Bishop);
    QCOMPARE(view()->stand(razo::Black)->entries().size(), 1);  // still shown, as lifted
    studyClick(5, 5);
    QCOMPARE(w_->game().ban[5][5], QStringLiteral("+KA"));
    QCOMPARE(w_->game().ban[5][2], QStringLiteral("-OU"));
    QVERIFY(view()->stand(razo::Black)->entries().isEmpty());
}

// 出題 through the study view's buttons: ヒント frames the piece, a wrong piece gets a
// red frame, 進める plays the move, 戻る takes it back, x hides the guidance.
void AppStudy::quizButtons() {
    useOptions(true, true);
    open();
    start("game.csa", false, false, "0");
    QVERIFY(control<QPushButton>(*w_, "studyHint")->isVisible());
    button("studyHint");
    button("studyHint");
    const auto has = [this](int file, int rank, razo::Mark kind) {
        const auto& f = view()->board()->frames();
        return std::find(f.begin(), f.end(), std::make_pair(makeSquare(file, rank), kind)) != f.end();
    };
    QVERIFY(has(7, 7, razo::Mark::Hint));
    studyClick(1, 7);  // a pawn, but not the one
    QVERIFY(has(1, 7, razo::Mark::Wrong));
    QCOMPARE(w_->trainer().misses, 1);
    studyClick(7, 7);  // the right one: lifted, shown faintly on its square
    QCOMPARE(view()->board()->position().at(makeSquare(7, 7)), makePiece(razo::Black, razo::Pawn));
    studyClick(7, 7, Qt::RightButton);  // put back
    QVERIFY(w_->game().held().isEmpty());
    button("studyAdvance");
    QCOMPARE(w_->game().tesu, 3);
    QCOMPARE(view()->panel()->view().lines.size(), 2);
    button("studyBack");
    QCOMPARE(w_->game().tesu, 1);
    QCOMPARE(view()->panel()->view().lines.size(), 0);

    auto* guide = control<QPushButton>(*w_, "studyGuide");
    QCOMPARE(guide->text(), QStringLiteral("x"));
    QVERIFY(!view()->guidance()->text().isEmpty());
    guide->click();
    QCOMPARE(guide->text(), QStringLiteral("<"));
    QVERIFY(control<QLabel>(*w_, "Label2")->isHidden());
    QCOMPARE(view()->guidance()->text(), QString());
    button("studyHint");  // with the guidance hidden the hint shows on its own
    QVERIFY(view()->guidance()->text().contains(QStringLiteral("歩")));
    guide->click();
    QVERIFY(!control<QLabel>(*w_, "Label2")->isHidden());
}

// 反転 (F) turns the documented board mid-game: names and stands change sides, the
// pointer follows, 戻る keeps each stand on its side; the study view turns with it and
// starts turned for 後手.
void AppStudy::flipBothViews() {
    useOptions(false);
    open();
    start("game.csa", false, false, "0");
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
    const QString right = control<QLabel>(*w_, "Label4_0")->text();
    QTest::keyClick(w_.get(), Qt::Key_F);
    QCOMPARE(w_->game().rev(), 1);
    QCOMPARE(control<QLabel>(*w_, "Label4_1")->text(), right);
    // The same move, clicked where its squares now lie (first player at the top).
    moveTo(squarePoint(10 - 7, 10 - 7));
    QTest::mouseClick(control<razo::BoardView>(*w_, "Picture1"), Qt::LeftButton, {}, squarePoint(3, 3));
    moveTo(squarePoint(10 - 7, 10 - 6));
    QTest::mouseClick(control<razo::BoardView>(*w_, "Picture1"), Qt::LeftButton, {}, squarePoint(3, 4));
    QCOMPARE(w_->game().tesu, 3);
    control<QPushButton>(*w_, "Command9")->click();  // 戻る
    QCOMPARE(w_->game().tesu, 1);
    control<QAction>(*w_, "m_flip")->trigger();
    QCOMPARE(w_->game().rev(), 0);
    QCOMPARE(control<QLabel>(*w_, "Label4_0")->text(), right);

    studyAction()->trigger();
    QVERIFY(!view()->board()->flipped());
    button("studyFlip");
    QVERIFY(view()->board()->flipped());
    QCOMPARE(w_->game().rev(), 1);  // one orientation for both views
    studyClick(7, 7);
    studyClick(7, 6);
    QCOMPARE(w_->game().tesu, 3);
    finish();

    // 後手: the study view starts turned, the documented one as 正 says.
    QVERIFY(prepare());
    useOptions(true);
    open();
    start("game.csa", true, false, "0");
    QVERIFY(view()->board()->flipped());
    QCOMPARE(w_->game().rev(), 0);
}

// Turned while a piece from the stand is in hand: the drop still lands, and 戻る puts the
// piece back on the stand of its own side.
void AppStudy::flipWithPieceInHand() {
    useOptions(true);
    open();
    start("drop.csa", false, false, "0");
    standClick(razo::Black, 0);
    QCOMPARE(w_->game().held(), QStringLiteral("+KA"));
    button("studyFlip");
    QCOMPARE(w_->game().rev(), 1);
    QCOMPARE(view()->stand(razo::Black)->lifted(), razo::Bishop);
    studyClick(5, 5);
    QCOMPARE(w_->game().ban[5][5], QStringLiteral("+KA"));
    button("studyBack");
    QCOMPARE(w_->game().tesu, 1);
    QCOMPARE(w_->game().list1[1],
             QStringList{QStringLiteral("▲角")});  // the right-hand list is the bottom side's
    QVERIFY(w_->game().list1[0].isEmpty());
    QCOMPARE(view()->stand(razo::Black)->entries().size(), 1);
    QCOMPARE(control<QListWidget>(*w_, "List1_1")->count(), 1);
    // The documented stand list works in the turned board too.
    button("studyFlip");
    QCOMPARE(w_->game().list1[0], QStringList{QStringLiteral("▲角")});
}

// A ply of the move list read: its position with the stands, then the game again by
// Esc, by 対局に戻る or by a click on the board, which plays nothing.
void AppStudy::readEarlierPly() {
    useOptions(true);
    open();
    start("game.csa", false, false, "0");
    studyClick(7, 7);
    studyClick(7, 6);
    studyClick(2, 7);
    studyClick(2, 6);
    QCOMPARE(w_->game().tesu, 5);
    QPlainTextEdit* list = view()->panel()->list();
    const auto clickLine = [list](int line) {
        const QRect r = list->cursorRect(QTextCursor(list->document()->findBlockByNumber(line)));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    };
    clickLine(0);
    QCOMPARE(view()->reading(), std::optional<int>(1));
    QCOMPARE(view()->board()->position().at(makeSquare(7, 6)), makePiece(razo::Black, razo::Pawn));
    QCOMPARE(view()->board()->position().at(makeSquare(2, 6)), razo::kEmpty);
    QVERIFY(control<QPushButton>(*w_, "studyResume")->isVisible());
    control<QPushButton>(*w_, "studyResume")->click();
    QVERIFY(!view()->reading());
    QCOMPARE(view()->board()->position().at(makeSquare(2, 6)), makePiece(razo::Black, razo::Pawn));

    clickLine(1);
    QCOMPARE(view()->reading(), std::optional<int>(2));
    w_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w_.get()));
    QTest::keyClick(w_.get(), Qt::Key_Escape);
    QVERIFY(!view()->reading());

    clickLine(2);
    studyClick(7, 6);  // back to the game; the pawn on 7六 is not lifted
    QVERIFY(!view()->reading());
    QVERIFY(w_->game().held().isEmpty());
    QCOMPARE(w_->game().tesu, 5);
    clickLine(3);  // the ply being played shows the game itself
    QVERIFY(!view()->reading());
}

// The player's own time per ply beside the record's, from the trainer's clock.
void AppStudy::ownThinkTime() {
    useOptions(true);
    open();
    qint64 now = 0;
    w_->setTrainerClock([&now] { return now; });
    start("game.csa", false, false, "0");
    now = 7000;
    studyClick(7, 7);
    studyClick(7, 6);
    const QStringList lines = view()->panel()->view().lines;
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("   1 ▲７六歩  (自分 0:07)"));
    QCOMPARE(lines[1], QStringLiteral("   2 △３四歩"));
}

// The study window opens within the screen's free area and can be made as small as
// the documented one.
void AppStudy::fitsTheScreen() {
    useOptions(true);
    open();
    const QSize documented = w_->size();
    start("game.csa", false, false, "0");
    const QRect room = w_->screen()->availableGeometry();
    // A screen smaller than the documented window (800x600 at scale 1.5 is 533x400) gets
    // the smallest window there is; any other holds it whole.
    if (room.width() >= documented.width() && room.height() >= documented.height())
        QVERIFY2(room.contains(w_->frameGeometry()), qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                                                    .arg(w_->width())
                                                                    .arg(w_->height())
                                                                    .arg(room.width())
                                                                    .arg(room.height())));
    else
        QCOMPARE(w_->size(), documented);
    w_->resize(documented);
    QCOMPARE(w_->size(), documented);
    QVERIFY(view()->width() <= 533);
}

// 出題 from ply 5 of the sample whose comment on ply 4 names the move asked (▲６六歩):
// the comment box holds it back while ply 5 is asked and shows it with the answer,
// through the pause before the reply; the reply's own comment waits for ply 7 in turn.
void AppStudy::commentWaitsForTheAnswer() {
    useOptions(true, true);
    QVERIFY(QFile::copy(QStringLiteral(RAZO_TESTDATA "/../../samples/ryuosen2008-7.csa"), rec() + "/ryuo.csa"));
    open();
    QString duringPause;
    w_->setPauseHook([this, &duringPause](int) { duringPause = view()->panel()->commentBox()->toPlainText(); });
    control<QLineEdit>(*w_, "Text2")->setText(QStringLiteral("5"));
    start("ryuo.csa", false, false, "3000");
    QCOMPARE(w_->game().tesu, 5);
    const QString asked = view()->panel()->commentBox()->toPlainText();
    QVERIFY2(!asked.contains(QStringLiteral("６六歩")), qPrintable(asked));
    QVERIFY(view()->panel()->view().commentHeld);
    studyClick(6, 7);
    studyClick(6, 6);
    QCOMPARE(w_->trainer().records.size(), 1);
    QVERIFY2(duringPause.contains(QStringLiteral("▲７七銀と▲６六歩に分かれる")), qPrintable(duringPause));
    QVERIFY(duringPause.contains(QStringLiteral("やはり▲６六歩。")));
    QCOMPARE(w_->game().tesu, 7);
    QVERIFY(view()->panel()->view().commentHeld);
}

QTEST_MAIN(AppStudy)
#include "test_app_study.moc"
