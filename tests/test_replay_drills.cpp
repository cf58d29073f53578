// Variation drills in the trainer: every line of a record played within as many
// sessions as it has lines, the player's listed alternatives followed, the replies
// chosen through a seam, the comments after their moves and the lines in the summary.
#include <QFile>
#include <QHash>
#include <QSet>

#include "core/gamepos.h"
#include "core/rules/usimove.h"
#include "replay/review_drill.h"
#include "replay/tsume_drill.h"
#include "replay/variations.h"
#include "test_replay_support.h"

using namespace replaytest;

namespace {

QString variationsRecord() {
    QFile f(QStringLiteral(RAZO_TESTDATA "/drills/variations.kif"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Plays the move the game asks now, as a click on its piece and one on its square.
void playAsked(Fixture& fx) {
    const QString m = fx.st.moves[size_t(fx.st.tesu)];
    fx.move(m.mid(1, 2).toInt(), m.mid(3, 2).toInt());
}

void playToEnd(Fixture& fx) {
    for (int guard = 0; !fx.tr.ended && guard < 40; ++guard) playAsked(fx);
}

}  // namespace

class TestReplayDrills : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(!variationsRecord().isEmpty()); }
    void everyLineWithinAsManySessions();
    void listedAlternativeIsFollowedWithItsComment();
    void chooserPicksTheReplyAndItsCommentFollowsIt();
    void storeKeepsTheLinesAcrossRuns();
    void recordWithoutVariationsIsThePlainQuiz();
    void tsumeUnpromotedMateIsFollowed();
    void reviewItemAskedAtItsPosition_data();
    void reviewItemAskedAtItsPosition();
    void unreadableItemAsksNothing();
};

// Four lines, four sessions, each line once, the player playing what is asked.
void TestReplayDrills::everyLineWithinAsManySessions() {
    const auto memory = std::make_shared<LineMemory>();
    QStringList played;
    for (int session = 1; session <= 4; ++session) {
        Fixture fx(Mode::Quiz);
        fx.tr.drill = makeVariationDrill(memory);
        QCOMPARE(fx.start(variationsRecord(), false, QString(), QStringLiteral("v.kif")),
                 StartResult::Started);
        QVERIFY(fx.tr.drilling);
        playToEnd(fx);
        QVERIFY(fx.tr.ended);
        QCOMPARE(fx.rec.summaries.size(), 1);
        const Summary& s = fx.rec.summaries[0];
        QVERIFY(s.coverage);
        QCOMPARE(s.coverage->lines.size(), 4);
        QCOMPARE(s.coverage->covered, session);
        for (const LineCoverage::Line& l : s.coverage->lines)
            if (l.now) played << l.name;
        QVERIFY(fx.st.label2.contains(QStringLiteral("この棋譜の手順4本のうち") + QString::number(session) +
                                      QStringLiteral("本を通りました。")));
    }
    QCOMPARE(played, (QStringList{"本譜", "4手目△８八角成", "3手目▲６六歩", "2手目△８四歩"}));
}

// At the player's branch every listed move is right and the game follows it, with the
// variation's comment after the move; a move the record does not list is a miss, and
// the line is marked as missed in the summary.
void TestReplayDrills::listedAlternativeIsFollowedWithItsComment() {
    Fixture fx(Mode::Quiz);
    fx.tr.drill = makeVariationDrill(std::make_shared<LineMemory>());
    QCOMPARE(fx.start(variationsRecord(), false, QString(), QStringLiteral("v.kif")), StartResult::Started);
    playAsked(fx);  // ７六歩; the reply is the main line's ３四歩
    QCOMPARE(fx.st.tesu, 3);
    QCOMPARE(fx.st.moves[3], QStringLiteral("+2726FU"));  // the line asked goes on as the record does
    fx.move(67, 66);
    QCOMPARE(fx.rec.answers.size(), 2);
    QVERIFY(fx.rec.answers[1].followed);
    QVERIFY(fx.rec.answers[1].firstTry);
    QCOMPARE(fx.rec.answers[1].text, QStringLiteral("▲６六歩"));
    const QString shown = fx.st.label2;
    QVERIFY2(shown.contains(QStringLiteral("振り飛車含み")), qPrintable(shown));
    QVERIFY(shown.indexOf(QStringLiteral("振り飛車含み")) <
            shown.indexOf(QStringLiteral("4手目、△８四歩。")));
    QCOMPARE(fx.st.ban[8][4], QStringLiteral("-FU"));  // the variation's reply
    fx.move(17, 16);                                   // not in the record
    QCOMPARE(fx.tr.misses, 1);
    QCOMPARE(fx.st.tesu, 5);
    trainerPutBack(fx.st, fx.tr, fx.pic, fx.port);
    playAsked(fx);
    QVERIFY(fx.tr.ended);
    const Summary& s = fx.rec.summaries[0];
    QCOMPARE(s.coverage->covered, 1);
    for (const LineCoverage::Line& l : s.coverage->lines) {
        QCOMPARE(l.now, l.name == u"3手目▲６六歩");
        QCOMPARE(l.missed, l.now);
        QCOMPARE(l.through, l.now ? 1 : 0);
    }
}

// The reply chooser is a seam: here always the record's last variation. The reply's
// comment follows the reply's own line.
void TestReplayDrills::chooserPicksTheReplyAndItsCommentFollowsIt() {
    Fixture fx(Mode::Quiz);
    QList<int> asked;
    fx.tr.drill = makeVariationDrill(std::make_shared<LineMemory>(),
                                     [&asked](const GameTree& t, const QString&, int node) {
                                         asked << t.nodes[size_t(node)].ply;
                                         return int(t.nodes[size_t(node)].children.size()) - 1;
                                     });
    QCOMPARE(fx.start(variationsRecord(), false, QString(), QStringLiteral("v.kif")), StartResult::Started);
    QCOMPARE(asked, (QList<int>{1}));  // the branch after ply 1 is the only one on that line
    playAsked(fx);
    const QString shown = fx.st.label2;
    QVERIFY2(shown.startsWith(QStringLiteral("2手目、△８四歩。\r\n居飛車の出だし")), qPrintable(shown));
    QVERIFY(shown.endsWith(QStringLiteral("3手目、▲の番です。")));
    playAsked(fx);
    QVERIFY(fx.tr.ended);
    QCOMPARE(fx.st.lasttesu, 3);
}

// With a store (the training log), each game a fresh run's memory: the store's counts
// choose the line, so the four lines still come round in four games, then the one
// played longest ago; each line reaches the store once, by its key.
void TestReplayDrills::storeKeepsTheLinesAcrossRuns() {
    QHash<QString, LineSeen> kept;
    QStringList done;
    QDateTime clock = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    LineStore store;
    store.seen = [&kept](const QStringList& keys) {
        std::vector<LineSeen> out;
        for (const QString& k : keys) out.push_back(kept.value(k));
        return out;
    };
    store.done = [&](const QString& key, bool missed) {
        done << key;
        LineSeen& s = kept[key];
        ++s.times;
        s.last = clock = clock.addSecs(60);
        s.missed = missed;
    };
    QStringList played;
    for (int session = 1; session <= 5; ++session) {
        Fixture fx(Mode::Quiz);
        fx.tr.drill = makeVariationDrill(std::make_shared<LineMemory>(), {}, store);
        QCOMPARE(fx.start(variationsRecord(), false, QString(), QStringLiteral("v.kif")),
                 StartResult::Started);
        playToEnd(fx);
        const Summary& s = fx.rec.summaries.at(0);
        QCOMPARE(s.coverage->covered, std::min(session, 4));
        for (const LineCoverage::Line& l : s.coverage->lines)
            if (l.now) played << l.name;
    }
    QCOMPARE(played, (QStringList{"本譜", "4手目△８八角成", "3手目▲６六歩", "2手目△８四歩", "本譜"}));
    QCOMPARE(done.size(), 5);
    QCOMPARE(QSet<QString>(done.begin(), done.end()).size(), 4);
    QVERIFY(done[0].startsWith(QStringLiteral("sfen ")) && done[0].contains(QStringLiteral(" moves ")));
    QCOMPARE(done[4], done[0]);
}

// A record with one line only: no drill, the documented quiz.
void TestReplayDrills::recordWithoutVariationsIsThePlainQuiz() {
    Fixture fx(Mode::Quiz);
    fx.tr.drill = makeVariationDrill(std::make_shared<LineMemory>());
    QCOMPARE(fx.start(kEight), StartResult::Started);
    QVERIFY(!fx.tr.drilling);
    fx.press(2, 7);  // not the record's piece: a miss, nothing lifted
    QCOMPARE(fx.tr.misses, 1);
    QVERIFY(fx.st.held().isEmpty());
    while (!fx.tr.ended) playAsked(fx);
    QVERIFY(!fx.rec.summaries[0].coverage);
    QVERIFY(!fx.rec.summaries[0].tsume);
}

// 不成 where the record promotes mates too: followed, and the problem is solved.
void TestReplayDrills::tsumeUnpromotedMateIsFollowed() {
    QFile f(QStringLiteral(RAZO_TESTDATA "/drills/rook-promote-or-not-1.kif"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    Fixture fx(Mode::Quiz);
    fx.tr.drill = makeTsumeDrill(false);
    QCOMPARE(fx.start(QString::fromUtf8(f.readAll()), false, QString(), QStringLiteral("t.kif")),
             StartResult::Started);
    QVERIFY(fx.tr.drilling);
    fx.rec.promotions.push_back(false);
    fx.move(95, 91);
    QCOMPARE(fx.rec.promotionAsked, 1);
    QVERIFY2(fx.tr.ended, qPrintable(fx.st.label2));
    QCOMPARE(fx.rec.answers.size(), 1);
    QVERIFY(fx.rec.answers[0].followed);
    QCOMPARE(fx.st.ban[9][1], QStringLiteral("+HI"));
    QVERIFY(fx.rec.summaries[0].tsume->solved);
}

void TestReplayDrills::reviewItemAskedAtItsPosition_data() {
    QTest::addColumn<QString>("before");  // USI moves from the start to the item's position
    QTest::addColumn<QString>("move");
    QTest::addColumn<bool>("second");  // the item's move is the second player's
    QTest::addColumn<int>("ply");      // the ply asked
    QTest::addColumn<bool>("alone");   // no line of the record reaches it: the position set up
    QTest::newRow("on the main line") << "7g7f 3c3d" << "2g2f" << false << 3 << false;
    QTest::newRow("on a variation, the second player's") << "7g7f 3c3d 6g6f" << "8c8d" << true << 4 << false;
    QTest::newRow("the record's position, a move it does not list")
        << "7g7f 3c3d" << "1g1f" << false << 3 << false;
    QTest::newRow("a position no line reaches") << "2g2f 3c3d" << "7g7f" << false << 1 << true;
    QTest::newRow("no line reaches it, the second player's") << "2g2f" << "8c8d" << true << 1 << true;
}

// The item's position on the board (the line up to it played at once, or set up alone),
// its one ply asked from its side; a miss is a miss, and the item's move ends the game.
void TestReplayDrills::reviewItemAskedAtItsPosition() {
    QFETCH(QString, before);
    QFETCH(QString, move);
    QFETCH(bool, second);
    QFETCH(int, ply);
    QFETCH(bool, alone);
    Position pos = Position::startPosition();
    for (const QString& m : before.split(u' ')) pos.doMove(*usiToMove(pos, m));
    const std::optional<Move> m = usiToMove(pos, move);
    QVERIFY(m);
    Fixture fx(Mode::Quiz);
    fx.tr.drill = makeItemDrill(drillKey(pos, *m));
    QCOMPARE(fx.start(variationsRecord(), second, QString(), QStringLiteral("v.kif")), StartResult::Started);
    QVERIFY(fx.tr.drilling);
    QCOMPARE(fx.tr.only, QList<int>{ply});
    QCOMPARE(fx.st.lasttesu, ply);
    QCOMPARE(fx.st.tesu, ply);
    QCOMPARE(fx.st.side(), second ? 1 : 0);
    const std::optional<Position> shown = positionFromGame(fx.st, pos.sideToMove()).position;
    QVERIFY(shown);
    QVERIFY(*shown == pos);
    if (alone) {
        const std::optional<Position> loaded = positionFromGame(fx.tr.asLoaded).position;
        QVERIFY(loaded && *loaded == pos);
    }
    fx.press(5, 5);  // an empty square: a miss
    playAsked(fx);
    QVERIFY2(fx.tr.ended, qPrintable(fx.st.label2));
    QCOMPARE(fx.rec.answers.size(), 1);
    QCOMPARE(fx.rec.answers[0].ply, ply);
    QCOMPARE(fx.rec.answers[0].move, moveToString(*m));
    QCOMPARE(fx.rec.answers[0].misses, 1);
    // The record's own result belongs to its end, not to this one.
    QVERIFY(!fx.st.label2.contains(QStringLiteral("勝ち")));
}

// A key a damaged log might hold: the start says there is nothing to ask, never the
// whole record in its place.
void TestReplayDrills::unreadableItemAsksNothing() {
    for (const DrillKey& key : {DrillKey{QStringLiteral("not a position"), QStringLiteral("7g7f")},
                                DrillKey{sfenWithoutMoveNumber(Position::startPosition()), QStringLiteral("7g7e")}}) {
        QVERIFY(!itemQuestion(key));
        Fixture fx(Mode::Quiz);
        fx.tr.drill = makeItemDrill(key);
        QCOMPARE(fx.start(variationsRecord(), false, QString(), QStringLiteral("v.kif")), StartResult::Refused);
        QVERIFY(fx.rec.answers.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestReplayDrills)
#include "test_replay_drills.moc"
