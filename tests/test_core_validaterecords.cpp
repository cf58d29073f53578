// Real CSA records replayed on the rules engine: every record that loads plays to its
// end without an impossible move, except the known faulty ones, which stop at the move
// named here. The records kept in the repository are always walked; the whole
// collection beside the repository only when it is there.
#include <QDirIterator>
#include <QTest>

#include "core/formats/record.h"
#include "core/validate.h"
#include "test_core_support.h"

using namespace razo;

namespace {

const QString kCurated = QStringLiteral(RAZO_TESTDATA "/csa");
const QString kCollection = QStringLiteral(RAZO_CORPUS);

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

class TestCoreValidateRecords : public QObject {
    Q_OBJECT
private slots:
    void collectionIsThere();
    void records_data();
    void records();
};

void TestCoreValidateRecords::collectionIsThere() {
    if (!QFileInfo(kCollection).isDir())
        QSKIP(qPrintable(QStringLiteral("the record collection %1 is missing: only the records in "
                                        "tests/data/csa were replayed")
                             .arg(kCollection)));
    QVERIFY(!recordsUnder(kCollection).isEmpty());
}

void TestCoreValidateRecords::records_data() {
    // clang-format off
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("file");
    for (const QString& f : recordsUnder(kCurated)) QTest::newRow(qPrintable(QStringLiteral("curated/") + f)) << kCurated << f;
    if (!QFileInfo(kCollection).isDir()) return;
    for (const QString& f : recordsUnder(kCollection)) QTest::newRow(qPrintable(f)) << kCollection << f;
    // clang-format on
}

void TestCoreValidateRecords::records() {
    QFETCH(QString, root);
    QFETCH(QString, file);
    Game st;
    const QFileInfo info(root + u'/' + file);
    const LoadResult load = loadRecord(st, info.path(), info.fileName(), {});
    // A record the loader refuses has nothing to replay; the loader's tests cover it.
    if (load.failed()) return;
    st.lasttesu = st.tesu - 1;
    const RecordCheck r = validateRecord(st);
    const QString why = r.positionError + (r.impossible ? r.impossible->message : QString());
    const QString expected = razo::test::expectedImpossibleCsa().value(file);
    if (expected.isEmpty()) {
        QVERIFY2(r.ok(), qPrintable(why));
        QCOMPARE(r.playedMoves, st.lasttesu);
    } else {
        QVERIFY2(why.startsWith(expected), qPrintable(why));
    }
}

QTEST_GUILESS_MAIN(TestCoreValidateRecords)
#include "test_core_validaterecords.moc"
