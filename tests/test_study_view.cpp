// The study view mirroring a game: the move list follows the plies played, each new
// ply is heard once (put down or capture), a view opened mid-game shows the same game
// without a sound, and the board turns for 後手 and with 反転 / F.
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include "core/gamepos.h"
#include "core/formats/loadany.h"
#include "study/movepanel.h"
#include "study/pieceart.h"
#include "study/studyboard.h"
#include "study/studystand.h"
#include "study/studyview.h"

using namespace razo;

namespace {

struct Counter : SoundListener {
    int put = 0, capture = 0;
    void soundPlayed(PieceSound s, int) override { (s == PieceSound::Capture ? capture : put) += 1; }
};

const QString kRecord = QStringLiteral(
    "手合割：平手\n手数----指手---------消費時間--\n*始まり\n   1 ７六歩(77)\n   2 ３四歩(33)\n"
    "   3 ２二角成(88)\n*角交換\n   4 同　銀(31)\n");

// The game as the trainer leaves it after `played` plies: the pieces on ban, the hands
// on the stands, tesu the next ply.
void playTo(Game& st, const GameTree& tree, int played) {
    const std::vector<int> line = tree.mainLine();
    const Position pos = tree.positionAt(played > 0 ? line[size_t(played - 1)] : 0);
    for (int f = 1; f <= 9; ++f)
        for (int r = 1; r <= 9; ++r) {
            const Piece p = pos.at(makeSquare(f, r));
            st.ban[size_t(f)][size_t(r)] =
                isPiece(p) ? QString(colorOf(p) == White ? u'-' : u'+') + csaCode(typeOf(p)) : QString();
        }
    const int first = st.rev() == 1 ? 1 : 0;
    for (int n = 0; n < 2; ++n) {
        st.list1[size_t(n)].clear();
        const Color c = n == first ? Black : White;
        for (int t = Pawn; t <= Gold; ++t)
            for (int k = 0; k < pos.hand(c, PieceType(t)); ++k)
                st.list1[size_t(n)] << pieceKanji(PieceType(t), c);
    }
    st.tesu = played + 1;
}

}  // namespace

class StudyViewTest : public QObject {
    Q_OBJECT
private slots:
    void followsTheGame();
    void openedMidGame();
    void turnsForTheSecondPlayer();
    void readsOnlyPlayedPlies();
    void showsTheTrainersMarks();
    void commentBeforeTheAskedMoveWaits_data();
    void commentBeforeTheAskedMoveWaits();
};

// 出題 asks ply 4 (△同銀): the comment on ply 3 (「角交換」, which gives the idea away)
// is not shown while ply 4 is asked, nor when reading ply 3 meanwhile is impossible;
// once ply 4 is answered it shows with ply 4's own comment. Without a question (並べ,
// or the answer already given) every ply shows its own comment.
void StudyViewTest::commentBeforeTheAskedMoveWaits_data() {
    QTest::addColumn<int>("played");
    QTest::addColumn<int>("awaiting");
    QTest::addColumn<QList<int>>("answered");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<bool>("held");
    QTest::newRow("ply 4 asked") << 3 << 4 << QList<int>{2} << QString() << true;
    QTest::newRow("ply 4 answered") << 4 << 0 << QList<int>{2, 4} << QStringLiteral("角交換\n封じ手") << false;
    QTest::newRow("ply 1 asked: the start's comment waits") << 0 << 1 << QList<int>{} << QString() << true;
    QTest::newRow("ply 1 answered") << 1 << 0 << QList<int>{1} << QStringLiteral("始まり") << false;
    QTest::newRow("並べ at ply 3") << 3 << 0 << QList<int>{} << QStringLiteral("角交換") << false;
    QTest::newRow("ply 3 played, ply 5 asked later") << 3 << 5 << QList<int>{} << QStringLiteral("角交換") << false;
}

void StudyViewTest::commentBeforeTheAskedMoveWaits() {
    QFETCH(int, played);
    QFETCH(int, awaiting);
    QFETCH(QList<int>, answered);
    QFETCH(QString, comment);
    QFETCH(bool, held);
    Game st;
    const QString record = kRecord + QStringLiteral("*封じ手\n   5 ６八銀(79)\n");
    QVERIFY(!loadAnyBytes(st, record.toUtf8(), QStringLiteral("a.kif"), {}).failed());
    const GameTree tree = buildGameTree(st);
    StudyView view;
    playTo(st, tree, played);
    StudyExtras x;
    x.hints = awaiting > 0 || !answered.isEmpty();
    x.awaiting = awaiting;
    x.answered.assign(answered.begin(), answered.end());
    view.showGame(st, tree, x);
    QCOMPARE(view.panel()->commentBox()->toPlainText(), comment);
    QCOMPARE(view.panel()->view().commentHeld, held);
    QCOMPARE(view.panel()->commentBox()->placeholderText().contains(QStringLiteral("解答の後")), held);
}

void StudyViewTest::followsTheGame() {
    Game st;
    QVERIFY(!loadAnyBytes(st, kRecord.toUtf8(), QStringLiteral("a.kif"), {}).failed());
    const GameTree tree = buildGameTree(st);
    StudyView view;
    Counter c;
    view.sounds().addListener(&c);
    for (int played = 0; played <= 4; ++played) {
        playTo(st, tree, played);
        view.showGame(st, tree);
        view.showGame(st, tree);  // shown again (a repaint, a wrong click): nothing heard
        QCOMPARE(view.panel()->view().lines.size(), played);
        QCOMPARE(view.board()->position().at(makeSquare(7, 6)) != kEmpty, played >= 1);
    }
    QCOMPARE(view.panel()->commentBox()->toPlainText(), QString());  // ply 4 has none
    QCOMPARE(c.put, 2);
    QCOMPARE(c.capture, 2);
    QCOMPARE(view.stand(Black)->entries().size(), 1);  // the bishop taken at ply 3
    QCOMPARE(view.stand(White)->entries().size(), 1);

    // Back to ply 3 (a take-back): the list shrinks, the comment of ply 3 shows, no sound.
    playTo(st, tree, 3);
    view.showGame(st, tree);
    QCOMPARE(view.panel()->view().lines.size(), 3);
    QCOMPARE(view.panel()->commentBox()->toPlainText(), QStringLiteral("角交換"));
    QCOMPARE(c.put + c.capture, 4);
}

void StudyViewTest::openedMidGame() {
    Game st;
    QVERIFY(!loadAnyBytes(st, kRecord.toUtf8(), QStringLiteral("a.kif"), {}).failed());
    const GameTree tree = buildGameTree(st);
    playTo(st, tree, 2);
    StudyView view;
    Counter c;
    view.sounds().addListener(&c);
    view.showGame(st, tree);
    QCOMPARE(view.panel()->view().lines, (QStringList{"   1 ▲７六歩", "   2 △３四歩"}));
    QVERIFY(view.board()->position().at(makeSquare(7, 6)) == makePiece(Black, Pawn));
    QCOMPARE(c.put + c.capture, 0);
    playTo(st, tree, 3);
    view.showGame(st, tree);
    QCOMPARE(c.capture, 1);
}

void StudyViewTest::turnsForTheSecondPlayer() {
    for (bool second : {false, true}) {
        Game st;
        LoadOptions opt;
        opt.secondPlayer = second;
        QVERIFY(!loadAnyBytes(st, kRecord.toUtf8(), QStringLiteral("a.kif"), opt).failed());
        const GameTree tree = buildGameTree(st);
        st.userside = second ? 1 : 0;
        StudyView view;
        view.resize(800, 560);
        view.showGame(st, tree);
        QCOMPARE(view.board()->flipped(), second);
        view.toggleFlip();
        QCOMPARE(view.board()->flipped(), !second);
        QTest::keyClick(&view, Qt::Key_F);
        QCOMPARE(view.board()->flipped(), second);
        // A step of the same game keeps the player's choice.
        view.toggleFlip();
        st.label2 = QStringLiteral("次の手");
        view.showGame(st, tree);
        QCOMPARE(view.board()->flipped(), !second);
        QCOMPARE(view.guidance()->text(), QStringLiteral("次の手"));
    }
}

// An earlier ply is shown with its stands and comment; a ply not played yet cannot be
// read (it would give the move away), and a take-back past the ply read ends the reading.
void StudyViewTest::readsOnlyPlayedPlies() {
    Game st;
    QVERIFY(!loadAnyBytes(st, kRecord.toUtf8(), QStringLiteral("a.kif"), {}).failed());
    const GameTree tree = buildGameTree(st);
    StudyView view;
    playTo(st, tree, 4);
    view.showGame(st, tree);
    QVERIFY(!view.readPly(4));  // the current position is the game itself
    QVERIFY(!view.readPly(5));
    QVERIFY(view.readPly(3));
    QCOMPARE(view.reading(), std::optional<int>(3));
    QCOMPARE(view.panel()->commentBox()->toPlainText(), QStringLiteral("角交換"));
    QCOMPARE(view.panel()->view().current, 2);
    QCOMPARE(view.board()->position().at(makeSquare(2, 2)), makePiece(Black, Horse));
    QCOMPARE(view.stand(Black)->entries().size(), 1);
    QCOMPARE(view.stand(White)->entries().size(), 0);
    QVERIFY(view.readPly(0));
    QCOMPARE(view.panel()->commentBox()->toPlainText(), QStringLiteral("始まり"));
    QCOMPARE(view.board()->position().at(makeSquare(8, 8)), makePiece(Black, Bishop));
    // A board click while reading only brings the game back.
    QSignalSpy clicks(&view, &StudyView::squareClicked);
    QTest::mouseClick(view.board(), Qt::LeftButton, {}, view.board()->squareRect(5, 5).center());
    QVERIFY(!view.reading());
    QCOMPARE(clicks.size(), 0);
    QTest::mouseClick(view.board(), Qt::LeftButton, {}, view.board()->squareRect(5, 5).center());
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks[0], (QList<QVariant>{5, 5}));

    QVERIFY(view.readPly(3));
    playTo(st, tree, 2);  // 戻る
    view.showGame(st, tree);
    QVERIFY(!view.reading());
    QVERIFY(!view.readPly(2));
}

// The documented board's frames, a piece lifted from the board (back on its square,
// drawn as lifted) and one lifted from a stand (still counted there, marked).
void StudyViewTest::showsTheTrainersMarks() {
    Game st;
    QVERIFY(!loadAnyBytes(st, kRecord.toUtf8(), QStringLiteral("a.kif"), {}).failed());
    const GameTree tree = buildGameTree(st);
    StudyView view;
    playTo(st, tree, 0);
    st.held() = st.ban[7][7];
    st.ban[7][7].clear();
    StudyExtras x;
    x.marks = {{77, Mark::Lifted}, {17, Mark::Wrong}, {76, Mark::Hint}, {55, Mark::LastMove}, {0, Mark::Hint}};
    x.flipped = true;
    view.showGame(st, tree, x);
    QCOMPARE(view.board()->position().at(makeSquare(7, 7)), makePiece(Black, Pawn));
    QCOMPARE(view.board()->frames(),
             (std::vector<std::pair<int, Mark>>{{makeSquare(1, 7), Mark::Wrong}, {makeSquare(7, 6), Mark::Hint}}));
    QVERIFY(view.board()->flipped());
    QTest::keyClick(&view, Qt::Key_F);  // the window decides: asked, not turned
    QVERIFY(view.board()->flipped());

    playTo(st, tree, 3);  // the first player holds a bishop; one more lifted from the stand
    st.list1[0].clear();
    st.held() = QStringLiteral("+KA");
    StudyExtras y;
    y.standLifted = Bishop;
    y.standLiftedOwner = Black;
    view.showGame(st, tree, y);
    QCOMPARE(view.stand(Black)->entries(), (QList<StandEntry>{{Bishop, 1}}));
    QCOMPARE(view.stand(Black)->lifted(), Bishop);
}

QTEST_MAIN(StudyViewTest)
#include "test_study_view.moc"
