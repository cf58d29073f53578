// The trainer's answers without a window: what counts as a miss, hints seen with the
// guidance hidden and named like the answer, which answers may be scheduled for
// review, 同 in the documented mode's texts, and records cut short before a move that
// cannot be played.
#include <QTest>

#include "core/formats/loadany.h"
#include "core/pieces.h"
#include "replay/quiz.h"
#include "store/recordhash.h"
#include "test_replay_support.h"

using namespace razo;
using namespace replaytest;

class ReplayAnswers : public QObject {
    Q_OBJECT
private slots:
    // The log learns the record from the start's own read: the hash, names and length a
    // fresh load of the file gives, also for a record the start trims at an impossible
    // move and for one started at a later ply; the file may be gone by then.
    void recordAsTheStartReadIt_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("startPly");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("event");
        // clang-format off
        QTest::newRow("CSA")        << "r.csa" << QString("N+先\nN-後\n$EVENT:順位戦\n" + kEight) << ""  << "CSA" << "順位戦";
        QTest::newRow("later ply")  << "r.csa" << kEight                                            << "5" << "CSA" << "";
        QTest::newRow("cut short")  << "r.kif" << QString("手合割：平手\n棋戦：棋聖戦\n   1 ７六歩(77)\n   2 ３四歩(33)\n"
                                                          "   3 ２一角成(88)\n")                      << ""  << "KIF" << "棋聖戦";
        // clang-format on
    }
    void recordAsTheStartReadIt() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, startPly);
        QFETCH(QString, format);
        QFETCH(QString, event);
        for (int mode : {int(Mode::Replay), int(Mode::Quiz)}) {
            Fixture fx{Mode(mode)};
            QCOMPARE(fx.start(text, false, startPly, name), StartResult::Started);
            Game fresh;
            QVERIFY(!loadAnyRecord(fresh, fx.dir.path(), name, {}).failed());
            QVERIFY(QFile::remove(fx.dir.filePath(name)));
            const store::RecordInfo& r = fx.tr.record;
            QCOMPARE(r.hash, store::recordHash(fresh));
            QCOMPARE(r.path, QDir::cleanPath(fx.dir.filePath(name)));
            QCOMPARE(r.format, format);
            QCOMPARE(r.event, event);
            QCOMPARE(r.sente, fresh.sente);
            QCOMPARE(r.moves, fresh.tesu - 1);
        }
    }

    // A KIF record that goes on with an impossible move (the bishop jumping 8八→2一):
    // the game ends at the stop, by hand or by 「進める」, from either side and in either
    // mode, and the end says where and why; the impossible move is never played.
    void recordCutShortEndsAtTheStop_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("gote");
        QTest::addColumn<bool>("byHand");
        for (int mode : {int(Mode::Replay), int(Mode::Quiz)})
            for (bool gote : {false, true})
                for (bool byHand : {true, false})
                    QTest::addRow("%s %s %s", mode ? "quiz" : "replay", gote ? "gote" : "sente",
                                  byHand ? "by hand" : "advance")
                        << mode << gote << byHand;
    }
    void recordCutShortEndsAtTheStop() {
        QFETCH(int, mode);
        QFETCH(bool, gote);
        QFETCH(bool, byHand);
        const QString kif = QStringLiteral(
            "手合割：平手\n手数----指手---------消費時間--\n"
            "   1 ７六歩(77)\n   2 ３四歩(33)\n   3 ２一角成(88)\n");
        const QString stop = QStringLiteral("2手目までで棋譜を終えます（3手目 ▲２一馬は指せない手です）。");
        Fixture fx{Mode(mode)};
        QCOMPARE(fx.start(kif, gote, QString(), QStringLiteral("r.kif")), StartResult::Started);
        for (int i = 0; i < 3; ++i) {  // past the end too: nothing more is played
            if (byHand && i == 0) fx.move(gote ? 33 : 77, gote ? 34 : 76);
            else fx.advance();
        }
        for (const QString& t : fx.rec.shown)
            QVERIFY2(!t.contains(QStringLiteral("手目、▲２一")), qPrintable(t));
        QCOMPARE(fx.st.ban[8][8], QStringLiteral("+KA"));
        QCOMPARE(fx.st.ban[2][1], QStringLiteral("-KE"));
        QVERIFY(fx.st.list1[0].isEmpty());
        QVERIFY(fx.st.list1[1].isEmpty());
        QCOMPARE(fx.st.label2, stop);
        QVERIFY(fx.tr.ended);
        if (mode == int(Mode::Quiz)) {
            QCOMPARE(fx.rec.summaries.size(), 1);
            QCOMPARE(fx.rec.summaries[0].stopNote, stop);
        }
        // A record played to its own end carries no such note.
        Fixture whole{Mode(mode)};
        whole.start(kEight);
        for (int i = 0; i < 4; ++i) whole.advance();
        QVERIFY(whole.tr.stopNote.isEmpty());
        QVERIFY(whole.st.label2.contains(QStringLiteral("この棋譜は終了となります")));
    }

    // In the documented mode a move onto the square of the move before it reads 同,
    // whether the moves were played by hand, by 「進める」, from a later start ply, or
    // come back with 「戻る」. kTrades: 4 △２二同銀, 8 △３四同銀.
    void sameSquareSurvivesEveryRoad_data() {
        QTest::addColumn<bool>("gote");
        QTest::addColumn<QString>("startPly");
        QTest::addColumn<QString>("steps");  // a advance, h the move by hand, b 戻る
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("record");
        const QString reply4 = QStringLiteral("4手目、△２二同銀。\r\n5手目、▲４五角(00)を指してください。");
        const QString ask4 = QStringLiteral("3手目、▲２二馬。\r\n4手目、△２二同銀(31)を指してください。");
        const QString ask8 = QStringLiteral("7手目、▲３四角。\r\n8手目、△３四同銀(33)を指してください。");
        QTest::newRow("reply, advance") << false << ""
                                        << "aa" << reply4 << kTrades;
        QTest::newRow("reply, by hand then advance") << false << ""
                                                     << "ha" << reply4 << kTrades;
        QTest::newRow("reply, advance and back") << false << ""
                                                 << "aaab" << reply4 << kTrades;
        QTest::newRow("request, advance") << true << ""
                                          << "a" << ask4 << kTrades;
        QTest::newRow("request, by hand then advance") << true << ""
                                                       << "hha" << ask8 << kTrades;
        QTest::newRow("request, advance and back") << true << ""
                                                   << "aaaab" << ask8 << kTrades;
        QTest::newRow("request, start ply") << true << "4"
                                            << "" << ask4 << kTrades;
        QTest::newRow("request, start ply and back") << true << "4"
                                                     << "hb" << ask4 << kTrades;
        // The second player's first request, made with the game's start.
        QTest::newRow("first request")
            << true << ""
            << "" << QStringLiteral("初手、▲２四飛(28)。\r\n2手目、△２四同飛(21)を指してください。")
            << QStringLiteral("P-51OU\nP+59OU\nP+28HI\nP-21HI\n+\n+2824HI\n-2124HI\n+5958OU\n");
    }
    void sameSquareSurvivesEveryRoad() {
        QFETCH(bool, gote);
        QFETCH(QString, startPly);
        QFETCH(QString, steps);
        QFETCH(QString, label);
        QFETCH(QString, record);
        Fixture fx{Mode::Replay};
        QCOMPARE(fx.start(record, gote, startPly), StartResult::Started);
        for (QChar c : steps) {
            if (c == u'a') {
                fx.advance();
            } else if (c == u'b') {
                fx.back();
            } else {
                const QString m = fx.st.moves[size_t(fx.st.tesu)];
                if (m.mid(1, 2) == u"00") fx.stand(gote ? 1 : 0, code2kanji(m.left(1) + m.mid(5, 2)));
                else fx.press(m.mid(1, 1).toInt(), m.mid(2, 1).toInt());
                fx.press(m.mid(3, 1).toInt(), m.mid(4, 1).toInt());
            }
        }
        QCOMPARE(fx.st.label2, label);
    }

    // One wrong idea is one miss, in both modes: a wrong piece and the click after it
    // (on it again, or on the square meant for it) count once; a wrong move counts once;
    // putting the right piece back counts nothing.
    void oneWrongIdeaIsOneMiss_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("clicks");  // squares, or 'S' and a stand entry, before the right move
        QTest::addColumn<int>("misses");
        const QString drop = QStringLiteral("P-51OU\nP+59OU\nP+00KA00FU\n+\n+0055KA\n-5152OU\n");
        QTest::newRow("wrong piece, clicked again") << kEight << "27 27" << 1;
        QTest::newRow("wrong piece, then a square") << kEight << "27 25" << 1;
        QTest::newRow("wrong piece, then the opponent's") << kEight << "27 23" << 1;
        QTest::newRow("two wrong pieces") << kEight << "27 37" << 2;
        QTest::newRow("two wrong ideas") << kEight << "27 25 37 35" << 2;
        QTest::newRow("an empty square") << kEight << "55" << 1;
        QTest::newRow("right piece put back") << kEight << "77 77" << 0;
        QTest::newRow("right piece, wrong square") << kEight << "77 75" << 1;
        QTest::newRow("right piece, two wrong squares") << kEight << "77 75 74" << 2;
        QTest::newRow("wrong stand entry, then a square") << drop << "S歩 55" << 1;
        QTest::newRow("wrong piece, then a stand entry") << drop << "59 S歩" << 2;
    }
    void oneWrongIdeaIsOneMiss() {
        QFETCH(QString, record);
        QFETCH(QString, clicks);
        QFETCH(int, misses);
        for (Mode mode : {Mode::Replay, Mode::Quiz}) {
            Fixture fx{mode};
            QCOMPARE(fx.start(record), StartResult::Started);
            for (const QString& c : clicks.split(u' ')) {
                if (c.startsWith(u'S')) fx.stand(0, QStringLiteral("▲") + c.mid(1));
                else fx.press(c.toInt() / 10, c.toInt() % 10);
            }
            const bool drop = record != kEight;
            if (fx.st.held().isEmpty()) {  // else the right piece is in hand already
                if (drop) fx.stand(0, QStringLiteral("▲角"));
                else fx.press(7, 7);
            }
            fx.press(drop ? 5 : 7, drop ? 5 : 6);
            QCOMPARE(fx.rec.answers.size(), 1);
            QVERIFY2(fx.rec.answers[0].misses == misses,
                     qPrintable(QStringLiteral("%1: %2 misses")
                                    .arg(mode == Mode::Quiz ? "quiz" : "replay")
                                    .arg(fx.rec.answers[0].misses)));
        }
    }

    // In 並べ the request names the move: an answer given while the guidance was on
    // screen at any time since the request is a shown move, and never scheduled.
    void shownMovesAreNotScheduled_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("guidance");  // h hide, s show, before the answer; the first at the request
        QTest::addColumn<bool>("byAdvance");
        QTest::addColumn<bool>("shown");
        QTest::newRow("並べ, on screen, 進める") << int(Mode::Replay) << "s" << true << true;
        QTest::newRow("並べ, on screen, by hand") << int(Mode::Replay) << "s" << false << true;
        QTest::newRow("並べ, hidden, 進める") << int(Mode::Replay) << "h" << true << false;
        QTest::newRow("並べ, hidden, by hand") << int(Mode::Replay) << "h" << false << false;
        QTest::newRow("並べ, hidden, shown a moment") << int(Mode::Replay) << "hsh" << true << true;
        QTest::newRow("並べ, on screen, then hidden") << int(Mode::Replay) << "sh" << false << true;
        QTest::newRow("出題, on screen, 進める") << int(Mode::Quiz) << "s" << true << false;
    }
    void shownMovesAreNotScheduled() {
        QFETCH(int, mode);
        QFETCH(QString, guidance);
        QFETCH(bool, byAdvance);
        QFETCH(bool, shown);
        Fixture fx{Mode(mode)};
        fx.tr.guidanceHidden = guidance.startsWith(u'h');
        fx.start(kEight);
        for (int round = 0; round < 4; ++round) {  // every user move of the record
            for (QChar c : guidance.mid(1)) trainerHideGuidance(fx.tr, c == u'h');
            fx.press(5, 5);  // a miss first
            if (byAdvance) {
                fx.advance();
            } else {
                const QString m = fx.st.moves[size_t(fx.st.tesu)];
                fx.move(m.mid(1, 2).toInt(), m.mid(3, 2).toInt());
            }
            trainerHideGuidance(fx.tr, guidance.startsWith(u'h'));  // the next request as the first
        }
        QCOMPARE(fx.rec.answers.size(), 4);
        for (const MoveRecord& r : fx.rec.answers) {
            QCOMPARE(r.shown, shown);
            QCOMPARE(schedulesReview(r), !shown);
            QVERIFY(!r.firstTry);
        }
    }

    // The guidance may be hidden: every rung also goes to the hint line, which is taken
    // away with the move it was given for, by answering or by 戻る.
    void everyRungReachesTheHintLine() {
        Fixture fx;
        fx.tr.guidanceHidden = true;
        fx.start(kEight);
        const QStringList rungs{
            QStringLiteral("歩を動かします。"), QStringLiteral("青い枠の歩を動かします。"),
            QStringLiteral("青い枠から青い枠へ動かします。"), QStringLiteral("正解は▲７六歩です。")};
        for (const QString& r : rungs) {
            fx.hint();
            QCOMPARE(fx.rec.hintLines.value(fx.rec.hintLines.size() - 1), r);
        }
        fx.move(77, 76);
        QCOMPARE(fx.rec.hintLines.last(), QString());
        fx.hint();
        QCOMPARE(fx.rec.hintLines.last(), QStringLiteral("歩を動かします。"));
        fx.back();
        QCOMPARE(fx.rec.hintLines.last(), QString());
    }

    // The hint names the piece as the answer text does.
    void hintAndAnswerNameThePieceAlike_data() {
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QString>("move");
        QTest::addColumn<QString>("name");
        QTest::newRow("dragon") << "RY"
                                << "+2223RY"
                                << "竜";
        QTest::newRow("horse") << "UM"
                               << "+2223UM"
                               << "馬";
        QTest::newRow("promoted silver") << "NG"
                                         << "+2223NG"
                                         << "成銀";
    }
    void hintAndAnswerNameThePieceAlike() {
        QFETCH(QString, piece);
        QFETCH(QString, move);
        QFETCH(QString, name);
        Fixture fx;
        QCOMPARE(fx.start(QStringLiteral("P-51OU\nP+59OU\nP+22%1\n+\n%2\n-5152OU\n").arg(piece, move)),
                 StartResult::Started);
        fx.hint();
        QCOMPARE(fx.rec.hintLines.last(), name + QStringLiteral("を動かします。"));
        fx.hint();
        fx.hint();
        fx.hint();
        QCOMPARE(fx.rec.hintLines.last(), QStringLiteral("正解は▲２三") + name + QStringLiteral("です。"));
    }
};

QTEST_MAIN(ReplayAnswers)
#include "test_replay_answers.moc"
