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
    void commentBeforeTheAskedMoveComesWithTheAnswer();
    void tsumeWithoutAnswerPlaysTheMateLine_data();
    void tsumeWithoutAnswerPlaysTheMateLine();
    void tsumeSidesOnTheGameScreen_data();
    void tsumeSidesOnTheGameScreen();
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
    // The reply's comment may name the move asked next: it waits for the answer.
    const QString shown = fx.st.label2;
    QCOMPARE(shown, QStringLiteral("2手目、△８四歩。\r\n3手目、▲の番です。"));
    playAsked(fx);
    QVERIFY(fx.tr.ended);
    QCOMPARE(fx.st.lasttesu, 3);
    QVERIFY2(fx.st.label2.startsWith(QStringLiteral("居飛車の出だし")), qPrintable(fx.st.label2));
}

// The comment on the reply before an asked move is said with the answer, before the
// next reply, never with the question.
void TestReplayDrills::commentBeforeTheAskedMoveComesWithTheAnswer() {
    Fixture fx(Mode::Quiz);
    fx.tr.drill = makeVariationDrill(std::make_shared<LineMemory>(),
                                     [](const GameTree& t, const QString&, int node) {
                                         return int(t.nodes[size_t(node)].children.size()) - 1;
                                     });
    QString record = variationsRecord();
    record.replace(QStringLiteral("*居飛車の出だし\n   3 ６八銀(79)"),
                   QStringLiteral("*▲６八銀が定跡\n   3 ６八銀(79)\n   4 ３四歩(33)\n   5 ７八金(69)"));
    QCOMPARE(fx.start(record, false, QString(), QStringLiteral("v.kif")), StartResult::Started);
    playAsked(fx);
    QVERIFY2(!fx.st.label2.contains(QStringLiteral("定跡")), qPrintable(fx.st.label2));
    QVERIFY(fx.st.label2.endsWith(QStringLiteral("3手目、▲の番です。")));
    playAsked(fx);  // ▲６八銀: the held comment, then the reply
    const QString after = fx.st.label2;
    QVERIFY2(after.startsWith(QStringLiteral("▲６八銀が定跡\r\n")), qPrintable(after));
    QVERIFY(after.contains(QStringLiteral("4手目、△３四歩。")));
    QVERIFY(after.endsWith(QStringLiteral("5手目、▲の番です。")));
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

// A tsume problem given as a position and 手数 alone, whether the box is ticked or the
// header says what it is, is played along the mate search's line: the player attacks
// and mates in the three plies the header gives.
void TestReplayDrills::tsumeWithoutAnswerPlaysTheMateLine_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("chosen");  // 「詰将棋として出題」
    QTest::addColumn<bool>("gote");    // the side chosen on the panel
    for (const char* file : {"no-answer-3.kif", "no-answer-bod-3.kif"}) {
        QTest::addRow("%s, by its header", file) << QString::fromLatin1(file) << false << false;
        QTest::addRow("%s, by the box", file) << QString::fromLatin1(file) << true << false;
        QTest::addRow("%s, by the box, 後手 chosen", file) << QString::fromLatin1(file) << true << true;
    }
}

void TestReplayDrills::tsumeWithoutAnswerPlaysTheMateLine() {
    QFETCH(QString, file);
    QFETCH(bool, chosen);
    QFETCH(bool, gote);
    QFile f(QStringLiteral(RAZO_TESTDATA "/drills/") + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    Fixture fx(Mode::Quiz);
    fx.tr.drill = makeTsumeDrill(chosen);
    QCOMPARE(fx.start(QString::fromUtf8(f.readAll()), gote, QString(), QStringLiteral("t.kif")),
             StartResult::Started);
    QVERIFY(fx.rec.messages.isEmpty());
    QVERIFY(fx.tr.drilling);
    QCOMPARE(fx.st.lasttesu, 3);
    QCOMPARE(fx.st.tesu, 1);
    fx.rec.promotions.push_back(true);
    fx.move(71, 31);  // ▲３一飛成
    QCOMPARE(fx.st.tesu, 3);
    fx.stand(0, QStringLiteral("▲金"));
    const QString m3 = fx.st.moves[3];
    QCOMPARE(m3.mid(1, 2), QStringLiteral("00"));
    fx.press(m3.mid(3, 1).toInt(), m3.mid(4, 1).toInt());
    QVERIFY2(fx.tr.ended, qPrintable(fx.st.label2));
    QCOMPARE(fx.rec.summaries.size(), 1);
    QVERIFY(fx.rec.summaries[0].tsume);
    QVERIFY(fx.rec.summaries[0].tsume->solved);
    QCOMPARE(fx.rec.summaries[0].tsume->plies, 3);
    QVERIFY(fx.st.label2.contains(QStringLiteral("3手で詰みました（作意どおりの手数）")));
    // The sides by their roles, the length with the attacker, whichever side was chosen.
    const int attacker = fx.st.rev();
    QCOMPARE(fx.names.label4[attacker], QStringLiteral("攻め方：3手詰"));
    QCOMPARE(fx.names.label4[1 - attacker], QStringLiteral("玉方："));
}

// The game screen's names: a tsume record (by its header or its moves, in either mode)
// says 攻め方 and 玉方 and its length; an ordinary or handicap game keeps its words.
void TestReplayDrills::tsumeSidesOnTheGameScreen_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("quiz");
    QTest::addColumn<QString>("right");  // label4[0], the player's side below (先手 chosen)
    QTest::addColumn<QString>("left");
    QTest::newRow("header, 並べ") << "lance-interposed-gold-5.kif" << false << "攻め方：5手詰" << "玉方：";
    QTest::newRow("header, 出題") << "two-golds-1.kif" << true << "攻め方：1手詰" << "玉方：";
    QTest::newRow("moves only, 並べ") << "knight-silver-7.kif" << false << "攻め方：7手詰" << "玉方：";
    QTest::newRow("an ordinary game") << "variations.kif" << true << "先手：" << "後手：";
}

void TestReplayDrills::tsumeSidesOnTheGameScreen() {
    QFETCH(QString, file);
    QFETCH(bool, quiz);
    QFETCH(QString, right);
    QFETCH(QString, left);
    QFile f(QStringLiteral(RAZO_TESTDATA "/drills/") + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    Fixture fx(quiz ? Mode::Quiz : Mode::Replay);
    if (quiz) fx.tr.drill = makeTsumeDrill(false);
    QCOMPARE(fx.start(QString::fromUtf8(f.readAll()), false, QString(), file), StartResult::Started);
    QCOMPARE(fx.names.label4[0], right);
    QCOMPARE(fx.names.label4[1], left);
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
