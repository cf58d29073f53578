// The sample records shipped with razo: each one loads and replays to its end, and
// together they give a newcomer every format, a handicap game, comments on moves and
// variations; SOURCES.md names where each came from.
#include <QDir>
#include <QFile>
#include <QTest>

#include "core/gametree.h"
#include "core/formats/loadany.h"
#include "core/formats/record.h"
#include "core/validate.h"

using namespace razo;

namespace {

const QString kSamples = QDir::cleanPath(QStringLiteral(RAZO_TESTDATA "/../../samples"));

QStringList sampleRecords() { return QDir(kSamples).entryList(recordNameFilters(), QDir::Files, QDir::Name); }

// A move of the tree, main line or variation, that carries a comment of the record.
bool commentsOnMoves(const Game& st) {
    const GameTree tree = buildGameTree(st);
    for (size_t n = 1; n < tree.nodes.size(); ++n)
        if (!tree.nodes[n].comments.isEmpty()) return true;
    return false;
}

}  // namespace

class TestCoreSamples : public QObject {
    Q_OBJECT

private slots:
    void records_data() {
        QTest::addColumn<QString>("file");
        for (const QString& f : sampleRecords()) QTest::newRow(qPrintable(f)) << f;
    }
    void records() {
        QFETCH(QString, file);
        Game st;
        const LoadResult r = loadAnyRecord(st, kSamples, file, {});
        QCOMPARE(r.status, LoadResult::Ok);
        QVERIFY2(r.message.isEmpty(), qPrintable(r.message));
        Game check = st;
        check.lasttesu = check.tesu - 1;
        QVERIFY(check.lasttesu >= 10);
        const RecordCheck rc = validateRecord(check);
        QVERIFY2(rc.ok(),
                 qPrintable(rc.positionError + (rc.impossible ? rc.impossible->message : QString())));
        QCOMPARE(rc.playedMoves, check.lasttesu);
    }

    // What the set as a whole must offer, and the source of every file.
    void setCoversTheBasics() {
        const QStringList files = sampleRecords();
        QVERIFY2(files.size() >= 4, qPrintable(kSamples));
        QSet<QString> formats;
        bool handicap = false, even = false, variations = false, comments = false;
        for (const QString& f : files) {
            Game st;
            QVERIFY(!loadAnyRecord(st, kSamples, f, {}).failed());
            formats.insert(st.extras.format);
            (st.komacount < 40 ? handicap : even) = true;
            variations = variations || !st.extras.variations.isEmpty();
            comments = comments || commentsOnMoves(st);
        }
        QCOMPARE(formats, (QSet<QString>{"CSA", "KIF", "KI2"}));
        QVERIFY(handicap);
        QVERIFY(even);
        QVERIFY(variations);
        QVERIFY(comments);

        QFile sources(kSamples + QStringLiteral("/SOURCES.md"));
        QVERIFY(sources.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(sources.readAll());
        for (const QString& f : files)
            QVERIFY2(text.contains(QStringLiteral("`") + f + QStringLiteral("`")), qPrintable(f));
    }
};

QTEST_GUILESS_MAIN(TestCoreSamples)
#include "test_core_samples.moc"
