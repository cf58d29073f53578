// The file and rank labels: where each orientation puts them, and that a redraw
// starting from the board with its labels drawn once gives exactly what drawing the
// text over the pieces would.
#include <QRandomGenerator>
#include <QTest>

#include "display/banpicture.h"

using namespace razo;

namespace {

QImage noiseBoard() {
    QImage img(376, 403, QImage::Format_RGB32);
    QRandomGenerator rng(11);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) line[x] = 0xff000000u | (rng.generate() & 0xffffff);
    }
    return img;
}

QImage whiteBoard() {
    QImage img(376, 403, QImage::Format_RGB32);
    img.fill(qRgb(255, 255, 255));
    return img;
}

// The boxes the labels of one orientation must stay inside, in drawing order
// (files left to right, then ranks top to bottom).
QList<QRect> labelBoxes(int rev) {
    QList<QRect> boxes;
    for (int i = 0; i < 9; ++i) boxes << QRect(25 + 39 * i, rev ? 390 : 1, 39, 13);
    for (int i = 0; i < 9; ++i) boxes << QRect(rev ? 1 : 364, 27 + 42 * i, 12, 14);
    return boxes;
}

// Rows of box that carry any ink, as a set of offsets from its top.
QSet<int> inkRows(const QImage& img, const QImage& board, const QRect& box) {
    QSet<int> rows;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (img.pixel(x, y) != board.pixel(x, y)) rows.insert(y - box.top());
    return rows;
}

}  // namespace

class TestDisplayLabels : public QObject {
    Q_OBJECT
private slots:
    void redrawEqualsDirectText_data();
    void redrawEqualsDirectText();
    void placement_data();
    void placement();
    void orientationsMirrorEachOther();
};

void TestDisplayLabels::redrawEqualsDirectText_data() {
    // clang-format off
    QTest::addColumn<int>("rev");
    QTest::addColumn<bool>("artwork");  // the real art, else noise with 81 pieces
    QTest::addColumn<bool>("shifted");  // board moved to the corner: pieces under labels
    QTest::newRow("artwork, starting position, normal") << 0 << true << false;
    QTest::newRow("artwork, starting position, reversed") << 1 << true << false;
    QTest::newRow("noise board, full board, normal") << 0 << false << false;
    QTest::newRow("noise board, full board, reversed") << 1 << false << false;
    QTest::newRow("labels over pieces, normal") << 0 << false << true;
    QTest::newRow("labels over pieces, reversed") << 1 << false << true;
    // clang-format on
}

// Reference: the pieces through komadraw on the bare board, then the text drawn with
// QPainter on top. A redraw must give the same pixels, including the antialiased ones.
void TestDisplayLabels::redrawEqualsDirectText() {
    QFETCH(int, rev);
    QFETCH(bool, artwork);
    QFETCH(bool, shifted);
    Picture pic = artwork ? makePicture() : makePicture(noiseBoard(), makePicture().sheet);
    if (shifted) {
        pic.banx = 0;
        pic.bany = 0;
    }
    Game st;
    st.reverse = rev;
    if (artwork) {
        banSetStart(st);
    } else {
        for (int i = 1; i <= 9; ++i)
            for (int j = 1; j <= 9; ++j)
                st.ban[i][j] = (i + j) % 2 ? QStringLiteral("+TO") : QStringLiteral("-UM");
    }
    BanReload(st, pic);

    Picture ref = pic;
    ref.image = pic.board.copy();
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j)
            if (!st.ban[i][j].isEmpty()) komadraw(st, ref, spriteIndex(st.ban[i][j]), i, j);
    const QImage piecesOnly = ref.image.copy();
    drawLabels(ref.image, rev);
    QVERIFY(ref.image != piecesOnly);  // the labels are really there
    QCOMPARE(pic.image, ref.image);
}

void TestDisplayLabels::placement_data() {
    // clang-format off
    QTest::addColumn<int>("rev");
    QTest::newRow("normal: files on top, ranks on the right") << 0;
    QTest::newRow("reversed: files below, ranks on the left") << 1;
    // clang-format on
}

// On a white board with no pieces, ink appears in every label box and nowhere else.
void TestDisplayLabels::placement() {
    QFETCH(int, rev);
    Picture pic = makePicture(whiteBoard(), makePicture().sheet);
    Game st;
    st.reverse = rev;
    BanReload(st, pic);
    const QList<QRect> boxes = labelBoxes(rev);
    for (const QRect& box : boxes)
        QVERIFY2(!inkRows(pic.image, pic.board, box).isEmpty(),
                 qPrintable(QStringLiteral("no ink at %1,%2").arg(box.x()).arg(box.y())));
    int stray = 0;
    for (int y = 0; y < pic.image.height(); ++y)
        for (int x = 0; x < pic.image.width(); ++x) {
            const bool inBox =
                std::any_of(boxes.begin(), boxes.end(), [&](const QRect& b) { return b.contains(x, y); });
            if (!inBox && pic.image.pixel(x, y) != pic.board.pixel(x, y)) ++stray;
        }
    QCOMPARE(stray, 0);
}

// The reversed board names the same squares from the other side: its file label at
// position i is the normal label at 8 - i, pixel for pixel, and its rank numerals run
// 九 (many strokes) at the top down to 一 (one stroke) at the bottom.
void TestDisplayLabels::orientationsMirrorEachOther() {
    Game st;
    Picture normal = makePicture(whiteBoard(), makePicture().sheet);
    Picture reversed = normal;
    BanReload(st, normal);
    st.reverse = 1;
    BanReload(st, reversed);
    const QList<QRect> n = labelBoxes(0), r = labelBoxes(1);
    for (int i = 0; i < 9; ++i) {
        QCOMPARE(reversed.image.copy(r[i]), normal.image.copy(n[8 - i]));
        QCOMPARE(reversed.image.copy(r[9 + i]), normal.image.copy(n[9 + 8 - i]));
        if (i > 0) QVERIFY(normal.image.copy(n[i]) != normal.image.copy(n[i - 1]));
    }
    QVERIFY(inkRows(normal.image, normal.board, n[9]).size() <= 2);      // 一 at the top
    QVERIFY(inkRows(normal.image, normal.board, n[17]).size() >= 6);     // 九 at the bottom
    QVERIFY(inkRows(reversed.image, reversed.board, r[9]).size() >= 6);  // 九 at the top
    QVERIFY(inkRows(reversed.image, reversed.board, r[17]).size() <= 2);
}

QTEST_MAIN(TestDisplayLabels)
#include "test_display_labels.moc"
