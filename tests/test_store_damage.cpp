// A log that cannot be opened: damaged files are moved aside with the date in their
// name and a new log is started; a log that only cannot be used now is left alone
// and the trainer goes on without it, every call a harmless no-op.
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

#include "store/log.h"
#include "test_store_support.h"

using namespace razo;
using namespace razo::store;
using test::peekOne;
using test::result;

namespace {

using Setup = std::function<void(const QString& path)>;

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray garbage(int size) {
    QByteArray b(size, '\0');
    quint32 x = 12345;
    for (char& c : b) c = char((x = x * 1103515245u + 12345u) >> 24);
    return b;
}

// A real log of several pages, closed properly so everything is in the main file.
void fullLog(const QString& path) {
    test::ManualClock clock;
    TrainingLog log(clock.clock());
    QCOMPARE(log.open(path), QString());
    for (int g = 0; g < 20; ++g) {
        RecordInfo rec = test::record(QStringLiteral("record-%1").arg(g));
        rec.event = QString(300, u'棋');
        const auto game = log.startGame(rec, Mode::Quiz, 0);
        QVERIFY(game);
        for (int ply = 1; ply <= 3; ++ply) QVERIFY(log.answer(*game, result(ply, ply != 2)).saved);
    }
}

void truncateTo(const QString& path, qint64 size) {
    QFile f(path);
    QVERIFY(f.resize(size));
}

// Everything the window may call on a log that is off, none of which may fail loudly.
void allCallsAreHarmless(TrainingLog& log, const QString& folder) {
    QVERIFY(!log.isOn());
    QVERIFY(!log.startGame(test::record("a"), Mode::Quiz, 0));
    const Answered a = log.answer(1, result(1, false, 1));
    QVERIFY(!a.saved);
    QVERIFY(!a.review);
    QVERIFY(!log.reviewAnswered(1, 1, result(1)).saved);
    const QDateTime far(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC);
    QCOMPARE(log.countDue(far), 0);
    QVERIFY(log.dueItems(far).isEmpty());
    QVERIFY(log.reviewItems().isEmpty());
    QVERIFY(log.gamesPlayed().isEmpty());
    QVERIFY(log.firstTryPercentOverTime().isEmpty());
    log.noteFolder(folder);
    QVERIFY(log.foldersSeen().isEmpty());
    QVERIFY(!log.exportCsv(folder + QStringLiteral("/out.csv")).isEmpty());
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/out.csv")));
}

}  // namespace

Q_DECLARE_METATYPE(Setup)

class TestStoreDamage : public QObject {
    Q_OBJECT
private slots:
    void movedAside_data();
    void movedAside();
    void staleWalGoesWithIt();
    void movedNameAlreadyTaken();
    void newerLogLeftAlone();
    void noFolderCanBeMade();
    void readOnlyFolder_data();
    void readOnlyFolder();
    void readOnlyFile_data();
    void readOnlyFile();
};

void TestStoreDamage::movedAside_data() {
    // clang-format off
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("isFolder");
    QTest::newRow("garbage bytes") << Setup([](const QString& p) { writeBytes(p, garbage(8192)); }) << false;
    QTest::newRow("a short text file")
        << Setup([](const QString& p) { writeBytes(p, "not a database\n"); }) << false;
    QTest::newRow("header overwritten") << Setup([](const QString& p) {
        fullLog(p);
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.write(garbage(100));
    }) << false;
    QTest::newRow("truncated to half") << Setup([](const QString& p) {
        fullLog(p);
        truncateTo(p, QFileInfo(p).size() / 2);
    }) << false;
    QTest::newRow("truncated inside the header") << Setup([](const QString& p) {
        fullLog(p);
        truncateTo(p, 50);
    }) << false;
    QTest::newRow("a page in the middle overwritten") << Setup([](const QString& p) {
        fullLog(p);
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(f.size() / 2 / 4096 * 4096));
        f.write(garbage(4096));
    }) << false;
    QTest::newRow("another program's database") << Setup([](const QString& p) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(p);
        QVERIFY(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notes (t TEXT)"));
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }) << false;
    // Files that pass SQLite's own check but would fail every write of razo's.
    QTest::newRow("another program's database at an older version of ours") << Setup([](const QString& p) {
        QVERIFY(test::runSql(p, {QStringLiteral("CREATE TABLE notes (t TEXT)"),
                                 QStringLiteral("INSERT INTO notes VALUES ('mine')"),
                                 QStringLiteral("PRAGMA user_version = 1")}));
    }) << false;
    QTest::newRow("another program's database at our current version") << Setup([](const QString& p) {
        QVERIFY(test::runSql(p, {QStringLiteral("CREATE TABLE notes (t TEXT)"),
                                 QStringLiteral("INSERT INTO notes VALUES ('mine')"),
                                 QStringLiteral("PRAGMA user_version = 5")}));
    }) << false;
    QTest::newRow("our log with a table dropped") << Setup([](const QString& p) {
        fullLog(p);
        QVERIFY(test::runSql(p, {QStringLiteral("DROP TABLE review")}));
    }) << false;
    QTest::newRow("our log with a column dropped") << Setup([](const QString& p) {
        fullLog(p);
        QVERIFY(test::runSql(p, {QStringLiteral("ALTER TABLE record DROP COLUMN event")}));
    }) << false;
    QTest::newRow("our log without a unique key") << Setup([](const QString& p) {
        fullLog(p);
        QVERIFY(test::runSql(p, {QStringLiteral("DROP TABLE folder"),
                                 QStringLiteral("CREATE TABLE folder (path TEXT, last_seen INTEGER)")}));
    }) << false;
    QTest::newRow("a folder in its place") << Setup([](const QString& p) {
        QVERIFY(QDir().mkpath(p));
        writeBytes(p + QStringLiteral("/inside.txt"), "kept");
    }) << true;
    // clang-format on
}

void TestStoreDamage::movedAside() {
    QFETCH(Setup, setup);
    QFETCH(bool, isFolder);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("razo-log.sqlite"));
    setup(path);
    const QByteArray before = isFolder ? QByteArray() : readBytes(path);
    test::ManualClock clock;
    const QString moved = path + QStringLiteral(".damaged-") +
                          clock.t.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    {
        TrainingLog log(clock.clock());
        const QString msg = log.open(path);
        QCOMPARE(msg, QStringLiteral("学習記録を開けなかったため、%1 に移して新しく始めました。")
                          .arg(QDir::toNativeSeparators(moved)));
        QVERIFY(log.isOn());
        const auto game = log.startGame(test::record("new"), Mode::Quiz, 0);
        QVERIFY(game);
        QVERIFY(log.answer(*game, result(1, false, 1)).saved);
        QCOMPARE(log.gamesPlayed().size(), 1);
    }
    // What was there is kept as it was, for the user or a repair tool.
    if (isFolder) QCOMPARE(readBytes(moved + QStringLiteral("/inside.txt")), QByteArray("kept"));
    else QCOMPARE(readBytes(moved), before);
    // The new log opens quietly next time: the user is told once.
    TrainingLog again(clock.clock());
    QCOMPARE(again.open(path), QString());
    QCOMPARE(again.reviewItems().size(), 1);
    QCOMPARE(peekOne(path, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// A -wal beside a damaged file belongs to it; left behind, SQLite could play it into
// the new log.
void TestStoreDamage::staleWalGoesWithIt() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("razo-log.sqlite"));
    writeBytes(path, garbage(4096));
    writeBytes(path + QStringLiteral("-wal"), garbage(5000));
    writeBytes(path + QStringLiteral("-shm"), garbage(32768));
    test::ManualClock clock;
    TrainingLog log(clock.clock());
    QVERIFY(!log.open(path).isEmpty());
    QVERIFY(log.isOn());
    const QString moved = path + QStringLiteral(".damaged-") +
                          clock.t.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QCOMPARE(readBytes(moved + QStringLiteral("-wal")), garbage(5000));
    QVERIFY(QFileInfo::exists(moved + QStringLiteral("-shm")));
    QVERIFY(log.startGame(test::record("a"), Mode::Quiz, 0));
}

void TestStoreDamage::movedNameAlreadyTaken() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("razo-log.sqlite"));
    test::ManualClock clock;
    const QString stamp = clock.t.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    writeBytes(path + QStringLiteral(".damaged-") + stamp, "earlier");
    writeBytes(path, garbage(3000));
    TrainingLog log(clock.clock());
    QVERIFY(log.open(path).contains(QStringLiteral(".damaged-%1-2 に移して").arg(stamp)));
    QCOMPARE(readBytes(path + QStringLiteral(".damaged-") + stamp), QByteArray("earlier"));
    QCOMPARE(readBytes(path + QStringLiteral(".damaged-%1-2").arg(stamp)), garbage(3000));
}

// A log made by a newer razo is not ours to judge: it stays as it is, unused.
void TestStoreDamage::newerLogLeftAlone() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("razo-log.sqlite"));
    fullLog(path);
    QCOMPARE(peekOne(path, QStringLiteral("PRAGMA user_version = 9")), QVariant());
    const QByteArray before = readBytes(path);
    test::ManualClock clock;
    TrainingLog log(clock.clock());
    QCOMPARE(log.open(path), QStringLiteral("学習記録 %1 は新しい版の razo で作られているため、"
                                            "今回は記録せずに続けます。")
                                 .arg(QDir::toNativeSeparators(path)));
    allCallsAreHarmless(log, dir.path());
    QCOMPARE(readBytes(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"razo-log.sqlite"});
}

// Where not even a new log can be made (here a file stands where the folder should
// be, which stops root as well), the log is off and the trainer goes on.
void TestStoreDamage::noFolderCanBeMade() {
    QTemporaryDir dir;
    writeBytes(dir.filePath(QStringLiteral("data")), "a file");
    const QString path = dir.filePath(QStringLiteral("data/razo/razo-log.sqlite"));
    test::ManualClock clock;
    TrainingLog log(clock.clock());
    const QString msg = log.open(path);
    QVERIFY(msg.startsWith(QStringLiteral("学習記録のフォルダー")));
    QVERIFY(msg.endsWith(QStringLiteral("今回は記録せずに続けます。")));
    allCallsAreHarmless(log, dir.path());
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("data"))), QByteArray("a file"));
}

void TestStoreDamage::readOnlyFolder_data() {
    // clang-format off
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QString>("message");
    QTest::newRow("healthy log") << false << QStringLiteral("学習記録 %1 を開けないため、今回は記録せずに続けます。");
    QTest::newRow("damaged log") << true
                                 << QStringLiteral("学習記録 %1 が壊れていて移すこともできないため、"
                                                   "今回は記録せずに続けます。");
    // clang-format on
}

// In a folder razo may not write to, a healthy log is not called damaged, and a
// damaged one that cannot be moved stays; either way the log is off.
void TestStoreDamage::readOnlyFolder() {
    QFETCH(bool, damaged);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("ro"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/razo-log.sqlite");
    if (damaged) writeBytes(path, garbage(4096));
    else fullLog(path);
    const QByteArray before = readBytes(path);
    test::giveAway(dir.path());
    const test::AsUser user;
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    auto restore = qScopeGuard([&] {
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    test::ManualClock clock;
    TrainingLog log(clock.clock());
    const QString msg = log.open(path);
    QVERIFY2(msg.startsWith(message.arg(QDir::toNativeSeparators(path))), qPrintable(msg));
    allCallsAreHarmless(log, dir.path());
    QCOMPARE(readBytes(path), before);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"razo-log.sqlite"});
}

void TestStoreDamage::readOnlyFile_data() {
    QTest::addColumn<bool>("sideFilesLeft");
    QTest::newRow("log alone") << false;
    QTest::newRow("read-only -wal and -shm left by an earlier run") << true;
}

// A log razo may read but not write is said at open, and the log is off; nothing is
// made beside it, so once the user makes it writable again the next run records, even
// where an earlier run left read-only side files.
void TestStoreDamage::readOnlyFile() {
    QFETCH(bool, sideFilesLeft);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("razo-log.sqlite"));
    fullLog(path);
    const QByteArray before = readBytes(path);
    test::giveAway(dir.path());
    const test::AsUser user;
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QVERIFY(QFile::setPermissions(path, readOnly));
    test::ManualClock clock;
    {
        TrainingLog log(clock.clock());
        QCOMPARE(log.open(path), QStringLiteral("学習記録 %1 に書き込めないため、今回は記録せずに続けます。")
                                     .arg(QDir::toNativeSeparators(path)));
        QVERIFY(log.notWritable());
        allCallsAreHarmless(log, dir.path());
    }
    QCOMPARE(readBytes(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"razo-log.sqlite"});

    QVERIFY(QFile::setPermissions(path, readOnly | QFileDevice::WriteOwner));
    if (sideFilesLeft) {
        writeBytes(path + QStringLiteral("-wal"), QByteArray());
        writeBytes(path + QStringLiteral("-shm"), QByteArray());
        QVERIFY(QFile::setPermissions(path + QStringLiteral("-wal"), readOnly));
        QVERIFY(QFile::setPermissions(path + QStringLiteral("-shm"), readOnly));
    }
    TrainingLog log(clock.clock());
    QCOMPARE(log.open(path), QString());
    QVERIFY(!log.notWritable());
    const auto game = log.startGame(test::record("again"), Mode::Quiz, 0);
    QVERIFY(game);
    QVERIFY(log.answer(*game, result(1, false, 1)).saved);
    log.close();
    QCOMPARE(peekOne(path, QStringLiteral("SELECT count(*) FROM answer")).toInt(), 3 * 20 + 1);
}

QTEST_GUILESS_MAIN(TestStoreDamage)
#include "test_store_damage.moc"
