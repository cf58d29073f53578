// The engine in the window, with the scripted engine named through RAZO_ENGINE: no
// engine (a line, never a box), the record analysed in the background and kept in the
// log so it is analysed once, the engine dying while the game goes on, the エンジン設定
// dialog and the summary's graph.
#include <QApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QTimer>
#include <QSpinBox>
#include <csignal>

#include "app/enginedialog.h"
#include "replay/logkeeper.h"
#include "app/formengine.h"
#include "core/formats/loadany.h"
#include "engine/enginehost.h"
#include "study/evalgraph.h"
#include "test_app_window_support.h"

using namespace winscene;
using namespace razo;

namespace {
const QString kFake = QStringLiteral(RAZO_FAKE_USI);
// Four moves along which the fake engine's own moves (7g7f, 3c3d) stay legal.
const QByteArray kPawns = kRows + "+\r\n+2726FU\r\n-8384FU\r\n+2625FU\r\n-8485FU\r\n";
}

class AppEngine : public QObject, public Scene {
    Q_OBJECT
    QString received_;  // what the fake engine was sent
    QString log_;       // the training log of the test

    QLabel* line() { return control<QLabel>(*w_, "EngineStatus"); }
    int searches() {
        return int(QString::fromUtf8(fileBytes(received_)).split(u'\n').filter(QStringLiteral("go nodes")).size());
    }
    // Opens the window with the engine and waits until it is up.
    Form1& openWithEngine() {
        qputenv("RAZO_ENGINE", kFake.toLocal8Bit());
        Form1& w = open();
        w.setLogPath(log_);  // each test its own log: what one analysed must not serve the next
        [&] { QTRY_VERIFY_WITH_TIMEOUT(w.engine() && w.engine()->available(), 10000); }();
        return w;
    }
    void waitAnalysed(Form1& w, int plies) {
        QTRY_VERIFY_WITH_TIMEOUT(w.engine()->recordEvals().size() == plies &&
                                     std::all_of(w.engine()->recordEvals().begin(), w.engine()->recordEvals().end(),
                                                 [](const auto& e) { return e.has_value(); }),
                                 10000);
    }

private slots:
    void init() {
        QVERIFY(prepare());
        received_ = tmp_.filePath("received.txt");
        QFile::remove(received_);
        log_ = tmp_.filePath("log.sqlite");
        for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(log_ + QLatin1String(suffix));
        QFile::remove(tmp_.filePath("razo-options.ini"));
        qputenv("FAKE_USI_LOG", received_.toLocal8Bit());
        QVERIFY(putFile(rec() + "/pawns.csa", kPawns));
    }
    void cleanup() {
        finish();
        qputenv("RAZO_ENGINE", "off");
        qunsetenv("FAKE_USI_LOG");
    }
    void noEngineSaysWhereOnce();
    void offRunsWithout();
    void folderNamedAsFolder();
    void givenUpSaysSo();
    void recordAnalysedOnce();
    void engineDiesGameGoesOn();
    void dialogFields();
    void summaryGraph();
    void summaryWindowShowsTheGraph();
    void recordSfensStopAtAnImpossibleMove();
};

// A broken path: a line says where to set an engine, no box, and the game plays as before.
void AppEngine::noEngineSaysWhereOnce() {
    qputenv("RAZO_ENGINE", "/nonexistent/engine");
    Form1& w = open();
    QTRY_VERIFY(line()->isVisible());
    QCOMPARE(line()->text(),
             QStringLiteral("エンジンが見つかりません: /nonexistent/engine　「メニュー」→「エンジン設定」で指定できます。"));
    QVERIFY(!w.engine());
    start("game.csa", false, false);
    QVERIFY(!control<QWidget>(w, "Frame1")->isVisible());
    pressAt(7, 7);
    pressAt(7, 6);
    QCOMPARE(w.game().tesu, 3);  // the move and the reply were played
    QCOMPARE(w.modal().shown(), QStringList());
}

// A folder given as the engine is named as a folder; the dialog's own line does not
// send the player to the dialog.
void AppEngine::folderNamedAsFolder() {
    const QString folder = tmp_.path();
    qputenv("RAZO_ENGINE", folder.toLocal8Bit());
    Form1& w = open();
    QTRY_VERIFY(line()->isVisible());
    QCOMPARE(line()->text(), QStringLiteral("エンジンにフォルダが指定されています: %1　「メニュー」→「エンジン設定」で指定できます。")
                                 .arg(folder));
    QString inDialog;
    w.engineGlue()->dialogHook = [&](EngineDialog& d) { inDialog = d.state->text(); };
    w.findChild<QAction*>("m_engine")->trigger();
    QCOMPARE(inDialog, QStringLiteral("エンジンにフォルダが指定されています: %1").arg(folder));
}

// An engine that cannot run: after the last failed start the line says razo gave up,
// with what the engine printed last, and so does the dialog.
void AppEngine::givenUpSaysSo() {
    const QString script = tmp_.filePath("broken-engine");
    QVERIFY(putFile(script, "#!/bin/sh\nexec '" + kFake.toUtf8() + "' stderr\n"));
    QVERIFY(QFile(script).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("RAZO_ENGINE", script.toLocal8Bit());
    Form1& w = open();
    const QString want = QStringLiteral("エンジンを使えません: エンジンが終了しました。（エンジンの最後の出力: "
                                        "loading eval.bin / error: eval.bin not found / terminate called）");
    QTRY_COMPARE_WITH_TIMEOUT(line()->text(), want + QStringLiteral("　棋譜の手だけで続けます。"), 30000);
    QVERIFY(line()->isVisible());
    QString inDialog;
    w.engineGlue()->dialogHook = [&](EngineDialog& d) { inDialog = d.state->text(); };
    w.findChild<QAction*>("m_engine")->trigger();
    QCOMPARE(inDialog, want);
    QCOMPARE(w.modal().shown(), QStringList());
}

void AppEngine::offRunsWithout() {
    qputenv("RAZO_ENGINE", "off");
    Form1& w = open();
    QTest::qWait(50);
    QVERIFY(!w.engine());
    QVERIFY(line()->isHidden());
    QVERIFY(w.findChild<QAction*>("m_engine"));
}

// Every position of the record is searched once, with the budget of the options; the
// second start, and a new window on the same log, read them back without a search.
void AppEngine::recordAnalysedOnce() {
    QVERIFY(putFile(tmp_.filePath("razo-options.ini"), "[engine]\nrecordMode=nodes\nrecordNodes=7000\n"));
    {
        Form1& w = openWithEngine();
        start("pawns.csa", false, false);
        waitAnalysed(w, 5);
        QCOMPARE(searches(), 5);
        QVERIFY(QString::fromUtf8(fileBytes(received_)).contains("go nodes 7000"));
        QTRY_COMPARE(line()->text(), QStringLiteral("棋譜の解析が終わりました。"));
        const QList<store::Evaluation> kept =
            w.trainingLog()->log().evaluations(w.trainer().record.hash, "FakeUSI 1.0", 7000);
        QCOMPARE(kept.size(), 5);
        QCOMPARE(kept[1].value, -90);  // 後手 to move: the fake's +90 is 先手's -90
        QCOMPARE(kept[1].best, QStringLiteral("3c3d"));
        w.findChild<QAction*>("m_gototitle")->trigger();
        start("pawns.csa", false, false);
        waitAnalysed(w, 5);
        QTest::qWait(100);
        QCOMPARE(searches(), 5);
    }
    finish();
    Form1& again = openWithEngine();
    start("pawns.csa", false, false);
    waitAnalysed(again, 5);
    QTest::qWait(100);
    QCOMPARE(searches(), 5);
    QCOMPARE(again.engine()->recordEvals()[1]->score, Score::centipawns(-90));
}

// The engine killed mid-game: one line says so, no box, the game goes on, and the
// engine comes back and finishes the record.
void AppEngine::engineDiesGameGoesOn() {
    QVERIFY(putFile(tmp_.filePath("razo-options.ini"), "[engine]\nrecordMode=nodes\nrecordNodes=1000\n"));
    Form1& w = openWithEngine();
    QSignalSpy avail(w.engine(), &EngineHost::availability);
    start("pawns.csa", false, false);
    QCOMPARE(::kill(pid_t(w.engine()->client().processId()), SIGKILL), 0);
    QTRY_VERIFY(!avail.isEmpty());
    QCOMPARE(avail[0].at(0).toBool(), false);
    pressAt(2, 7);
    pressAt(2, 6);
    QCOMPARE(w.game().tesu, 3);
    waitAnalysed(w, 5);
    QTRY_COMPARE(avail.size(), 2);  // down once, up once
    QTest::qWait(100);
    QCOMPARE(avail.size(), 2);
    QCOMPARE(w.modal().shown(), QStringList());
}

// The dialog shows the options and the engine's name; 適用 keeps the fields in the
// options file and starts the engine with them; turning it off ends it.
void AppEngine::dialogFields() {
    QVERIFY(putFile(tmp_.filePath("razo-options.ini"), "[engine]\nthreads=3\nhash=32\nmode=time\nmovetime=1500\n"));
    Form1& w = openWithEngine();
    int shown = 0;
    w.engineGlue()->dialogHook = [&](EngineDialog& d) {
        ++shown;
        if (shown == 1) {
            QCOMPARE(d.path->text(), kFake);
            QCOMPARE(d.threads->value(), 3);
            QCOMPARE(d.hash->value(), 32);
            QVERIFY(d.byTime->isChecked());
            QCOMPARE(d.moveTime->value(), 1500);
            QVERIFY(d.moveTime->isEnabled() && !d.nodes->isEnabled());
            QCOMPARE(d.state->text(), QStringLiteral("エンジン: FakeUSI 1.0"));
            d.threads->setValue(2);
            d.byNodes->setChecked(true);
            QVERIFY(!d.moveTime->isEnabled() && d.nodes->isEnabled());
            d.nodes->setValue(50);
            // The record's own pair: a time by default, apart from the choice above.
            QVERIFY(d.recordByTime->isChecked() && d.byNodes->isChecked());
            QVERIFY(d.recordTime->isEnabled() && !d.recordNodes->isEnabled());
            d.recordByNodes->setChecked(true);
            QVERIFY(!d.recordTime->isEnabled() && d.recordNodes->isEnabled());
            QVERIFY(d.byNodes->isChecked());
            d.recordNodes->setValue(9);
            QTest::mouseClick(d.apply, Qt::LeftButton);
            QCOMPARE(d.state->text(), QStringLiteral("エンジンを起動しています…"));
            QTRY_COMPARE_WITH_TIMEOUT(d.state->text(), QStringLiteral("エンジン: FakeUSI 1.0"), 10000);
        } else {
            d.enabled->setChecked(false);
            QVERIFY(!d.path->isEnabled());
            d.accept();
            emit d.applied(d.options());
        }
    };
    w.findChild<QAction*>("m_engine")->trigger();
    QCOMPARE(shown, 1);
    const Options o = readOptions(tmp_.filePath("razo-options.ini"));
    QCOMPARE(o.engineThreads, 2);
    QVERIFY(o.engineByNodes);
    QCOMPARE(o.engineNodes, 50000);
    QCOMPARE(o.engineRecordNodes, 9000);
    QVERIFY(o.engineRecordByNodes);
    QCOMPARE(o.engineMoveTimeMs, 1500);
    QCOMPARE(o.enginePath, kFake);
    QCOMPARE(w.engine()->settings().threads, 2);
    w.findChild<QAction*>("m_engine")->trigger();
    QCOMPARE(shown, 2);
    QVERIFY(!w.engine());
    QVERIFY(!readOptions(tmp_.filePath("razo-options.ini")).engineEnabled);
}

// The summary's graph: one point per position, the missed move marked, and a click
// naming the ply, its move and its evaluation.
void AppEngine::summaryGraph() {
    Form1& w = openWithEngine();
    start("pawns.csa", false, false);
    Summary s;
    waitAnalysed(w, 5);
    MoveRecord missed;
    missed.ply = 3;
    s.missed << missed;
    QWidget* box = w.engineGlue()->summaryGraph(s, nullptr);
    QVERIFY(box);
    std::unique_ptr<QWidget> owner(box);
    auto* graph = box->findChild<EvalGraph*>("evalGraph");
    QVERIFY(graph);
    QCOMPARE(graph->values().size(), 5);
    QCOMPARE(*graph->values()[0], 90);
    QCOMPARE(*graph->values()[1], -90);
    box->resize(400, 200);
    box->show();
    QTest::mouseClick(graph, Qt::LeftButton, {}, graph->pointFor(1, 0).toPoint());
    QCOMPARE(box->findChild<QLabel*>("evalLine")->text(), QStringLiteral("1手目　▲２六歩　評価 -90"));
    // Another record started: its summary never shows the first record's line.
    w.findChild<QAction*>("m_gototitle")->trigger();
    start("drop.csa", false, false);
    QWidget* other = w.engineGlue()->summaryGraph(s, nullptr);
    std::unique_ptr<QWidget> otherOwner(other);
    if (other) QCOMPARE(other->findChild<EvalGraph*>("evalGraph")->values().size(), 3);
}

// The real summary window of a quiz played to its end carries the graph, the missed
// move marked.
void AppEngine::summaryWindowShowsTheGraph() {
    Form1& w = openWithEngine();
    control<QRadioButton>(w, "Option6")->click();
    start("pawns.csa", false, false, "0");
    waitAnalysed(w, 5);
    pressAt(5, 5);  // a miss at ply 1; both moves are then given up
    QVector<std::optional<int>> values;
    QList<int> marked;
    QTimer poll;  // the summary runs its own loop: read it there, then close it
    connect(&poll, &QTimer::timeout, this, [&] {
        for (QWidget* t : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QDialog*>(t);
            if (!box || box->objectName() != u"summary" || !box->isVisible()) continue;
            if (auto* g = box->findChild<EvalGraph*>("evalGraph")) {
                values = g->values();
                marked = g->missed();
            }
            box->reject();
        }
    });
    poll.start(10);
    for (int k = 0; k < 2 && !w.trainer().ended; ++k)
        QTest::mouseClick(control<QPushButton>(w, "Command3"), Qt::LeftButton);  // 進める
    QTRY_VERIFY(!values.isEmpty());
    QCOMPARE(values.size(), 5);
    QCOMPARE(*values[2], 90);
    QCOMPARE(marked, (QList<int>{1, 3}));  // missed, then given up
}

// The positions stop before the first move the rules do not allow.
void AppEngine::recordSfensStopAtAnImpossibleMove() {
    Game g;
    QVERIFY(putFile(rec() + "/bad.csa", kRows + "+\r\n+7776FU\r\n-3334FU\r\n+2822HI\r\n-3122GI\r\n"));
    QVERIFY(!loadAnyRecord(g, rec(), "bad.csa", LoadOptions{}).failed());
    const QStringList sfens = recordSfens(buildGameTree(g));
    QCOMPARE(sfens.size(), 3);  // the start and two moves: the rook cannot pass its pawn
    QCOMPARE(sfens[0], kStartSfen);
    QVERIFY(sfens[1].endsWith(" w - 2"));
    QVERIFY(recordSfens(buildGameTree(Game())).size() <= 1);
}

QTEST_MAIN(AppEngine)
#include "test_app_engine.moc"
