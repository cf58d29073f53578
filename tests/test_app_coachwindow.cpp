// The engine coach in the window, on the scripted engine: 並べ with the guidance hidden
// judges another move as 出題 does, the margin set in エンジン設定 judges the next moves,
// and a click on the evaluation graph shows that ply's position.
#include <QAction>
#include <QSignalSpy>
#include <QSpinBox>
#include <csignal>

#include "app/enginedialog.h"
#include "app/formengine.h"
#include "core/rules/position.h"
#include "engine/enginehost.h"
#include "study/evalgraph.h"
#include "study/studyboard.h"
#include "study/studyview.h"
#include "test_app_window_support.h"

using namespace winscene;
using namespace razo;

namespace {
const QString kFake = QStringLiteral(RAZO_FAKE_USI);
// The fake engine's lines for 先手 are ７六歩 (+90), ２六歩 (+80) and ５六歩 (+70); any
// other move leaves 後手 at +90, so 先手's -90 is a loss of 170 against the record's ２六歩.
const QByteArray kPawns = kRows + "+\r\n+2726FU\r\n-8384FU\r\n+2625FU\r\n-8485FU\r\n";
// Searches that answer at once, so verdicts never wait on the fallback.
const QByteArray kQuick = "[engine]\nmode=nodes\nnodes=1000\nrecordMode=nodes\nrecordNodes=1000\n";
// The pieces and the hands of an SFEN, without the side to move and the move number.
QString placed(const QString& sfen) {
    const QStringList f = sfen.split(u' ');
    return f.size() >= 3 ? f[0] + u' ' + f[2] : sfen;
}
}  // namespace

class AppCoachWindow : public QObject, public Scene {
    Q_OBJECT
    QString received_;

    int searches() {
        return int(QString::fromUtf8(fileBytes(received_)).split(u'\n').filter(QStringLiteral("go nodes")).size());
    }
    // The engine's three lines on the start position, asked at ply 1, are in: the
    // verdicts below then come from them, not from searches after the move alone.
    void waitRead(Form1& w) {
        const auto read = [&] {
            const std::optional<AnalysisResult> r = w.engine()->resultFor(kStartSfen);
            return r && r->final && r->lines.size() == 3;
        };
        QTRY_VERIFY_WITH_TIMEOUT(read(), 5000);
    }
    Form1& openWithEngine() {
        qputenv("RAZO_ENGINE", kFake.toLocal8Bit());
        Form1& w = open();
        w.setLogPath(tmp_.filePath("log.sqlite"));
        [&] { QTRY_VERIFY_WITH_TIMEOUT(w.engine() && w.engine()->available(), 10000); }();
        return w;
    }

private slots:
    void init() {
        QVERIFY(prepare());
        received_ = tmp_.filePath("received.txt");
        QFile::remove(received_);
        for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(tmp_.filePath("log.sqlite") + suffix);
        QVERIFY(putFile(tmp_.filePath("razo-options.ini"), kQuick));
        qputenv("FAKE_USI_LOG", received_.toLocal8Bit());
        QVERIFY(putFile(rec() + "/pawns.csa", kPawns));
    }
    void cleanup() {
        finish();
        qputenv("RAZO_ENGINE", "off");
        qunsetenv("FAKE_USI_LOG");
    }
    void replayHiddenJudgesOtherMoves();
    void dialogMarginJudges();
    void graphPointShowsThePly();
};

// The position is read only once 「x」 hides the guidance; a move outside the engine's
// lines is then a miss in 並べ's words, and one as good as the record's is accepted.
void AppCoachWindow::replayHiddenJudgesOtherMoves() {
    Form1& w = openWithEngine();
    start("pawns.csa", false, false);
    QCOMPARE(w.trainer().mode, Mode::Replay);
    QTRY_COMPARE_WITH_TIMEOUT(control<QLabel>(w, "EngineStatus")->text(), QStringLiteral("棋譜の解析が終わりました。"),
                              10000);
    QCOMPARE(searches(), 5);  // the record's positions only: the guidance is on screen
    pressAt(7, 7);            // documented: a hint, nothing lifted
    QVERIFY(w.game().held().isEmpty());
    QTest::qWait(200);
    QCOMPARE(searches(), 5);
    QTest::mouseClick(control<QPushButton>(w, "Command4"), Qt::LeftButton);  // 「x」
    QVERIFY(w.trainer().guidanceHidden);
    QTRY_COMPARE(searches(), 6);  // the position asked, read now
    waitRead(w);

    pressAt(1, 7);
    QCOMPARE(w.game().held(), QStringLiteral("+FU"));
    pressAt(1, 6);
    QTRY_VERIFY_WITH_TIMEOUT(!w.trainer().pendingOther, 5000);
    QCOMPARE(w.game().tesu, 1);
    QVERIFY2(w.game().label2.startsWith(QStringLiteral("そこは１六です。")), qPrintable(w.game().label2));
    const int missesBefore = w.trainer().misses;
    QVERIFY(missesBefore >= 2);  // the documented hint's miss, then this one
    pressAt(1, 7);               // put back
    QVERIFY(w.game().held().isEmpty());

    pressAt(7, 7);
    pressAt(7, 6);
    QTRY_COMPARE_WITH_TIMEOUT(w.game().tesu, 3, 5000);
    QCOMPARE(w.game().ban[7][6], QString());
    QCOMPARE(w.game().ban[2][6], QStringLiteral("+FU"));  // the record's move in its place
    QVERIFY2(w.game().label2.contains(QStringLiteral("▲７六歩も好手です。実戦は▲２六歩でした。")),
             qPrintable(w.game().label2));
    QCOMPARE(w.trainer().records.size(), 1);
    const MoveRecord& r = w.trainer().records[0];
    QCOMPARE(r.alternative, QStringLiteral("▲７六歩"));
    QCOMPARE(r.misses, missesBefore);
    QVERIFY(r.shown);  // the request named it before 「x」: logged, never a review item
    QVERIFY(r.engine);
    QCOMPARE(r.engine->engine, QStringLiteral("FakeUSI 1.0"));

    // Shown again: the documented 並べ, whatever the engine thinks.
    QTest::mouseClick(control<QPushButton>(w, "Command4"), Qt::LeftButton);  // 「<」
    pressAt(7, 7);
    QVERIFY(w.game().held().isEmpty());
    QCOMPARE(w.modal().shown(), QStringList());
}

// The margin set in エンジン設定 is kept in the options file, shown again, and judges
// the next moves: ５六歩, 10 below the record's ２六歩, is a miss within 5 and right
// within the default that an unreadable value falls back to.
void AppCoachWindow::dialogMarginJudges() {
    const QString options = tmp_.filePath("razo-options.ini");
    QVERIFY(putFile(options, kQuick + "margin=abc\n"));
    QList<int> seen;  // the margin each dialog showed
    // 出題 from the start; ５六歩 judged.
    const auto playFiveSix = [this] {
        control<QRadioButton>(*w_, "Option6")->click();
        start("pawns.csa", false, false, "0");
        QCOMPARE(w_->game().tesu, 1);
        waitRead(*w_);
        pressAt(5, 7);
        pressAt(5, 6);
        QTRY_VERIFY_WITH_TIMEOUT(!w_->trainer().pendingOther, 5000);
    };

    Form1& w = openWithEngine();
    w.engineGlue()->dialogHook = [&](EngineDialog& d) {
        seen << d.margin->value();
        QVERIFY(d.margin->isEnabled());
        d.margin->setValue(5);
        QTest::mouseClick(d.apply, Qt::LeftButton);
    };
    w.findChild<QAction*>("m_engine")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w.engine() && w.engine()->available(), 10000);
    QCOMPARE(readOptions(options).engineMarginCp, 5);
    QVERIFY(fileBytes(options).contains("margin=5"));
    playFiveSix();
    QCOMPARE(w.game().tesu, 1);
    QVERIFY2(w.game().label2.startsWith(QStringLiteral("違います。")), qPrintable(w.game().label2));
    finish();

    QVERIFY(putFile(options, kQuick + "margin=-1\n"));  // out of range: the default
    Form1& again = openWithEngine();
    again.engineGlue()->dialogHook = [&](EngineDialog& d) { seen << d.margin->value(); };
    again.findChild<QAction*>("m_engine")->trigger();
    QCOMPARE(seen, (QList<int>{150, 150}));
    playFiveSix();
    QTRY_COMPARE(again.game().tesu, 3);
    QVERIFY2(again.game().label2.contains(QStringLiteral("▲５六歩も好手です。")), qPrintable(again.game().label2));
}

// After the game a click on a point of the graph shows that ply's position: in the
// summary's own board, and in the study view as a ply read from the move list.
void AppCoachWindow::graphPointShowsThePly() {
    Form1& w = openWithEngine();
    start("pawns.csa", false, false, "0");
    pressAt(2, 7);
    pressAt(2, 6);
    pressAt(2, 6);
    pressAt(2, 5);
    QVERIFY(w.trainer().ended);
    const QStringList sfens = recordSfens(*w.trainer().tree);
    QCOMPARE(sfens.size(), 5);
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(w.engine()->recordEvals().begin(), w.engine()->recordEvals().end(),
                                         [](const auto& e) { return e.has_value(); }) &&
                                 w.engine()->recordEvals().size() == 5,
                             10000);

    std::unique_ptr<QWidget> box(w.engineGlue()->summaryGraph(Summary(), nullptr));
    QVERIFY(box);
    auto* graph = box->findChild<EvalGraph*>("evalGraph");
    auto* board = box->findChild<StudyBoard*>("evalBoard");
    QVERIFY(graph && board);
    box->resize(420, 600);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QVERIFY(board->isHidden());  // nothing read yet
    for (int ply : {1, 0, 3}) {
        QTest::mouseClick(graph, Qt::LeftButton, {}, graph->pointFor(ply, 0).toPoint());
        QVERIFY(board->isVisible());
        QCOMPARE(placed(positionToSfen(board->position())), placed(sfens[ply]));
        QCOMPARE(graph->currentPly(), ply);
    }
    QCOMPARE(board->position().at(makeSquare(2, 5)), makePiece(Black, Pawn));  // ply 3

    // The study view's panel: an earlier ply is read, the last one is the game itself.
    w.findChild<QAction*>("m_study")->trigger();
    auto* view = w.findChild<StudyView*>();
    QVERIFY(view && view->isVisible());
    auto* panelGraph = w.findChild<EvalGraph*>("studyGraph");
    QVERIFY(panelGraph);
    QTRY_VERIFY(panelGraph->isVisible() && panelGraph->width() > 50);
    QTest::mouseClick(panelGraph, Qt::LeftButton, {}, panelGraph->pointFor(2, 0).toPoint());
    QCOMPARE(view->reading(), std::optional<int>(2));
    QCOMPARE(placed(positionToSfen(view->board()->position())), placed(sfens[2]));
    QCOMPARE(panelGraph->currentPly(), 2);
    QTest::mouseClick(panelGraph, Qt::LeftButton, {}, panelGraph->pointFor(4, 0).toPoint());
    QVERIFY(!view->reading());
    QCOMPARE(view->board()->position().at(makeSquare(8, 5)), makePiece(White, Pawn));
}

QTEST_MAIN(AppCoachWindow)
#include "test_app_coachwindow.moc"
