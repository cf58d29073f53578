// The title panel of the real window: drive, folder and file lists, the information
// line, starting from the file list, and the settings read at start-up and written
// at close.
#include "app/drives.h"
#include "app/folderlist.h"
#include "test_app_window_support.h"

using namespace winscene;

// Each test runs between init, where prepare() must succeed, and cleanup, which calls finish(); a
// test reaches a widget by its object name through control<T>. Data functions ending in _data feed
// the test of the same name one row at a time.
class TestAppTitlePanel : public QObject, Scene {
    Q_OBJECT

private slots:
    void initTestCase() {
        qApp->setQuitOnLastWindowClosed(false);  // later tests still run event loops
    }
    // QVERIFY fails the test at once if prepare() returns false, so a test body never runs on a
    // scene that could not be set up.
    void init() { QVERIFY(prepare()); }
    void cleanup() { finish(); }

    // Only record files (csa, kif, kifu, ki2, ki2u) in any letter case, no folders or
    // hidden files, sorted by name.
    void fileListAndRecommend() {
        // The names mix the accepted suffixes in several letter cases with a text file, a name
        // starting with a dot, and a record suffix followed by .bak; only the record files without
        // the dot may be listed.
        for (const char* n : {"b.CSA", "A.csa", "c.Csa", "notes.txt", ".hidden.csa", "d.KIF", "e.kifu",
                              "f.Ki2", "g.ki2U", "h.kif.bak"})
            QVERIFY(putFile(rec() + "/" + n, kGame));
        // A folder named like a record must still be left out, so the listing cannot go by the
        // suffix alone.
        QVERIFY(QDir(rec()).mkdir("folder.csa"));
        Form1& w = open();
        QStringList listed;
        for (int i = 0; i < control<QListWidget>(w, "File1")->count(); ++i)
            listed << control<QListWidget>(w, "File1")->item(i)->text();
        // drop.csa and game.csa are not written here; they come from the record folder that
        // prepare() sets up.
        QCOMPARE(listed, (QStringList{"A.csa", "b.CSA", "c.Csa", "d.KIF", "drop.csa", "e.kifu", "f.Ki2",
                                      "g.ki2U", "game.csa"}));
        // Twenty presses of Command7: after each one the current item must also be selected, and
        // with Check1 off the information line must show that item's file name.
        for (int i = 0; i < 20; ++i) {
            QTest::mouseClick(control<QPushButton>(w, "Command7"), Qt::LeftButton);
            QVERIFY(control<QListWidget>(w, "File1")->currentItem() &&
                    control<QListWidget>(w, "File1")->currentItem()->isSelected());
            QCOMPARE(control<QLabel>(w, "Label3")->text(),
                     control<QListWidget>(w, "File1")->currentItem()->text());
        }
        const QString empty = tmp_.filePath("empty");
        QVERIFY(QDir().mkpath(empty));
        // setPath returns true for a folder that exists, and the file list follows it to an empty
        // folder.
        QVERIFY(control<razo::FolderList>(w, "Dir1")->setPath(empty));
        QCOMPARE(control<QListWidget>(w, "File1")->count(), 0);
        // With nothing to offer, the button leaves no current row and the line says the folder
        // holds no record files.
        QTest::mouseClick(control<QPushButton>(w, "Command7"), Qt::LeftButton);
        QCOMPARE(control<QListWidget>(w, "File1")->currentRow(), -1);
        QCOMPARE(control<QLabel>(w, "Label3")->text(), QString("このフォルダには棋譜ファイルがありません。"));
    }

    // The information line follows the selection and the check box.
    void informationLine() {
        Form1& w = open();
        select("game.csa");
        QCOMPARE(control<QLabel>(w, "Label3")->text(), QString("game.csa"));
        // The click lands at (5, 6), inside the check box's 177 by 13 area.
        QTest::mouseClick(control<QCheckBox>(w, "Check1"), Qt::LeftButton, {}, QPoint(5, 6));
        QVERIFY(control<QCheckBox>(w, "Check1")->isChecked());
        // With Check1 on, the line shows the record's event, players and move count in place of
        // the file name.
        QCOMPARE(control<QLabel>(w, "Label3")->text(), QString("【研究会】 甲 - 乙(4手)"));
        select("drop.csa");
        QCOMPARE(control<QLabel>(w, "Label3")->text(), QString("  - (2手)"));  // no event, no names
        QTest::mouseClick(control<QCheckBox>(w, "Check1"), Qt::LeftButton, {}, QPoint(5, 6));
        // Turning Check1 off brings the file name back.
        QCOMPARE(control<QLabel>(w, "Label3")->text(), QString("drop.csa"));
    }

    // A current row nobody selected (the list's first row on a first run) opens and
    // shows nothing; the line follows only what the user selected.
    void informationLineNeedsASelection() {
        Form1& w = open();
        // setChecked emits no clicked signal, so the window's reaction to the box is only
        // triggered further down.
        control<QCheckBox>(w, "Check1")->setChecked(true);
        {
            // The blocker keeps File1 silent while its current row moves, and NoUpdate leaves the
            // selection alone, so row 0 becomes current without being selected.
            const QSignalBlocker quiet(control<QListWidget>(w, "File1"));
            control<QListWidget>(w, "File1")->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        }
        QVERIFY(control<QListWidget>(w, "File1")->currentItem() &&
                !control<QListWidget>(w, "File1")->currentItem()->isSelected());
        // Emitting clicked directly runs the window's reaction as a user click would; with no
        // selected row the line must stay empty.
        QMetaObject::invokeMethod(control<QCheckBox>(w, "Check1"), "clicked", Q_ARG(bool, true));
        QCOMPARE(control<QLabel>(w, "Label3")->text(), QString());
        select("game.csa");
        QCOMPARE(control<QLabel>(w, "Label3")->text(), QString("【研究会】 甲 - 乙(4手)"));
        // Clearing the selection empties the line again, even though a current item remains.
        control<QListWidget>(w, "File1")->clearSelection();
        QCOMPARE(control<QLabel>(w, "Label3")->text(), QString());
        // The answerer returns Ok for any box, so startCommand runs through without waiting for a
        // user.
        w.modal().setAnswerer([](const QString&, QMessageBox::StandardButtons) { return QMessageBox::Ok; });
        w.startCommand();
        // value() on the last index returns an empty string when no box was shown, so the
        // comparison fails instead of reading past the list.
        QCOMPARE(w.modal().shown().value(w.modal().shown().size() - 1), QString("棋譜ファイルを選択してください。"));
    }

    // The folder list: the chain down to the current folder, then its subfolders.
    void folderList() {
        // The subfolders are made in the order b, A, c, while the list below must read A, b, c, so
        // that order comes from sorting, not from creation.
        for (const char* d : {"sub/b", "sub/A", "sub/c"}) QVERIFY(QDir(rec()).mkpath(d));
        QVERIFY(putFile(rec() + "/sub/A/x.csa", kGame));
        Form1& w = open();
        // The stale text must be cleared when the folder changes.
        control<QLabel>(w, "Label3")->setText("stale");
        QVERIFY(control<razo::FolderList>(w, "Dir1")->setPath(rec() + "/sub"));
        // The current row is the chosen folder, whose full path sits in Qt::UserRole; the rows
        // after it are its subfolders, compared trimmed because their shown text may be padded.
        const int current = control<razo::FolderList>(w, "Dir1")->currentRow();
        QCOMPARE(control<razo::FolderList>(w, "Dir1")->item(current)->data(Qt::UserRole).toString(),
                 rec() + "/sub");
        QStringList below;
        for (int i = current + 1; i < control<razo::FolderList>(w, "Dir1")->count(); ++i)
            below << control<razo::FolderList>(w, "Dir1")->item(i)->text().trimmed();
        QCOMPARE(below, (QStringList{"A", "b", "c"}));
        QCOMPARE(control<QLabel>(w, "Label3")->text(), QString());
        // sub holds only folders, so the file list is empty.
        QCOMPARE(control<QListWidget>(w, "File1")->count(), 0);
        // Double click enters a folder and the file list follows.
        doubleClick(control<razo::FolderList>(w, "Dir1"),
                    control<razo::FolderList>(w, "Dir1")->model()->index(current + 1, 0));
        // Row current + 1 is A, and its one record x.csa fills the file list.
        QCOMPARE(control<razo::FolderList>(w, "Dir1")->path(), rec() + "/sub/A");
        QCOMPARE(control<QListWidget>(w, "File1")->count(), 1);
        // Enter on an ancestor goes back up; a folder that is gone changes nothing.
        control<razo::FolderList>(w, "Dir1")->setCurrentRow(
            control<razo::FolderList>(w, "Dir1")->currentRow() - 1);
        // The row above the current one is the parent, sub, and Return moves there.
        QTest::keyClick(control<razo::FolderList>(w, "Dir1"), Qt::Key_Return);
        QCOMPARE(control<razo::FolderList>(w, "Dir1")->path(), rec() + "/sub");
        // setPath returns false for a folder that does not exist and leaves the path as it was.
        QVERIFY(!control<razo::FolderList>(w, "Dir1")->setPath(rec() + "/gone"));
        QCOMPARE(control<razo::FolderList>(w, "Dir1")->path(), rec() + "/sub");
        // Choosing a drive moves the folder list to its root; one that cannot be
        // entered is ignored. Folders stand in for a second and a missing drive.
        control<QComboBox>(w, "Drive1")->addItem(rec() + "/sub/b");
        // Added last, so count() - 2 picks sub/b and count() - 1 picks missing.
        control<QComboBox>(w, "Drive1")->addItem(rec() + "/missing");
        control<QLabel>(w, "Label3")->setText("stale");
        control<QComboBox>(w, "Drive1")->setCurrentIndex(control<QComboBox>(w, "Drive1")->count() - 2);
        QCOMPARE(control<razo::FolderList>(w, "Dir1")->path(), rec() + "/sub/b");
        QCOMPARE(control<QLabel>(w, "Label3")->text(), QString());
        // The drive that cannot be entered leaves the folder list where it was.
        control<QComboBox>(w, "Drive1")->setCurrentIndex(control<QComboBox>(w, "Drive1")->count() - 1);
        QCOMPARE(control<razo::FolderList>(w, "Dir1")->path(), rec() + "/sub/b");
    }

    // Rows for driveOf against the roots "/", "/media/usb" and "/mnt/data": the deepest root
    // holding the path wins; a root that is only a leading string of a folder name does not count;
    // ".." is resolved before matching; a relative path gives an empty string.
    void drives_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("drive");
        QTest::newRow("home") << "/home/u/x"
                              << "/";
        QTest::newRow("volume") << "/media/usb/a/b"
                                << "/media/usb";
        QTest::newRow("volume root") << "/media/usb"
                                     << "/media/usb";
        QTest::newRow("name prefix only") << "/media/usb2/a"
                                          << "/";
        QTest::newRow("unclean") << "/media/usb/../usb/a"
                                 << "/media/usb";
        QTest::newRow("relative") << "media/usb"
                                  << "";
    }

    void drives() {
        QFETCH(QString, path);
        QFETCH(QString, drive);
        QCOMPARE(razo::driveOf(path, {"/", "/media/usb", "/mnt/data"}), drive);
        // The root folder comes first among the drive roots.
        QCOMPARE(razo::driveRoots().value(0), QString("/"));
    }

    // userVolume decides on both the place and the file system type: proc, cgroup2 and tmpfs are
    // refused anywhere, ext4 under /run and vfat under /boot are refused by place, and /devices
    // shows a name that only starts like /dev is still offered.
    void volumes_data() {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("offered");
        QTest::newRow("disk") << "/mnt/data" << QByteArray("ext4") << true;
        QTest::newRow("usb") << "/run/media/u/STICK" << QByteArray("vfat") << true;
        QTest::newRow("proc") << "/proc" << QByteArray("proc") << false;
        QTest::newRow("cgroup") << "/sys/fs/cgroup" << QByteArray("cgroup2") << false;
        QTest::newRow("tmpfs") << "/mnt/ram" << QByteArray("tmpfs") << false;
        QTest::newRow("run") << "/run/lock" << QByteArray("ext4") << false;
        QTest::newRow("boot") << "/boot/efi" << QByteArray("vfat") << false;
        QTest::newRow("devices named like dev") << "/devices" << QByteArray("ext4") << true;
    }

    void volumes() {
        QFETCH(QString, root);
        QFETCH(QByteArray, type);
        QFETCH(bool, offered);
        QCOMPARE(razo::userVolume(root, type), offered);
    }

    // Only a plain Return and the keypad Enter, which arrives with KeypadModifier, start a game;
    // Shift or Ctrl with Return do not.
    void enterStarts_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("starts");
        QTest::newRow("return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
        QTest::newRow("keypad enter")
            << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
        QTest::newRow("shift return")
            << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
        QTest::newRow("ctrl return") << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                     << false;
    }

    void enterStarts() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, starts);
        Form1& w = open();
        select("game.csa");
        QTest::keyClick(control<QListWidget>(w, "File1"), Qt::Key(key), modifiers);
        // A start hides the title panel and enables the way back to the title; otherwise both stay
        // as they were.
        QCOMPARE(control<QFrame>(w, "Frame1")->isHidden(), starts);
        QCOMPARE(control<QAction>(w, "m_gototitle")->isEnabled(), starts);
    }

    // Letters typed in the file list search it, before any game and after one: the
    // game's keys (H for ヒント) belong to the game screen.
    void typingSearchesTheFileList() {
        // hoge.csa gives the list a name starting with H besides game.csa.
        QVERIFY(putFile(rec() + "/hoge.csa", kGame));
        Form1& w = open();
        w.setSummaryHook([](const razo::Summary&) { return false; });
        // The window is made active and the test waits for it, so the key clicks reach a focused
        // list in an active window.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Each letter a search of its own, however fast the test types.
        const int interval = QApplication::keyboardInputInterval();
        // With an interval of 0 each keypress begins a new search instead of extending the last
        // one; the scope guard restores the application-wide value even when a check returns
        // early.
        QApplication::setKeyboardInputInterval(0);
        const auto restore = qScopeGuard([interval] { QApplication::setKeyboardInputInterval(interval); });
        // The first round runs before any game and the second after a return to the title, so H
        // must come back to the file list after a game.
        for (int round = 0; round < 2; ++round) {
            select("game.csa");
            control<QListWidget>(w, "File1")->setFocus();
            // H moves the list to hoge.csa and the title panel stays up, showing the key never
            // reached the game.
            QTest::keyClick(control<QListWidget>(w, "File1"), Qt::Key_H);
            QVERIFY(control<QFrame>(w, "Frame1")->isVisible());
            QCOMPARE(control<QListWidget>(w, "File1")->currentItem()->text(), QString("hoge.csa"));
            QVERIFY(control<QListWidget>(w, "File1")->currentItem()->isSelected());
            control<QRadioButton>(w, "Option6")->click();  // 出題: H is ヒント there
            start("game.csa", false, false, "0");
            QVERIFY(control<QFrame>(w, "Frame1")->isHidden());
            // With the game screen showing, H goes to the window and the hint appears in Label2.
            QTest::keyClick(&w, Qt::Key_H);
            QVERIFY2(control<QLabel>(w, "Label2")->text().contains(QStringLiteral("歩を動かします")),
                     qPrintable(control<QLabel>(w, "Label2")->text()));
            // Back to the title, ready for the next round.
            control<QAction>(w, "m_gototitle")->trigger();
        }
    }

    void doubleClickStarts() {
        Form1& w = open();
        // value(0) gives a null item when game.csa is missing; row() is then -1, the index is
        // invalid and the check below fails.
        const auto item = control<QListWidget>(w, "File1")->findItems("game.csa", Qt::MatchExactly).value(0);
        doubleClick(
            control<QListWidget>(w, "File1"),
            control<QListWidget>(w, "File1")->model()->index(control<QListWidget>(w, "File1")->row(item), 0));
        QVERIFY(control<QFrame>(w, "Frame1")->isHidden());
    }

    // Without a settings file the window starts with a wait of 500, Check1 off and the record
    // folder.
    void firstRunWritesDefaults() {
        Form1& w = open();
        QCOMPARE(control<QLineEdit>(w, "Text1")->text(), QString("500"));
        QVERIFY(!control<QCheckBox>(w, "Check1")->isChecked());
        QCOMPARE(control<razo::FolderList>(w, "Dir1")->path(), rec());
        w.close();
        // Close writes the wait, the quoted folder, ",0,0", an empty line for no chosen file, then
        // three reserved blocks, every line ending in CRLF.
        QCOMPARE(fileBytes(ini()),
                 "500\r\n\"" + rec().toUtf8() + "\"\r\n,0,0\r\n\r\n" + kReserved + kReserved + kReserved);
    }

    // Settings are applied at start-up; what the run did not decide is written back.
    // "@" stands for the record folder, "." for the working folder the window starts in.
    void settingsKept_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text1");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("option2");
        QTest::addColumn<bool>("option4");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QByteArray>("line3");
        QTest::addColumn<QByteArray>("line4");
        // Each "@" is replaced by the record folder's path before the file is written.
        const QByteArray at = "\"@\"\r\n";
        QTest::newRow("all set") << "250\r\n" + at + "1,1,1\r\n\"game.csa\"\r\n"
                                 << "250"
                                 << "@" << true << true << true << "game.csa" << QByteArray("1,1,1")
                                 << QByteArray("\"game.csa\"");
        QTest::newRow("zeros") << "0\r\n" + at + "0,0,0\r\n\"\"\r\n"
                               << "0"
                               << "@" << false << false << false << "" << QByteArray("0,0,0") << QByteArray();
        // A file that ends after the wait leaves the folder at the working folder, and the options
        // are written back as ",,0": the first two fields empty, the check field 0.
        QTest::newRow("ends after wait")
            << QByteArray("300\r\n") << "300"
            << "." << false << false << false << "" << QByteArray(",,0") << QByteArray();
        // A last file missing from the list selects nothing, yet its name is still written back.
        QTest::newRow("unlisted last file")
            << "75\r\n" + at + ",,0\r\n\"gone.csa\"\r\n"
            << "75"
            << "@" << false << false << false << "" << QByteArray(",,0") << QByteArray("\"gone.csa\"");
        // A folder that is gone falls back to the working folder; game.csa is not there, so
        // nothing is selected, while the stored options and name are kept.
        QTest::newRow("folder gone") << QByteArray("40\r\n\"@/gone\"\r\n1,0,0\r\n\"game.csa\"\r\n") << "40"
                                     << "." << true << false << false << "" << QByteArray("1,0,0")
                                     << QByteArray("\"game.csa\"");
    }

    void settingsKept() {
        QFETCH(QByteArray, file);
        QFETCH(QString, text1);
        QFETCH(QString, folder);
        QFETCH(bool, option2);
        QFETCH(bool, option4);
        QFETCH(bool, checked);
        QFETCH(QString, selected);
        QFETCH(QByteArray, line3);
        QFETCH(QByteArray, line4);
        QVERIFY(putFile(ini(), file.replace("@", rec().toUtf8())));
        // The working folder is set to tmp_ so that "." rows resolve to its path; the window is
        // built here from ini(), not through open(), so it reads the file just written.
        QDir::setCurrent(tmp_.path());
        w_ = std::make_unique<Form1>(ini());
        Form1& w = *w_;
        QCOMPARE(control<QLineEdit>(w, "Text1")->text(), text1);
        QCOMPARE(control<razo::FolderList>(w, "Dir1")->path(), folder == "@" ? rec() : QDir::currentPath());
        QCOMPARE(control<QRadioButton>(w, "Option2")->isChecked(), option2);
        QCOMPARE(control<QRadioButton>(w, "Option4")->isChecked(), option4);
        QCOMPARE(control<QCheckBox>(w, "Check1")->isChecked(), checked);
        QCOMPARE(control<QListWidget>(w, "File1")->currentItem()
                     ? control<QListWidget>(w, "File1")->currentItem()->text()
                     : QString(),
                 selected);
        // The summary is only checked when Check1 is on and a record is selected.
        if (checked && !selected.isEmpty()) QCOMPARE(control<QLabel>(w, "Label3")->text(), QString("【研究会】 甲 - 乙(4手)"));
        w.close();
        // Each line keeps its trailing "\r", since the file is written with CRLF endings.
        const QList<QByteArray> lines = iniLines(ini());
        QCOMPARE(lines.value(0), text1.toUtf8() + "\r");
        // The folder line holds the quoted path the folder list ends on.
        QCOMPARE(lines.value(1), "\"" + control<razo::FolderList>(w, "Dir1")->path().toUtf8() + "\"\r");
        QCOMPARE(lines.value(2), line3 + "\r");
        QCOMPARE(lines.value(3), line4 + "\r");
    }

    void startThenCloseWritesOptions() {
        Form1& w = open();
        // The options and the wait of 250 handed to the start are what close writes back, along
        // with the chosen file.
        start("game.csa", true, true, "250");
        control<QLineEdit>(w, "Text1")->setText("999");  // typed after the start: not saved
        w.close();
        const QList<QByteArray> lines = iniLines(ini());
        QCOMPARE(lines.value(0), QByteArray("250\r"));
        QVERIFY(lines.value(2).startsWith("1,1,"));
        QCOMPARE(lines.value(3), QByteArray("\"game.csa\"\r"));
    }
};

// QTEST_MAIN builds the application and runs every private slot as a test, with init before and
// cleanup after each one.
QTEST_MAIN(TestAppTitlePanel)
#include "test_app_titlepanel.moc"
