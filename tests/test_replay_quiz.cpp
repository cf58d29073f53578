// The trainer without a window: quiz mode, hints, results and summary, 戻る, the start
// ply and putting a lifted piece back, through a recording interface.
#include <QTest>

#include "replay/quiz.h"
#include "test_replay_support.h"

using namespace razo;
using namespace replaytest;

class ReplayQuiz : public QObject {
    Q_OBJECT
private slots:
    // In quiz mode (the default Fixture) the request names only the ply and the side, never the
    // move; after the user's move the reply follows a single pause, and the label gains a line
    // that names the reply.
    void requestNamesThePlyOnly() {
        Fixture fx;
        QCOMPARE(fx.start(kEight), StartResult::Started);
        QCOMPARE(fx.st.label2, QStringLiteral("初手、▲の番です。"));
        fx.move(77, 76);
        // One reply means one pause of 250 ms before it is played; the recorder keeps each pause's
        // length in order.
        QCOMPARE(fx.rec.pauses, QList<int>{250});
        QVERIFY(fx.rec.shown.contains(QStringLiteral("2手目、△３四歩。")));
        QCOMPARE(fx.st.label2, QStringLiteral("2手目、△３四歩。\r\n3手目、▲の番です。"));
        // The reply's pawn now stands on file 3, rank 4: ban is indexed [file][rank] and holds a
        // CSA piece with its side sign.
        QCOMPARE(fx.st.ban[3][4], QStringLiteral("-FU"));
        // The reply is framed, and stays framed while the guidance is hidden.
        QCOMPARE(fx.st.tesu, 3);
        QVERIFY(fx.pic.image.pixel(13 + 39 * 6 - 1, 12 + 42 * 3 + 20) == qRgb(255, 255, 0));

        // When the user plays the second side, the first player's opening move is played at once,
        // and the label names it before asking for ply 2.
        Fixture gote;
        QCOMPARE(gote.start(kEight, true), StartResult::Started);
        QCOMPARE(gote.st.label2, QStringLiteral("初手、▲７六歩。\r\n2手目、△の番です。"));
    }

    // Each hint call climbs one rung. Rung 1 names the piece kind in the label, rung 2 frames the
    // from-square in blue, rung 3 also frames the destination, and rung 4 states the move. A fifth
    // call stays at rung 4.
    void hintLadderRungByRung() {
        Fixture fx;
        fx.start(kEight);
        fx.hint();
        QCOMPARE(fx.st.label2, QStringLiteral("歩を動かします。\r\n初手、▲の番です。"));
        QVERIFY(fx.inner(7, 7) != kBlue);
        fx.hint();
        QCOMPARE(fx.inner(7, 7), kBlue);
        QVERIFY(fx.inner(7, 6) != kBlue);
        fx.hint();
        QCOMPARE(fx.inner(7, 7), kBlue);
        QCOMPARE(fx.inner(7, 6), kBlue);
        fx.hint();
        QCOMPARE(fx.st.label2, QStringLiteral("正解は▲７六歩です。\r\n初手、▲の番です。"));
        fx.hint();  // the ladder has four rungs
        QCOMPARE(fx.tr.hintRung, 4);
        // The frames survive the pick-up's redraw.
        fx.press(7, 7);
        QCOMPARE(fx.inner(7, 6), kBlue);
        fx.press(7, 6);
        // The answer is recorded with the rung reached as its hint count, so a hinted move never
        // counts as right at the first try.
        QCOMPARE(fx.rec.answers.size(), 1);
        QCOMPARE(fx.rec.answers[0].hints, 4);
        QVERIFY(!fx.rec.answers[0].firstTry);
        // The next move starts at the bottom of the ladder, with no frame left over.
        QCOMPARE(fx.tr.hintRung, 0);
        QVERIFY(fx.inner(7, 6) != kBlue);
    }

    void hintForADropSelectsTheStandEntry() {
        Fixture fx;
        // A CSA position with only two kings on the board and a bishop and a pawn in the first
        // player's hand; the first move drops the bishop on ５五.
        fx.start(QStringLiteral("P-51OU\nP+59OU\nP+00KA00FU\n+\n+0055KA\n-5152OU\n"));
        // list1[0] is the first player's stand, whose rows follow the order of the pieces in hand.
        QCOMPARE(fx.st.list1[0], (QStringList{QStringLiteral("▲角"), QStringLiteral("▲歩")}));
        fx.hint();
        QCOMPARE(fx.st.label2, QStringLiteral("持ち駒の角を打ちます。\r\n初手、▲の番です。"));
        QVERIFY(fx.rec.selected.isEmpty());
        fx.hint();
        // For a drop, rung 2 selects the stand row (stand 0, row 0) instead of framing a board
        // square; rung 1 selected nothing.
        QCOMPARE(fx.rec.selected, (QList<QPair<int, int>>{{0, 0}}));
        fx.hint();
        QCOMPARE(fx.inner(5, 5), kBlue);
        fx.stand(0, QStringLiteral("▲角"));
        fx.press(5, 5);
        QCOMPARE(fx.st.ban[5][5], QStringLiteral("+KA"));
        QCOMPARE(fx.rec.answers.value(0).hints, 3);
    }

    // Each wrong click is one miss: the empty ５五, the unmoved pawn on ２七 and the wrong target ７五
    // make three. The stand click with no entry adds none, as r.misses shows.
    void wrongClicksAreMisses() {
        Fixture fx;
        fx.start(kEight);
        fx.press(5, 5);  // an empty square
        QCOMPARE(fx.st.label2, QStringLiteral("違います。そこは５五です。\r\n初手、▲の番です。"));
        // The missed square gets a red frame while the guidance is hidden, which it is in quiz
        // mode.
        QCOMPARE(fx.inner(5, 5), kRed);
        fx.press(2, 7);  // one of the user's pieces, not the one to move
        QCOMPARE(fx.tr.misses, 2);
        QVERIFY(fx.st.held().isEmpty());
        fx.press(7, 7);
        QCOMPARE(fx.st.held(), QStringLiteral("+FU"));
        fx.press(7, 5);  // a wrong destination; the piece stays in hand
        QCOMPARE(fx.st.held(), QStringLiteral("+FU"));
        trainerStandClick(fx.st, fx.tr, fx.pic, fx.port, 0, -1);  // no entry: not a click on a piece
        fx.press(7, 6);
        QCOMPARE(fx.rec.answers.size(), 1);
        const MoveRecord r = fx.rec.answers[0];
        QCOMPARE(r.ply, 1);
        QCOMPARE(r.move, QStringLiteral("+7776FU"));
        QCOMPARE(r.text, QStringLiteral("▲７六歩"));
        QCOMPARE(r.misses, 3);
        QVERIFY(!r.firstTry);
        QVERIFY(!r.gaveUp);
    }

    // Advancing with the right piece already lifted plays the expected move from its own square
    // and records the answer as given up.
    void advanceGivesUp() {
        Fixture fx;
        fx.start(kEight);
        fx.press(7, 7);
        fx.advance();  // with the pawn in hand: it is played from its square
        QCOMPARE(fx.st.ban[7][6], QStringLiteral("+FU"));
        QVERIFY(fx.st.ban[7][7].isEmpty());
        QVERIFY(fx.st.held().isEmpty());
        QCOMPARE(fx.st.label2,
                 QStringLiteral("初手は▲７六歩でした。\r\n2手目、△３四歩。\r\n3手目、▲の番です。"));
        QCOMPARE(fx.rec.answers.size(), 1);
        QVERIFY(fx.rec.answers[0].gaveUp);
        QVERIFY(!fx.rec.answers[0].firstTry);
    }

    // Each row plays one silver or pawn move. choices are the answers the recorder gives to the
    // promotion questions, in order: 1 for 成, 0 for 不成, -1 for closing the dialog. asked is how
    // many questions came, and misses is how many answers were wrong.
    void promotionChoice_data() {
        QTest::addColumn<QString>("move");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("choices");  // 1 成, 0 不成, -1 closed
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("misses");
        QTest::addColumn<QString>("placed");
        QTest::addColumn<QString>("text");
        QTest::newRow("promotes, right") << "+4433NG" << 44 << 33 << QList<int>{1} << 1 << 0 << "+NG"
                                         << "▲３三銀成";
        QTest::newRow("stays, 成 chosen first")
            << "+4433GI" << 44 << 33 << QList<int>{1, 0} << 2 << 1 << "+GI"
            << "▲３三銀不成";
        // Closing the dialog is no miss: it only asks again on the next press, so two questions
        // come and misses stays 0.
        QTest::newRow("closed, then right") << "+4433GI" << 44 << 33 << QList<int>{-1, 0} << 2 << 0 << "+GI"
                                            << "▲３三銀不成";
        // A silver leaving the zone from ３三 may still promote, so the question is asked; the first
        // answer, 不成, is wrong and costs one miss.
        QTest::newRow("leaving the zone") << "+3344NG" << 33 << 44 << QList<int>{0, 1} << 2 << 1 << "+NG"
                                          << "▲４四銀成";
        QTest::newRow("pawn must promote: not asked")
            << "+1211TO" << 12 << 11 << QList<int>{} << 0 << 0 << "+TO"
            << "▲１一歩成";
        QTest::newRow("outside the zone: not asked")
            << "+4455GI" << 44 << 55 << QList<int>{} << 0 << 0 << "+GI"
            << "▲５五銀";
    }
    void promotionChoice() {
        QFETCH(QString, move);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, choices);
        QFETCH(int, asked);
        QFETCH(int, misses);
        QFETCH(QString, placed);
        QFETCH(QString, text);
        Fixture fx;
        // The piece on the board is picked from the move's last two letters: a TO move starts as a
        // pawn, any other as a silver (the NG rows too).
        const QString piece = move.right(2) == u"TO" ? QStringLiteral("FU") : QStringLiteral("GI");
        QCOMPARE(
            fx.start(QStringLiteral("P-91OU\nP+59OU\nP+%1%2\n+\n%3\n-9192OU\n").arg(from).arg(piece, move)),
            StartResult::Started);
        // A closed dialog is handed to the trainer as an empty optional and any other choice as
        // promote or not.
        for (int c : choices) fx.rec.promotions.push_back(c < 0 ? std::nullopt : std::optional<bool>(c == 1));
        fx.press(from / 10, from % 10);
        // The destination is pressed once per queued answer, and at least once: a wrong or closed
        // answer leaves the piece in hand, so the question comes again on the next press.
        for (int i = 0; i < std::max<int>(1, int(choices.size())); ++i) fx.press(to / 10, to % 10);
        QCOMPARE(fx.rec.promotionAsked, asked);
        QCOMPARE(fx.st.ban[size_t(to / 10)][size_t(to % 10)], placed);
        QCOMPARE(fx.rec.answers.size(), 1);
        QCOMPARE(fx.rec.answers[0].misses, misses);
        QCOMPARE(fx.rec.answers[0].text, text);
    }

    void summaryOfAScriptedGame() {
        Fixture fx;
        // fx.clock is the time source the trainer reads. Each step below sets the time taken by
        // the answer that follows it.
        fx.clock = 10000;
        fx.start(kEight);
        fx.clock += 1000;
        fx.move(77, 76);  // right at once, 1 s
        fx.clock += 2000;
        fx.press(2, 6);   // a miss
        fx.move(27, 26);  // 2 s
        fx.clock += 3000;
        fx.hint();
        fx.move(26, 25);  // one hint, 3 s
        fx.clock += 500;
        fx.advance();  // given up, 0.5 s
        // The summary comes once, after ply 7 is given up and the reply at ply 8 ends the record.
        QCOMPARE(fx.rec.summaries.size(), 1);
        const Summary s = fx.rec.summaries[0];
        QVERIFY(s.complete);
        // Four plies asked, one right at the first try: 1/4 gives 25 percent. The times are 1000 +
        // 2000 + 3000 + 500 = 6500 ms, and 6500 / 4 = 1625 ms on average.
        QCOMPARE(s.asked, 4);
        QCOMPARE(s.firstTry, 1);
        QCOMPARE(s.firstTryPercent, 25);
        QCOMPARE(s.hints, 1);
        QCOMPARE(s.hintedMoves, 1);
        QCOMPARE(s.gaveUp, 1);
        QCOMPARE(s.totalMs, qint64(6500));
        QCOMPARE(s.averageMs, qint64(1625));
        // Missed holds every ply not right at the first try: the miss at 3, the hint at 5 and the
        // give-up at 7, in ply order.
        QCOMPARE(s.missed.size(), 3);
        QCOMPARE(s.missed[0].ply, 3);
        QCOMPARE(s.missed[0].text, QStringLiteral("▲２六歩"));
        QCOMPARE(s.missed[1].ply, 5);
        QCOMPARE(s.missed[2].ply, 7);
        QCOMPARE(s.missed[2].text, QStringLiteral("▲７八金"));
        QCOMPARE(fx.st.label2,
                 QStringLiteral("△３二金まで、8手でこの棋譜は終了となります。お疲れ様でした。"));
        // Further presses and advances change nothing once the record has ended.
        const QString end = dump(fx.st);
        fx.advance();
        fx.press(3, 2);
        QCOMPARE(dump(fx.st), end);

        // 「間違えた手をもう一度」 asks the missed plies only, the others played at once.
        fx.rec.answers.clear();
        // The retry restarts the same record. Plies 1 and 2 are played at once, so the first
        // request is at ply 3.
        QCOMPARE(retryMissed(fx.st, fx.tr, fx.pic, fx.port, fx.names), StartResult::Started);
        QCOMPARE(fx.st.tesu, 3);
        QCOMPARE(fx.st.label2, QStringLiteral("2手目、△３四歩。\r\n3手目、▲の番です。"));
        fx.move(27, 26);
        QCOMPARE(fx.st.tesu, 5);
        fx.move(26, 25);
        QCOMPARE(fx.st.tesu, 7);
        fx.move(69, 78);
        QList<int> asked;
        for (const MoveRecord& r : fx.rec.answers) asked << r.ply;
        QCOMPARE(asked, (QList<int>{3, 5, 7}));
        // The retry gives a summary of its own, counting only the three plies it asked.
        QCOMPARE(fx.rec.summaries.size(), 2);
        QCOMPARE(fx.rec.summaries[1].asked, 3);
        QCOMPARE(fx.rec.summaries[1].firstTry, 3);
        QVERIFY(fx.rec.summaries[1].missed.isEmpty());
    }

    // A give-up counts as missed, so the retry asks plies 1 and 7 and plays the right answers at 3
    // and 5 by itself.
    void retryWithGapsBetweenTheMisses() {
        Fixture fx;
        fx.start(kEight);
        fx.advance();     // 1 given up
        fx.move(27, 26);  // 3 right
        fx.move(26, 25);  // 5 right
        fx.advance();     // 7 given up
        QCOMPARE(retryMissed(fx.st, fx.tr, fx.pic, fx.port, fx.names), StartResult::Started);
        QCOMPARE(fx.st.tesu, 1);
        fx.move(77, 76);
        // Plies 2..6 are played at once; the request names the move before it.
        QCOMPARE(fx.st.tesu, 7);
        QCOMPARE(fx.st.label2, QStringLiteral("6手目、△８五歩。\r\n7手目、▲の番です。"));
        QCOMPARE(fx.st.ban[2][5], QStringLiteral("+FU"));
        QCOMPARE(fx.rec.pauses.size(), 2 + 2 + 1);  // the first game's 4 replies, this one's 1 reply so far
    }

    void leavingEarlyShowsTheSummary() {
        Fixture fx;
        fx.start(kEight);
        trainerLeave(fx.st, fx.tr, fx.port);
        // With nothing answered, leaving shows no summary. The same Fixture is then started again
        // for the second case.
        QVERIFY(fx.rec.summaries.isEmpty());  // nothing answered yet
        fx.start(kEight);
        fx.move(77, 76);
        trainerLeave(fx.st, fx.tr, fx.port);
        QCOMPARE(fx.rec.summaries.size(), 1);
        QVERIFY(!fx.rec.summaries[0].complete);
        QCOMPARE(fx.rec.summaries[0].asked, 1);
    }

    void backRestoresTheExactPosition_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("gote");
        QTest::newRow("documented, sente") << int(Mode::Replay) << false;
        QTest::newRow("documented, gote") << int(Mode::Replay) << true;
        QTest::newRow("quiz, sente") << int(Mode::Quiz) << false;
        QTest::newRow("quiz, gote") << int(Mode::Quiz) << true;
    }
    // The whole record is played by hand, with a snapshot of the position and the label taken
    // after each user move. Going back must then bring each snapshot back exactly, label included.
    void backRestoresTheExactPosition() {
        QFETCH(int, mode);
        QFETCH(bool, gote);
        Fixture fx{Mode(mode)};
        QCOMPARE(fx.start(kTrades, gote), StartResult::Started);
        fx.rec.promotions.push_back(true);  // ８八の角 takes on ２二 and promotes (quiz mode asks)
        QStringList seen{dump(fx.st)};
        QStringList labels{fx.st.label2};
        // Every user move of the record by hand, stands included.
        const QList<QPair<int, int>> sente{{77, 76}, {88, 22}, {0, 45}, {45, 34}, {27, 26}};
        const QList<QPair<int, int>> goteMoves{{33, 34}, {31, 22}, {22, 33}, {33, 34}, {0, 55}};
        for (const auto& [from, to] : gote ? goteMoves : sente) {
            if (from == 0) {
                const int n = gote ? 1 : 0;
                fx.stand(n, gote ? QStringLiteral("△角") : QStringLiteral("▲角"));
            } else {
                fx.press(from / 10, from % 10);
            }
            fx.press(to / 10, to % 10);
            seen << dump(fx.st);
            labels << fx.st.label2;
        }
        // After the last user move the trainer has passed the record's end.
        QVERIFY(fx.st.tesu > fx.st.lasttesu);
        QCOMPARE(fx.rec.answers.size(), 5);
        // Each back undoes one user move together with the reply played after it, so the snapshots
        // come back newest first.
        for (int i = int(seen.size()) - 2; i >= 0; --i) {
            fx.back();
            QCOMPARE(dump(fx.st), seen[i]);
            QCOMPARE(fx.st.label2, labels[i]);
        }
        // One more back at the start leaves the position as it is and puts the refusal in front of
        // the standing request in st.msg.
        fx.back();
        QCOMPARE(dump(fx.st), seen[0]);
        QCOMPARE(fx.st.label2, QStringLiteral("これ以上戻れません。\r\n") + fx.st.msg);
        // Answering again after going back keeps the first answers.
        const QPair<int, int> m = gote ? goteMoves[0] : sente[0];
        fx.press(m.first / 10, m.first % 10);
        fx.press(m.second / 10, m.second % 10);
        QCOMPARE(dump(fx.st), seen[1]);
        // Playing a move again after going back gives the same position as before and records no
        // new answer.
        QCOMPARE(fx.rec.answers.size(), 5);
    }

    void backWithAPieceInHand() {
        Fixture fx{Mode::Replay};
        fx.start(kTrades);
        fx.move(77, 76);
        const QString before = dump(fx.st);
        fx.press(8, 8);
        // fx.move(77, 76) had also brought the reply, so the ply-1 request means both were taken
        // back.
        fx.back();  // the piece goes home first, then the move before is taken back
        QVERIFY(fx.st.held().isEmpty());
        QCOMPARE(fx.st.tesu, 1);
        QCOMPARE(fx.st.ban[8][8], QStringLiteral("+KA"));
        // The position is now the record's start, not the one before the lift, because the back
        // also took a move back.
        QVERIFY(dump(fx.st) != before);
    }

    void startPlyEqualsAdvancing_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("gote");
        QTest::addColumn<int>("ply");
        for (int mode : {int(Mode::Replay), int(Mode::Quiz)})
            for (bool gote : {false, true})
                for (int ply = 1; ply <= (gote ? 10 : 9); ++ply)
                    QTest::addRow("%s %s ply %d", mode ? "quiz" : "documented", gote ? "gote" : "sente", ply)
                        << mode << gote << ply;
    }
    // Starting at ply N must give the same position as starting at ply 1 and advancing, and it
    // must do so with no pause and no message.
    void startPlyEqualsAdvancing() {
        QFETCH(int, mode);
        QFETCH(bool, gote);
        QFETCH(int, ply);
        Fixture later{Mode(mode)};
        QCOMPARE(later.start(kTrades, gote, QString::number(ply)), StartResult::Started);
        // The user's first request is at ply N, or N+1 when N is the other side's.
        const bool usersPly = (ply % 2 == 1) != gote;
        QCOMPARE(later.st.tesu, usersPly ? ply : ply + 1);
        Fixture stepped{Mode(mode)};
        stepped.start(kTrades, gote);
        while (stepped.st.tesu < later.st.tesu) stepped.advance();
        QCOMPARE(position(later.st), position(stepped.st));
        QVERIFY(later.rec.pauses.isEmpty());
        QVERIFY(later.rec.messages.isEmpty());
        // Past the first ply, the label begins with the previous ply's move, so it starts with
        // that ply's number or with 初手.
        if (later.st.tesu > 1)
            QVERIFY(later.st.label2.startsWith(QString::number(later.st.tesu - 1)) ||
                    later.st.label2.startsWith(QStringLiteral("初手")));
    }

    void badStartInput_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("gote");
        QTest::addColumn<QString>("startPly");
        QTest::addColumn<QString>("message");
        // kEight has eight plies, hence the range 1 to 8. Anything that is not a whole number in
        // it gets this message.
        const QString range = QStringLiteral("開始手数には1から8までの数を入れてください。");
        QTest::newRow("not a number") << kEight << false << "abc" << range;
        QTest::newRow("negative") << kEight << false << "-1" << range;
        QTest::newRow("zero") << kEight << false << "0" << range;
        QTest::newRow("beyond the end") << kEight << false << "9" << range;
        QTest::newRow("a fraction") << kEight << false << "2.5" << range;
        // Ply 8 is the second player's last move, so nothing is left for the first player after
        // it.
        QTest::newRow("no user move after it") << kEight << false << "8"
                                               << "開始手数より後に、▲の指す手がありません。";
        QTest::newRow("no user move at all") << kStartRows + "+\n+7776FU\n"
                                             << true << ""
                                             << "この棋譜には△の指す手がありません。";
    }
    void badStartInput() {
        QFETCH(QString, record);
        QFETCH(bool, gote);
        QFETCH(QString, startPly);
        QFETCH(QString, message);
        // Both modes refuse the same input, each with exactly one message.
        for (Mode mode : {Mode::Replay, Mode::Quiz}) {
            Fixture fx{mode};
            QCOMPARE(fx.start(record, gote, startPly), StartResult::Refused);
            QCOMPARE(fx.rec.messages, QStringList{message});
        }
    }

    void fullWidthStartPly() {
        Fixture fx;
        // A full-width digit is read like an ASCII one.
        QCOMPARE(fx.start(kEight, false, QStringLiteral("３")), StartResult::Started);
        QCOMPARE(fx.st.tesu, 3);
        QCOMPARE(fx.st.label2, QStringLiteral("2手目、△３四歩。\r\n3手目、▲の番です。"));
    }

    // Before either mode starts, KIF and KI2 records are read by the rules engine: a move
    // the pieces cannot make is said at once and the record is played up to the move
    // before it. In the replay mode a CSA record keeps the trainer's own road (its
    // message when that move comes up).
    void impossibleMoveSaidBeforeTheStart_data() {
        QTest::addColumn<bool>("quiz");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("said");
        QTest::addColumn<int>("last");
        const QString kif = QStringLiteral(
            "手合割：平手\n手数----指手---------消費時間--\n"
            "   1 ７六歩(77)\n   2 ３四歩(33)\n   3 ２一角成(88)\n");
        const QString firstBad = QStringLiteral("手合割：平手\n   1 ５五歩(57)\n   2 ３四歩(33)\n");
        const QString csa = QStringLiteral("PI\n+\n+7776FU\n-3334FU\n+8821UM\n");
        const QString blocked = QStringLiteral("3手目 ▲２一馬: 指せない手です。その駒はそこへ動けません。\n");
        const QString pawn = QStringLiteral("1手目 ▲５五歩: 指せない手です。その駒はそこへ動けません。\n");
        QTest::newRow("replay, KIF") << false << "r.kif" << kif << blocked + "2手目までを並べます。" << 2;
        QTest::newRow("quiz, KIF") << true << "r.kif" << kif << blocked + "2手目までを出題します。" << 2;
        // When the first move cannot be played, nothing is left to lay out: lasttesu is 0.
        QTest::newRow("replay, KIF, the first move")
            << false << "r.kif" << firstBad << pawn + "並べられる手がありません。" << 0;
        // In replay mode a CSA record keeps all three plies and says nothing at the start; its
        // message waits until the move comes up.
        QTest::newRow("replay, CSA") << false << "r.csa" << csa << QString() << 3;
        QTest::newRow("quiz, CSA") << true << "r.csa" << csa << blocked + "2手目までを出題します。" << 2;
        // The file ends inside the third move: the same stop, at the move before the cut.
        const QString cut = QStringLiteral("手合割：平手\n   1 ７六歩(77)\n   2 ３四歩(33)\n   3 ２二角");
        const QString cutSaid = QStringLiteral("棋譜ファイルの4行目は途中で切れています。\n");
        QTest::newRow("replay, KIF cut in its last move") << false << "r.kif" << cut << cutSaid + "2手目までを並べます。" << 2;
        QTest::newRow("quiz, KIF cut in its last move") << true << "r.kif" << cut << cutSaid + "2手目までを出題します。" << 2;
        QTest::newRow("quiz, KI2 cut in its last move")
            << true << "r.ki2" << QStringLiteral("手合割：平手\n▲７六歩 △３四歩 ▲２二角") << QStringLiteral("棋譜ファイルの2行目は途中で切れています。\n2手目までを出題します。") << 2;
    }
    // The start's result is not compared, so each row is judged by its first message and by
    // lasttesu alone.
    void impossibleMoveSaidBeforeTheStart() {
        QFETCH(bool, quiz);
        QFETCH(QString, name);
        QFETCH(QString, record);
        QFETCH(QString, said);
        QFETCH(int, last);
        Fixture fx(quiz ? Mode::Quiz : Mode::Replay);
        fx.start(record, false, QString(), name);
        QCOMPARE(fx.rec.messages.value(0), said);
        QCOMPARE(fx.st.lasttesu, last);
    }

    void impossibleMoveEndsTheQuizBeforeIt() {
        Fixture fx;
        // Ply 3 moves a pawn from an empty square.
        QCOMPARE(fx.start(kStartRows + "+\n+7776FU\n-3334FU\n+5554FU\n-8384FU\n"), StartResult::Started);
        QCOMPARE(fx.rec.messages.size(), 1);
        QVERIFY(fx.rec.messages[0].startsWith(QStringLiteral("3手目")));
        QVERIFY(fx.rec.messages[0].endsWith(QStringLiteral("2手目までを出題します。")));
        QCOMPARE(fx.st.lasttesu, 2);
        fx.move(77, 76);
        QVERIFY(fx.tr.ended);
        QCOMPARE(fx.rec.summaries.size(), 1);
    }

    void liftedPieceGoesBack() {
        // A second click on its square: the piece is back and the target is its square.
        Fixture fx{Mode::Replay};
        fx.start(kEight);
        const QString start = dump(fx.st);
        fx.press(7, 7);
        QCOMPARE(fx.st.held(), QStringLiteral("+FU"));
        // Lifting a piece in replay mode names it in the label above the request, which still
        // names the expected move.
        QCOMPARE(fx.st.label2, QStringLiteral("▲歩を持った。\r\n初手、▲７六歩(77)を指してください。"));
        fx.press(7, 7);
        QCOMPARE(dump(fx.st), start);
        QCOMPARE(fx.st.label2, fx.st.msg);
        // Putting the piece back this way is no miss.
        QCOMPARE(fx.tr.misses, 0);
        fx.move(77, 76);
        QCOMPARE(fx.st.ban[7][6], QStringLiteral("+FU"));

        // From a stand: back at its own row, the stand's order unchanged.
        Fixture dr{Mode::Quiz};
        dr.start(QStringLiteral("P-51OU\nP+59OU\nP+00HI00KA00FU\n+\n+0055KA\n-5152OU\n"));
        const QString before = dump(dr.st);
        dr.stand(0, QStringLiteral("▲角"));
        // While the bishop is lifted its row leaves the stand list. trainerPutBack returns it
        // between 飛 and 歩, and the dump matches the one taken before.
        QCOMPARE(dr.st.list1[0], (QStringList{QStringLiteral("▲飛"), QStringLiteral("▲歩")}));
        trainerPutBack(dr.st, dr.tr, dr.pic, dr.port);
        QCOMPARE(dump(dr.st), before);
        dr.stand(0, QStringLiteral("▲角"));
        dr.press(5, 5);
        QCOMPARE(dr.st.ban[5][5], QStringLiteral("+KA"));
        QCOMPARE(dr.rec.answers.value(0).misses, 0);
    }

    // Replay mode names the expected move with its source square. A wrong square is named without
    // 違います, and counts as a miss all the same.
    void documentedModeKeepsItsTextsAndCountsMisses() {
        Fixture fx{Mode::Replay};
        fx.start(kEight);
        QCOMPARE(fx.st.label2, QStringLiteral("初手、▲７六歩(77)を指してください。"));
        fx.press(5, 5);
        QCOMPARE(fx.st.label2, QStringLiteral("そこは５五です。\r\n初手、▲７六歩(77)を指してください。"));
        // The red frame appears only once guidanceHidden is set.
        QVERIFY(fx.inner(5, 5) != kRed);  // the guidance is shown: no frame
        fx.tr.guidanceHidden = true;
        fx.press(5, 5);
        QCOMPARE(fx.inner(5, 5), kRed);
        fx.move(77, 76);
        QCOMPARE(fx.st.label2, QStringLiteral("2手目、△３四歩。\r\n3手目、▲２六歩(27)を指してください。"));
        QCOMPARE(fx.rec.answers.size(), 1);
        QCOMPARE(fx.rec.answers[0].misses, 2);
        fx.advance();
        QCOMPARE(fx.rec.answers.size(), 2);
        QVERIFY(fx.rec.answers[1].gaveUp);
        // An advance in replay mode also records a given-up answer, but no summary has come by
        // this point.
        QVERIFY(fx.rec.summaries.isEmpty());
    }

    void standardNotationInTheDocumentedMode() {
        Fixture fx{Mode::Replay};
        fx.tr.standardNotation = true;
        fx.start(kStartRows + "+\n+7776FU\n-3334FU\n+8822UM\n-3122GI\n+0045KA\n-5152OU\n");
        QCOMPARE(fx.st.label2, QStringLiteral("初手、▲７六歩(77)を指してください。"));
        fx.move(77, 76);
        fx.move(88, 22);
        // With standardNotation the reply is named as ２二同銀. A drop's source is shown as (00).
        QCOMPARE(fx.st.label2, QStringLiteral("4手目、△２二同銀。\r\n5手目、▲４五角(00)を指してください。"));
    }

    // A 投了 line in the KIF adds （投了） to the closing label: on the same line in quiz mode, and on a
    // line of its own in replay mode.
    void resultFollowsTheEndText() {
        const QString kif = QStringLiteral(
            "手合割：平手\n手数----指手---------消費時間--\n"
            "   1 ７六歩(77)\n   2 ３四歩(33)\n   3 投了\nまで2手で後手の勝ち\n");
        Fixture quiz;
        QCOMPARE(quiz.start(kif, false, QString(), QStringLiteral("r.kif")), StartResult::Started);
        quiz.move(77, 76);
        QCOMPARE(quiz.st.label2,
                 QStringLiteral("△３四歩まで、2手でこの棋譜は終了となります。お疲れ様でした。（投了）"));
        Fixture doc{Mode::Replay};
        doc.start(kif, false, QString(), QStringLiteral("r.kif"));
        doc.move(77, 76);
        QCOMPARE(doc.st.label2,
                 QStringLiteral("△３四歩まで、2手でこの棋譜は終了となります。お疲れ様でした。\r\n（投了）"));
    }
};

// QTEST_MAIN, unlike the GUI-less mains of the other tests, builds an application object of the
// kind the linked Qt modules call for.
QTEST_MAIN(ReplayQuiz)
#include "test_replay_quiz.moc"
