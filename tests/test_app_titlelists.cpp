// The title panel's lists keep up with the disk: the file list is read again when
// the panel comes back and when the current folder is opened again; names cut off
// show in full as a tooltip; the drive list offers the home folder.
#include <QHelpEvent>
#include <QStyle>

#include "app/folderlist.h"
#include "test_app_window_support.h"

using namespace winscene;

namespace {

QStringList namesIn(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

QString selectedName(const QListWidget* list) {
    const QList<QListWidgetItem*> s = list->selectedItems();
    return s.isEmpty() ? QString() : s.first()->text();
}

}  // namespace

class TestAppTitleLists : public QObject, Scene {
    Q_OBJECT

    // Opens the current folder again as the user does, by double-clicking its entry.
    void reopenCurrentFolder() {
        QListWidget* dir = control<razo::FolderList>(*w_, "Dir1");
        const QModelIndex current = dir->currentIndex();
        QVERIFY(current.isValid());
        doubleClick(dir, current);
    }

private slots:
    void initTestCase() { qApp->setQuitOnLastWindowClosed(false); }
    void init() { QVERIFY(prepare()); }
    void cleanup() { finish(); }

    // A record saved during a game is listed when the title panel comes back; the
    // chosen record stays chosen and its information line is read again.
    void refreshOnReturnToTitle() {
        Form1& w = open();
        control<QCheckBox>(w, "Check1")->setChecked(true);
        start("game.csa", false, false);
        QVERIFY(!control<QFrame>(w, "Frame1")->isVisible());
        QVERIFY(putFile(rec() + "/added.kif", kGame));
        QVERIFY(QFile::remove(rec() + "/drop.csa"));
        control<QAction>(w, "m_gototitle")->trigger();
        QVERIFY(control<QFrame>(w, "Frame1")->isVisible());
        QCOMPARE(namesIn(control<QListWidget>(w, "File1")), (QStringList{"added.kif", "game.csa"}));
        QCOMPARE(selectedName(control<QListWidget>(w, "File1")), QString("game.csa"));
        QCOMPARE(control<QLabel>(w, "Label3")->text(), QString("【研究会】 甲 - 乙(4手)"));
    }

    // The folder icons come once the window is up (their theme search waits for it), the
    // open folder's on the chain down to the current folder, the closed one on its
    // subfolders, and a list filled again later has them at once.
    void folderIconsOnceUp() {
        Form1& w = open();
        QVERIFY(QDir(rec()).mkdir("sub"));
        reopenCurrentFolder();
        auto* dir = control<razo::FolderList>(w, "Dir1");
        QTRY_VERIFY(!dir->item(0)->icon().isNull());
        const QIcon open = dir->style()->standardIcon(QStyle::SP_DirOpenIcon);
        const QIcon closed = dir->style()->standardIcon(QStyle::SP_DirClosedIcon);
        const auto same = [](const QIcon& a, const QIcon& b) {
            return a.pixmap(16).toImage() == b.pixmap(16).toImage();
        };
        QVERIFY(!same(open, closed));
        const int current = dir->currentRow();
        QVERIFY(current >= 0 && current + 1 < dir->count());
        for (int i = 0; i < dir->count(); ++i)
            QVERIFY2(same(dir->item(i)->icon(), i <= current ? open : closed), qPrintable(dir->item(i)->text()));
    }

    // Opening the folder shown again reads it again; a chosen record that is gone
    // leaves nothing chosen and an empty information line.
    void refreshOnReopeningFolder() {
        Form1& w = open();
        select("drop.csa");
        QCOMPARE(control<QLabel>(w, "Label3")->text(), QString("drop.csa"));
        QVERIFY(putFile(rec() + "/new.ki2", QByteArray()));
        QVERIFY(QDir(rec()).mkdir("newsub"));
        reopenCurrentFolder();
        QCOMPARE(control<razo::FolderList>(w, "Dir1")->path(), rec());
        QCOMPARE(namesIn(control<QListWidget>(w, "File1")), (QStringList{"drop.csa", "game.csa", "new.ki2"}));
        QCOMPARE(selectedName(control<QListWidget>(w, "File1")), QString("drop.csa"));
        QVERIFY(!control<razo::FolderList>(w, "Dir1")
                     ->findItems("newsub", Qt::MatchEndsWith)
                     .isEmpty());  // its subfolders too
        QVERIFY(QFile::remove(rec() + "/drop.csa"));
        reopenCurrentFolder();
        QCOMPARE(namesIn(control<QListWidget>(w, "File1")), (QStringList{"game.csa", "new.ki2"}));
        QCOMPARE(selectedName(control<QListWidget>(w, "File1")), QString());
        QCOMPARE(control<QLabel>(w, "Label3")->text(), QString());
    }

    // Only a name wider than the list gets a tooltip, and it holds the whole name.
    void tooltipForLongNames() {
        const QString longName = QString(60, u'長') + ".kif";
        QVERIFY(putFile(rec() + "/" + longName, kGame));
        Form1& w = open();
        for (const QString& name : {longName, QString("game.csa")}) {
            const auto found = control<QListWidget>(w, "File1")->findItems(name, Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            control<QListWidget>(w, "File1")->scrollToItem(found.first());
            const QPoint at = control<QListWidget>(w, "File1")->visualItemRect(found.first()).center();
            QHelpEvent help(QEvent::ToolTip, at,
                            control<QListWidget>(w, "File1")->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(control<QListWidget>(w, "File1")->viewport(), &help);
            QCOMPARE(found.first()->toolTip(), name == longName ? longName : QString());
        }
    }

    // The home folder is a drive of its own: a folder under it shows the chain from
    // home down, and choosing it in the drive list goes there.
    void homeInDriveList() {
        const QByteArray oldHome = qgetenv("HOME");
        const QString home = tmp_.filePath("home");
        QVERIFY(QDir().mkpath(home + "/kifu"));
        qputenv("HOME", home.toLocal8Bit());
        QDir::setCurrent(home + "/kifu");
        w_ = std::make_unique<Form1>(ini());
        w_->modal().setAnswerer([](const QString&, QMessageBox::StandardButtons) { return QMessageBox::Ok; });
        qputenv("HOME", oldHome);
        Form1& w = *w_;
        QCOMPARE(control<QComboBox>(w, "Drive1")->itemText(0), QString("/"));
        QCOMPARE(control<QComboBox>(w, "Drive1")->itemText(1), home);
        QCOMPARE(control<QComboBox>(w, "Drive1")->currentText(), home);
        QCOMPARE(control<razo::FolderList>(w, "Dir1")->item(0)->text(), home);
        QCOMPARE(control<razo::FolderList>(w, "Dir1")->path(), home + "/kifu");
        control<QComboBox>(w, "Drive1")->setCurrentIndex(0);
        QCOMPARE(control<razo::FolderList>(w, "Dir1")->path(), QString("/"));
        control<QComboBox>(w, "Drive1")->setCurrentIndex(1);
        QCOMPARE(control<razo::FolderList>(w, "Dir1")->path(), home);
    }
};

QTEST_MAIN(TestAppTitleLists)
#include "test_app_titlelists.moc"
