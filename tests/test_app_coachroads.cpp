// The coach judges a game whatever road started it, and however early: the command
// line (before the window's first paint, so before the engine was started), a file
// dropped or opened with razo, a paste, the title panel while the engine restarts, and
// a retry while a crashed engine comes back. The move is made at once, before the
// engine is up; it waits for the engine's verdict (５六歩, 10 below the record's ２六歩:
// accepted) instead of being refused by the record alone.
#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <csignal>

#include "app/cmdline.h"
#include "app/enginedialog.h"
#include "app/formengine.h"
#include "engine/enginehost.h"
#include "test_app_window_support.h"

using namespace winscene;
using namespace razo;

namespace {
const QString kFake = QStringLiteral(RAZO_FAKE_USI);
// The fake's lines for 先手 at the start: ７六歩 +90, ２六歩 +80, ５六歩 +70.
const QByteArray kPawns = kRows + "+\r\n+2726FU\r\n-8384FU\r\n+2625FU\r\n-8485FU\r\n";
const QByteArray kQuick = "[engine]\nmode=nodes\nnodes=1000\nrecordMode=nodes\nrecordNodes=1000\n";
}  // namespace

class AppCoachRoads : public QObject, public Scene {
    Q_OBJECT

    // ５六歩 made now; its verdict is the engine's, whenever the engine comes up.
    void playFiveSixAccepted(Form1& w) {
        QCOMPARE(w.trainer().mode, Mode::Quiz);
        QCOMPARE(w.game().tesu, 1);
        QVERIFY(w.engine());
        QVERIFY(!w.engine()->available());  // the engine is not up yet
        pressAt(5, 7);
        QCOMPARE(w.game().held(), QStringLiteral("+FU"));
        pressAt(5, 6);
        QTRY_COMPARE_WITH_TIMEOUT(w.game().tesu, 3, 10000);
        QVERIFY2(w.game().label2.contains(QStringLiteral("▲５六歩も好手です。実戦は▲２六歩でした。")),
                 qPrintable(w.game().label2));
        QVERIFY(w.engine() && w.engine()->available());
    }

private slots:
    void init() {
        QVERIFY(prepare());
        QVERIFY(putFile(tmp_.filePath("razo-options.ini"), kQuick));
        QVERIFY(putFile(rec() + "/pawns.csa", kPawns));
        qputenv("RAZO_ENGINE", kFake.toLocal8Bit());
    }
    void cleanup() {
        finish();
        qputenv("RAZO_ENGINE", "off");
    }
    void judgedOnEveryRoad_data();
    void judgedOnEveryRoad();
};

void AppCoachRoads::judgedOnEveryRoad_data() {
    QTest::addColumn<QString>("road");
    QTest::newRow("command line") << "command line";
    QTest::newRow("dropped or opened with razo") << "file";
    QTest::newRow("pasted") << "paste";
    QTest::newRow("title panel, engine restarting") << "restart";
    QTest::newRow("retry, engine crashed") << "retry";
}

void AppCoachRoads::judgedOnEveryRoad() {
    QFETCH(QString, road);
    const QString path = rec() + "/pawns.csa";
    if (road == u"command line") {
        // As main() does: the game starts before the window is shown.
        QDir::setCurrent(rec());
        w_ = std::make_unique<Form1>(ini());
        w_->modal().setAnswerer([](const QString&, QMessageBox::StandardButtons) { return QMessageBox::Ok; });
        w_->setPauseHook([](int) {});
        w_->applyCommandLine(parseCommandLine({"razo", "--mode=quiz", "--side=sente", path}));
        w_->show();
        QCoreApplication::processEvents();  // the queued start of the engine, then of the game
        playFiveSixAccepted(*w_);
        return;
    }
    Form1& w = open();
    control<QRadioButton>(w, "Option6")->click();  // 出題
    control<QLineEdit>(w, "Text1")->setText("0");
    if (road == u"file") {
        w.startFile(path);
    } else if (road == u"paste") {
        w.startPasted(QString::fromUtf8(kPawns));
    } else if (road == u"restart") {
        QTRY_VERIFY_WITH_TIMEOUT(w.engine() && w.engine()->available(), 10000);
        w.engineGlue()->dialogHook = [](EngineDialog& d) { QTest::mouseClick(d.apply, Qt::LeftButton); };
        w.findChild<QAction*>("m_engine")->trigger();
        QVERIFY(!w.engine()->available());
        start("pawns.csa", false, false, "0");
    } else if (road == u"retry") {
        QTRY_VERIFY_WITH_TIMEOUT(w.engine() && w.engine()->available(), 10000);
        // Every move given up; the retry asks them again while the engine restarts.
        w.setSummaryHook([&w](const Summary&) {
            ::kill(pid_t(w.engine()->client().processId()), SIGKILL);
            return true;
        });
        start("pawns.csa", false, false, "0");
        for (int k = 0; k < 2 && !w.trainer().ended; ++k)
            QTest::mouseClick(control<QPushButton>(w, "Command3"), Qt::LeftButton);  // 進める
        QTRY_VERIFY_WITH_TIMEOUT(!w.trainer().ended && w.game().tesu == 1 && !w.engine()->available(), 10000);
    }
    playFiveSixAccepted(w);
}

QTEST_MAIN(AppCoachRoads)
#include "test_app_coachroads.moc"
