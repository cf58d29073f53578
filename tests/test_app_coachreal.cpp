// The coach in the real window with the real engines razo is meant to work with, each
// started from the command line as open-with does: Debian's fairy-stockfish (the
// default: MultiPV, "Hash") and gpsshogi's gpsusi (no MultiPV, no hash option, aborts
// on "go movetime"). At ply 3 of 1.７六歩 ３四歩 ３.６六歩, ▲２六歩 is as good as the
// record's ６六歩 and is accepted; ▲６八銀 leaves the bishop to 2b8h+ and is a miss
// whose loss is said. Skipped for an engine that is not installed.
#include <QFileInfo>

#include "app/cmdline.h"
#include "engine/enginehost.h"
#include "test_app_window_support.h"

using namespace winscene;
using namespace razo;

namespace {
const QByteArray kOpening = "PI\r\n+\r\n+7776FU\r\n-3334FU\r\n+6766FU\r\n-8384FU\r\n+5756FU\r\n-8485FU\r\n";
}  // namespace

class AppCoachReal : public QObject, public Scene {
    Q_OBJECT
private slots:
    void init() {
        QVERIFY(prepare());
        QVERIFY(putFile(rec() + "/opening.csa", kOpening));
        // One thread and a small hash, so the test leaves the machine's other core free.
        QVERIFY(putFile(tmp_.filePath("razo-options.ini"), "[engine]\nthreads=1\nhash=16\nmovetime=1000\nrecordMovetime=300\n"));
    }
    void cleanup() {
        finish();
        qputenv("RAZO_ENGINE", "off");
    }
    void judgesEqualAndBlunder_data();
    void judgesEqualAndBlunder();
};

void AppCoachReal::judgesEqualAndBlunder_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("from");  // the square the 先手 piece leaves (file*10+rank)
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("accepted");
    for (const char* e : {"/usr/games/fairy-stockfish", "/usr/games/gpsusi"}) {
        const QString name = QFileInfo(QString::fromLatin1(e)).fileName();
        QTest::newRow(qPrintable(name + ": ▲２六歩, equal")) << QString::fromLatin1(e) << 27 << 26 << true;
        QTest::newRow(qPrintable(name + ": ▲６八銀, the bishop lost")) << QString::fromLatin1(e) << 79 << 68 << false;
    }
}

void AppCoachReal::judgesEqualAndBlunder() {
    QFETCH(QString, engine);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, accepted);
    if (!QFileInfo(engine).isExecutable()) QSKIP(qPrintable(engine + QStringLiteral(" is not installed")));
    qputenv("RAZO_ENGINE", engine.toLocal8Bit());
    QDir::setCurrent(rec());
    w_ = std::make_unique<Form1>(ini());
    Form1& w = *w_;
    // A log of its own: the record's analysis is searched, not read back from an
    // earlier row, so once it is done the engine has read the position asked too.
    const QString log = tmp_.filePath(QStringLiteral("log-%1.sqlite").arg(QTest::currentDataTag()).replace(u' ', u'_'));
    w.setLogPath(log);
    w.modal().setAnswerer([](const QString&, QMessageBox::StandardButtons) { return QMessageBox::Ok; });
    w.setPauseHook([](int) {});
    w.setSummaryHook([](const Summary&) { return false; });
    w.applyCommandLine(
        parseCommandLine({"razo", "--mode=quiz", "--side=sente", "--from=3", rec() + "/opening.csa"}));
    w.show();
    QTRY_COMPARE_WITH_TIMEOUT(w.game().tesu, 3, 5000);
    QCOMPARE(w.trainer().mode, Mode::Quiz);
    // The player thinks while the engine reads the position, the record's move when the
    // engine gives one line, and then the record.
    QTRY_VERIFY_WITH_TIMEOUT(w.engine() && w.engine()->available() && w.engine()->recordEvals().size() == 7 &&
                                 std::all_of(w.engine()->recordEvals().begin(), w.engine()->recordEvals().end(),
                                             [](const auto& e) { return e.has_value(); }),
                             60000);
    pressAt(from / 10, from % 10);
    pressAt(to / 10, to % 10);
    QTRY_VERIFY_WITH_TIMEOUT(!w.trainer().pendingOther, 10000);
    if (accepted) {
        const auto view = [&w] {
            const std::optional<EngineView>& v = w.trainer().answerEngine;
            return v ? QStringLiteral("played %1 record %2").arg(v->playedEval).arg(v->recordEval) : QStringLiteral("no view");
        };
        QVERIFY2(w.game().label2.contains(QStringLiteral("▲２六歩も好手です。実戦は▲６六歩でした。")),
                 qPrintable(w.game().label2 + view()));
        QVERIFY(!w.trainer().records.isEmpty());
        QCOMPARE(w.trainer().records[0].alternative, QStringLiteral("▲２六歩"));
        QVERIFY(w.trainer().records[0].engine);
        // Within the margin of the record's move (the loss is counted from the best).
        const EngineView& v = *w.trainer().records[0].engine;
        QVERIFY2(v.playedEval >= v.recordEval - 150, qPrintable(QStringLiteral("%1 %2").arg(v.playedEval).arg(v.recordEval)));
    } else {
        QVERIFY2(w.game().label2.startsWith(QStringLiteral("違います。")), qPrintable(w.game().label2));
        QCOMPARE(w.game().tesu, 3);
        // The loss is the bishop's worth at least, and said once the move is revealed.
        QTRY_VERIFY_WITH_TIMEOUT(w.trainer().answerEngine, 5000);
        QVERIFY2(w.trainer().answerEngine->loss >= 500, qPrintable(QString::number(w.trainer().answerEngine->loss)));
        QVERIFY2(w.trainer().revealNotes.value(3).startsWith(QStringLiteral("▲６八銀 ")),
                 qPrintable(w.trainer().revealNotes.value(3)));
    }
    QCOMPARE(w.modal().shown(), QStringList());
}

QTEST_MAIN(AppCoachReal)
#include "test_app_coachreal.moc"
