// Every real KIF, KIFU, KI2 and KI2U record: it loads and replays to its end with the
// pieces conserved and every move possible, or it is refused with a message naming
// the line (or the file), as listed below with the reason. The records kept in the
// repository are always walked; the whole collection beside the repository only
// when it is there.
#include <QDirIterator>
#include <QTest>

#include "core/formats/boardtext.h"
#include "core/komamove.h"
#include "core/formats/loadany.h"
#include "core/validate.h"

using namespace razo;

namespace {

const QString kCurated = QStringLiteral(RAZO_TESTDATA "/kif");
const QString kCollection = QStringLiteral(RAZO_CORPUS "/../kif");

// Records refused on purpose, by path below either folder, with the start of the message.
const QHash<QString, QString>& expectedRefusals() {
    static const QHash<QString, QString> known{
        // Empty games: 手合割 and no move.
        {"shogi-kifu-converter/kif__empty.kif", "「kif__empty.kif」には指し手がありません。"},
        {"shogi-kifu-converter/kif__empty.kifu", "「kif__empty.kifu」には指し手がありません。"},
        {"kif-parser/empty[shogigui].kifu", "「empty[shogigui].kifu」には指し手がありません。"},
        // Deliberately broken test files of another reader.
        {"jkf-ruby/error_fixtures__kif__a.kif", "棋譜ファイルの4行目を読み取れません。"},
        {"jkf-ruby/error_fixtures__kif__b.kif", "棋譜ファイルの4行目を読み取れません。"},
        {"jkf-ruby/error_fixtures__kif__c.kif", "棋譜ファイルの4行目を読み取れません。"},
        // "変化：" without a number: the variation's move is read as the main line's,
        // played by the wrong side.
        {"jkf-ruby/error_fixtures__ki2__fork02.ki2", "棋譜ファイルの8行目、4手目の▲７五歩を読み取れません。"},
    };
    return known;
}

// Records that load but hold a move the pieces cannot make (games lost by it).
const QHash<QString, QString>& expectedImpossible() {
    static const QHash<QString, QString> known{
        {"kifu-for-js/examples__illegal_move.kif", "3手目"},
        // Broken test files of another reader: the first move of an even game takes
        // the second player's gold.
        {"jkf-ruby/error_fixtures__kif__header01.kif", "1手目"},
        {"jkf-ruby/error_fixtures__kif__header02.kif", "1手目"},
        {"jkf-ruby/error_fixtures__kif__header03.kif", "1手目"},
        {"jkf-ruby/error_fixtures__kif__split.kif", "1手目"},
    };
    return known;
}

QStringList recordsUnder(const QString& folder) {
    const QDir root(folder);
    QStringList files;
    QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const auto f = formatOfName(path);
        if (f && *f != RecordFormat::Csa) files.append(root.relativeFilePath(path));
    }
    files.sort();
    return files;
}

}  // namespace

class TestCoreKifCorpus : public QObject {
    Q_OBJECT
private slots:
    void curatedIsThere();
    void collectionIsThere();
    void records_data();
    void records();
};

void TestCoreKifCorpus::curatedIsThere() {
    const QStringList files = recordsUnder(kCurated);
    QVERIFY2(files.size() >= 20, qPrintable(kCurated));
    for (const char* known : {"kifu-for-js/kif__8mai.kif", "kifu-for-js/ki2__8mai.ki2",
                              "shogihome/encoding__utf8.ki2", "kifu-for-js/ki2__9fu.ki2",
                              "shogi-kifu-converter/kif__empty.kif", "jkf-ruby/error_fixtures__kif__a.kif"})
        QVERIFY2(files.contains(QLatin1String(known)), known);
}

void TestCoreKifCorpus::collectionIsThere() {
    if (!QFileInfo(kCollection).isDir())
        QSKIP(qPrintable(QStringLiteral("the KIF collection %1 is missing: only the records in "
                                        "tests/data/kif were checked")
                             .arg(kCollection)));
    const QStringList files = recordsUnder(kCollection);
    QVERIFY2(files.size() >= 1000, qPrintable(kCollection));
    for (const QString& known : expectedRefusals().keys()) QVERIFY2(files.contains(known), qPrintable(known));
}

void TestCoreKifCorpus::records_data() {
    // clang-format off
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("file");
    for (const QString& f : recordsUnder(kCurated)) QTest::newRow(qPrintable(QStringLiteral("data/") + f)) << kCurated << f;
    if (!QFileInfo(kCollection).isDir()) return;  // collectionIsThere says so
    for (const QString& f : recordsUnder(kCollection)) QTest::newRow(qPrintable(f)) << kCollection << f;
    // clang-format on
}

void TestCoreKifCorpus::records() {
    QFETCH(QString, root);
    QFETCH(QString, file);
    const QString name = QFileInfo(file).fileName();
    Game st;
    const LoadResult load = loadAnyRecord(st, root + u'/' + QFileInfo(file).path(), name, {});
    const QString refusal = expectedRefusals().value(file);
    if (!refusal.isEmpty()) {
        QCOMPARE(load.status, LoadResult::Failed);
        QVERIFY2(load.message.startsWith(refusal), qPrintable(load.message));
        return;
    }
    QVERIFY2(!load.failed(), qPrintable(load.message));
    QCOMPARE(st.lastfile, name);
    QVERIFY(st.tesu > 1 || st.komacount > 0);

    Game check = st;
    check.lasttesu = check.tesu - 1;
    const RecordCheck rc = validateRecord(check);
    const QString impossible = expectedImpossible().value(file);
    if (impossible.isEmpty()) {
        QVERIFY2(rc.ok(),
                 qPrintable(rc.positionError + (rc.impossible ? rc.impossible->message : QString())));
    } else {
        QVERIFY(!rc.ok());
        const QString why = rc.positionError + (rc.impossible ? rc.impossible->message : QString());
        QVERIFY2(why.contains(impossible), qPrintable(why));
    }

    const int total = pieceTotal(st);
    const PlayOutcome played = playToEnd(st);
    QVERIFY2(played.complete(), qPrintable(played.firstMessage));
    QCOMPARE(played.played, st.lasttesu);
    QCOMPARE(pieceTotal(st), total);
}

QTEST_GUILESS_MAIN(TestCoreKifCorpus)
#include "test_core_kifcorpus.moc"
