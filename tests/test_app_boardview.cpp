// The board widget: what it paints while held and after showNow, and that showing
// the picture costs no copy of it: redraws alternate between two pixel buffers.
#include <QTest>
#include <set>

#include "app/boardview.h"
#include "display/banpicture.h"

using namespace razo;

namespace {

// What the widget paints, inside its one-pixel border.
QImage onScreen(BoardView& view) {
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(1, 1, 376, 403);
}

QImage opaque(const QImage& img) { return img.convertToFormat(QImage::Format_RGB32); }

}  // namespace

class TestAppBoardView : public QObject {
    Q_OBJECT
private slots:
    void holdKeepsWhatWasShown();
    void showingCostsNoCopy();
};

// The loop's order: redraw and frame while held, showNow, pause. Until showNow the
// widget paints the old board, also when the frame is drawn onto the image it shows.
void TestAppBoardView::holdKeepsWhatWasShown() {
    Game st;
    Picture pic = makePicture();
    BanInit(st, pic);
    BoardView view(st, pic);
    view.resize(378, 405);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage start = pic.image.copy();
    QCOMPARE(onScreen(view), opaque(start));

    view.hold(true);
    markSquare(st, pic, 5, 5, Mark::Wrong);  // onto the image on screen
    QCOMPARE(onScreen(view), opaque(start));
    st.ban[7][6] = st.ban[7][7];
    st.ban[7][7].clear();
    BanReload(st, pic);
    markSquare(st, pic, 7, 6, Mark::LastMove);
    const QImage moved = pic.image.copy();
    QVERIFY(moved != start);
    QCOMPARE(onScreen(view), opaque(start));
    view.showNow();
    QCOMPARE(onScreen(view), opaque(moved));  // the pause shows the new board

    BanReload(st, pic);  // the next step, still held
    QCOMPARE(onScreen(view), opaque(moved));
    view.hold(false);
    QCOMPARE(onScreen(view), opaque(pic.image));
}

// Each redraw after a paint goes to the buffer the widget is not showing; the same
// two buffers serve every step, and the one on screen is never written.
void TestAppBoardView::showingCostsNoCopy() {
    Game st;
    Picture pic = makePicture();
    BanInit(st, pic);
    BoardView view(st, pic);
    view.resize(378, 405);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    std::set<const uchar*> buffers;
    for (int step = 0; step < 8; ++step) {
        view.hold(true);
        const QImage shown = onScreen(view);
        st.reverse = step % 2;
        BanReload(st, pic);
        markSquare(st, pic, 1 + step, 3, Mark::Hint);
        buffers.insert(pic.image.constBits());
        QCOMPARE(onScreen(view), shown);
        view.showNow();
        view.hold(false);
    }
    QCOMPARE(buffers.size(), size_t(2));
}

QTEST_MAIN(TestAppBoardView)
#include "test_app_boardview.moc"
