// The training loop without a window: a recording interface stands in for it.
#include <QTemporaryDir>
#include <QTest>

#include "core/rules/textrules.h"
#include "display/banpicture.h"
#include "replay/replay.h"

using namespace razo;

namespace {

// The even opening position as nine CSA board rows, each ending in a newline; tests append a
// side-to-move line ("+" or "-") and the moves, so a record reads rows, turn, moves.
const QString kStartRows = QStringLiteral(
    "P1-KY-KE-GI-KI-OU-KI-GI-KE-KY\n"
    "P2 * -HI *  *  *  *  * -KA * \n"
    "P3-FU-FU-FU-FU-FU-FU-FU-FU-FU\n"
    "P4 *  *  *  *  *  *  *  *  * \n"
    "P5 *  *  *  *  *  *  *  *  * \n"
    "P6 *  *  *  *  *  *  *  *  * \n"
    "P7+FU+FU+FU+FU+FU+FU+FU+FU+FU\n"
    "P8 * +KA *  *  *  *  * +HI * \n"
    "P9+KY+KE+GI+KI+OU+KI+GI+KE+KY\n");

// Stands in for the window: each Ui callback is recorded, and "order" interleaves announcements,
// screen flushes and pauses so a test can check their sequence, not just that each happened.
struct Recorder {
    QStringList messages, shown;
    QList<int> pauses;
    QStringList order;        // "show:<text>", "flush", "pause"
    QList<QImage> presented;  // the board picture each time it was put on screen
    QStringList captions;
    // With a picture given, each present call keeps a deep copy of the board image as it was at
    // that instant, so later drawing cannot alter a captured frame.
    Ui ui(const Picture* pic = nullptr) {
        Ui u;
        u.message = [this](const QString& t) { messages << t; };
        u.guidance = [this](const QString& t) {
            shown << t;
            order << QStringLiteral("show:") + t;
        };
        u.present = [this, pic] {
            order << QStringLiteral("flush");
            if (pic) presented << pic->image.copy();
        };
        u.pause = [this](int ms) {
            pauses << ms;
            order << QStringLiteral("pause");
        };
        u.caption = [this](const QString& t) { captions << t; };
        return u;
    }
};

// One game on a record written into a temporary folder.
struct Fixture {
    // Members are built in declaration order, so rec and pic already exist when port is made from
    // rec.ui(&pic); moving port above either would hand it an unbuilt object.
    QTemporaryDir dir;
    Game st;
    Picture pic = makePicture();
    Recorder rec;
    Ui port = rec.ui(&pic);
    Names names;

    // Rewrites r.csa on each call (WriteOnly truncates), so a second start in one fixture reads
    // only the new record; the leading true marks a file as chosen, and startMessages passes false
    // to get NoFile instead.
    StartResult start(const QString& record, bool gote = false, bool rev = false,
                      const QString& wait = QStringLiteral("250")) {
        QFile f(dir.filePath(QStringLiteral("r.csa")));
        f.open(QIODevice::WriteOnly);
        f.write(record.toUtf8());
        f.close();
        StartInput in{true, dir.path(), QStringLiteral("r.csa"), wait, {gote, rev}};
        return startGame(st, pic, port, in, names);
    }
    // boardPress reads the clicked square from st.mx and st.my, in shogi numbering (7,7 is ７七);
    // tests also pass 99 to click outside the board.
    void press(int x, int y) {
        st.mx = x;
        st.my = y;
        boardPress(st, pic, port);
    }
};

// Everything the training loop may change, to prove that a wrong click changed nothing.
QString snapshot(const Game& st) {
    // Covers indices 0 to 10 on both axes, border cells included, plus both stands, the request,
    // the ply and the awaited square; label2 is left out because a wrong click is expected to
    // change the hint shown there.
    QStringList s;
    for (int f = 0; f <= 10; ++f)
        for (int r = 0; r <= 10; ++r) s << st.ban[f][r];
    s << st.list1[0].join(u',') << st.list1[1].join(u',') << st.msg;
    s << QString::number(st.tesu) << QString::number(st.waitx) << QString::number(st.waity);
    return s.join(u'|');
}

// Tests one pixel for pure yellow, so callers pick a point that lies on the frame's edge.
bool yellowAround(const QImage& img, int x, int y) { return img.pixel(x, y) == qRgb(255, 255, 0); }

}  // namespace

class ReplayLoop : public QObject {
    Q_OBJECT
private slots:
    // Walks one full turn: the awaited square is the source 7,7 until the pawn is lifted, then the
    // destination 7,6; after the reply, ply 3 is asked and 2,7 is awaited.
    void roadOfOneMove() {
        Fixture fx;
        QCOMPARE(fx.start(kStartRows + "+\n+7776FU\n-3334FU\n+2726FU\n-8384FU\n"), StartResult::Started);
        QCOMPARE(fx.st.msg, QStringLiteral("初手、▲７六歩(77)を指してください。"));
        QCOMPARE(fx.st.label2, fx.st.msg);
        QCOMPARE(fx.st.waitx, 7);
        QCOMPARE(fx.st.waity, 7);
        QCOMPARE(fx.names.label4[0], QStringLiteral("先手：先手"));
        QCOMPARE(fx.names.label4[1], QStringLiteral("後手：後手"));

        fx.press(7, 7);
        QCOMPARE(fx.st.held(), QStringLiteral("+FU"));
        QVERIFY(fx.st.ban[7][7].isEmpty());
        QCOMPARE(fx.st.label2, QStringLiteral("▲歩を持った。\r\n初手、▲７六歩(77)を指してください。"));
        QCOMPARE(fx.st.waitx, 7);
        QCOMPARE(fx.st.waity, 6);

        // Cleared so only the second press's events are checked for order.
        fx.rec.order.clear();
        fx.press(7, 6);
        QCOMPARE(fx.st.ban[7][6], QStringLiteral("+FU"));
        QVERIFY(fx.st.held().isEmpty());
        QCOMPARE(fx.st.ban[3][4], QStringLiteral("-FU"));
        QVERIFY(fx.st.ban[3][3].isEmpty());
        // The default wait text "250" becomes a single 250 ms pause before the reply.
        QCOMPARE(fx.rec.pauses, QList<int>{250});
        // The announcement is on screen before the pause starts.
        const int announced = fx.rec.order.indexOf(QStringLiteral("show:2手目、△３四歩。"));
        QVERIFY(announced >= 0);
        QVERIFY(announced < fx.rec.order.indexOf(QStringLiteral("flush")));
        QVERIFY(fx.rec.order.indexOf(QStringLiteral("flush")) <
                fx.rec.order.indexOf(QStringLiteral("pause")));
        QCOMPARE(fx.st.label2, QStringLiteral("2手目、△３四歩。\r\n3手目、▲２六歩(27)を指してください。"));
        QCOMPARE(fx.st.msg, QStringLiteral("3手目、▲２六歩(27)を指してください。"));
        QCOMPARE(fx.st.waitx, 2);
        QCOMPARE(fx.st.waity, 7);
        QCOMPARE(fx.st.tesu, 3);
        // The reply's destination 3四 is framed: square column 6, row 3 on screen.
        const int x = 13 + 39 * (9 - 3), y = 12 + 42 * (4 - 1);
        QVERIFY(yellowAround(fx.pic.image, x - 1, y + 20));
        QVERIFY(fx.rec.messages.isEmpty());
    }

    // During the pause the screen shows the user's move as played (here a promotion
    // that the reply captures at once), framed, never a board without the piece.
    void userMoveIsOnScreenBeforeThePause() {
        Fixture fx;
        // Sente has a king on 59 and a pawn on 24, gote a king on 51 and a gold on 32; the user's
        // +2423TO promotes, and the reply -3223KI takes the tokin at once.
        QCOMPARE(fx.start(QStringLiteral("P+59OU24FU\nP-51OU32KI\n+\n+2423TO\n-3223KI\n+5958OU\n")),
                 StartResult::Started);
        fx.press(2, 4);
        fx.rec.order.clear();
        fx.press(2, 3);
        // Exactly one flush, and it comes before the pause, so the promoted piece is what stays on
        // screen while waiting.
        QCOMPARE(fx.rec.order.count(QStringLiteral("flush")), 1);
        QVERIFY(fx.rec.order.indexOf(QStringLiteral("flush")) <
                fx.rec.order.indexOf(QStringLiteral("pause")));
        QCOMPARE(fx.rec.presented.size(), 1);

        // Builds the expected frame independently: the position just after the user's ply 1, with
        // the same move list, redrawn and framed; an empty BanReload result is taken as success,
        // and the single presented frame must match it pixel for pixel.
        Game played;
        played.reverse = 0;
        played.ban[5][9] = QStringLiteral("+OU");
        played.ban[2][3] = QStringLiteral("+TO");
        played.ban[5][1] = QStringLiteral("-OU");
        played.ban[3][2] = QStringLiteral("-KI");
        played.moves = fx.st.moves;
        played.lasttesu = fx.st.lasttesu;
        played.tesu = 1;
        Picture expected = makePicture();
        QVERIFY(BanReload(played, expected).isEmpty());
        markdest(played, expected);
        QVERIFY(fx.rec.presented.first() == expected.image);
        // After the pause the reply took the tokin.
        QCOMPARE(fx.st.ban[2][3], QStringLiteral("-KI"));
        QCOMPARE(fx.st.list1[1], QStringList{QStringLiteral("△歩")});
    }

    // Each start puts the plain title back before reading, so a record without an
    // event never shows the event of the one before.
    void captionResetEachStart() {
        Fixture fx;
        // A record with an event yields two captions in turn, the plain title and then the title
        // with the event; the next start without one must end on the plain title.
        QCOMPARE(fx.start(kStartRows + "$EVENT:名人戦\n+\n+7776FU\n-3334FU\n"), StartResult::Started);
        QCOMPARE(fx.rec.captions, (QStringList{QStringLiteral("razo"), QStringLiteral("razo - 名人戦")}));
        QCOMPARE(fx.start(kStartRows + "+\n+7776FU\n-3334FU\n"), StartResult::Started);
        QCOMPARE(fx.rec.captions.last(), QStringLiteral("razo"));
    }

    void userHoldsSecondPlayer() {
        Fixture fx;
        // The true argument hands the user gote: ply 1 is played by the trainer, tesu becomes 2,
        // and the request names the source square 3,3.
        QCOMPARE(fx.start(kStartRows + "+\n+7776FU\n-3334FU\n+2726FU\n", true), StartResult::Started);
        QCOMPARE(fx.st.ban[7][6], QStringLiteral("+FU"));
        QCOMPARE(fx.st.tesu, 2);
        QCOMPARE(fx.st.label2, QStringLiteral("初手、▲７六歩(77)。\r\n2手目、△３四歩(33)を指してください。"));
        QCOMPARE(fx.st.waitx, 3);
        QCOMPARE(fx.st.waity, 3);
        QVERIFY(fx.rec.pauses.isEmpty());  // move 1 is played without a pause
    }

    void secondPlayerMovesFirst() {
        Fixture fx;
        // A record whose side to move is "-" starts with gote's move, which the trainer plays
        // itself; the first request is therefore numbered 2.
        QCOMPARE(fx.start(kStartRows + "-\n-3334FU\n+7776FU\n"), StartResult::Started);
        QCOMPARE(fx.st.ban[3][4], QStringLiteral("-FU"));
        QVERIFY(fx.st.msg.endsWith(QStringLiteral("2手目、▲７六歩(77)を指してください。")));
    }

    void namesAndOrientation_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("rev");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("left");
        // Removing gote's rook and bishop from the opening rows leaves 38 pieces, which the names
        // test expects to be labelled 下手 and 上手 instead of 先手 and 後手.
        const QString handicap = QString(kStartRows)
                                     .replace(QStringLiteral("P2 * -HI"), QStringLiteral("P2 *  * "))
                                     .replace(QStringLiteral("-KA * \n"), QStringLiteral(" *  * \n"));
        QTest::newRow("even, names") << kStartRows + "N+甲\nN-乙\n+\n+7776FU\n"
                                     << false << "先手：甲"
                                     << "後手：乙";
        QTest::newRow("even, reversed") << kStartRows + "N+甲\nN-乙\n+\n+7776FU\n"
                                        << true << "後手：乙"
                                        << "先手：甲";
        QTest::newRow("38 pieces") << handicap + "N+下\nN-上\n-\n-3334FU\n"
                                   << false << "下手：下"
                                   << "上手：上";
    }
    // label4[0] is the name placed on the right and label4[1] the one on the left; the reversed
    // row shows the two labels swapping.
    void namesAndOrientation() {
        QFETCH(QString, record);
        QFETCH(bool, rev);
        QFETCH(QString, right);
        QFETCH(QString, left);
        Fixture fx;
        QCOMPARE(fx.start(record, false, rev), StartResult::Started);
        QCOMPARE(fx.names.label4[0], right);
        QCOMPARE(fx.names.label4[1], left);
    }

    void startMessages() {
        Fixture fx;
        // With no file chosen the result is NoFile, and with a missing file FileError; each says
        // one message, in that order.
        StartInput none{false, fx.dir.path(), QString(), QStringLiteral("1"), {}};
        QCOMPARE(startGame(fx.st, fx.pic, fx.port, none, fx.names), StartResult::NoFile);
        StartInput missing{true, fx.dir.path(), QStringLiteral("nothing.csa"), QString(), {}};
        QCOMPARE(startGame(fx.st, fx.pic, fx.port, missing, fx.names), StartResult::FileError);
        QCOMPARE(fx.rec.messages, (QStringList{QStringLiteral("棋譜ファイルを選択してください。"),
                                               QStringLiteral("ファイルエラーです。")}));
        QCOMPARE(fx.st.waitx, 50);  // nothing started

        // An empty wait entry becomes "0" and replies come without a pause.
        QCOMPARE(fx.start(kStartRows + "+\n+7776FU\n-3334FU\n", false, false, QString()),
                 StartResult::Started);
        // An empty wait text is read as 0, yet the pause callback is still made once, with 0 ms.
        QCOMPARE(fx.st.wait, 0.0);
        fx.press(7, 7);
        fx.press(7, 6);
        QCOMPARE(fx.rec.pauses, QList<int>{0});
    }

    void emptyRecordAsksForNothing() {
        Fixture fx;
        // A record with no moves still starts: lasttesu is 0, the awaited square is 0,0, and the
        // request carries an empty move text.
        QCOMPARE(fx.start(kStartRows + "+\n"), StartResult::Started);
        QCOMPARE(fx.st.lasttesu, 0);
        QCOMPARE(fx.st.waitx, 0);
        QCOMPARE(fx.st.waity, 0);
        QCOMPARE(fx.st.msg, QStringLiteral("初手、()を指してください。"));
    }

    void wrongClicksChangeNothing() {
        Fixture fx;
        fx.start(kStartRows + "+\n+7776FU\n-3334FU\n+2726FU\n");
        const QString before = snapshot(fx.st);
        const QString request = fx.st.msg;
        struct Case {
            int x, y;
            bool stand;
            QString hint;
        };
        // Each case checks the hint prefixed to the standing request: a wrong square is named with
        // そこは, the destination clicked too early with そこが, and a stand click while a board piece
        // is awaited is refused.
        const Case cases[] = {
            {8, 8, false, QStringLiteral("そこは８八です。")},
            {7, 6, false, QStringLiteral("そこが７六です。")},
            {5, 5, false, QStringLiteral("そこは５五です。")},
            {0, 0, true, QStringLiteral("盤上にある駒を動かします。")},
        };
        // After every wrong click the snapshot must equal the one taken before any click, so
        // nothing in the game state moved.
        for (const Case& c : cases) {
            if (c.stand) {
                standClick(fx.st, fx.pic, fx.port, 0, -1);
            } else {
                fx.press(c.x, c.y);
            }
            QCOMPARE(fx.st.label2, c.hint + "\r\n" + request);
            QCOMPARE(snapshot(fx.st), before);
        }
        const QString shown = fx.st.label2;
        // Clicks outside the board leave even the hint line as it was.
        fx.press(99, 5);  // off the board
        fx.press(5, 99);
        QCOMPARE(fx.st.label2, shown);
        QCOMPARE(snapshot(fx.st), before);
    }

    void lockedTargetIgnoresInput() {
        Fixture fx;
        // waitx and waity set to 50 by hand lock input, which is the value the other tests see
        // once a record has ended or nothing has started.
        fx.st.waitx = fx.st.waity = 50;
        fx.st.label2 = QStringLiteral("ようこそ！");
        banSetStart(fx.st);
        const QString before = snapshot(fx.st);
        fx.press(7, 7);
        standClick(fx.st, fx.pic, fx.port, 0, 0);
        QCOMPARE(snapshot(fx.st), before);
        QCOMPARE(fx.st.label2, QStringLiteral("ようこそ！"));
    }

    void dropFromTheStand() {
        Fixture fx;
        // The sente hand holds a pawn and a bishop, and the first move drops the bishop on 55, so
        // the awaited square starts as 0,0 (a stand piece) and only becomes 5,5 once the bishop is
        // lifted.
        const QString rec = QStringLiteral("P-51OU\nP+59OU\nP+00FU00KA\n+\n+0055KA\n-5152OU\n");
        QCOMPARE(fx.start(rec), StartResult::Started);
        QCOMPARE(fx.st.waitx, 0);
        QCOMPARE(fx.st.waity, 0);
        QCOMPARE(fx.st.list1[0], (QStringList{QStringLiteral("▲歩"), QStringLiteral("▲角")}));

        fx.press(5, 5);
        QCOMPARE(fx.st.label2, QStringLiteral("駒台の駒を動かします。\r\n") + fx.st.msg);
        // standClick's last argument indexes the stand list: 0 is the pawn and 1 the bishop, as
        // listed in list1[0].
        standClick(fx.st, fx.pic, fx.port, 0, 0);  // the pawn is not the piece to drop
        QCOMPARE(fx.st.label2, QStringLiteral("その駒ではありません。\r\n") + fx.st.msg);
        QVERIFY(fx.st.held().isEmpty());

        standClick(fx.st, fx.pic, fx.port, 0, 1);
        QCOMPARE(fx.st.held(), QStringLiteral("+KA"));
        QCOMPARE(fx.st.label2, QStringLiteral("▲角を持った。\r\n") + fx.st.msg);
        QCOMPARE(fx.st.list1[0], QStringList{QStringLiteral("▲歩")});
        QCOMPARE(fx.st.waitx, 5);
        QCOMPARE(fx.st.waity, 5);
        standClick(fx.st, fx.pic, fx.port, 0, 0);  // a board square is awaited now
        QVERIFY(fx.st.label2.startsWith(QStringLiteral("盤上にある駒を動かします。")));

        // The drop and the king's reply are the last two plies, so the end message replaces the
        // request and input locks at 50.
        fx.press(5, 5);
        QCOMPARE(fx.st.ban[5][5], QStringLiteral("+KA"));
        QCOMPARE(fx.st.ban[5][2], QStringLiteral("-OU"));
        // A king in a move text always reads 玉.
        QCOMPARE(fx.st.label2,
                 QStringLiteral("△５二玉まで、2手でこの棋譜は終了となります。お疲れ様でした。"));
        QCOMPARE(fx.st.waitx, 50);
    }

    // Each row gives the record, the source and destination squares clicked, the piece expected on
    // the destination, and sente's stand afterwards.
    void captureAndPromoteByHand_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("fx");
        QTest::addColumn<int>("fy");
        QTest::addColumn<int>("tx");
        QTest::addColumn<int>("ty");
        QTest::addColumn<QString>("placed");
        QTest::addColumn<QStringList>("stand");
        QTest::newRow("promotes by the record's code")
            << QStringLiteral("P+28KA\nP-22KI\nP-51OU\nP+59OU\n+\n+2822UM\n-5141OU\n") << 2 << 8 << 2 << 2
            << "+UM" << QStringList{QStringLiteral("▲金")};
        QTest::newRow("captured dragon goes to the stand as a rook")
            << QStringLiteral("P-55RY\nP+57KI\nP-51OU\nP+59OU\n+\n+5755KI\n-5141OU\n") << 5 << 7 << 5 << 5
            << "+KI" << QStringList{QStringLiteral("▲飛")};
        // After the tokin is taken, the stand reads rook first and then the two pawns, not in the
        // order it was filled.
        QTest::newRow("stand regrouped after the capture")
            << QStringLiteral("P-55TO\nP+57KI\nP+00FU00HI\nP-51OU\nP+59OU\n+\n+5755KI\n-5141OU\n") << 5 << 7
            << 5 << 5 << "+KI"
            << QStringList{QStringLiteral("▲飛"), QStringLiteral("▲歩"), QStringLiteral("▲歩")};
    }
    void captureAndPromoteByHand() {
        QFETCH(QString, record);
        QFETCH(int, fx);
        QFETCH(int, fy);
        QFETCH(int, tx);
        QFETCH(int, ty);
        QFETCH(QString, placed);
        QFETCH(QStringList, stand);
        // Named f because fx is one of the fetched coordinates.
        Fixture f;
        QCOMPARE(f.start(record), StartResult::Started);
        f.press(fx, fy);
        f.press(tx, ty);
        QCOMPARE(f.st.ban[tx][ty], placed);
        QCOMPARE(f.st.list1[0], stand);
        QVERIFY(f.rec.messages.isEmpty());
    }

    void douAnnouncementsAndRequests() {
        Fixture fx;
        // 3 +7776FU, 4 -7374FU... replies on the user's square read 同.
        QCOMPARE(fx.start(kStartRows + "+\n+7776FU\n-4344FU\n+7675FU\n-7375FU\n+8875KA\n-5152OU\n"),
                 StartResult::Started);
        fx.press(7, 7);
        fx.press(7, 6);
        fx.press(7, 6);
        fx.press(7, 5);
        QVERIFY(fx.rec.shown.contains(QStringLiteral("4手目、△７五同歩。")));
        QCOMPARE(fx.st.label2,
                 QStringLiteral("4手目、△７五同歩。\r\n5手目、▲７五同角(88)を指してください。"));
        // The reply's capture puts the user's pawn on gote's stand.
        QCOMPARE(fx.st.list1[1], QStringList{QStringLiteral("△歩")});
    }

    void endOnTheUsersMove() {
        Fixture fx;
        // The record holds only the user's move, so the reply's announcement is "2手目、。" with no
        // move text, yet the pause still happens once.
        fx.start(kStartRows + "+\n+7776FU\n");
        fx.press(7, 7);
        fx.press(7, 6);
        QVERIFY(fx.rec.shown.contains(QStringLiteral("2手目、。")));
        QCOMPARE(fx.rec.pauses.size(), 1);
        QCOMPARE(fx.st.label2,
                 QStringLiteral("▲７六歩まで、1手でこの棋譜は終了となります。お疲れ様でした。"));
        QCOMPARE(fx.st.tesu, 3);
        QCOMPARE(fx.st.waitx, 50);
        // Once ended, pressing a square again changes nothing.
        const QString before = snapshot(fx.st);
        fx.press(7, 6);
        QCOMPARE(snapshot(fx.st), before);
    }

    void endOnTheReply() {
        Fixture fx;
        fx.start(kStartRows + "+\n+7776FU\n-3334FU\n");
        fx.press(7, 7);
        fx.press(7, 6);
        QCOMPARE(fx.st.ban[3][4], QStringLiteral("-FU"));
        QCOMPARE(fx.st.label2,
                 QStringLiteral("△３四歩まで、2手でこの棋譜は終了となります。お疲れ様でした。"));
        QCOMPARE(fx.st.waitx, 50);
        // The last move is never framed.
        const int x = 13 + 39 * (9 - 3), y = 12 + 42 * 3;
        QVERIFY(!yellowAround(fx.pic.image, x - 1, y + 20));
    }

    void advancePlaysBothMoves() {
        Fixture fx;
        fx.start(kStartRows + "+\n+7776FU\n-3334FU\n+2726FU\n-8384FU\n");
        // One advance plays the user's move and the reply, pausing as a click would; msg equals
        // label2 because no hint is prefixed.
        advance(fx.st, fx.pic, fx.port);
        QCOMPARE(fx.st.ban[7][6], QStringLiteral("+FU"));
        QCOMPARE(fx.st.ban[3][4], QStringLiteral("-FU"));
        QCOMPARE(fx.st.label2, QStringLiteral("2手目、△３四歩。\r\n3手目、▲２六歩(27)を指してください。"));
        QCOMPARE(fx.st.msg, fx.st.label2);
        QCOMPARE(fx.st.waitx, 2);
        QCOMPARE(fx.st.waity, 7);
        QCOMPARE(fx.rec.pauses, QList<int>{250});
        advance(fx.st, fx.pic, fx.port);
        QCOMPARE(fx.st.label2,
                 QStringLiteral("△８四歩まで、4手でこの棋譜は終了となります。お疲れ様でした。"));
        QCOMPARE(fx.st.waitx, 50);
    }

    void advancePastTheEndStaysInBounds() {
        Fixture fx;
        // A wait of "0" keeps the 2000 calls quick; each call past the end still adds 2 to tesu (3
        // after the first, 3 + 2 × 1999 after all), while the board and end message stay and no
        // error is reported.
        fx.start(kStartRows + "+\n+7776FU\n-3334FU\n", false, false, QStringLiteral("0"));
        const QString end = QStringLiteral("△３四歩まで、2手でこの棋譜は終了となります。お疲れ様でした。");
        for (int i = 0; i < 2000; ++i) advance(fx.st, fx.pic, fx.port);
        QCOMPARE(fx.st.tesu, 3 + 2 * 1999);
        QCOMPARE(fx.st.label2, end);
        QVERIFY(fx.rec.messages.isEmpty());
        QCOMPARE(fx.st.ban[7][6], QStringLiteral("+FU"));
    }

    void advanceWithAPieceInHand() {
        // Taken from the board: the move completes and the hand is empty again.
        Fixture fx;
        fx.start(kStartRows + "+\n+7776FU\n-3334FU\n+2726FU\n");
        // The pawn is lifted first; advance must still complete the move from 77 to 76.
        fx.press(7, 7);
        advance(fx.st, fx.pic, fx.port);
        QVERIFY(fx.st.held().isEmpty());
        QCOMPARE(fx.st.ban[7][6], QStringLiteral("+FU"));
        QVERIFY(fx.st.ban[7][7].isEmpty());
        QVERIFY(fx.rec.messages.isEmpty());

        // Taken from a stand: it goes back first, so the drop is played and no piece is lost.
        Fixture dr;
        // Only the bishop is in hand, so index 0 lifts it; after advance the stand is empty and
        // the bishop stands on 55, so the piece was neither lost nor counted twice.
        dr.start(QStringLiteral("P-51OU\nP+59OU\nP+00KA\n+\n+0055KA\n-5152OU\n+5533UM\n"));
        standClick(dr.st, dr.pic, dr.port, 0, 0);
        QCOMPARE(dr.st.held(), QStringLiteral("+KA"));
        advance(dr.st, dr.pic, dr.port);
        QVERIFY(dr.st.held().isEmpty());
        QCOMPARE(dr.st.ban[5][5], QStringLiteral("+KA"));
        QVERIFY(dr.st.list1[0].isEmpty());
        QVERIFY(dr.rec.messages.isEmpty());
    }

    void startEmptiesTheHand() {
        Fixture fx;
        fx.start(kStartRows + "+\n+7776FU\n-3334FU\n");
        // A pawn is lifted off 77, then a new record starts; the hand must be empty and the board
        // restored, so the old game's pawn is back on 77.
        fx.press(7, 7);
        QCOMPARE(fx.st.held(), QStringLiteral("+FU"));
        fx.start(kStartRows + "+\n+2726FU\n-3334FU\n");
        QVERIFY(fx.st.held().isEmpty());
        fx.press(2, 7);
        fx.press(2, 6);
        QCOMPARE(fx.st.ban[2][6], QStringLiteral("+FU"));
        QCOMPARE(fx.st.ban[7][7], QStringLiteral("+FU"));  // the old game's pawn is back at home
    }
};

QTEST_MAIN(ReplayLoop)
#include "test_replay_loop.moc"
