// The information line of KIF and KI2 records: the same shape as for CSA records, the
// event from 棋戦 (else 表題), the players, and the main line's moves.
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include "app/infoline.h"

using namespace razo;

class TestAppcoreKifInfo : public QObject {
    Q_OBJECT
private slots:
    void scan_data();
    void scan();
    void extensionPicksTheScan_data();
    void extensionPicksTheScan();
};

void TestAppcoreKifInfo::scan_data() {
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("KIF with event, players, moves and an ending")
        << "棋戦：名人戦\n先手：甲\n後手：乙\n手数----指手--\n   1 ７六歩(77)\n   2 ３四歩(33)   ( 0:01/00:00:01)\n"
           "   3 同　歩(34)\n   4 投了\nまで3手で先手の勝ち\n"
        << "【名人戦】 甲 - 乙(3手)";
    QTest::newRow("表題 when there is no 棋戦, 下手 and 上手")
        << "表題：練習\n下手：子\n上手：師\n   1 ３四歩(33)\n" << "【練習】 子 - 師(1手)";
    QTest::newRow("棋戦 wins over a later 表題")
        << "棋戦：A\n表題：B\n   1 ７六歩(77)\n" << "【A】  - (1手)";
    QTest::newRow("variations are not counted")
        << "   1 ７六歩(77)\n   2 ３四歩(33)   +\n\n変化：2手\n   2 ８四歩(83)\n   3 ２六歩(27)\n" << "  - (2手)";
    QTest::newRow("KI2: every mark of a move line")
        << "先手：甲\n後手：乙\n\n▲７六歩    △３四歩    ▲２二角成\n△同　銀\n*▲comment\nまで4手で中断\n"
        << " 甲 - 乙(4手)";
    QTest::newRow("diagram lines are no moves")
        << "  ９ ８ ７ ６ ５ ４ ３ ２ １\n+---------------------------+\n| ・ ・ ・ ・v玉 ・ ・ ・ ・|一\n"
           "後手番\n   1 ５二玉(51)\n"
        << "  - (1手)";
    QTest::newRow("nothing") << "" << "  - (0手)";
    // clang-format on
}

void TestAppcoreKifInfo::scan() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(kifInfoScan(text.toUtf8()), expected);
    QCOMPARE(kifInfoScan(QStringEncoder("windows-31j").encode(text)), expected);
}

void TestAppcoreKifInfo::extensionPicksTheScan_data() {
    // clang-format off
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    for (const char* n : {"a.kif", "a.KIFU", "a.ki2", "a.Ki2u"}) QTest::newRow(n) << n << "【E】 甲 - 乙(2手)";
    // The CSA scan counts only lines that begin with a sign (the file gets a CSA move
    // too, so it is a record and is scanned).
    QTest::newRow("csa") << "a.csa" << " 甲 - 乙(1手)";
    // clang-format on
}

void TestAppcoreKifInfo::extensionPicksTheScan() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const bool ki2 = name.contains(QStringLiteral("ki2"), Qt::CaseInsensitive);
    QString text =
        ki2 ? QStringLiteral("棋戦：E\nN+甲\n先手：甲\n後手：乙\n▲７六歩 △３四歩\n")
            : QStringLiteral("棋戦：E\nN+甲\nN-乙\n先手：甲\n後手：乙\n   1 ７六歩(77)\n   2 ３四歩(33)\n");
    if (name.endsWith(QStringLiteral(".csa"))) text += QStringLiteral("+\n+7776FU\n");
    QFile f(dir.filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    f.close();
    QCOMPARE(infoLine(true, dir.path(), name), expected);
}

QTEST_GUILESS_MAIN(TestAppcoreKifInfo)
#include "test_appcore_kifinfo.moc"
