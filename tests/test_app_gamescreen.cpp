// The game screen on its own, without the window: what the user does reaches its
// signals, the stand lists follow the game's stands, and the guidance gives way to the
// hint line when hidden.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/boardview.h"
#include "app/gamescreen.h"
#include "display/banpicture.h"

using namespace razo;

namespace {

template <class T> T* child(const QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QLatin1String(name));
    if (!c) qFatal("no control %s on the game screen", name);
    return c;
}

}  // namespace

class TestAppGameScreen : public QObject {
    Q_OBJECT
private slots:
    void init() {
        st_ = Game();
        pic_ = makePicture();
        BanInit(st_, pic_);
        screen_ = std::make_unique<GameScreen>(st_, pic_);
        screen_->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen_.get()));
    }
    void cleanup() { screen_.reset(); }

    // Each button gives its own signal and no other.
    void buttonsSignal_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("進める") << "Command3" << QByteArray(SIGNAL(advanceClicked()));
        QTest::newRow("x") << "Command4" << QByteArray(SIGNAL(guidanceToggled()));
        QTest::newRow("ヒント") << "Command8" << QByteArray(SIGNAL(hintClicked()));
        QTest::newRow("戻る") << "Command9" << QByteArray(SIGNAL(backClicked()));
    }
    void buttonsSignal() {
        QFETCH(QString, button);
        QFETCH(QByteArray, signal);
        screen_->setQuizButtons(true);
        const QList<QByteArray> all = {SIGNAL(advanceClicked()), SIGNAL(guidanceToggled()),
                                       SIGNAL(hintClicked()),    SIGNAL(backClicked()),
                                       SIGNAL(boardPressed()),   SIGNAL(putBackAsked())};
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        for (const QByteArray& s : all)
            spies.push_back(std::make_unique<QSignalSpy>(screen_.get(), s.constData()));
        QTest::mouseClick(child<QPushButton>(*screen_, qPrintable(button)), Qt::LeftButton);
        for (qsizetype i = 0; i < all.size(); ++i)
            QCOMPARE(spies[size_t(i)]->count(), all[i] == signal ? 1 : 0);
    }

    // The pointer's square is set by the move, the left button then gives boardPressed;
    // the right button asks to put the piece back.
    void boardPresses() {
        QSignalSpy pressed(screen_.get(), &GameScreen::boardPressed);
        QSignalSpy putBack(screen_.get(), &GameScreen::putBackAsked);
        auto* board = child<BoardView>(*screen_, "Picture1");
        // Square 7七 in the normal view, one pixel in from the border.
        const QPoint at(1 + 12 + int(2.5 * 353 / 9), 1 + 11 + int(6.5 * 42));
        QTest::mouseMove(board, at);
        QCoreApplication::processEvents();  // pointer moves arrive through the window system queue
        QTest::mouseClick(board, Qt::LeftButton, {}, at);
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(st_.mx, 7);
        QCOMPARE(st_.my, 7);
        QTest::mouseClick(board, Qt::RightButton, {}, at);
        QCOMPARE(putBack.count(), 1);
        QCOMPARE(pressed.count(), 1);
    }

    // The lists show st.list1 after showStands; a click names the list and the row.
    void standsFollowTheGame() {
        st_.list1[0] = QStringList{QStringLiteral("▲歩"), QStringLiteral("▲角")};
        st_.list1[1] = QStringList{QStringLiteral("△飛")};
        auto* right = child<QListWidget>(*screen_, "List1_0");
        auto* left = child<QListWidget>(*screen_, "List1_1");
        QCOMPARE(right->count(), 0);
        screen_->showStands();
        QCOMPARE(right->count(), 2);
        QCOMPARE(right->item(1)->text(), QStringLiteral("▲角"));
        QCOMPARE(left->count(), 1);

        QSignalSpy chosen(screen_.get(), &GameScreen::standChosen);
        QTest::mouseClick(right->viewport(), Qt::LeftButton, {},
                          right->visualItemRect(right->item(1)).center());
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toInt(), 0);
        QCOMPARE(chosen.at(0).at(1).toInt(), 1);

        screen_->selectStand(1, 0);  // the hint for a drop selects the other list's row
        QVERIFY(right->selectedItems().isEmpty());
        QCOMPARE(left->currentRow(), 0);
        screen_->selectStand(1, 5);  // past the end: nothing selected
        QVERIFY(left->selectedItems().isEmpty());

        st_.list1[0].removeFirst();
        screen_->refresh();
        QCOMPARE(right->count(), 1);
        QCOMPARE(right->item(0)->text(), QStringLiteral("▲角"));
    }

    // Hidden guidance: the hint line shows a hint in its place, and x becomes <.
    void hiddenGuidanceShowsTheHintLine() {
        auto* guidance = child<QLabel>(*screen_, "Label2");
        auto* hint = child<QLabel>(*screen_, "HintLine");
        auto* toggle = child<QPushButton>(*screen_, "Command4");
        screen_->setHintLine(QStringLiteral("７七の駒です。"));
        QVERIFY(hint->isHidden());  // the guidance says it already
        screen_->setGuidanceHidden(true);
        QVERIFY(guidance->isHidden());
        QVERIFY(screen_->guidanceHidden());
        QVERIFY(hint->isVisible());
        QCOMPARE(toggle->text(), QStringLiteral("<"));
        screen_->setHintLine(QString());
        QVERIFY(hint->isHidden());
        screen_->setGuidanceHidden(false);
        QVERIFY(guidance->isVisible());
        QCOMPARE(toggle->text(), QStringLiteral("x"));
    }

    // Under the title panel nothing of the game takes input.
    void inputOffUnderThePanel() {
        screen_->setInputEnabled(false);
        for (const char* n : {"List1_0", "List1_1", "Command3", "Command4", "Command8", "Command9"})
            QVERIFY2(!child<QWidget>(*screen_, n)->isEnabled(), n);
        screen_->setInputEnabled(true);
        for (const char* n : {"List1_0", "List1_1", "Command3", "Command4", "Command8", "Command9"})
            QVERIFY2(child<QWidget>(*screen_, n)->isEnabled(), n);
    }

    void namesSwap() {
        screen_->setNames(QStringLiteral("先手：甲"), QStringLiteral("後手：乙"));
        screen_->swapNames();
        QCOMPARE(child<QLabel>(*screen_, "Label4_0")->text(), QStringLiteral("後手：乙"));
        QCOMPARE(child<QLabel>(*screen_, "Label4_1")->text(), QStringLiteral("先手：甲"));
    }

private:
    Game st_;
    Picture pic_;
    std::unique_ptr<GameScreen> screen_;
};

QTEST_MAIN(TestAppGameScreen)
#include "test_app_gamescreen.moc"
