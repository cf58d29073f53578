// The command-line checker on every format: the same game written as CSA, KIF and
// KI2 prints the same move count and the same final position.
#include <QProcess>
#include <QTest>

namespace {

struct Run {
    int code = -1;
    QString out;
};

// The same launcher as in the other checker test: 120-second wait, -1 on a timeout or crash,
// standard output only.
Run check(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(RAZO_BINARY_DIR "/razo-check"), args);
    if (!p.waitForFinished(120000)) return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput())};
}

}  // namespace

class TestCoreCheckFormats : public QObject {
    Q_OBJECT
private slots:
    void samePositionEveryFormat_data();
    void samePositionEveryFormat();
    void refusalNamesTheLine();
};

// Each row is one game written in several formats under RAZO_TESTDATA, with the move count every
// copy must report.
void TestCoreCheckFormats::samePositionEveryFormat_data() {
    // clang-format off
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("moves");
    QTest::newRow("八枚落ち")
        << QStringList{"csa/kifu-for-js/8mai.csa", "kif/kifu-for-js/kif__8mai.kif", "kif/kifu-for-js/ki2__8mai.ki2",
                       "kif/kifu-for-js/ki2__8mai.ki2u"}
        << 25;
    QTest::newRow("even game")
        << QStringList{"csa/mog-core-scala/game__001.csa", "kif/mog-core-scala/kif__game__001.kif",
                       "kif/mog-core-scala/ki2__game__001.ki2"}
        << 111;
    // clang-format on
}

// Runs each file on its own with --position. Each run must exit 0 and begin with the path, OK and
// the move count. The first file's position becomes the reference, and every later file must print
// the identical text.
void TestCoreCheckFormats::samePositionEveryFormat() {
    QFETCH(QStringList, files);
    QFETCH(int, moves);
    QString first;
    for (const QString& f : files) {
        const QString path = QStringLiteral(RAZO_TESTDATA "/") + f;
        const Run r = check({QStringLiteral("--position"), path});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.out.startsWith(path + QStringLiteral("\tOK\t") + QString::number(moves) + u'\n'),
                 qPrintable(r.out));
        // Everything after the first line: the nine rank rows and two stand rows, 11 lines each
        // ending in a newline.
        const QString position = r.out.section(u'\n', 1);
        QCOMPARE(position.count(u'\n'), 11);
        if (first.isNull()) first = position;
        QCOMPARE(position, first);
    }
}

void TestCoreCheckFormats::refusalNamesTheLine() {
    const QString bad = QStringLiteral(RAZO_TESTDATA "/kif/jkf-ruby/error_fixtures__kif__a.kif");
    const QString empty = QStringLiteral(RAZO_TESTDATA "/kif/shogi-kifu-converter/kif__empty.kif");
    const Run r = check({bad, empty});
    QCOMPARE(r.code, 1);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(bad + QStringLiteral("\tNG\t棋譜ファイルの4行目を読み取れません。 ")),
             qPrintable(lines[0]));
    QCOMPARE(lines[1], empty + QStringLiteral("\tNG\t「kif__empty.kif」には指し手がありません。"));
}

QTEST_GUILESS_MAIN(TestCoreCheckFormats)
#include "test_core_checkformats.moc"
