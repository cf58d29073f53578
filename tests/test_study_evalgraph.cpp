// The evaluation graph: the clamped scale, the marks drawn where the plies are, and a
// click naming the ply under it.
#include <QSignalSpy>
#include <QTest>

#include "study/evalgraph.h"

using namespace razo;

class StudyEvalGraphTest : public QObject {
    Q_OBJECT
private slots:
    void scale_data();
    void scale();
    void clickNamesThePly();
    void marksAreDrawn();
    void emptyAndOdd();
};

void StudyEvalGraphTest::scale_data() {
    QTest::addColumn<int>("cp");
    QTest::addColumn<qreal>("y");  // in a 200-pixel-high plot starting at 4: 4 top, 104 even, 204 bottom
    QTest::newRow("even") << 0 << 104.0;
    QTest::newRow("half up") << 1000 << 54.0;
    QTest::newRow("half down") << -1000 << 154.0;
    QTest::newRow("at the clamp") << 2000 << 4.0;
    QTest::newRow("beyond the clamp") << 5000 << 4.0;
    QTest::newRow("a mate's worth") << 100000 << 4.0;
    QTest::newRow("lost") << -31999 << 204.0;
}

void StudyEvalGraphTest::scale() {
    QFETCH(int, cp);
    QFETCH(qreal, y);
    EvalGraph g;
    g.resize(208, 208);
    g.setValues(QVector<std::optional<int>>(11, 0));
    QCOMPARE(g.pointFor(5, cp).y(), y);
    QCOMPARE(g.pointFor(0, cp).x(), 4.0);
    QCOMPARE(g.pointFor(10, cp).x(), 204.0);
    QCOMPARE(EvalGraph::clamped(cp), qBound(-2000, cp, 2000));
}

void StudyEvalGraphTest::clickNamesThePly() {
    EvalGraph g;
    g.resize(208, 100);
    QVector<std::optional<int>> v(11);
    v[3] = 120;
    g.setValues(v);
    QSignalSpy clicked(&g, &EvalGraph::plyClicked);
    QTest::mouseClick(&g, Qt::LeftButton, {}, QPoint(4 + 60, 50));  // ply 3 of 10 over 200 pixels
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked[0].at(0).toInt(), 3);
    QCOMPARE(g.currentPly(), 3);
    QTest::mouseClick(&g, Qt::LeftButton, {}, QPoint(207, 50));  // past the last ply: the last
    QCOMPARE(clicked.last().at(0).toInt(), 10);
    QTest::mouseClick(&g, Qt::RightButton, {}, QPoint(100, 50));
    QCOMPARE(clicked.size(), 2);
}

// A missed move is a red dot on the line at its ply, an accepted one green; a ply with
// no value yet is marked on the even line.
void StudyEvalGraphTest::marksAreDrawn() {
    EvalGraph g;
    g.resize(208, 208);
    QVector<std::optional<int>> v{0, 300, -600, std::nullopt, 3000};
    g.setValues(v);
    g.setMarks({2, 3}, {4});
    const QImage img = g.grab().toImage();
    auto at = [&](int ply, int cp) { return img.pixelColor(g.pointFor(ply, cp).toPoint()); };
    QVERIFY2(at(2, -600).red() > 180 && at(2, -600).green() < 100, qPrintable(at(2, -600).name()));
    QVERIFY(at(3, 0).red() > 180 && at(3, 0).green() < 100);
    QVERIFY(at(4, 2000).green() > 140 && at(4, 2000).red() < 120);  // clamped to the top edge
    QVERIFY(at(1, 300).red() < 100);                                 // the line, unmarked
}

void StudyEvalGraphTest::emptyAndOdd() {
    EvalGraph g;
    g.resize(10, 10);
    QCOMPARE(g.plyAt(QPoint(5, 5)), -1);
    QSignalSpy clicked(&g, &EvalGraph::plyClicked);
    QTest::mouseClick(&g, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(clicked.size(), 0);
    g.setMarks({-1, 7}, {99});  // plies the graph does not have
    g.setValue(-3, 10);
    g.setValue(2, 10);
    QCOMPARE(g.values().size(), 3);
    QVERIFY(!g.grab().isNull());
    g.setValue(0, 5);
    QCOMPARE(g.plyAt(QPoint(0, 5)), 0);
}

QTEST_MAIN(StudyEvalGraphTest)
#include "test_study_evalgraph.moc"
