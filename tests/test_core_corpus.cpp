// Every real record: it loads or fails with a message, and a record that loads replays
// to its end with the pieces conserved, unless it is one of the known bad ones. The
// records kept in the repository are always walked; the whole collection beside the
// repository only when it is there.
#include <QDirIterator>
#include <QTest>

#include "core/formats/boardtext.h"
#include "core/komamove.h"
#include "core/formats/record.h"
#include "test_core_support.h"

using namespace razo;

namespace {

const QString kCurated = QStringLiteral(RAZO_TESTDATA "/csa");
const QString kCollection = QStringLiteral(RAZO_CORPUS);

// The *.csa files below root, as paths relative to it, sorted.
QStringList recordsUnder(const QString& folder) {
    const QDir root(folder);
    QStringList files;
    QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QStringLiteral(".csa"), Qt::CaseInsensitive))
            files.append(root.relativeFilePath(path));
    }
    files.sort();
    return files;
}

}  // namespace

class TestCoreCorpus : public QObject {
    Q_OBJECT
private slots:
    void curatedIsThere();
    void collectionIsThere();
    void records_data();
    void records();
};

// The known failures the repository's own copy can show must be there, so the rows
// below really exercise the refusals.
void TestCoreCorpus::curatedIsThere() {
    const QStringList files = recordsUnder(kCurated);
    QVERIFY2(files.size() >= 30, qPrintable(kCurated));
    for (const char* known : {"jkf-ruby/error_fixtures__csa__xy.csa", "kifu-for-js/2005_YAMADA_GPS.csa",
                              "shogi-kifu-converter/tsumeshogi.csa"})
        QVERIFY2(files.contains(QLatin1String(known)), known);
}

void TestCoreCorpus::collectionIsThere() {
    if (!QFileInfo(kCollection).isDir())
        QSKIP(qPrintable(QStringLiteral("the record collection %1 is missing: only the records in "
                                        "tests/data/csa were checked")
                             .arg(kCollection)));
    const QStringList files = recordsUnder(kCollection);
    QVERIFY2(!files.isEmpty(), qPrintable(kCollection));
    for (const QString& known : test::expectedCorpusFailures().keys())
        QVERIFY2(files.contains(known), qPrintable(known + QStringLiteral(" is listed but missing")));
}

void TestCoreCorpus::records_data() {
    // clang-format off
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("file");
    for (const QString& f : recordsUnder(kCurated))
        QTest::newRow(qPrintable(QStringLiteral("data/") + f)) << kCurated << f;
    for (const QString& f : recordsUnder(kCollection))
        QTest::newRow(qPrintable(QStringLiteral("collection/") + f)) << kCollection << f;
    // clang-format on
}

void TestCoreCorpus::records() {
    QFETCH(QString, root);
    QFETCH(QString, file);
    const QString expected = test::expectedCorpusFailures().value(file);

    const auto bytes = readFileBytes(root + u'/' + file);
    QVERIFY(bytes.has_value());
    // Every file decodes cleanly in the encoding we pick for it.
    const bool clean = !decodeRecord(*bytes).contains(QChar::ReplacementCharacter);
    QCOMPARE(clean, !test::expectedUndecodable().contains(file));

    Game st;
    st.held() = QStringLiteral("+KE");
    const LoadResult load = loadRecordBytes(st, *bytes, file, {});
    QString failure = load.failed() ? load.message : QString();
    if (!load.failed()) {
        st.lasttesu = st.tesu - 1;
        const int total = pieceTotal(st);
        for (int t = 1; t <= st.lasttesu; ++t) {
            st.tesu = t;
            const MoveOutcome out = komamove(st, st.moves[t]);
            if (!out.ok()) {
                failure = out.messages.first();
                break;
            }
            if (expected.isEmpty() && pieceTotal(st) != total)
                QFAIL(
                    qPrintable(QStringLiteral("piece total changed at move %1: %2").arg(t).arg(st.moves[t])));
        }
    }
    QCOMPARE(st.held(), QStringLiteral("+KE"));
    if (expected.isEmpty()) QVERIFY2(failure.isEmpty(), qPrintable(failure));
    else
        QVERIFY2(!failure.isEmpty(), qPrintable(QStringLiteral("now replays; known fault was: ") + expected));
}

QTEST_GUILESS_MAIN(TestCoreCorpus)
#include "test_core_corpus.moc"
