// A picture left offscreen (the study view over the documented board) keeps only what
// it was asked to draw; shown again it must hold exactly the pixels and frames it
// would have had if it had been drawn all along.
#include <QTest>

#include "display/bancache.h"
#include "display/banpicture.h"

using namespace razo;

// One step of what the trainer asks of a picture.
enum class Step { Reload, Flip, LastMove, Hint, Wrong, Lifted, EdgeFrame, Dest };
Q_DECLARE_METATYPE(Step)

namespace {

void apply(Game& st, Picture& pic, Step s, QStringList& errors) {
    switch (s) {
    case Step::Reload: errors << BanReload(st, pic); break;
    case Step::Flip:
        st.reverse = 1 - st.rev();
        errors << BanReload(st, pic);
        break;
    case Step::LastMove: markSquare(st, pic, 7, 6, Mark::LastMove); break;
    case Step::Hint: markSquare(st, pic, 2, 6, Mark::Hint); break;
    case Step::Wrong: markSquare(st, pic, 7, 6, Mark::Wrong); break;
    case Step::Lifted: drawLifted(st, pic, 7, 7, st.ban[7][7]); break;
    case Step::EdgeFrame: markFrame(st, pic, 0, 5, Mark::LastMove); break;  // a damaged move's digits
    case Step::Dest: markdest(st, pic); break;
    }
}

Game startGame() {
    Game st;
    banSetStart(st);
    st.reverse = 0;
    st.moves[1] = QStringLiteral("+7776FU");
    st.moves[2] = QStringLiteral("-3334FU");
    st.tesu = 1;
    st.lasttesu = 2;
    return st;
}

}  // namespace

class TestDisplayOffscreen : public QObject {
    Q_OBJECT
private slots:
    void shownAgainIsExact_data();
    void shownAgainIsExact();
    void offscreenLoadsNothing();
    void offscreenSaysTheSameErrors();
};

void TestDisplayOffscreen::shownAgainIsExact_data() {
    QTest::addColumn<QList<Step>>("before");  // drawn while shown
    QTest::addColumn<QList<Step>>("hidden");  // asked while offscreen
    using S = Step;
    QTest::newRow("redraw only") << QList<S>{S::Reload} << QList<S>{S::Reload};
    QTest::newRow("frames after a redraw")
        << QList<S>{S::Reload} << QList<S>{S::Reload, S::Dest, S::Hint, S::Wrong, S::Lifted};
    QTest::newRow("frames over the pixels already there")
        << QList<S>{S::Reload, S::LastMove} << QList<S>{S::Hint, S::Lifted};
    QTest::newRow("turned board, two redraws")
        << QList<S>{S::Reload} << QList<S>{S::Reload, S::Hint, S::Flip, S::Lifted, S::Wrong};
    QTest::newRow("frame off the squares")
        << QList<S>{S::Reload} << QList<S>{S::Reload, S::EdgeFrame, S::Hint};
    QTest::newRow("never drawn before") << QList<S>{} << QList<S>{S::Reload, S::LastMove, S::Lifted};
}

void TestDisplayOffscreen::shownAgainIsExact() {
    QFETCH(QList<Step>, before);
    QFETCH(QList<Step>, hidden);
    Game a = startGame(), b = startGame();
    Picture drawn = makePicture(), deferred;
    if (!before.isEmpty()) deferred = makePicture();
    QStringList ea, eb;
    for (Step s : before) {
        apply(a, drawn, s, ea);
        apply(b, deferred, s, eb);
    }
    deferred.offscreen = true;
    for (Step s : hidden) {
        apply(a, drawn, s, ea);
        apply(b, deferred, s, eb);
    }
    // The frames are known while offscreen: the study view shows them.
    QCOMPARE(deferred.marks, drawn.marks);
    showPicture(deferred);
    QVERIFY(!deferred.offscreen);
    QCOMPARE(deferred.image, drawn.image);
    QCOMPARE(deferred.marks, drawn.marks);
    QCOMPARE(eb, ea);
    // Drawn on as usual afterwards.
    markSquare(a, drawn, 3, 3, Mark::Hint);
    markSquare(b, deferred, 3, 3, Mark::Hint);
    QCOMPARE(deferred.image, drawn.image);
}

// No artwork is loaded and no pixel drawn until the picture is shown.
void TestDisplayOffscreen::offscreenLoadsNothing() {
    Game st = startGame();
    Picture pic;
    pic.offscreen = true;
    QVERIFY(BanInit(st, pic).isEmpty());
    markdest(st, pic);
    drawLifted(st, pic, 7, 7, st.ban[7][7]);
    QVERIFY(pic.board.isNull() && pic.sheet.isNull() && pic.image.isNull() && !pic.cache);
    QCOMPARE(pic.marks.size(), size_t(2));
    showPicture(pic);
    QCOMPARE(pic.image.size(), QSize(376, 403));
    // Shown twice changes nothing.
    const QImage once = pic.image.copy();
    showPicture(pic);
    QCOMPARE(pic.image, once);
}

void TestDisplayOffscreen::offscreenSaysTheSameErrors() {
    Game st = startGame();
    st.ban[5][5] = QStringLiteral("+XX");
    st.ban[4][4] = QStringLiteral("-ZZ");
    Picture shown = makePicture(), hidden;
    hidden.offscreen = true;
    const QStringList want = BanReload(st, shown);
    QVERIFY(!want.isEmpty());
    QCOMPARE(BanReload(st, hidden), want);
    // Shown later, the redraw's errors are not said a second time.
    showPicture(hidden);
    QCOMPARE(hidden.image, shown.image);
}

QTEST_MAIN(TestDisplayOffscreen)
#include "test_display_offscreen.moc"
