// rizud.ini damaged on disk, and saves cut short by a full disk: the window still
// starts with usable values, and a save that cannot complete leaves the previous file
// exactly as it was.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QDirIterator>
#include <QTest>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

#include "app/drives.h"
#include "app/folderlist.h"
#include "app/form1.h"
#include "app/settings.h"
#include "core/rules/textrules.h"
#include "test_app_window_support.h"

using winscene::control;

using namespace razo;

namespace {

const QString kNotSaved = QStringLiteral("設定ファイルを保存できませんでした。\n");
const QByteArray kReserved = "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n";
const QByteArray kPrevious =
    "400\r\n\"/home/u/kifu\"\r\n1,0,1\r\n\"a.csa\"\r\n" + kReserved + kReserved + kReserved;

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every name and byte under dir, so a failed save can be shown to have left no trace.
QStringList tree(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        out << p + u'=' + QString::fromLatin1(readAll(p).toHex());
    }
    out.sort();
    return out;
}

// Lowers the largest file this process may write, as a full disk stops a write part
// way; SIGXFSZ is ignored so the write fails instead of killing the test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = old_;
        lim.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &lim) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
    bool ok_ = false;
};

}  // namespace

class AppDamaged : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qApp->setQuitOnLastWindowClosed(false); }
    void windowOnDamagedIni_data();
    void windowOnDamagedIni();
    void failedSaveIsSaid_data();
    void failedSaveIsSaid();
    void diskFullKeepsPreviousIni_data();
    void diskFullKeepsPreviousIni();
};

// Each row: rizud.ini's bytes ("@" stands for the record folder; "<folder>" makes
// rizud.ini a folder) and what the title panel shows after the load step.
void AppDamaged::windowOnDamagedIni_data() {
    // clang-format off
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("wait");
    QTest::addColumn<bool>("second");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("selected");

    const QString none;
    QTest::newRow("garbage") << QByteArray("\xff\xfe\x80garbage,\x81\x00\r\n\xfd", 16) << 0.0
                             << false << false << false << none;
    QTest::newRow("huge wait") << QByteArray("99999999999999999999999\r\n\"@\"\r\n1,1,1\r\n\"a.csa\"\r\n")
                               << 1e23 << true << true << true << "a.csa";
    QTest::newRow("negative numbers") << QByteArray("-400\r\n\"@\"\r\n-1,-1,-1\r\n\"a.csa\"\r\n")
                                      << -400.0 << false << false << false << "a.csa";
    QTest::newRow("NUL bytes") << QByteArray("4\0" "00\r\n\"@\0x\"\r\n1,1,1\r\n", 20) << 4.0 << true
                               << true << true << none;
    QTest::newRow("only the wait line") << QByteArray("250\r\n") << 250.0 << false << false
                                        << false << none;
    QTest::newRow("folder that no longer exists")
        << QByteArray("400\r\n\"@/gone/folder\"\r\n0,1,0\r\n\"a.csa\"\r\n") << 400.0 << false
        << true << false << "a.csa";
    QTest::newRow("folder is a file") << QByteArray("400\r\n\"@/a.csa\"\r\n1,0,0\r\n\"b.csa\"\r\n")
                                      << 400.0 << true << false << false << "b.csa";
    QTest::newRow("10 MB after the fields")
        << QByteArray("300\r\n\"@\"\r\n0,0,1\r\n\"b.csa\"\r\n" + QByteArray(10 << 20, '\0'))
        << 300.0 << false << false << true << "b.csa";
    // Not readable as a file at all: the first-run defaults.
    QTest::newRow("rizud.ini is a folder") << QByteArray("<folder>") << 500.0 << false << false
                                           << false << none;
    // clang-format on
}

// The window comes up on any settings file, its lists on a real folder; closing it
// writes settings that name that folder and keep the wait.
void AppDamaged::windowOnDamagedIni() {
    QFETCH(QByteArray, bytes);
    QFETCH(double, wait);
    QFETCH(bool, second);
    QFETCH(bool, reversed);
    QFETCH(bool, checked);
    QFETCH(QString, selected);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString rec = QDir(tmp.filePath(QStringLiteral("rec"))).absolutePath();
    QVERIFY(QDir().mkpath(rec));
    QVERIFY(writeFile(rec + QStringLiteral("/a.csa"), "+\r\n+7776FU\r\n"));
    QVERIFY(writeFile(rec + QStringLiteral("/b.csa"), "+\r\n+2726FU\r\n"));
    const QString ini = tmp.filePath(QStringLiteral("rizud.ini"));
    const bool iniIsFolder = bytes == "<folder>";
    if (iniIsFolder) QVERIFY(QDir().mkpath(ini));
    else QVERIFY(writeFile(ini, QByteArray(bytes).replace('@', rec.toUtf8())));

    const QString home = QDir::currentPath();
    QDir::setCurrent(rec);  // where the lists start when the settings name no usable folder
    auto w = std::make_unique<Form1>(ini);
    w->modal().setAnswerer([](const QString&, QMessageBox::StandardButtons) { return QMessageBox::Ok; });
    QDir::setCurrent(home);

    QCOMPARE(val(control<QLineEdit>(*w, "Text1")->text()), wait);
    QCOMPARE(w->game().wait, wait);
    QCOMPARE(control<QRadioButton>(*w, "Option2")->isChecked(), second);
    QCOMPARE(control<QRadioButton>(*w, "Option1")->isChecked(), !second);
    QCOMPARE(control<QRadioButton>(*w, "Option4")->isChecked(), reversed);
    QCOMPARE(control<QRadioButton>(*w, "Option3")->isChecked(), !reversed);
    QCOMPARE(control<QCheckBox>(*w, "Check1")->isChecked(), checked);
    const QListWidgetItem* item = control<QListWidget>(*w, "File1")->currentItem();
    QCOMPARE(item && item->isSelected() ? item->text() : QString(), selected);
    QCOMPARE(control<razo::FolderList>(*w, "Dir1")->path(), rec);
    QCOMPARE(control<QListWidget>(*w, "File1")->count(), 2);
    QVERIFY(w->modal().shown().isEmpty());  // a damaged file is silent

    w->close();
    // Only a folder in the way stops the save; that is said once, with the path.
    const QStringList said = iniIsFolder ? QStringList{kNotSaved + ini} : QStringList{};
    QCOMPARE(w->modal().shown(), said);
    w.reset();
    if (iniIsFolder) {  // nothing can replace a folder; it stays one
        QVERIFY(QFileInfo(ini).isDir());
        return;
    }
    const IniValues back = readIni(ini);
    QVERIFY(back.opened);
    QCOMPARE(back.f, rec);
    QCOMPARE(val(back.w), wait);
}

// Each row: where rizud.ini cannot be written. Closing the window says so once, naming
// the file, and leaves nothing behind.
void AppDamaged::failedSaveIsSaid_data() {
    // clang-format off
    QTest::addColumn<QString>("blocker");  // what stands in the way
    QTest::addColumn<QString>("target");   // the settings path, below the temporary folder
    QTest::newRow("folder of the settings is a file") << "cfg" << "cfg/rizud.ini";
    QTest::newRow("folder two levels down is a file") << "cfg" << "cfg/razo/rizud.ini";
    QTest::newRow("read-only folder") << "ro/" << "ro/rizud.ini";
    // clang-format on
}

void AppDamaged::failedSaveIsSaid() {
    QFETCH(QString, blocker);
    QFETCH(QString, target);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString rec = tmp.filePath(QStringLiteral("rec"));
    QVERIFY(QDir().mkpath(rec));
    const bool readOnly = blocker.endsWith(u'/');
    if (readOnly) {
        if (::geteuid() == 0) QSKIP("running as root: folder permissions do not stop writes");
        QVERIFY(QDir().mkpath(tmp.filePath(blocker)));
        QVERIFY(QFile::setPermissions(tmp.filePath(blocker), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else {
        QVERIFY(writeFile(tmp.filePath(blocker), "not a folder"));
    }
    const QStringList before = tree(tmp.path());
    const QString ini = tmp.filePath(target);

    const QString home = QDir::currentPath();
    QDir::setCurrent(rec);
    auto w = std::make_unique<Form1>(ini);
    w->modal().setAnswerer([](const QString&, QMessageBox::StandardButtons) { return QMessageBox::Ok; });
    QDir::setCurrent(home);
    w->show();
    QVERIFY(w->modal().shown().isEmpty());
    w->close();
    const QStringList said = w->modal().shown();
    w.reset();
    if (readOnly)
        QFile::setPermissions(tmp.filePath(blocker),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(said, QStringList{kNotSaved + QDir::toNativeSeparators(ini)});
    QCOMPARE(tree(tmp.path()), before);
}

// Each row: how many bytes the disk still takes. The save fails, no byte of the old
// file changes and no temporary is left; with room again the same save succeeds.
void AppDamaged::diskFullKeepsPreviousIni_data() {
    // clang-format off
    QTest::addColumn<int>("room");
    QTest::newRow("no room at all") << 0;
    QTest::newRow("cut in the folder line") << 16;
    QTest::newRow("cut in the reserved lines") << 100;
    // clang-format on
}

void AppDamaged::diskFullKeepsPreviousIni() {
    QFETCH(int, room);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("rizud.ini"));
    QVERIFY(writeFile(path, kPrevious));
    IniOut out;
    out.wait = 250;
    out.folder = QStringLiteral("/srv/棋譜");
    out.userside = 1;
    out.reverse = 1;
    out.check = 1;
    out.lastfile = QStringLiteral("第1局.csa");
    QVERIFY(iniBytes(out).size() > room);

    const QStringList before = tree(dir.path());
    bool saved = true;
    {
        FileSizeLimit limit{rlim_t(room)};
        QVERIFY(limit.ok());
        saved = writeIni(path, out);
    }
    QVERIFY(!saved);
    QCOMPARE(tree(dir.path()), before);
    QCOMPARE(readAll(path), kPrevious);

    QVERIFY(writeIni(path, out));
    QCOMPARE(readAll(path), iniBytes(out));
}

QTEST_MAIN(AppDamaged)
#include "test_app_damaged.moc"
