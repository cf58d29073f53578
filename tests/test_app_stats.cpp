// The 成績 window on its own, over a log the test fills: what fits at its first size,
// and where its export starts.
#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/stats.h"
#include "store/log.h"

using razo::store::Mode;

// Checks the stats window against a training log it fills in a temporary folder, and checks where
// the export dialog starts under a substitute home folder. The log and the window share the fixed
// clock now_, so both see the same moment. The export test is data-driven: it runs once with a
// Documents folder and once without.
class TestAppStats : public QObject {
    Q_OBJECT
    QDateTime now_ = QDateTime(QDate(2026, 12, 13), QTime(10, 15), Qt::UTC);

private slots:
    void statsColumnsInViewAtDefaultSize();
    void exportStartsInDocuments_data();
    void exportStartsInDocuments();
};

// Long names take the room they are given: the figures on the right of both lists
// stay whole at the window's first size.
void TestAppStats::statsColumnsInViewAtDefaultSize() {
    QTemporaryDir dir;
    razo::store::TrainingLog log([this] { return now_; });
    // An empty string back from open means the log opened without error.
    QCOMPARE(log.open(dir.filePath(QStringLiteral("razo-log.sqlite"))), QString());
    razo::store::RecordInfo rec;
    rec.hash = QStringLiteral("long");
    rec.path = dir.filePath(QStringLiteral("long.csa"));
    // Each name is repeated three times, so it is far wider than a column at the window's first
    // size and must be squeezed or elided.
    rec.sente = QStringLiteral("とても長い名前の先手の棋士さん").repeated(3);
    rec.gote = QStringLiteral("もっと長い名前の後手の棋士さん").repeated(3);
    rec.event = QStringLiteral("長い名前の棋戦の決勝三番勝負第三局");
    // One quiz game, one answer with a miss, two saved lines and only k2 done: these give the 2,
    // 1, 1 the lines table is checked for below.
    const auto game = log.startGame(rec, Mode::Quiz, 0);
    QVERIFY(game);
    razo::store::MoveResult miss;
    miss.ply = 1;
    miss.move = QStringLiteral("+7776FU");
    miss.misses = 1;
    QVERIFY(log.answer(*game, miss).saved);
    QVERIFY(log.saveRecordLines(rec.hash, {QStringLiteral("k1"), QStringLiteral("k2")}));
    QVERIFY(log.lineDone(QStringLiteral("k2"), true));

    razo::StatsWindow win(log, [this] { return now_; });
    win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win));
    // The record's lines: two, one played through, and that one with a miss.
    QCOMPARE(win.lines->item(0, 1)->text(), QStringLiteral("2"));
    QCOMPARE(win.lines->item(0, 2)->text(), QStringLiteral("1"));
    QCOMPARE(win.lines->item(0, 3)->text(), QStringLiteral("1"));
    for (QTableWidget* t : {win.games, win.items, win.lines}) {
        // Each table sits two widgets below its tab widget; it is made current and events are
        // processed so it is laid out before it is measured.
        qobject_cast<QTabWidget*>(t->parentWidget()->parentWidget())->setCurrentWidget(t);
        QCoreApplication::processEvents();
        QCOMPARE(t->rowCount(), 1);
        const QHeaderView* h = t->horizontalHeader();
        const int last = t->columnCount() - 1;
        const QString what = t->objectName();
        // The last column's right edge (position plus width) must fit inside the viewport. Its
        // width must also hold both the header text and the cell text.
        QVERIFY2(h->sectionViewportPosition(last) + h->sectionSize(last) <= t->viewport()->width(),
                 qPrintable(what));
        const QString header = t->horizontalHeaderItem(last)->text();
        QVERIFY2(h->sectionSize(last) >= h->fontMetrics().horizontalAdvance(header), qPrintable(what));
        QVERIFY2(h->sectionSize(last) >= t->fontMetrics().horizontalAdvance(t->item(0, last)->text()),
                 qPrintable(what));
    }
}

void TestAppStats::exportStartsInDocuments_data() {
    QTest::addColumn<bool>("documentsExist");
    QTest::newRow("documents folder") << true;
    QTest::newRow("no documents folder: home") << false;
}

void TestAppStats::exportStartsInDocuments() {
    QFETCH(bool, documentsExist);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QDir dir(home.path());
    // The expected export path is the Documents folder when it exists, otherwise the home folder
    // itself.
    if (documentsExist) QVERIFY(dir.mkpath(QStringLiteral("Documents")));
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    // XDG_CONFIG_HOME also points into the temporary home, so QStandardPaths reads no user-dirs
    // settings from the real account.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral(".config")).toLocal8Bit());
    const QString got = razo::exportStartPath();
    // The environment is restored before comparing, so a failed comparison cannot leave HOME
    // changed. XDG_CONFIG_HOME is unset again if it had no value before.
    qputenv("HOME", oldHome);
    if (oldConfig.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", oldConfig);
    QCOMPARE(got, dir.filePath(documentsExist ? QStringLiteral("Documents/razo-log.csv")
                                              : QStringLiteral("razo-log.csv")));
}

QTEST_MAIN(TestAppStats)
#include "test_app_stats.moc"
