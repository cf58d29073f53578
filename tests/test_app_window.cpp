// The real main window, built offscreen: its controls and their places, menus and
// message boxes, and the wiring from mouse and buttons to the replay rules, the
// pause included.
#include <QAction>
#include <QMenu>
#include <QTimer>

#include "core/komamove.h"
#include "core/formats/record.h"
#include "display/banpicture.h"
#include "test_app_window_support.h"

using namespace winscene;

class TestAppWindow : public QObject, Scene {
    Q_OBJECT

private slots:
    void initTestCase() {
        qApp->setQuitOnLastWindowClosed(false);  // later tests still run event loops
    }
    void init() { QVERIFY(prepare()); }
    void cleanup() { finish(); }

    // Every control by its name: parent, place and size in pixels, and caption.
    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        const auto row = [](const char* n, const char* p, QRect r, const QString& c = {}) {
            QTest::newRow(n) << QString(n) << QString(p) << r << c;
        };
        row("Picture1", "client", {76, 28, 378, 405});
        row("List1_1", "client", {4, 28, 65, 256});
        row("List1_0", "client", {460, 28, 65, 256});
        row("Label4_1", "client", {4, 4, 245, 17});
        row("Label4_0", "client", {280, 4, 245, 17});
        row("Image1", "client", {76, 436, 378, 75});
        row("Label2", "client", {84, 448, 361, 57}, "ようこそ！");
        row("Command4", "client", {456, 436, 21, 21}, "x");
        row("Command3", "client", {460, 476, 65, 29}, "進める");
        row("Frame1", "client", {0, 0, 533, 523});
        row("Label6", "Frame1", {8, 12, 217, 17}, "棋譜ファイルを選んでください");
        row("Drive1", "Frame1", {8, 32, 133, 20});
        row("Dir1", "Frame1", {8, 56, 237, 132});
        row("File1", "Frame1", {8, 192, 237, 270});
        row("Label1", "Frame1", {260, 192, 61, 21}, "ウェイト");
        row("Text1", "Frame1", {316, 188, 45, 17}, "500");
        row("Frame2", "Frame1", {256, 212, 117, 57}, "どっちを持つ？");
        row("Option1", "Frame2", {8, 16, 97, 17}, "▲先手・下手");
        row("Option2", "Frame2", {8, 36, 101, 13}, "△後手・上手");
        row("Frame3", "Frame1", {256, 272, 117, 53}, "盤の向き");
        row("Option3", "Frame3", {8, 16, 57, 13}, "正");
        row("Option4", "Frame3", {8, 32, 53, 17}, "逆");
        row("Command7", "Frame1", {260, 396, 97, 29}, "おすすめ");
        row("Command6", "Frame1", {260, 432, 97, 29}, "開始");
        row("Check1", "Frame1", {8, 472, 177, 13}, "棋譜の情報を読み込む");
        row("Label3", "Frame1", {8, 488, 513, 21});
        row("Image2", "Frame1", {392, 16, 133, 461});
        row("Label5", "Frame1", {396, 448, 125, 29}, "razo\nver " RAZO_VERSION);
    }

    void layout() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        Form1& w = open();
        auto* c = w.findChild<QWidget*>(name);
        QVERIFY2(c, qPrintable(name));
        QCOMPARE(c->parentWidget()->objectName(), parent);
        QCOMPARE(c->geometry(), geometry);
        QCOMPARE(captionOf(c), caption);
        QVERIFY(c->isVisible());
    }

    // The window itself: fixed client area, fonts, artwork, menu.
    void window() {
        Form1& w = open();
        QCOMPARE(w.centralWidget()->size(), QSize(533, 523));
        QCOMPARE(w.minimumSize(), w.maximumSize());  // not resizable
        QCOMPARE(w.width(), 533);
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w.windowTitle(), QString("razo"));
        QTRY_VERIFY(!w.windowIcon().isNull());  // set once the window is up
        QCOMPARE(w.font().family(), QString("ＭＳ ゴシック"));
        QCOMPARE(w.font().pointSize(), 9);
        for (int n = 0; n < 2; ++n) QCOMPARE(standList(w, n)->font().family(), QString("ＭＳ Ｐゴシック"));
        QCOMPARE(control<QLabel>(w, "Label2")->font().pointSize(), 12);
        QVERIFY(control<QLabel>(w, "Label2")->font().bold());
        QVERIFY(control<QLabel>(w, "Label4_0")->alignment() & Qt::AlignRight);
        // The artwork is decoded when its screen is first painted: the title's now, the
        // guidance's (beneath the title panel) once a game shows the game screen.
        QVERIFY(!control<QLabel>(w, "Image2")->pixmap().isNull());
        QVERIFY(control<QLabel>(w, "Picture2")->isHidden());
        QCOMPARE(control<QLabel>(w, "Picture2")->size(), QSize(344, 288));
        QVERIFY(control<razo::BoardView>(w, "Picture1")->hasMouseTracking());
        QCOMPARE(control<QMenu>(w, "m_dummy")->title(), QString("メニュー"));
        QCOMPARE(control<QAction>(w, "m_gototitle")->text(), QString("タイトルへ戻る"));
        QVERIFY(!control<QAction>(w, "m_gototitle")->isEnabled());
        QCOMPARE(control<QAction>(w, "m_ende")->text(), QString("終了する"));
        QVERIFY(control<QAction>(w, "m_dummy2")->isSeparator());
        QCOMPARE(control<QAction>(w, "m_about")->text(), QString("about"));
        start("game.csa", false, false);
        QTRY_VERIFY(!control<QLabel>(w, "Image1")->pixmap().isNull());
    }

    // The title panel lies over the whole game screen until a game starts.
    void titlePanelCovers() {
        Form1& w = open();
        QVERIFY(control<QFrame>(w, "Frame1")->isVisible());
        for (const QPoint p : {QPoint(265, 230), QPoint(30, 100), QPoint(490, 490)}) {
            QWidget* top = w.centralWidget()->childAt(p);
            QVERIFY(top == control<QFrame>(w, "Frame1") || control<QFrame>(w, "Frame1")->isAncestorOf(top));
        }
        moveTo(squarePoint(5, 5));
        QCOMPARE(w.game().mx, 0);  // the board beneath sees no pointer
        QVERIFY(
            !control<QPushButton>(w, "Command3")->isEnabled());  // nor can a key reach the buttons beneath
        QCOMPARE(w.focusWidget(), static_cast<QWidget*>(control<QListWidget>(w, "File1")));
        start("game.csa", false, false);
        QVERIFY(control<QFrame>(w, "Frame1")->isHidden());
        QVERIFY(control<QPushButton>(w, "Command3")->isEnabled());
        QCOMPARE(w.centralWidget()->childAt(265, 230),
                 static_cast<QWidget*>(control<razo::BoardView>(w, "Picture1")));
    }

    void quitQuestion_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("yes") << QMessageBox::Yes << true;
        QTest::newRow("no") << QMessageBox::No << false;
        QTest::newRow("cancel") << QMessageBox::Cancel << false;
    }

    void quitQuestion() {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, closes);
        Form1& w = open();
        reply_ = answer;
        control<QAction>(w, "m_ende")->trigger();
        QCOMPARE(w.modal().shown(), QStringList{"終了してもよろしいですか？"});
        QCOMPARE(asked_.value(0), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(w.isVisible(), !closes);
        QCOMPARE(QFile::exists(ini()), closes);  // closing saves, staying does not
    }

    void aboutBox() {
        Form1& w = open();
        control<QAction>(w, "m_about")->trigger();
        QCOMPARE(w.modal().shown().size(), 1);
        QVERIFY(w.modal().shown()[0].contains("razo") && w.modal().shown()[0].contains(RAZO_VERSION));
        QCOMPARE(asked_.value(0), QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(w.isVisible());
    }

    void startWithoutSelection() {
        Form1& w = open();
        QTest::mouseClick(control<QPushButton>(w, "Command6"), Qt::LeftButton);
        QCOMPARE(w.modal().shown(), QStringList{"棋譜ファイルを選択してください。"});
        QVERIFY(control<QFrame>(w, "Frame1")->isVisible());
        QVERIFY(!control<QAction>(w, "m_gototitle")->isEnabled());
    }

    // A start hands the options and the wait over and shows the game screen; going
    // back to the title empties the stands and disables the menu item again.
    void startAndBackToTitle() {
        Form1& w = open();
        start("game.csa", true, true, "");
        QVERIFY(control<QFrame>(w, "Frame1")->isHidden());
        QVERIFY(control<QAction>(w, "m_gototitle")->isEnabled());
        QCOMPARE(control<QLineEdit>(w, "Text1")->text(), QString("0"));
        QCOMPARE(w.windowTitle(), QString("razo - 研究会"));
        QCOMPARE(control<QLabel>(w, "Label4_1")->text(), QString("先手：甲"));
        QCOMPARE(control<QLabel>(w, "Label4_0")->text(), QString("後手：乙"));
        QCOMPARE(control<QLabel>(w, "Label2")->text(),
                 QString("初手、▲７六歩(77)。\r\n2手目、△３四歩(33)を指してください。"));
        QVERIFY(pauses_.isEmpty());
        w.game().list1[0] << "▲歩";
        control<QAction>(w, "m_gototitle")->trigger();
        QVERIFY(control<QFrame>(w, "Frame1")->isVisible());
        QVERIFY(!control<QAction>(w, "m_gototitle")->isEnabled());
        QCOMPARE(w.windowTitle(), QString("razo"));  // the record's event left with it
        QVERIFY(w.game().list1[0].isEmpty());
        QCOMPARE(control<QListWidget>(w, "List1_0")->count(), 0);
    }

    // The board picture is made by the first start, not while the window comes up; the
    // first game and every later one (after the title panel, the other orientation)
    // show exactly what a fresh picture of the position shows.
    void boardPictureMadeByTheFirstStart() {
        Form1& w = open();
        QCoreApplication::processEvents();
        const auto same = [&] {
            razo::Picture fresh = razo::makePicture();
            return razo::BanReload(w.game(), fresh).isEmpty() && w.picture().image == fresh.image;
        };
        start("game.csa", false, true, "0");
        QVERIFY(control<QFrame>(w, "Frame1")->isHidden());
        QVERIFY(same());
        control<QAction>(w, "m_gototitle")->trigger();
        start("drop.csa", false, false, "0");
        QVERIFY(control<QFrame>(w, "Frame1")->isHidden());
        QVERIFY(same());
    }

    // Pointer pixels on Picture1 map to squares one pixel in, past the border.
    void pointerThroughBorder_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("mx");
        QTest::addColumn<int>("my");
        QTest::newRow("first inside") << QPoint(13, 12) << 9 << 1;
        QTest::newRow("left of board") << QPoint(12, 40) << 99 << 1;
        QTest::newRow("above board") << QPoint(40, 11) << 9 << 99;
        QTest::newRow("last inside") << QPoint(365, 389) << 1 << 9;
        QTest::newRow("past corner") << QPoint(366, 390) << 99 << 99;
    }

    void pointerThroughBorder() {
        QFETCH(QPoint, at);
        QFETCH(int, mx);
        QFETCH(int, my);
        Form1& w = open();
        start("game.csa", false, false);
        moveTo(at);
        QCOMPARE(w.game().mx, mx);
        QCOMPARE(w.game().my, my);
    }

    // Two presses play the user's move; the reply comes after a pause of the wait.
    void boardMoveAndReply() {
        Form1& w = open();
        start("game.csa", false, false, "250");
        pressAt(7, 7);
        QCOMPARE(control<QLabel>(w, "Label2")->text(),
                 QString("▲歩を持った。\r\n初手、▲７六歩(77)を指してください。"));
        QVERIFY(pauses_.isEmpty());
        pressAt(7, 6);
        QCOMPARE(pauses_, QList<int>{250});
        QCOMPARE(w.game().ban[7][6], QString("+FU"));
        QCOMPARE(w.game().ban[3][4], QString("-FU"));
        QCOMPARE(control<QLabel>(w, "Label2")->text(),
                 QString("2手目、△３四歩。\r\n3手目、▲２六歩(27)を指してください。"));
    }

    void dropFromStand() {
        Form1& w = open();
        start("drop.csa", false, false);
        QCOMPARE(control<QListWidget>(w, "List1_0")->count(), 1);
        QListWidgetItem* kaku = control<QListWidget>(w, "List1_0")->item(0);
        QCOMPARE(kaku->text(), QString("▲角"));
        QTest::mouseClick(control<QListWidget>(w, "List1_0")->viewport(), Qt::LeftButton, {},
                          control<QListWidget>(w, "List1_0")->visualItemRect(kaku).center());
        QVERIFY(control<QLabel>(w, "Label2")->text().startsWith("▲角を持った。"));
        QCOMPARE(control<QListWidget>(w, "List1_0")->count(), 0);
        pressAt(5, 5);
        QCOMPARE(w.game().ban[5][5], QString("+KA"));
        QCOMPARE(pauses_.size(), 1);
    }

    void advanceButton() {
        Form1& w = open();
        start("game.csa", false, false, "120");
        QTest::mouseClick(control<QPushButton>(w, "Command3"), Qt::LeftButton);
        QCOMPARE(pauses_, QList<int>{120});
        QCOMPARE(w.game().tesu, 3);
        QCOMPARE(control<QLabel>(w, "Label2")->text(),
                 QString("2手目、△３四歩。\r\n3手目、▲２六歩(27)を指してください。"));
    }

    // "x" hides the guidance; the hidden state outlives going back to the title.
    void guidanceToggle() {
        Form1& w = open();
        start("game.csa", false, false);
        QTest::mouseClick(control<QPushButton>(w, "Command4"), Qt::LeftButton);
        QVERIFY(control<QLabel>(w, "Label2")->isHidden());
        QCOMPARE(control<QPushButton>(w, "Command4")->text(), QString("<"));
        control<QAction>(w, "m_gototitle")->trigger();
        start("game.csa", false, false);
        QVERIFY(control<QLabel>(w, "Label2")->isHidden());
        QTest::mouseClick(control<QPushButton>(w, "Command4"), Qt::LeftButton);
        QVERIFY(!control<QLabel>(w, "Label2")->isHidden());
        QCOMPARE(control<QPushButton>(w, "Command4")->text(), QString("x"));
    }

    // During the pause the reply's announcement and the user's move, framed, are on
    // screen; a press made meanwhile is dropped, not played after the pause.
    void duringThePause() {
        Form1& w = open();
        start("game.csa", false, false, "300");
        pressAt(7, 7);
        QTest::qWait(50);  // let the pick-up reach the screen
        const QImage lifted = control<razo::BoardView>(w, "Picture1")->grab().toImage();
        w.setPauseHook(nullptr);
        QImage during;
        QString announced;
        moveTo(squarePoint(7, 6));
        // Armed after the pointer move; it fires while the pause runs.
        QTimer::singleShot(50, &w, [&] {
            during = control<razo::BoardView>(w, "Picture1")->grab().toImage();
            announced = control<QLabel>(w, "Label2")->text();
            moveTo(squarePoint(2, 7));  // the next move's piece
            QTest::mouseClick(control<razo::BoardView>(w, "Picture1"), Qt::LeftButton, {}, squarePoint(2, 7));
            QTest::mouseDClick(control<razo::BoardView>(w, "Picture1"), Qt::LeftButton, {},
                               squarePoint(2, 7));
        });
        QTest::mouseClick(control<razo::BoardView>(w, "Picture1"), Qt::LeftButton, {}, squarePoint(7, 6));
        // The click returns with the pause running, the reply not yet played.
        QVERIFY(w.pausing());
        QCOMPARE(w.game().tesu, 1);
        QTRY_COMPARE(announced, QString("2手目、△３四歩。"));
        QVERIFY(during != lifted);

        // The picture during the pause is the position after ▲７六歩, framed there.
        razo::Game g;
        razo::loadRecordBytes(g, kGame, "game.csa", {});
        g.lasttesu = g.tesu - 1;
        g.tesu = 1;
        QVERIFY(razo::komamove(g, g.moves[1]).ok());
        razo::Picture expected = razo::makePicture();
        razo::BanReload(g, expected);
        razo::markdest(g, expected);
        QCOMPARE(during.copy(1, 1, 376, 403).convertToFormat(QImage::Format_RGB32),
                 expected.image.convertToFormat(QImage::Format_RGB32));

        // The presses during the pause were dropped.
        QTRY_VERIFY(!w.pausing());
        QTest::qWait(50);
        QVERIFY(w.game().held().isEmpty());
        QCOMPARE(w.game().ban[2][7], QString("+FU"));
        QCOMPARE(w.game().tesu, 3);
        QCOMPARE(control<QLabel>(w, "Label2")->text(),
                 QString("2手目、△３四歩。\r\n3手目、▲２六歩(27)を指してください。"));
    }

    // A close while the pause runs plays the reply at once, saves the settings and closes:
    // no half-played step is left behind and nobody waits for the timer.
    void closeDuringPause() {
        Form1& w = open();
        start("game.csa", false, false, "60000");
        w.setPauseHook(nullptr);
        pressAt(7, 7);
        pressAt(7, 6);
        QVERIFY(w.pausing());
        QCOMPARE(w.game().tesu, 1);
        QVERIFY(!QFile::exists(ini()));
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        QVERIFY(!w.pausing());
        QCOMPARE(w.game().tesu, 3);
        QCOMPARE(w.game().ban[3][4], QString("-FU"));
        QVERIFY(QFile::exists(ini()));
    }

    // A menu chosen during the pause acts once the reply is on the board.
    void menuDuringPauseWaitsForTheReply() {
        Form1& w = open();
        start("game.csa", false, false, "200");
        w.setPauseHook(nullptr);
        pressAt(7, 7);
        pressAt(7, 6);
        QVERIFY(w.pausing());
        control<QAction>(w, "m_gototitle")->trigger();
        QVERIFY(!control<razo::TitlePanel>(w, "Frame1")->isVisible());
        QCOMPARE(w.game().tesu, 1);
        QTRY_VERIFY(control<razo::TitlePanel>(w, "Frame1")->isVisible());
        QCOMPARE(w.game().tesu, 3);
        QCOMPARE(w.game().ban[3][4], QString("-FU"));
    }
};

QTEST_MAIN(TestAppWindow)
#include "test_app_window.moc"
