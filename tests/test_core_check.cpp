// The command-line checker, run as its own process.
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "test_core_support.h"

namespace {

struct Run {
    int code = -1;
    QString out;
};

// Runs the built razo-check with the given arguments and waits up to 120 seconds. On a timeout it
// returns the default Run: code -1 and empty output. A crash also gives -1, because the exit code
// is kept only on a normal exit. Only standard output is read, so usage errors (code 2) show as
// empty text in the rows below.
Run check(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(RAZO_BINARY_DIR "/razo-check"), args);
    if (!p.waitForFinished(120000)) return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput())};
}

QString fixture(const char* name) { return QStringLiteral(RAZO_FIXTURES "/") + QLatin1String(name); }

}  // namespace

class TestCoreCheck : public QObject {
    Q_OBJECT
private slots:
    void runs_data();
    void runs();
    void cutAndUnreadableRecords();
    void wholeCorpus_data();
    void wholeCorpus();
};

// Exit codes: 2 for a bad command line, 1 when any file is NG, and 0 when every file is OK. Output
// is one line per file in argument order: path, a tab, OK or NG, a tab, then the move count or the
// message. A notice after the count goes in a further tab field.
void TestCoreCheck::runs_data() {
    // clang-format off
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");

    const QString s = fixture("core_short.csa");
    const QString b = fixture("core_bad_drop.csa");
    const QString m = fixture("core_multi.csa");
    const QString x = fixture("core_missing.csa");
    // The final position of core_short.csa after its 4 moves, as --position prints it: nine rank
    // rows, then the stand of each side.
    const QString position = QStringLiteral(
        "P1-KY-KE-GI-KI-OU-KI * -KE-KY\n"
        "P2 * -HI *  *  *  *  * -GI * \n"
        "P3-FU-FU-FU-FU-FU-FU * -FU-FU\n"
        "P4 *  *  *  *  *  * -FU *  * \n"
        "P5 *  *  *  *  *  *  *  *  * \n"
        "P6 *  * +FU *  *  *  *  *  * \n"
        "P7+FU+FU * +FU+FU+FU+FU+FU+FU\n"
        "P8 *  *  *  *  *  *  * +HI * \n"
        "P9+KY+KE+GI+KI+OU+KI+GI+KE+KY\n"
        "P+00KA00FU\n"
        "P-00KA\n");
    // A tab-separated line for core_short.csa: OK with 4 moves.
    const QString okLine = s + QStringLiteral("\tOK\t4\n");
    QTest::newRow("no files") << QStringList{} << 2 << QString();
    // The option alone names no file, so this is a usage error, not an empty run.
    QTest::newRow("only the option") << QStringList{"--position"} << 2 << QString();
    QTest::newRow("unknown option") << QStringList{"--fast", s} << 2 << QString();
    QTest::newRow("unknown short option") << QStringList{s, "-p"} << 2 << QString();
    QTest::newRow("one good record") << QStringList{s} << 0 << okLine;
    // After "--", every argument is taken as a file path.
    QTest::newRow("after --, a dash is a file") << QStringList{"--", s} << 0 << okLine;
    QTest::newRow("bad drop") << QStringList{s, b} << 1
        << okLine + b + QStringLiteral("\tNG\t2手目 △５五角: 指せない手です。持ち駒にありません。\n");
    QTest::newRow("loader message") << QStringList{m, s} << 1
        << m + QStringLiteral("\tNG\tマルチステートメントには対応していません。\n") + okLine;
    const QString f = fixture("core_nifu.csa");
    const QString j = fixture("core_blocked.csa");
    // A foul such as 二歩 does not make the record NG. It is printed as a notice in a fourth field,
    // and the exit code stays 0.
    QTest::newRow("a foul is a notice on its line") << QStringList{f} << 0
        << f + QStringLiteral("\tOK\t2\t1手目: 二歩です。\n");
    QTest::newRow("a move the pieces cannot make") << QStringList{j, s} << 1
        << j + QStringLiteral("\tNG\t3手目 ▲２二馬: 指せない手です。その駒はそこへ動けません。\n") + okLine;
    const QString v = fixture("core_bad_variation.kif");
    QTest::newRow("a variation move the pieces cannot make is a notice") << QStringList{v} << 0
        << v + QStringLiteral("\tOK\t2\t変化 3手目: ２二角成(88) は指せない手です。\n");
    // An unreadable path is an NG line with exit 1, not a usage error.
    QTest::newRow("missing file") << QStringList{x} << 1 << x + QStringLiteral("\tNG\tファイルエラーです。\n");
    QTest::newRow("position") << QStringList{"--position", s} << 0 << okLine + position;
    // The option may come last and still applies. Only the OK file is followed by its position.
    QTest::newRow("position, option last, NG has none") << QStringList{b, s, "--position"} << 1
        << b + QStringLiteral("\tNG\t2手目 △５五角: 指せない手です。持ち駒にありません。\n")
               + okLine + position;
    // clang-format on
}

// Output is compared before the code so that a mismatch shows the checker's text.
void TestCoreCheck::runs() {
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, out);
    const Run r = check(args);
    QCOMPARE(r.out, out);
    QCOMPARE(r.code, code);
}

void TestCoreCheck::cutAndUnreadableRecords() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList lines{QStringLiteral("PI"), QStringLiteral("+")};
    for (int i = 0; i < 400; ++i)  // kings stepping forth and back: a legal 1600-move record
        lines << QStringLiteral("+5958OU") << QStringLiteral("-5152OU") << QStringLiteral("+5859OU")
              << QStringLiteral("-5251OU");
    const QString cut = dir.filePath(QStringLiteral("long.csa"));
    const QString bad = dir.filePath(QStringLiteral("bad row.csa"));
    QFile f(cut);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(razo::test::sjisRecord(lines));
    f.close();
    QFile g(bad);
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.write(razo::test::sjisRecord({QStringLiteral("'x"), QStringLiteral("PI82HIxxKA")}));
    g.close();
    const Run r = check({cut, bad});
    QCOMPARE(r.out, cut + QStringLiteral("\tOK\t1525\t1525手まで読み込みました。以降未対応です。\n") + bad +
                        QStringLiteral("\tNG\t棋譜ファイルの2行目を読み取れません。 PI82HIxxKA\n"));
    QCOMPARE(r.code, 1);
}

void TestCoreCheck::wholeCorpus_data() {
    // clang-format off
    QTest::addColumn<QString>("folder");
    QTest::newRow("records in the repository") << QStringLiteral(RAZO_TESTDATA "/csa");
    QTest::newRow("whole collection") << QStringLiteral(RAZO_CORPUS);
    // clang-format on
}

// One line per file in argument order; NG exactly for the records known to be bad:
// those the trainer cannot replay and those with a move the rules do not allow.
void TestCoreCheck::wholeCorpus() {
    QFETCH(QString, folder);
    // If the folder is absent, the row is skipped instead of failing.
    if (!QFileInfo(folder).isDir())
        QSKIP(qPrintable(QStringLiteral("the record collection %1 is missing: checked only the "
                                        "records in tests/data/csa")
                             .arg(folder)));
    const QDir root(folder);
    QStringList files;
    // Collects every .csa file below the folder, with a case-insensitive suffix, in iterator
    // order. All of them go to one process run.
    QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QStringLiteral(".csa"), Qt::CaseInsensitive)) files.append(path);
    }
    QVERIFY(!files.isEmpty());
    const Run r = check(files);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), files.size());
    QStringList bad;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u'\t');
        // The lines must follow the argument order exactly.
        QCOMPARE(fields.value(0), files[i]);
        QVERIFY2(fields.value(1) == u"OK" || fields.value(1) == u"NG", qPrintable(lines[i]));
        // Every line needs a non-empty third field: a count or a message.
        QVERIFY2(fields.size() >= 3 && !fields[2].isEmpty(), qPrintable(lines[i]));
        if (fields[1] == u"NG") bad.append(root.relativeFilePath(files[i]));
    }
    QStringList known;
    // Takes the keys of both lists, keeps only files present under this folder, and drops
    // duplicates that appear in both lists.
    for (const QString& k :
         razo::test::expectedCorpusFailures().keys() + razo::test::expectedImpossibleCsa().keys())
        if (root.exists(k) && !known.contains(k)) known.append(k);
    known.sort();
    // Each folder must hold at least one known bad record, which is also why exit code 1 is
    // expected below.
    QVERIFY(!known.isEmpty());
    bad.sort();
    QCOMPARE(bad, known);
    QCOMPARE(r.code, 1);
}

QTEST_GUILESS_MAIN(TestCoreCheck)
#include "test_core_check.moc"
