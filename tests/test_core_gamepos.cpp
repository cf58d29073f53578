// Where the trainer's Game meets the rules engine: the position of a loaded record,
// move strings read and written, and a whole record replayed for impossible moves and
// fouls.
#include <QTest>

#include "core/gamepos.h"
#include "core/rules/position.h"
#include "core/validate.h"

using namespace razo;

namespace {

// A game on an empty board: cells as "59+OU", stands as stand items, the first player's
// stand given first whatever the orientation.
Game gameWith(const QStringList& cells, const QStringList& firstStand = {},
              const QStringList& secondStand = {}, const QString& teban = QStringLiteral("+"),
              int reverse = 0) {
    Game st;
    // Each cell string is read as file digit, rank digit, then the sign and piece code, so "59+OU"
    // stores "+OU" in ban[5][9] and "51-OU" stores "-OU" in ban[5][1].
    for (const QString& c : cells)
        st.ban[size_t(c.at(0).digitValue())][size_t(c.at(1).digitValue())] = c.mid(2);
    // reverse is set before the stands are filled because the stand slots are picked through
    // st.rev(); with reverse 1 the first player's items land in list1[1] and the second player's
    // in list1[0].
    st.reverse = reverse;
    st.list1[size_t(st.rev())] = firstStand;
    st.list1[size_t(1 - st.rev())] = secondStand;
    // The default "+" leaves the first player to move; startPosition shows "-" turning into "w" in
    // the SFEN.
    st.teban = teban;
    return st;
}

// Moves are stored from index 1, so moves[0] is never written here; two moves fill moves[1] and
// moves[2] and set lasttesu to 2.
Game startGame(const QStringList& moves) {
    Game st;
    banSetStart(st);
    for (int i = 0; i < moves.size(); ++i) st.moves[size_t(i + 1)] = moves[i];
    st.lasttesu = int(moves.size());
    return st;
}

// Same move layout as startGame but keeps whatever board gameWith built, so a test can replay
// moves from a hand-made position.
void setMoves(Game& st, const QStringList& moves) {
    for (int i = 0; i < moves.size(); ++i) st.moves[size_t(i + 1)] = moves[i];
    st.lasttesu = int(moves.size());
}

// A malformed SFEN in a test row stops the whole run with qFatal, so no case ever runs against a
// position that failed to parse.
Position fromSfen(const QString& sfen) {
    const SfenResult r = sfenToPosition(sfen);
    if (!r.position) qFatal("bad test SFEN %s", qPrintable(sfen));
    return *r.position;
}

}  // namespace

// Qt Test runs each private slot as a test; each *_data slot adds the rows its namesake reads back
// with QFETCH.
class GamePosTest : public QObject {
    Q_OBJECT
private slots:
    void startPosition();
    void stands_data();
    void stands();
    void badGame_data();
    void badGame();
    void moveErrors_data();
    void moveErrors();
    void moveStringsRoundTrip();
    void validateClean();
    void validateImpossible_data();
    void validateImpossible();
    void validateFouls_data();
    void validateFouls();
    void oddStartPositions_data();
    void oddStartPositions();
    void validateBadStartAndBounds();
    void setPosition_data();
    void setPosition();
};

// section(u' ', 1, 1) picks the side-to-move field of the SFEN, so these checks look only at whose
// turn it is.
void GamePosTest::startPosition() {
    Game st = startGame({});
    GamePositionResult r = positionFromGame(st);
    QVERIFY2(r.position, qPrintable(r.error));
    QCOMPARE(positionToSfen(*r.position), kStartSfen);
    st.teban = QStringLiteral("-");
    QCOMPARE(positionToSfen(*positionFromGame(st).position).section(u' ', 1, 1), QStringLiteral("w"));
    // Passing Black overrides teban: with teban "-" the position still reads "b".
    QCOMPARE(positionToSfen(*positionFromGame(st, Black).position).section(u' ', 1, 1), QStringLiteral("b"));
}

// list1[rev] is the first player's stand whichever way the board faces.
void GamePosTest::stands_data() {
    // clang-format off
    QTest::addColumn<int>("reverse");
    QTest::newRow("normal") << 0;
    QTest::newRow("reversed") << 1;
    // clang-format on
}

// Both orientations must give the same SFEN: uppercase "R2P" comes from the first player's 飛 and
// two 歩, lowercase "bg" from the second player's 角 and 金, and the kings on 59 and 51 become "4K4"
// on the last rank and "4k4" on the first.
void GamePosTest::stands() {
    QFETCH(int, reverse);
    const Game st = gameWith({"59+OU", "51-OU"}, {"▲飛", "▲歩", "▲歩"}, {"△角", "△金"}, "+", reverse);
    const GamePositionResult r = positionFromGame(st);
    QVERIFY2(r.position, qPrintable(r.error));
    QCOMPARE(positionToSfen(*r.position), QStringLiteral("4k4/9/9/9/9/9/9/9/4K4 b R2Pbg 1"));
}

// Only the first row gives a whole message; the others give a prefix, since badGame checks with
// contains. Each stand item goes to the first player's stand.
void GamePosTest::badGame_data() {
    // clang-format off
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("stand");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown code") << QStringList{"55+ZZ"} << QStringList{} << "盤面の駒を読めません（５五: +ZZ）";
    QTest::newRow("no sign") << QStringList{"55 FU"} << QStringList{} << "盤面の駒";
    QTest::newRow("too long") << QStringList{"55+FUU"} << QStringList{} << "盤面の駒";
    QTest::newRow("king on a stand") << QStringList{} << QStringList{"▲玉"} << "駒台の駒を読めません（▲玉）";
    QTest::newRow("nonsense on a stand") << QStringList{} << QStringList{"xyz"} << "駒台の駒";
    QTest::newRow("empty stand item") << QStringList{} << QStringList{""} << "駒台の駒";
    // Eighty-two copies of one stand item must be refused with the piece-count message rather than
    // read into the position.
    QTest::newRow("82 pawns on a stand") << QStringList{} << QStringList(82, QStringLiteral("▲歩")) << "持ち駒の数";
    // clang-format on
}

void GamePosTest::badGame() {
    QFETCH(QStringList, cells);
    QFETCH(QStringList, stand);
    QFETCH(QString, error);
    const GamePositionResult r = positionFromGame(gameWith(cells, stand));
    QVERIFY(!r.position);
    QVERIFY2(r.error.contains(error), qPrintable(r.error));
}

// A move is a sign, a two-digit source, a two-digit destination and a two-letter code for the
// piece as it stands after the move; source "00" marks a drop. "+776FU" is one character short and
// "+7076FU" has a zero rank only on the source, so both fail on format before any piece is looked
// at.
void GamePosTest::moveErrors_data() {
    // clang-format off
    QTest::addColumn<QString>("sfen");
    QTest::addColumn<QString>("move");
    QTest::addColumn<int>("error");
    const QString start = kStartSfen;
    QTest::newRow("empty") << start << "" << int(MoveError::BadFormat);
    QTest::newRow("short") << start << "+776FU" << int(MoveError::BadFormat);
    QTest::newRow("bad sign") << start << "*7776FU" << int(MoveError::BadFormat);
    QTest::newRow("letter for a digit") << start << "+7a76FU" << int(MoveError::BadFormat);
    QTest::newRow("full-width digit") << start << "+７７76FU" << int(MoveError::BadFormat);
    QTest::newRow("rank 0 destination") << start << "+7770FU" << int(MoveError::BadFormat);
    QTest::newRow("half a drop") << start << "+7076FU" << int(MoveError::BadFormat);
    QTest::newRow("unknown code") << start << "+7776XX" << int(MoveError::UnknownPiece);
    // At the start the first player is to move, so "-3334FU" fails on the side before the pawn on
    // 33 is looked at; the next row plays the same square with "+" and gets NotOwnPiece instead.
    QTest::newRow("wrong side") << start << "-3334FU" << int(MoveError::WrongSide);
    QTest::newRow("no piece") << start << "+5554FU" << int(MoveError::NoPiece);
    QTest::newRow("other side's piece") << start << "+3334FU" << int(MoveError::NotOwnPiece);
    QTest::newRow("piece mismatch") << start << "+7776KI" << int(MoveError::PieceMismatch);
    // The promoted pawn on 54 written as FU names a piece it cannot become, so this is
    // PieceMismatch; "fine promotion" below writes TO for an unpromoted pawn and passes.
    QTest::newRow("demotion") << "4k4/9/9/4+P4/9/9/9/9/4K4 b - 1" << "+5453FU" << int(MoveError::PieceMismatch);
    QTest::newRow("two squares") << start << "+7775FU" << int(MoveError::CannotMoveSo);
    QTest::newRow("blocked bishop") << start << "+8822UM" << int(MoveError::CannotMoveSo);
    QTest::newRow("same square") << start << "+7777FU" << int(MoveError::CannotMoveSo);
    QTest::newRow("knight onto own pawn") << start << "+8977KE" << int(MoveError::OwnPieceThere);
    QTest::newRow("onto own piece") << start << "+5969OU" << int(MoveError::OwnPieceThere);
    QTest::newRow("promotion outside the zone") << start << "+7776TO" << int(MoveError::CannotPromote);
    QTest::newRow("nothing in hand") << start << "+0055KA" << int(MoveError::NotInHand);
    QTest::newRow("drop a tokin") << "4k4/9/9/9/9/9/9/9/4K4 b P 1" << "+0055TO" << int(MoveError::BadDropPiece);
    QTest::newRow("drop a king") << "4k4/9/9/9/9/9/9/9/4K4 b P 1" << "+0055OU" << int(MoveError::BadDropPiece);
    QTest::newRow("drop on a piece") << "4k4/9/9/9/9/9/9/9/4K4 b B 1" << "+0059KA" << int(MoveError::Occupied);
    QTest::newRow("fine") << start << "+7776FU" << int(MoveError::None);
    QTest::newRow("fine drop") << "4k4/9/9/9/9/9/9/9/4K4 b B 1" << "+0055KA" << int(MoveError::None);
    QTest::newRow("fine promotion") << "4k4/9/9/4P4/9/9/9/9/4K4 b - 1" << "+5453TO" << int(MoveError::None);
    // clang-format on
}

// The three checks tie together: a move comes back only with MoveError::None, and every error
// carries a non-empty reason. A parsed move must also write back as the exact string that was
// read.
void GamePosTest::moveErrors() {
    QFETCH(QString, sfen);
    QFETCH(QString, move);
    QFETCH(int, error);
    const MoveParse r = moveFromString(fromSfen(sfen), move);
    QCOMPARE(int(r.error), error);
    QCOMPARE(bool(r.move), error == int(MoveError::None));
    QCOMPARE(r.reason.isEmpty(), error == int(MoveError::None));
    if (r.move) QCOMPARE(moveToString(*r.move), move);
}

// Every legal move survives string and back, in positions with drops and promotions.
void GamePosTest::moveStringsRoundTrip() {
    // Three positions: the start, a middle game with the second player to move and pieces in both
    // hands, and a sparse board where both hands are full so drops make up most legal moves.
    for (const QString& sfen :
         {kStartSfen, QStringLiteral("l6nl/5+P1gk/2np1S3/p1p4Pp/3P2Sp1/1PPb2P1P/P5GS1/R8/LN4bKL w RGgsn5p 1"),
          QStringLiteral("9/9/9/3k5/9/5K3/9/9/9 b RB2G2S2N2L9Prb2g2s2n2l9p 1")}) {
        const Position pos = fromSfen(sfen);
        MoveList legal;
        generateLegal(pos, legal);
        QVERIFY(legal.size > 0);
        for (const Move& m : legal) {
            // Move equality is required, not just a string match, so a parse that picked a
            // different source or promotion flag fails here.
            const MoveParse back = moveFromString(pos, moveToString(m));
            QVERIFY2(back.move && *back.move == m, qPrintable(moveToString(m) + back.reason));
        }
    }
}

void GamePosTest::validateClean() {
    // +8822UM captures the bishop while promoting, -3122GI takes back, and +0045KA drops the
    // bishop the first player captured, so the replay has to carry captured pieces into the hand.
    const RecordCheck r = validateRecord(startGame({"+7776FU", "-3334FU", "+8822UM", "-3122GI", "+0045KA"}));
    QVERIFY(r.ok());
    QVERIFY(r.notices.isEmpty());
    QCOMPARE(r.playedMoves, 5);
}

// The expected message is "<ply>手目 <move in notation>: 指せない手です。<reason>"; when the text cannot be
// read, as "-33", the raw string stands in for the move.
void GamePosTest::validateImpossible_data() {
    // clang-format off
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<int>("ply");
    QTest::addColumn<QString>("message");
    QTest::newRow("two squares") << QStringList{"+7776FU", "-3334FU", "+7674FU"} << 3
                                 << "3手目 ▲７四歩: 指せない手です。その駒はそこへ動けません。";
    QTest::newRow("empty source") << QStringList{"+5554FU"} << 1
                                  << "1手目 ▲５四歩: 指せない手です。移動元に駒がありません。";
    QTest::newRow("not in hand") << QStringList{"+7776FU", "-0055KA"} << 2
                                 << "2手目 △５五角: 指せない手です。持ち駒にありません。";
    QTest::newRow("damaged text") << QStringList{"+7776FU", "-33"} << 2
                                  << "2手目 -33: 指せない手です。手の形式が違います。";
    // clang-format on
}

// Replay stops before the impossible move, so playedMoves is one less than its ply, and reason is
// the tail that ends message.
void GamePosTest::validateImpossible() {
    QFETCH(QStringList, moves);
    QFETCH(int, ply);
    QFETCH(QString, message);
    const RecordCheck r = validateRecord(startGame(moves));
    QVERIFY(!r.ok());
    QVERIFY(r.impossible);
    QCOMPARE(r.impossible->ply, ply);
    QCOMPARE(r.impossible->move, moves[ply - 1]);
    QCOMPARE(r.impossible->message, message);
    QVERIFY(message.endsWith(r.impossible->reason));
    QCOMPARE(r.playedMoves, ply - 1);
}

// Moves that can be played but break a rule: each gives its notice and play goes on.
void GamePosTest::validateFouls_data() {
    // clang-format off
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("stand");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QString>("notice");
    // The kings sit on 59 and 51 and teban is "+", so the "wrong side" row plays two second-player
    // moves in a row.
    const QStringList kings = {"59+OU", "51-OU"};
    QTest::newRow("two pawns") << (kings + QStringList{"57+FU"}) << QStringList{"▲歩"}
                               << QStringList{"+0055FU", "-5152OU"} << "二歩です。";
    QTest::newRow("check ignored") << QStringList{"59+OU", "11-OU", "52-HI", "99+KI"} << QStringList{}
                                   << QStringList{"+9998KI", "-5259RY"} << "王手を放置しています。";
    QTest::newRow("king into check") << QStringList{"59+OU", "11-OU", "41-HI"} << QStringList{}
                                     << QStringList{"+5948OU", "-4148HI"} << "王手のかかる升へ玉を動かしています。";
    QTest::newRow("pinned piece moves") << QStringList{"59+OU", "11-OU", "51-HI", "57+KI"} << QStringList{}
                                        << QStringList{"+5747KI"} << "自玉に王手がかかる手です。";
    QTest::newRow("pawn-drop mate") << QStringList{"99+OU", "11-OU", "23+KI", "33+KE"} << QStringList{"▲歩"}
                                    << QStringList{"+0012FU"} << "打ち歩詰めです。";
    QTest::newRow("dead pawn") << (kings + QStringList{"92+FU"}) << QStringList{}
                               << QStringList{"+9291FU"} << "行き所のない駒です。";
    // A first-player knight on rank 2 would have to jump to rank 0, so dropping it on 92 leaves it
    // with no move.
    QTest::newRow("dead knight drop") << kings << QStringList{"▲桂"} << QStringList{"+0092KE"} << "行き所のない駒です。";
    // The kings start side by side on 59 and 58, so the first move captures a king.
    QTest::newRow("king taken") << QStringList{"59+OU", "58-OU"} << QStringList{} << QStringList{"+5958OU"}
                                << "玉を取る手です。";
    QTest::newRow("wrong side") << kings << QStringList{} << QStringList{"-5152OU", "-5251OU"}
                                << "手番ではない側（△）の手です。";
    // clang-format on
}

// Fouls count as notices, not as impossible moves: the record stays ok and every move is played.
void GamePosTest::validateFouls() {
    QFETCH(QStringList, cells);
    QFETCH(QStringList, stand);
    QFETCH(QStringList, moves);
    QFETCH(QString, notice);
    Game st = gameWith(cells, stand);
    setMoves(st, moves);
    const RecordCheck r = validateRecord(st);
    QVERIFY2(r.ok(), qPrintable(r.positionError + (r.impossible ? r.impossible->message : QString())));
    QCOMPARE(r.playedMoves, int(moves.size()));
    QStringList texts;
    // Each notice is flattened to "<ply> <text>" so the test can search for it.
    for (const RuleNotice& n : r.notices) texts << QString::number(n.ply) + u' ' + n.text;
    // Ply 1 or ply 2 is accepted because some fouls, such as the ignored check, show only when the
    // second move is played.
    QVERIFY2(texts.contains(QStringLiteral("1 ") + notice) || texts.contains(QStringLiteral("2 ") + notice),
             qPrintable(texts.join(u'|')));
}

// Training positions hold pieces that can never move; the record still replays.
void GamePosTest::oddStartPositions_data() {
    // clang-format off
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("notice");
    QTest::newRow("dead pawn") << QStringList{"59+OU", "51-OU", "29-FU", "28-FU"} << "動けない駒があります（２九）。";
    QTest::newRow("two kings") << QStringList{"59+OU", "58+OU", "51-OU"} << "玉が二枚あります。";
    // clang-format on
}

// Exactly one notice is expected, at ply 0, meaning it belongs to the start position; the two
// moves themselves must draw none.
void GamePosTest::oddStartPositions() {
    QFETCH(QStringList, cells);
    QFETCH(QString, notice);
    Game st = gameWith(cells, {"▲歩"});
    setMoves(st, {"+0055FU", "-5152OU"});
    const RecordCheck r = validateRecord(st);
    QVERIFY2(r.ok(), qPrintable(r.positionError + (r.impossible ? r.impossible->message : QString())));
    QCOMPARE(r.playedMoves, 2);
    QCOMPARE(r.notices.size(), 1);
    QCOMPARE(r.notices[0].ply, 0);
    QCOMPARE(r.notices[0].text, notice);
}

// A start that cannot be read ends the check before any move, so nothing counts as played.
void GamePosTest::validateBadStartAndBounds() {
    Game bad = gameWith({"55+ZZ"});
    setMoves(bad, {"+5554FU"});
    const RecordCheck r = validateRecord(bad);
    QVERIFY(!r.ok());
    QVERIFY(r.positionError.contains(QStringLiteral("盤面の駒")));
    QCOMPARE(r.playedMoves, 0);

    // A move count past the move cells, or below zero, is clamped, never read past.
    Game big = startGame({"+7776FU"});
    // With lasttesu far past the stored moves, replay stops at the unset move cell 2 and reports
    // it as impossible at ply 2.
    big.lasttesu = 100000;
    const RecordCheck b = validateRecord(big);
    QVERIFY(b.impossible);
    QCOMPARE(b.impossible->ply, 2);
    // A negative count is treated as no moves, so the record replays as ok.
    big.lasttesu = -5;
    QVERIFY(validateRecord(big).ok());
}

// firstStand is the first player's stand joined with ',': "B2P" becomes "▲角,▲歩,▲歩", strongest
// piece first. The third row faces the board the other way and checks that "2S" still goes to the
// first player's list.
void GamePosTest::setPosition_data() {
    QTest::addColumn<QString>("sfen");
    QTest::addColumn<int>("reverse");
    QTest::addColumn<QString>("firstStand");  // the first player's stand list, joined
    QTest::newRow("start") << "lnsgkgsnl/1r5b1/ppppppppp/9/9/9/PPPPPPPPP/1B5R1/LNSGKGSNL b - 1" << 0 << "";
    QTest::newRow("hands both sides, second to move, grouped strongest first")
        << "lnsgkgsnl/1r7/pppppp1pp/6p2/9/2P6/PP1PPPPPP/7R1/LNSGKGSNL w B2Pb 1" << 0 << "▲角,▲歩,▲歩";
    QTest::newRow("promoted pieces, the first player at the top")
        << "4k4/9/4G4/9/9/9/9/+R3+B3+P/4K4 b 2Sr 1" << 1 << "▲銀,▲銀";
}

// A position set on a Game reads back as the same position, whichever way the board
// faces, the stands grouped as the trainer keeps them.
void GamePosTest::setPosition() {
    QFETCH(QString, sfen);
    QFETCH(int, reverse);
    QFETCH(QString, firstStand);
    const SfenResult want = sfenToPosition(sfen);
    QVERIFY(want.position);
    Game st;
    banSetStart(st);
    st.reverse = reverse;
    // This leftover 飛 in list1[0] checks that setGamePosition replaces old stand contents; the
    // "start" row expects an empty first stand afterwards.
    st.list1[0] = QStringList{QStringLiteral("▲飛")};  // left from an earlier game
    setGamePosition(st, *want.position);
    const GamePositionResult got = positionFromGame(st);
    QVERIFY2(got.position, qPrintable(got.error));
    QCOMPARE(positionToSfen(*got.position), sfen);
    // list1[reverse] is the first player's stand in either orientation, as in the stands test.
    QCOMPARE(st.list1[size_t(reverse)].join(u','), firstStand);
}

QTEST_GUILESS_MAIN(GamePosTest)
#include "test_core_gamepos.moc"
