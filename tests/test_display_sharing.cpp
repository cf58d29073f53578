// The picture while the board widget shows it: the widget keeps a shallow copy of the
// image it painted, and a redraw must neither change those pixels nor pay for a copy
// of them.
#include <QTest>
#include <set>

#include "display/banpicture.h"

using namespace razo;

class TestDisplaySharing : public QObject {
    Q_OBJECT
private slots:
    void redrawMovesToTheSpareBuffer();
    void frameOnAShownPictureLeavesItIntact();
};

// Paint (take a shallow copy), redraw, paint, ...: each redraw goes to the buffer not
// on screen, the shown one becomes the spare, and the same two buffers serve every
// step; what was shown keeps its pixels.
void TestDisplaySharing::redrawMovesToTheSpareBuffer() {
    Game st;
    Picture pic = makePicture();
    BanInit(st, pic);
    QImage shown = pic.image;
    std::set<const uchar*> buffers;
    for (int step = 0; step < 8; ++step) {
        const QImage pixels = shown.copy();
        const uchar* onScreen = shown.constBits();
        st.reverse = step % 2;
        std::swap(st.ban[1 + step][7], st.ban[1 + step][6]);
        BanReload(st, pic);
        QVERIFY(pic.image.constBits() != onScreen);
        QCOMPARE(pic.spare.constBits(), onScreen);  // kept, not copied
        QCOMPARE(shown, pixels);
        buffers.insert(pic.image.constBits());
        buffers.insert(onScreen);
        shown = pic.image;  // the next paint
    }
    QCOMPARE(buffers.size(), size_t(2));
}

// A frame is drawn onto what the last redraw left; if that is on screen, the shown
// copy must keep the old pixels (the widget may be held).
void TestDisplaySharing::frameOnAShownPictureLeavesItIntact() {
    Game st;
    Picture pic = makePicture();
    BanInit(st, pic);
    const QImage shown = pic.image;
    const QImage pixels = shown.copy();
    markSquare(st, pic, 5, 5, Mark::Wrong);
    drawLifted(st, pic, 7, 7, QStringLiteral("+FU"));
    QCOMPARE(shown, pixels);
    QVERIFY(pic.image != pixels);
}

QTEST_MAIN(TestDisplaySharing)
#include "test_display_sharing.moc"
