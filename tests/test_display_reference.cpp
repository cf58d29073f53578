// Whole redraws against the plainest possible drawing of the same position: the
// board bitmap, then each piece with QPainter's own raster operations (AND with the
// mask, XOR with the sprite, no smoothing) from the sheet cell read straight from the
// orientation table, then the labels as text. Every pixel must agree.
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include "display/banpicture.h"

using namespace razo;

namespace {

QImage noiseBoard(quint32 seed) {
    QImage img(376, 403, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) line[x] = 0xff000000u | (rng.generate() & 0xffffff);
    }
    return img;
}

// 3x3 blocks of black, white or random colour: masks with holes and ragged edges,
// sprites with black gaps, so every kind of span a blit can have turns up.
QImage blockySheet(quint32 seed) {
    QImage img(344, 288, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int by = 0; by < img.height(); by += 3)
        for (int bx = 0; bx < img.width(); bx += 3) {
            const quint32 kind = rng.bounded(3);
            for (int y = by; y < std::min(by + 3, img.height()); ++y)
                for (int x = bx; x < std::min(bx + 3, img.width()); ++x) {
                    QRgb v = 0xff000000u | (rng.generate() & 0xffffff);
                    if (kind < 2) v = kind == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
                    img.setPixel(x, y, v);
                }
        }
    return img;
}

// Every piece of both sides, and cells a damaged record or a careless caller can
// leave: unknown codes (+XX has no sprite, -XX borrows one), a sign alone, codes cut
// short or too long, the index text's own filler.
const QStringList& cellCodes() {
    static const QStringList codes = [] {
        QStringList c;
        for (const char* p :
             {"OU", "HI", "KA", "KI", "GI", "KE", "KY", "FU", "RY", "UM", "NG", "NK", "NY", "TO"}) {
            c << QStringLiteral("+") + QLatin1String(p) << QStringLiteral("-") + QLatin1String(p);
        }
        c << "+XX"
          << "-XX"
          << "+"
          << "-"
          << "+F"
          << "-FUU"
          << "+@@"
          << "-@@"
          << "*FU"
          << "FU"
          << "+fu"
          << "-UMX"
          << "+ＦＵ";
        return c;
    }();
    return codes;
}

// The sheet cell of sprite kom: row, column, reference top t, and whether its mask is
// one row below (second row) rather than two.
struct Cell {
    int row, column;
    double t;
    bool secondRow;
};
Cell sheetCell(int kom, bool rev, double komah) {
    const int band = (kom / 8 + (rev ? 2 : 0)) % 4;  // 0..3: rows 0, 1, 3, 4
    const int column = kom % 8;
    switch (band) {
    case 0: return {0, column, 1.0, false};
    case 1: return {1, column, komah + 1, true};
    case 2: return {3, column, 3 * komah, false};
    default: return {4, column, 4 * komah + 1, true};
    }
}

// The reference drawing of st; the count of cells it could not draw goes to errors.
QImage referenceDraw(const Game& st, const Picture& pic, int& errors) {
    QImage img = pic.board.convertToFormat(QImage::Format_RGB32);
    const QImage sheet = pic.sheet.convertToFormat(QImage::Format_RGB32);
    const bool rev = st.rev() != 0;
    errors = 0;
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j) {
            if (st.ban[i][j].isEmpty()) continue;
            const int kom = spriteIndex(st.ban[i][j]);
            if (kom < 0 || kom > 31) {
                ++errors;
                continue;
            }
            const int x = rev ? pic.banx + pic.masw * (i - 1) : pic.banx + pic.masw * (9 - i);
            const int y = pic.bany + pic.mash * ((rev ? 10 - j : j) - 1);
            const Cell c = sheetCell(kom, rev, pic.komah);
            const double sx = c.column * pic.komaw, w = pic.komaw - 1, h = pic.komah - 1;
            const double maskTop = c.secondRow ? c.t + pic.komah - 1 : c.t + 2 * pic.komah - 1;
            const QRectF target(x, y + 1, pic.masw - 1, pic.mash - 1);
            p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            p.drawImage(target, sheet, QRectF(sx, maskTop, w, h));
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            p.drawImage(target, sheet, QRectF(sx, c.t - 1, w, h));
        }
    p.end();
    drawLabels(img, st.rev());
    return img;
}

// Pixels whose colour differs, and the first one as text for the failure message.
int differences(const QImage& a, const QImage& b, QString& first) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb u = a.pixel(x, y), v = b.pixel(x, y);
            if (u == v) continue;
            if (n++ == 0)
                first = QStringLiteral("(%1,%2): %3 against %4").arg(x).arg(y).arg(u, 8, 16).arg(v, 8, 16);
        }
    return n;
}

}  // namespace

class TestDisplayReference : public QObject {
    Q_OBJECT
private slots:
    void randomPositions_data();
    void randomPositions();
};

void TestDisplayReference::randomPositions_data() {
    // clang-format off
    QTest::addColumn<int>("rev");
    QTest::addColumn<bool>("artwork");  // the real board and sheet, else noise and blocks
    QTest::addColumn<bool>("shifted");  // board moved to the corner: labels over pieces
    for (int rev : {0, 1}) {
        const char* side = rev ? "reversed" : "normal";
        QTest::addRow("artwork, %s", side) << rev << true << false;
        QTest::addRow("noise board, block sheet, %s", side) << rev << false << false;
        QTest::addRow("artwork, labels over pieces, %s", side) << rev << true << true;
    }
    // clang-format on
}

// Forty random positions per row, drawn one after another into the same picture, so a
// redraw that leaves anything of the previous one behind shows too.
void TestDisplayReference::randomPositions() {
    QFETCH(int, rev);
    QFETCH(bool, artwork);
    QFETCH(bool, shifted);
    Picture pic = artwork ? makePicture() : makePicture(noiseBoard(21), blockySheet(22));
    if (shifted) {
        pic.banx = 0;
        pic.bany = 0;
    }
    QRandomGenerator rng(1000 + rev * 10 + artwork * 2 + shifted);
    const QStringList& codes = cellCodes();
    Game st;
    st.reverse = rev;
    for (int n = 0; n < 40; ++n) {
        const int fill = 1 + int(rng.bounded(100));  // percent of occupied squares
        for (int i = 1; i <= 9; ++i)
            for (int j = 1; j <= 9; ++j)
                st.ban[i][j] =
                    int(rng.bounded(100)) < fill ? codes[int(rng.bounded(int(codes.size())))] : QString();
        const QStringList said = BanReload(st, pic);
        int errors = 0;
        const QImage want = referenceDraw(st, pic, errors);
        QString first;
        QCOMPARE(pic.image.size(), want.size());
        const int wrong = differences(pic.image, want, first);
        QVERIFY2(wrong == 0,
                 qPrintable(
                     QStringLiteral("position %1: %2 pixels differ, first %3").arg(n).arg(wrong).arg(first)));
        QCOMPARE(said.size(), errors);
    }
}

QTEST_MAIN(TestDisplayReference)
#include "test_display_reference.moc"
