// A legal move other than the record's while a judge of such moves is set: lifted
// freely, judged once, and carried out as a miss, an accepted alternative, a line the
// game follows, or later when the judge needs time.
#include "core/gamepos.h"
#include "test_replay_support.h"

using namespace replaytest;

class TestReplayOther : public QObject {
    Q_OBJECT
private slots:
    void verdicts_data();
    void verdicts();
    void pendingHoldsInputUntilTold();
    void otherPromotionChoiceAndDrop();
    void noteWaitsForTheMoveToBeRevealed();
    void replayHidden_data();
    void replayHidden();
    void replayHiddenDropAndStand();
    void guidanceBackWithAnotherPieceInHand();
    void replayShownIsDocumented();
};

struct Judged {
    QList<OtherMove> seen;
    OtherVerdict answer;
    std::function<OtherVerdict(const Game&, const Trainer&, const OtherMove&)> judge() {
        return [this](const Game&, const Trainer&, const OtherMove& m) {
            seen << m;
            return answer;
        };
    }
};

void TestReplayOther::verdicts_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("line");
    QTest::addColumn<int>("tesu");      // asked after the move
    QTest::addColumn<int>("misses");    // of the move asked at ply 1, while it is still asked
    QTest::addColumn<QString>("on26");  // what stands on ２六 after
    QTest::addColumn<QString>("on76");
    QTest::newRow("wrong") << int(OtherVerdict::Wrong) << QStringList() << 1 << 1 << QString() << QString();
    QTest::newRow("accepted: the record's move is played") << int(OtherVerdict::Accept) << QStringList() << 3 << 0
                                                            << QString() << QStringLiteral("+FU");
    QTest::newRow("followed: the game goes on from it")
        << int(OtherVerdict::Follow) << QStringList{"+2726FU", "-8384FU", "+2625FU", "-8485FU"} << 3 << 0
        << QStringLiteral("+FU") << QString();
}

void TestReplayOther::verdicts() {
    QFETCH(int, kind);
    QFETCH(QStringList, line);
    QFETCH(int, tesu);
    QFETCH(int, misses);
    QFETCH(QString, on26);
    QFETCH(QString, on76);
    Fixture fx(Mode::Quiz);
    Judged j;
    j.answer.kind = OtherVerdict::Kind(kind);
    Position pos = Position::startPosition();
    for (const QString& code : line) {
        const std::optional<Move> m = moveFromString(pos, code).move;
        QVERIFY(m);
        j.answer.line.push_back(*m);
        pos.doMove(*m);
    }
    j.answer.note = QStringLiteral("▲２六歩も好手です。");
    fx.tr.judgeOther = j.judge();
    QCOMPARE(fx.start(kEight), StartResult::Started);
    fx.press(2, 7);  // not the record's piece: lifted, no miss
    QCOMPARE(fx.tr.misses, 0);
    QCOMPARE(fx.st.held(), QStringLiteral("+FU"));
    fx.press(2, 6);
    QCOMPARE(j.seen.size(), 1);
    QCOMPARE(j.seen[0].text, QStringLiteral("▲２六歩"));
    QCOMPARE(j.seen[0].ply, 1);
    QCOMPARE(fx.st.tesu, tesu);
    QCOMPARE(fx.st.ban[2][6], on26);
    QCOMPARE(fx.st.ban[7][6], on76);
    if (kind == OtherVerdict::Wrong) {
        QCOMPARE(fx.tr.misses, misses);
        QVERIFY(fx.st.label2.startsWith(QStringLiteral("違います。")));
        QVERIFY(fx.rec.answers.isEmpty());
        fx.press(2, 5);  // no legal move of that pawn ends there: an ordinary wrong click
        QCOMPARE(j.seen.size(), 1);
        QCOMPARE(fx.tr.misses, 2);
        return;
    }
    QCOMPARE(fx.rec.answers.size(), 1);
    const MoveRecord& r = fx.rec.answers[0];
    QVERIFY(r.firstTry);
    QCOMPARE(r.misses, 0);
    QVERIFY(fx.st.label2.contains(QStringLiteral("▲２六歩も好手です。")));
    if (kind == OtherVerdict::Accept) {
        QCOMPARE(r.alternative, QStringLiteral("▲２六歩"));
        QCOMPARE(r.move, QStringLiteral("+7776FU"));
        QVERIFY(!r.followed);
        QCOMPARE(fx.st.lasttesu, 8);
        QCOMPARE(fx.st.ban[3][4], QStringLiteral("-FU"));  // the record's reply
    } else {
        QVERIFY(r.followed);
        QCOMPARE(r.move, QStringLiteral("+2726FU"));
        QCOMPARE(r.text, QStringLiteral("▲２六歩"));
        QCOMPARE(fx.st.lasttesu, 4);  // the line replaced the rest of the record
        QCOMPARE(fx.st.ban[8][4], QStringLiteral("-FU"));  // the line's reply
        fx.move(26, 25);               // the line's next move is the record's now
        QCOMPARE(j.seen.size(), 1);
        QCOMPARE(fx.rec.answers.size(), 2);
        QVERIFY(fx.tr.ended);
    }
}

// Pending: every input waits; a verdict for another ply does nothing; the told verdict
// is carried out as if given at once.
void TestReplayOther::pendingHoldsInputUntilTold() {
    Fixture fx(Mode::Quiz);
    Judged j;
    j.answer.kind = OtherVerdict::Pending;
    fx.tr.judgeOther = j.judge();
    QCOMPARE(fx.start(kEight), StartResult::Started);
    fx.move(27, 26);
    QVERIFY(fx.tr.pendingOther);
    QVERIFY(fx.st.label2.startsWith(QStringLiteral("▲２六歩を確かめています")));
    const QString before = dump(fx.st);
    fx.press(7, 7);
    fx.hint();
    fx.advance();
    fx.back();
    QCOMPARE(dump(fx.st), before);
    OtherVerdict accept;
    accept.kind = OtherVerdict::Accept;
    QVERIFY(!trainerOtherVerdict(fx.st, fx.tr, fx.pic, fx.port, 3, accept));
    QVERIFY(!trainerOtherVerdict(fx.st, fx.tr, fx.pic, fx.port, 1, OtherVerdict{OtherVerdict::Pending, {}, {}}));
    QVERIFY(trainerOtherVerdict(fx.st, fx.tr, fx.pic, fx.port, 1, accept));
    QVERIFY(!fx.tr.pendingOther);
    QCOMPARE(fx.st.tesu, 3);
    QCOMPARE(fx.rec.answers.size(), 1);
    QCOMPARE(fx.rec.answers[0].alternative, QStringLiteral("▲２六歩"));
    QVERIFY(!trainerOtherVerdict(fx.st, fx.tr, fx.pic, fx.port, 1, accept));  // told already
}

// 不成 where the record promotes is a move of its own; so is a drop of a piece the
// record does not drop. The record's own move never reaches the judge.
void TestReplayOther::otherPromotionChoiceAndDrop() {
    Fixture fx(Mode::Quiz);
    Judged j;
    j.answer.kind = OtherVerdict::Follow;
    fx.tr.judgeOther = j.judge();
    QCOMPARE(fx.start(kTrades), StartResult::Started);
    fx.move(77, 76);
    QVERIFY(j.seen.isEmpty());
    fx.rec.promotions.push_back(false);
    fx.move(88, 22);
    QCOMPARE(j.seen.size(), 1);
    QVERIFY(!j.seen[0].move.promote);
    QCOMPARE(j.seen[0].text, QStringLiteral("▲２二角不成"));
    QCOMPARE(fx.st.ban[2][2], QStringLiteral("+KA"));
    QCOMPARE(fx.st.lasttesu, 3);  // a line of the one move: the game ends with it
    QVERIFY(fx.tr.ended);

    Fixture drop(Mode::Quiz);
    Judged k;
    k.answer.kind = OtherVerdict::Follow;
    drop.tr.judgeOther = k.judge();
    QCOMPARE(drop.start(kTrades, false, QStringLiteral("5")), StartResult::Started);
    QCOMPARE(drop.st.tesu, 5);
    const int mine = drop.st.rev();
    drop.stand(mine, QStringLiteral("▲角"));
    QCOMPARE(drop.st.held(), QStringLiteral("+KA"));
    drop.press(5, 5);  // the record drops on ４五
    QCOMPARE(k.seen.size(), 1);
    QVERIFY(k.seen[0].move.isDrop());
    QCOMPARE(drop.st.ban[5][5], QStringLiteral("+KA"));
}

// A judge's account of a miss is said only once the move is revealed.
void TestReplayOther::noteWaitsForTheMoveToBeRevealed() {
    Fixture fx(Mode::Quiz);
    Judged j;
    fx.tr.judgeOther = j.judge();
    QCOMPARE(fx.start(kEight), StartResult::Started);
    fx.move(27, 26);
    fx.tr.revealNotes[1] = QStringLiteral("▲２六歩 −320、実戦 ▲７六歩 +40");
    QVERIFY(!fx.st.label2.contains(QStringLiteral("−320")));
    fx.st.held().isEmpty() ? void() : trainerPutBack(fx.st, fx.tr, fx.pic, fx.port);
    for (int i = 0; i < 3; ++i) fx.hint();
    QVERIFY(!fx.st.label2.contains(QStringLiteral("−320")));
    fx.hint();
    QVERIFY(fx.st.label2.contains(QStringLiteral("−320")));
    fx.advance();
    QVERIFY(fx.st.label2.contains(QStringLiteral("−320")));
}

// 並べ with the guidance hidden: another piece is lifted and its move judged as in
// 出題; a miss keeps 並べ's own words and frame, and the record's move still plays.
void TestReplayOther::replayHidden_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("accepted") << int(OtherVerdict::Accept);
    QTest::newRow("wrong") << int(OtherVerdict::Wrong);
}

void TestReplayOther::replayHidden() {
    QFETCH(int, kind);
    Fixture fx(Mode::Replay);
    fx.tr.guidanceHidden = true;
    Judged j;
    j.answer.kind = OtherVerdict::Kind(kind);
    j.answer.note = QStringLiteral("▲２六歩も好手です。実戦は▲７六歩でした。");
    fx.tr.judgeOther = j.judge();
    QCOMPARE(fx.start(kEight), StartResult::Started);
    fx.press(2, 7);
    QCOMPARE(fx.st.held(), QStringLiteral("+FU"));
    QCOMPARE(fx.tr.misses, 0);
    fx.press(2, 6);
    QCOMPARE(j.seen.size(), 1);
    QCOMPARE(j.seen[0].text, QStringLiteral("▲２六歩"));
    if (kind == OtherVerdict::Accept) {
        QCOMPARE(fx.st.tesu, 3);
        QCOMPARE(fx.st.ban[7][6], QStringLiteral("+FU"));  // the record's move in its place
        QCOMPARE(fx.st.ban[2][7], QStringLiteral("+FU"));
        QCOMPARE(fx.st.ban[3][4], QStringLiteral("-FU"));
        QVERIFY(fx.st.label2.contains(j.answer.note));
        QVERIFY(fx.st.msg.contains(QStringLiteral("を指してください。")));
        QCOMPARE(fx.rec.answers.size(), 1);
        QVERIFY(fx.rec.answers[0].firstTry);
        QVERIFY(!fx.rec.answers[0].shown);
        QCOMPARE(fx.rec.answers[0].alternative, QStringLiteral("▲２六歩"));
        return;
    }
    QCOMPARE(fx.st.tesu, 1);
    QCOMPARE(fx.tr.misses, 1);
    QVERIFY2(fx.st.label2.startsWith(QStringLiteral("そこは２六です。")), qPrintable(fx.st.label2));
    QCOMPARE(fx.inner(2, 6), kRed);
    QCOMPARE(fx.st.held(), QStringLiteral("+FU"));
    fx.press(7, 7);  // the record's square with another piece in hand: a miss, never its move
    QCOMPARE(fx.tr.misses, 2);
    QCOMPARE(fx.st.ban[7][7], QStringLiteral("+FU"));
    fx.press(2, 7);  // put back where it came from
    QVERIFY(fx.st.held().isEmpty());
    QCOMPARE(fx.st.ban[2][7], QStringLiteral("+FU"));
    fx.move(77, 76);  // the record's move on the documented road
    QCOMPARE(fx.st.tesu, 3);
    QCOMPARE(j.seen.size(), 1);
    QCOMPARE(fx.rec.answers.size(), 1);
    QCOMPARE(fx.rec.answers[0].misses, 2);
    QVERIFY(!fx.rec.answers[0].shown);
    QVERIFY(fx.rec.answers[0].alternative.isEmpty());
}

// A stand piece dropped elsewhere is judged; a board piece in hand while a drop is
// awaited never picks up a second piece; 「進める」 puts another piece back before the
// record's move, so no piece is lost.
void TestReplayOther::replayHiddenDropAndStand() {
    Fixture fx(Mode::Replay);
    fx.tr.guidanceHidden = true;
    Judged j;
    j.answer.kind = OtherVerdict::Wrong;
    fx.tr.judgeOther = j.judge();
    QCOMPARE(fx.start(kTrades, false, QStringLiteral("5")), StartResult::Started);
    const int mine = fx.st.rev();
    fx.press(7, 6);  // a pawn, while the record drops the bishop
    QCOMPARE(fx.st.held(), QStringLiteral("+FU"));
    fx.stand(mine, QStringLiteral("▲角"));
    QCOMPARE(fx.st.held(), QStringLiteral("+FU"));
    QCOMPARE(fx.st.list1[size_t(mine)], QStringList{QStringLiteral("▲角")});
    fx.press(7, 6);
    QVERIFY(fx.st.held().isEmpty());
    fx.stand(mine, QStringLiteral("▲角"));
    QCOMPARE(fx.st.held(), QStringLiteral("+KA"));
    fx.press(5, 5);  // the record drops on ４五
    QCOMPARE(j.seen.size(), 1);
    QVERIFY(j.seen[0].move.isDrop());
    QCOMPARE(fx.st.held(), QStringLiteral("+KA"));
    fx.stand(mine, QString());  // another click on the stand puts it back
    QVERIFY(fx.st.held().isEmpty());
    QCOMPARE(fx.st.list1[size_t(mine)], QStringList{QStringLiteral("▲角")});
    fx.press(7, 6);
    fx.advance();
    QCOMPARE(fx.st.tesu, 7);
    QCOMPARE(fx.st.ban[7][6], QStringLiteral("+FU"));
    QCOMPARE(fx.st.ban[4][5], QStringLiteral("+KA"));  // the record's drop
    QVERIFY(fx.st.list1[size_t(mine)].isEmpty());
    QVERIFY(fx.st.held().isEmpty());
}

// A piece lifted as the player's own move while the guidance was hidden goes home when
// the guidance comes back: the documented 「進める」 took it for the record's piece and
// it was lost from the board (the soak saw 39 pieces of 40).
void TestReplayOther::guidanceBackWithAnotherPieceInHand() {
    Fixture fx(Mode::Replay);
    Judged j;
    j.answer.kind = OtherVerdict::Wrong;
    fx.tr.judgeOther = j.judge();
    QCOMPARE(fx.start(kEight), StartResult::Started);
    auto pieces = [&fx] {
        int n = int(fx.st.list1[0].size() + fx.st.list1[1].size()) + (fx.st.held().isEmpty() ? 0 : 1);
        for (int f = 1; f <= 9; ++f)
            for (int r = 1; r <= 9; ++r) n += fx.st.ban[f][r].isEmpty() ? 0 : 1;
        return n;
    };
    trainerSetGuidance(fx.st, fx.tr, fx.pic, fx.port, true);
    fx.press(5, 7);  // a pawn the record does not move now (it plays ▲７六歩)
    QCOMPARE(fx.st.held(), QStringLiteral("+FU"));
    trainerSetGuidance(fx.st, fx.tr, fx.pic, fx.port, false);
    QVERIFY(fx.st.held().isEmpty());
    QCOMPARE(fx.st.ban[5][7], QStringLiteral("+FU"));
    fx.advance();
    QCOMPARE(pieces(), 40);
    QCOMPARE(fx.st.ban[7][6], QStringLiteral("+FU"));
    QCOMPARE(fx.st.ban[5][7], QStringLiteral("+FU"));
    // The record's own piece in hand stays there: that is the documented mid-move toggle.
    trainerSetGuidance(fx.st, fx.tr, fx.pic, fx.port, true);
    const QString m = fx.st.moves[size_t(fx.st.tesu)];
    QCOMPARE(m, QStringLiteral("+2726FU"));
    fx.press(2, 7);
    QCOMPARE(fx.st.held(), QStringLiteral("+FU"));
    trainerSetGuidance(fx.st, fx.tr, fx.pic, fx.port, false);
    QCOMPARE(fx.st.held(), QStringLiteral("+FU"));
    QCOMPARE(pieces(), 40);
}

// With the guidance on screen 並べ names the move: the judge is never asked and a click
// elsewhere is the documented hint.
void TestReplayOther::replayShownIsDocumented() {
    Fixture judged(Mode::Replay), plain(Mode::Replay);
    Judged j;
    j.answer.kind = OtherVerdict::Accept;
    judged.tr.judgeOther = j.judge();
    QCOMPARE(judged.start(kEight), StartResult::Started);
    QCOMPARE(plain.start(kEight), StartResult::Started);
    for (Fixture* f : {&judged, &plain}) {
        f->move(27, 26);
        f->move(77, 76);
    }
    QVERIFY(j.seen.isEmpty());
    QCOMPARE(dump(judged.st), dump(plain.st));
    QCOMPARE(judged.st.label2, plain.st.label2);
    QCOMPARE(judged.rec.answers.size(), 1);
    QCOMPARE(judged.rec.answers[0].misses, plain.rec.answers[0].misses);
}

QTEST_GUILESS_MAIN(TestReplayOther)
#include "test_replay_other.moc"
