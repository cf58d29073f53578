// The engine killed twenty times during a quiz, on the scripted engine: the quiz goes
// on, every answer reaches the trainer and the training log, no box is shown, and each
// time the engine is down the window says once that it judges by the record alone.
#include <QAction>
#include <csignal>

#include "replay/logkeeper.h"
#include "app/formengine.h"
#include "core/rules/position.h"
#include "engine/enginehost.h"
#include "test_app_window_support.h"

using namespace winscene;
using namespace razo;

namespace {
const QString kFake = QStringLiteral(RAZO_FAKE_USI);
// Rooks swinging to and fro, 48 plies: the scripted engine's own moves (７六歩 for
// 先手, ３四歩 for 後手) stay legal all along, so every search it makes is answered.
QByteArray swings() {
    QByteArray r = kRows + "+\r\n";
    for (int k = 0; k < 12; ++k) r += "+2818HI\r\n-8292HI\r\n+1828HI\r\n-9282HI\r\n";
    return r;
}
const QString kDownNote = QStringLiteral("棋譜の手だけで続けます。");

// A legal move of the side to move other than the record's, from the board, with no
// promotion to choose; nothing when there is none.
std::optional<Move> otherMove(const QString& sfen, int recordFrom, int recordTo) {
    const std::optional<Position> pos = sfenToPosition(sfen).position;
    if (!pos) return std::nullopt;
    MoveList legal;
    generateLegal(*pos, legal);
    for (const Move& m : legal) {
        if (m.isDrop() || (squareNumber(m.from) == recordFrom && squareNumber(m.to) == recordTo)) continue;
        const bool choice = std::any_of(legal.begin(), legal.end(), [&](const Move& o) {
            return !o.isDrop() && o.from == m.from && o.to == m.to && o.promote != m.promote;
        });
        if (!choice) return m;
    }
    return std::nullopt;
}
}  // namespace

class AppCoachSoak : public QObject, public Scene {
    Q_OBJECT
private slots:
    void cleanup() {
        finish();
        qputenv("RAZO_ENGINE", "off");
    }
    void engineKilledTwentyTimes();
};

void AppCoachSoak::engineKilledTwentyTimes() {
    QVERIFY(prepare());
    QVERIFY(putFile(rec() + "/swings.csa", swings()));
    QVERIFY(putFile(tmp_.filePath("razo-options.ini"), "[engine]\nmode=nodes\nnodes=1000\nrecordMode=nodes\nrecordNodes=1000\n"));
    qputenv("RAZO_ENGINE", kFake.toLocal8Bit());
    Form1& w = open();
    w.setLogPath(tmp_.filePath("log.sqlite"));
    QTRY_VERIFY_WITH_TIMEOUT(w.engine() && w.engine()->available(), 10000);
    EngineHost* host = w.engine();
    int downs = 0, finals = 0;
    QStringList lines;
    connect(host, &EngineHost::availability, this, [&](bool up, const QString&) { downs += up ? 0 : 1; });
    connect(host, &EngineHost::updated, this, [&](const QString&, const AnalysisResult& r) { finals += r.final; });
    connect(w.engineGlue(), &FormEngine::lineShown, this, [&](const QString& l) { lines << l; });

    control<QRadioButton>(w, "Option6")->click();  // 出題
    start("swings.csa", false, false, "0");
    QCOMPARE(w.trainer().mode, Mode::Quiz);
    const QStringList sfens = recordSfens(*w.trainer().tree);
    QCOMPARE(sfens.size(), 49);
    const auto giveUp = [&] { QTest::mouseClick(control<QPushButton>(w, "Command3"), Qt::LeftButton); };

    constexpr int kKills = 20;
    int seenFinals = -1;
    for (int k = 0; k < kKills; ++k) {
        // Killed once it is up and has answered a search since the last kill, so each
        // kill is an outage of its own and the restart's pause starts over.
        QTRY_VERIFY2_WITH_TIMEOUT(host->available() && finals > seenFinals,
                                  qPrintable(QStringLiteral("kill %1: up %2, searches %3 then %4, ply %5")
                                                 .arg(k)
                                                 .arg(host->available())
                                                 .arg(seenFinals)
                                                 .arg(finals)
                                                 .arg(w.game().tesu)),
                                  15000);
        seenFinals = finals;
        const qint64 pid = host->client().processId();
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);

        const int ply = w.game().tesu;
        const int answered = int(w.trainer().records.size());
        QVERIFY(ply >= 1 && ply < sfens.size());
        const PlyInfo info = w.trainer().plies[ply];
        switch (k % 3) {
        case 0:  // another move: judged by the engine if it still answers, else by the record
            if (const std::optional<Move> m = otherMove(sfens[ply - 1], info.from, info.to)) {
                const int from = squareNumber(m->from), to = squareNumber(m->to);
                pressAt(from / 10, from % 10);
                pressAt(to / 10, to % 10);
                QTRY_VERIFY_WITH_TIMEOUT(!w.trainer().pendingOther, 5000);
                if (!w.game().held().isEmpty()) pressAt(from / 10, from % 10);  // put back
            }
            if (w.trainer().records.size() == answered) giveUp();
            break;
        case 1:  // the record's move, when it is made on the board
            if (!info.drop && !info.choice) {
                pressAt(info.from / 10, info.from % 10);
                pressAt(info.to / 10, info.to % 10);
            } else {
                giveUp();
            }
            break;
        default: giveUp(); break;
        }
        QTRY_COMPARE_WITH_TIMEOUT(int(w.trainer().records.size()), answered + 1, 5000);
        QCOMPARE(w.trainer().records.last().ply, ply);
        QVERIFY(!w.trainer().ended);
        QTRY_COMPARE_WITH_TIMEOUT(downs, k + 1, 5000);  // each kill an outage of its own
    }
    QTRY_VERIFY_WITH_TIMEOUT(host->available(), 15000);
    QCOMPARE(downs, kKills);
    // Said once per outage: never again while the same outage lasts.
    QCOMPARE(lines.filter(kDownNote).size(), kKills);
    for (int i = 1; i < lines.size(); ++i)
        QVERIFY2(!(lines[i].contains(kDownNote) && lines[i - 1].contains(kDownNote)), qPrintable(lines[i]));
    QCOMPARE(w.modal().shown(), QStringList());

    // Every answer is in the log, as it was given.
    const QList<store::GamePlayed> games = w.trainingLog()->log().gamesPlayed();
    QCOMPARE(games.size(), 1);
    QCOMPARE(games[0].asked, kKills);
}

QTEST_MAIN(AppCoachSoak)
#include "test_app_coachsoak.moc"
