// The file and folder lists read folders with their own directory walk (faster than
// QDir, which looks up every entry's details). It must list exactly what QDir lists
// with the same filters, whatever lies in the folder.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/drives.h"

using namespace razo;

namespace {

bool putFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("+\n") == 2;
}

bool link(const QString& target, const QString& at) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()) == 0;
}

// QDir's answer in the lists' order.
QStringList byQDir(const QString& folder, const QStringList& filters, QDir::Filters kind) {
    QStringList names = QDir(folder).entryList(filters, kind, QDir::Unsorted);
    sortNames(names);
    return names;
}

}  // namespace

class TestAppcoreDrives : public QObject {
    Q_OBJECT
    QTemporaryDir tmp_;
    QString dir_;  // the folder full of awkward entries
    QByteArray rawName() const { return QFile::encodeName(dir_) + "/caf\xe9.csa"; }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameAsQDir_data();
    void sameAsQDir();
    void sortedIgnoringCase();
};

void TestAppcoreDrives::initTestCase() {
    QVERIFY(tmp_.isValid());
    dir_ = tmp_.filePath(QStringLiteral("d"));
    const QDir d(dir_);
    QVERIFY(QDir().mkpath(dir_));
    for (const char* n : {"a.csa", "B.CSA", "c.Csa", "notes.txt", "x.csa.txt", "csa", ".hidden.csa", ".csa",
                          "対局 第1局.csa", "ü-Ä.csa", "with space.csa", "zz.csa"})
        QVERIFY2(putFile(d.filePath(QString::fromUtf8(n))), n);
    for (const char* n : {"x.csa", "sub", ".git", "Folder.CSA"}) QVERIFY(d.mkdir(QString::fromUtf8(n)));
    QVERIFY(link(QStringLiteral("a.csa"), d.filePath(QStringLiteral("to-file.csa"))));
    QVERIFY(link(QStringLiteral("sub"), d.filePath(QStringLiteral("to-folder.csa"))));
    QVERIFY(link(QStringLiteral("sub"), d.filePath(QStringLiteral("to-folder"))));
    QVERIFY(link(QStringLiteral("gone"), d.filePath(QStringLiteral("broken.csa"))));
    QVERIFY(link(QStringLiteral("broken.csa"), d.filePath(QStringLiteral("to-broken.csa"))));
    QVERIFY(link(QStringLiteral("to-file.csa"), d.filePath(QStringLiteral("link-to-link.csa"))));
    QVERIFY(link(QStringLiteral("self.csa"), d.filePath(QStringLiteral("self.csa"))));  // a loop
    QVERIFY(link(QStringLiteral("a.csa"), d.filePath(QStringLiteral(".hidden-link.csa"))));
    QCOMPARE(::mkfifo(QFile::encodeName(d.filePath(QStringLiteral("pipe.csa"))).constData(), 0600), 0);
    QVERIFY(link(QStringLiteral("pipe.csa"), d.filePath(QStringLiteral("to-pipe.csa"))));
    // A name that is not valid UTF-8 (Latin-1 é), as old archives hold: it cannot be
    // opened by its decoded name, so neither list shows it.
    const int fd = ::open(rawName().constData(), O_CREAT | O_WRONLY, 0600);
    QVERIFY(fd >= 0);
    ::close(fd);
}

// QTemporaryDir cannot see the undecodable name either; it goes by its bytes.
void TestAppcoreDrives::cleanupTestCase() { ::unlink(rawName().constData()); }

void TestAppcoreDrives::sameAsQDir_data() {
    // clang-format off
    QTest::addColumn<QString>("folder");  // below the temporary folder; "<file>" a file
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<int>("kind");
    const int files = int(QDir::Files);
    const int dirs = int(QDir::Dirs | QDir::NoDotAndDotDot);
    const QStringList csa{QStringLiteral("*.csa")};

    QTest::newRow("record files") << "d" << csa << files;
    QTest::newRow("subfolders") << "d" << QStringList{} << dirs;
    QTest::newRow("subfolders named *.csa") << "d" << csa << dirs;
    QTest::newRow("files and folders") << "d" << csa << int(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    QTest::newRow("with . and ..") << "d" << QStringList{} << int(QDir::Files | QDir::Dirs);
    QTest::newRow("only .. left out") << "d" << QStringList{} << int(QDir::Dirs | QDir::NoDotDot);
    QTest::newRow("upper-case filter") << "d" << QStringList{QStringLiteral("*.CSA")} << files;
    QTest::newRow("wildcard in the middle") << "d" << QStringList{QStringLiteral("*.c?a")} << files;
    QTest::newRow("several filters") << "d" << QStringList{QStringLiteral("*.txt"), QStringLiteral("a*")}
                                     << files;
    QTest::newRow("every file") << "d" << QStringList{} << files;
    QTest::newRow("hidden asked for: QDir answers") << "d" << csa << int(QDir::Files | QDir::Hidden);
    QTest::newRow("folder gone") << "gone" << csa << files;
    QTest::newRow("folder is a file") << "d/a.csa" << csa << files;
    QTest::newRow("folder is a link") << "d/to-folder" << QStringList{} << files;
    QTest::newRow("empty folder") << "d/sub" << csa << files;
    // clang-format on
}

void TestAppcoreDrives::sameAsQDir() {
    QFETCH(QString, folder);
    QFETCH(QStringList, filters);
    QFETCH(int, kind);
    const QString path = tmp_.filePath(folder);
    const auto k = QDir::Filters(kind);
    QCOMPARE(listNames(path, filters, k), byQDir(path, filters, k));
}

// Letter case is ignored, an exact tie keeps a fixed order, non-ASCII names sort too.
void TestAppcoreDrives::sortedIgnoringCase() {
    QStringList names{"b.csa",  "A.csa",  "a.csa", "B.csa", QStringLiteral("é.csa"), QStringLiteral("É.csa"),
                      "_x.csa", "10.csa", "9.csa"};
    QStringList plain = names;
    std::sort(plain.begin(), plain.end(), [](const QString& x, const QString& y) {
        const int c = x.compare(y, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : x < y;
    });
    sortNames(names);
    QCOMPARE(names, plain);
}

QTEST_GUILESS_MAIN(TestAppcoreDrives)
#include "test_appcore_drives.moc"
