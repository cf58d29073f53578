// The log under real processes: a razo killed with SIGKILL in the middle of a game
// loses at most the answer it was writing, and two razo writing at once both keep
// every answer. The writers are razo-store-writer children.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "store/log.h"
#include "test_store_support.h"

using namespace razo;
using namespace razo::store;
using test::peek;
using test::peekOne;

namespace {

const QString kWriter = QStringLiteral(RAZO_STORE_WRITER);

// The numbers of the "saved TAG N" lines in a writer's output.
QList<int> savedNumbers(const QByteArray& out) {
    QList<int> n;
    for (const QByteArray& line : out.split('\n'))
        if (line.startsWith("saved ")) n << line.split(' ').value(2).toInt();
    return n;
}

// The writer's answer numbers (kept in the time column) stored for record `tag`.
QList<int> numbers(const QString& path, const QString& tag) {
    QList<int> out;
    for (const QVariant& v : peek(path, QStringLiteral("SELECT a.ms FROM answer a JOIN record r ON "
                                                       "r.id = a.record_id WHERE r.hash = '%1' "
                                                       "ORDER BY a.id")
                                            .arg(tag)))
        out << v.toInt();
    return out;
}

}  // namespace

class TestStoreCrash : public QObject {
    Q_OBJECT
private slots:
    void killedMidGame();
    void twoWritersAtOnce();
};

void TestStoreCrash::killedMidGame() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("razo-log.sqlite"));
    QProcess writer;
    writer.start(kWriter, {path, QStringLiteral("k"), QStringLiteral("1000000")});
    QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
    QByteArray out;
    while (savedNumbers(out).size() < 40) {
        QVERIFY2(writer.state() == QProcess::Running || writer.bytesAvailable(), out.constData());
        writer.waitForReadyRead(10000);
        out += writer.readAllStandardOutput();
    }
    writer.kill();  // SIGKILL: no destructor, no close, no checkpoint
    QVERIFY(writer.waitForFinished(10000));
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
    out += writer.readAllStandardOutput();
    const QList<int> saved = savedNumbers(out);
    QVERIFY(saved.size() >= 40 && saved.size() < 1000000);
    QCOMPARE(saved.last(), int(saved.size()));

    // The -wal the killed writer left is played back by the next open.
    TrainingLog log;
    QCOMPARE(log.open(path), QString());
    const QList<int> stored = numbers(path, QStringLiteral("k"));
    // Every answer reported saved is there, in order; at most the one being written
    // when the kill came is there beyond them.
    QVERIFY2(stored.size() == saved.size() || stored.size() == saved.size() + 1,
             qPrintable(QStringLiteral("%1 stored, %2 reported").arg(stored.size()).arg(saved.size())));
    for (int i = 0; i < stored.size(); ++i) QCOMPARE(stored[i], i + 1);
    // Each missed answer's review item came in the same transaction as the answer.
    QCOMPARE(
        log.reviewItems().size(),
        peekOne(path, QStringLiteral("SELECT count(DISTINCT ply) FROM answer WHERE misses > 0")).toInt());
    QVERIFY(!log.reviewItems().isEmpty());
    QCOMPARE(peekOne(path, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

void TestStoreCrash::twoWritersAtOnce() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("razo-log.sqlite"));
    const int n = 150;
    // Both start on a log that does not exist yet, so they also race to create it.
    QProcess a, b;
    a.start(kWriter, {path, QStringLiteral("a"), QString::number(n)});
    b.start(kWriter, {path, QStringLiteral("b"), QString::number(n)});
    QVERIFY(a.waitForStarted() && b.waitForStarted());
    QVERIFY(a.waitForFinished(120000));
    QVERIFY(b.waitForFinished(120000));
    const QByteArray outA = a.readAllStandardOutput(), outB = b.readAllStandardOutput();
    QVERIFY2(a.exitCode() == 0, outA.right(200).constData());
    QVERIFY2(b.exitCode() == 0, outB.right(200).constData());
    QCOMPARE(savedNumbers(outA).size(), n);
    QCOMPARE(savedNumbers(outB).size(), n);

    QList<int> all;
    for (int i = 1; i <= n; ++i) all << i;
    QCOMPARE(numbers(path, QStringLiteral("a")), all);
    QCOMPARE(numbers(path, QStringLiteral("b")), all);
    QCOMPARE(peekOne(path, QStringLiteral("SELECT count(*) FROM review")).toInt(), 2 * (n / 3));
    QCOMPARE(peekOne(path, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

QTEST_GUILESS_MAIN(TestStoreCrash)
#include "test_store_crash.moc"
