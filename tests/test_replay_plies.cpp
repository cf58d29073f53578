// What the trainer knows of each move it asks (text, piece, squares, the promotion
// choice), taken at the start from the record's tree: the main line as loaded, a
// variation line a drill chose, a line a judge let the game follow, and a record cut
// short by a move that cannot be played. The expected texts are the trainer's own
// ("△２二同銀" where the move list says "△同　銀").
#include <QFile>

#include "core/gamepos.h"
#include "core/pieces.h"
#include "replay/variations.h"
#include "test_replay_support.h"

using namespace replaytest;

namespace {

// One ply as "text piece from-to flags": d a drop, + promoting, ? a choice of promoting.
QString plyLine(const PlyInfo& p) {
    if (p.text.isEmpty()) return QString();
    QString flags;
    if (p.drop) flags += u'd';
    if (p.promote) flags += u'+';
    if (p.choice) flags += u'?';
    return QStringLiteral("%1 %2 %3-%4 %5").arg(p.text, csaCode(p.piece)).arg(p.from).arg(p.to).arg(flags).trimmed();
}

QStringList pliesOf(const Trainer& tr) {
    QStringList out;
    for (int k = 1; k < tr.plies.size(); ++k) out << plyLine(tr.plies[k]);
    return out;
}

QString dataFile(const QString& name) {
    QFile f(QStringLiteral(RAZO_TESTDATA "/drills/") + name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

const QString kKi2 = QStringLiteral(
    "手合割：平手\n"
    "▲７六歩 △３四歩 ▲２二角不成 △同　銀 ▲４五角 △５二金右\n");

// The third move starts from an empty square.
const QString kCutShort = kStartRows + QStringLiteral("+\n+7776FU\n-3334FU\n+5556FU\n-8384FU\n");

}  // namespace

class TestReplayPlies : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(!dataFile(QStringLiteral("variations.kif")).isEmpty()); }
    void pliesFollowTheLinePlayed_data();
    void pliesFollowTheLinePlayed();
    void followedLineBringsItsPlies();
};

void TestReplayPlies::pliesFollowTheLinePlayed_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    // A variation drill choosing the last move listed after the plies named, the first
    // elsewhere; no drill when empty.
    QTest::addColumn<QList<int>>("lastAfter");
    QTest::addColumn<QStringList>("plies");
    QTest::addColumn<QString>("said");  // what the start said, "" for nothing

    QTest::newRow("CSA: promotion, 同 and drops")
        << kTrades << "r.csa" << int(Mode::Quiz) << QList<int>()
        << QStringList{"▲７六歩 FU 77-76",   "△３四歩 FU 33-34",   "▲２二角成 KA 88-22 +?", "△２二同銀 GI 31-22",
                       "▲４五角 KA 0-45 d",  "△３三銀 GI 22-33",   "▲３四角 KA 45-34",      "△３四同銀 GI 33-34",
                       "▲２六歩 FU 27-26",   "△５五角 KA 0-55 d"}
        << QString();
    QTest::newRow("KI2: 不成, 同 and a drop")
        << kKi2 << "r.ki2" << int(Mode::Quiz) << QList<int>()
        << QStringList{"▲７六歩 FU 77-76", "△３四歩 FU 33-34", "▲２二角不成 KA 88-22 ?", "△２二同銀 GI 31-22",
                       "▲４五角 KA 0-45 d", "△５二金右 KI 61-52"}
        << QString();
    QTest::newRow("variation drill: the line off ply 1")
        << dataFile(QStringLiteral("variations.kif")) << "v.kif" << int(Mode::Quiz) << QList<int>{1}
        << QStringList{"▲７六歩 FU 77-76", "△８四歩 FU 83-84", "▲６八銀 GI 79-68"} << QString();
    QTest::newRow("variation drill: 角成 and 同 in a variation")
        << dataFile(QStringLiteral("variations.kif")) << "v.kif" << int(Mode::Quiz) << QList<int>{3}
        << QStringList{"▲７六歩 FU 77-76", "△３四歩 FU 33-34", "▲２六歩 FU 27-26", "△８八角成 KA 22-88 +?",
                       "▲８八同銀 GI 79-88"}
        << QString();
    QTest::newRow("quiz: cut short before the impossible move")
        << kCutShort << "r.csa" << int(Mode::Quiz) << QList<int>() << QStringList{"▲７六歩 FU 77-76", "△３四歩 FU 33-34"}
        << QStringLiteral("3手目 ▲５六歩: 指せない手です。移動元に駒がありません。\n2手目までを出題します。");
    QTest::newRow("replay, CSA: the impossible move stays, unread")
        << kCutShort << "r.csa" << int(Mode::Replay) << QList<int>()
        << QStringList{"▲７六歩 FU 77-76", "△３四歩 FU 33-34", "", ""} << QString();
}

void TestReplayPlies::pliesFollowTheLinePlayed() {
    QFETCH(QString, record);
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(QList<int>, lastAfter);
    QFETCH(QStringList, plies);
    QFETCH(QString, said);
    Fixture fx{Mode(mode)};
    if (!lastAfter.isEmpty())
        fx.tr.drill = makeVariationDrill(std::make_shared<LineMemory>(),
                                         [lastAfter](const GameTree& t, const QString&, int node) {
                                             const MoveNode& n = t.nodes[size_t(node)];
                                             return lastAfter.contains(n.ply) ? int(n.children.size()) - 1 : 0;
                                         });
    QCOMPARE(fx.start(record, false, QString(), name), StartResult::Started);
    QCOMPARE(fx.tr.plies.size(), fx.st.lasttesu + 1);
    QCOMPARE(pliesOf(fx.tr), plies);
    QCOMPARE(fx.rec.messages.join(u'|'), said);
}

// A judge's line replaces the rest of the record, plies included: the player's move
// first, then the replies and moves of the line.
void TestReplayPlies::followedLineBringsItsPlies() {
    Fixture fx(Mode::Quiz);
    fx.tr.judgeOther = [](const Game&, const Trainer&, const OtherMove& m) {
        OtherVerdict v;
        v.kind = OtherVerdict::Follow;
        Position pos = m.before;
        for (const char* code : {"+2726FU", "-8384FU", "+2625FU"}) {
            const std::optional<Move> mo = moveFromString(pos, QString::fromLatin1(code)).move;
            if (!mo) break;
            v.line.push_back(*mo);
            pos.doMove(*mo);
        }
        return v;
    };
    QCOMPARE(fx.start(kEight), StartResult::Started);
    fx.move(27, 26);
    QCOMPARE(fx.st.lasttesu, 3);
    QCOMPARE(pliesOf(fx.tr), (QStringList{"▲２六歩 FU 27-26", "△８四歩 FU 83-84", "▲２五歩 FU 26-25"}));
    QCOMPARE(fx.st.moves[3], QStringLiteral("+2625FU"));
    QVERIFY(fx.st.moves[4].isEmpty());

    // A line that goes on with a move that cannot be played there ends before it.
    Fixture cut(Mode::Quiz);
    cut.tr.judgeOther = [](const Game&, const Trainer&, const OtherMove& m) {
        OtherVerdict v;
        v.kind = OtherVerdict::Follow;
        Position pos = m.before;
        for (const char* code : {"+2726FU", "-8384FU"}) {
            const std::optional<Move> mo = moveFromString(pos, QString::fromLatin1(code)).move;
            if (!mo) break;
            v.line.push_back(*mo);
            pos.doMove(*mo);
        }
        v.line.push_back(v.line.front());  // the pawn from ２七 again: gone from there
        return v;
    };
    QCOMPARE(cut.start(kEight), StartResult::Started);
    cut.move(27, 26);
    QCOMPARE(cut.st.lasttesu, 2);
    QCOMPARE(pliesOf(cut.tr), (QStringList{"▲２六歩 FU 27-26", "△８四歩 FU 83-84"}));
    QVERIFY(cut.tr.ended);
}

QTEST_GUILESS_MAIN(TestReplayPlies)
#include "test_replay_plies.moc"
