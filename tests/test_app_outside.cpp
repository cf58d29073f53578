// Records from outside the file list on the real window: files dropped on it (any
// format, any folder, things that are no record) and records pasted on the title panel.
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>

#include "app/folderlist.h"
#include "test_app_window_support.h"

using namespace winscene;

namespace {

const QByteArray kKif = QStringLiteral("先手：甲\n後手：乙\n   1 ７六歩(77)\n   2 ３四歩(33)\n").toUtf8();
const QByteArray kKi2 = QStringLiteral("先手：甲\n後手：乙\n\n▲７六歩 △３四歩\n").toUtf8();

// What the window did: whether the game screen is up, and the last message shown.
struct Outcome {
    bool started;
    QString message;
};

Outcome outcomeOf(const Form1& w, qsizetype shownBefore) {
    return {!control<QFrame>(w, "Frame1")->isVisible(),
            w.modal().shown().size() > shownBefore ? w.modal().shown().last() : QString()};
}

}  // namespace

class TestAppOutside : public QObject, Scene {
    Q_OBJECT

    // Sends a drag entering the window and, when it is taken, the drop; then lets the
    // deferred start run. Returns whether the drag was taken.
    bool drop(QMimeData& data) {
        const QPointF at(200, 200);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w_.get(), &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w_.get(), &dropped);
        QCoreApplication::processEvents();
        return true;
    }
    bool dropFile(const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        return drop(data);
    }
    void pasteOnPanel(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        w_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w_.get()));
        control<QListWidget>(*w_, "File1")->setFocus();
        QTest::keyClick(control<QListWidget>(*w_, "File1"), Qt::Key_V, Qt::ControlModifier);
    }

private slots:
    void initTestCase() { qApp->setQuitOnLastWindowClosed(false); }
    void init() { QVERIFY(prepare()); }
    void cleanup() { finish(); }

    // A dropped file starts whatever its format or folder, with the panel's side and
    // orientation; the panel moves to its folder and selects it when it is listed there.
    // Files that are no record, or that cannot be read, get the loader's message.
    void dropStarts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("listed");
        QTest::newRow("csa") << "other/a.csa" << kGame << true << "" << true;
        QTest::newRow("kif") << "other/b.KIF" << kKif << true << "" << true;
        QTest::newRow("kifu") << "b.kifu" << kKif << true << "" << true;
        QTest::newRow("ki2") << "c.ki2" << kKi2 << true << "" << true;
        QTest::newRow("csa text, other name") << "d.txt" << kGame << true << "" << false;
        QTest::newRow("no record")
            << "notes.txt" << QByteArray("hello\n") << false
            << "「notes.txt」は棋譜として読めませんでした。\r\n局面も指し手も見つかりません。" << false;
        QTest::newRow("empty record")
            << "e.csa" << QByteArray() << false
            << "「e.csa」は棋譜として読めませんでした。\r\n局面も指し手も見つかりません。" << true;
        QTest::newRow("missing") << "gone.csa" << QByteArray("<no file>") << false << "ファイルエラーです。"
                                 << false;
    }
    void dropStarts() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, started);
        QFETCH(QString, message);
        QFETCH(bool, listed);
        const QString path = QDir(rec()).filePath(name);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (bytes != "<no file>") QVERIFY(putFile(path, bytes));
        Form1& w = open();
        control<QRadioButton>(w, "Option2")->setChecked(true);
        const auto before = w.modal().shown().size();
        QVERIFY(dropFile(path));
        const Outcome o = outcomeOf(w, before);
        QCOMPARE(o.message, message);
        QCOMPARE(o.started, started);
        if (started) QCOMPARE(w.game().userside, std::optional<int>(1));
        QCOMPARE(control<razo::FolderList>(w, "Dir1")->path(), QFileInfo(path).absolutePath());
        const QListWidgetItem* item = control<QListWidget>(w, "File1")->currentItem();
        QCOMPARE(item && item->isSelected() && item->text() == QFileInfo(path).fileName(), listed);
    }

    // Only local files are taken: text, web links and an empty list of URLs are not.
    void dropRefusesNonFiles() {
        Form1& w = open();
        QMimeData text;
        text.setText(rec() + "/game.csa");
        QVERIFY(!drop(text));
        QMimeData web;
        web.setUrls({QUrl("https://example.org/game.csa")});
        QVERIFY(!drop(web));
        QMimeData none;
        none.setUrls({});
        QVERIFY(!drop(none));
        QVERIFY(control<QFrame>(w, "Frame1")->isVisible());
        QVERIFY(w.modal().shown().isEmpty());
        for (const QLineEdit* entry : w.findChildren<QLineEdit*>()) QVERIFY(!entry->acceptDrops());
    }

    // A folder dropped on the title panel opens there; the first of several files starts.
    void dropFolderAndSeveralFiles() {
        Form1& w = open();
        const QString sub = rec() + "/sub";
        QVERIFY(QDir().mkpath(sub) && putFile(sub + "/x.kif", kKif));
        QVERIFY(dropFile(sub));
        QCOMPARE(control<razo::FolderList>(w, "Dir1")->path(), sub);
        QCOMPARE(control<QListWidget>(w, "File1")->count(), 1);
        QVERIFY(control<QFrame>(w, "Frame1")->isVisible());
        QMimeData two;
        two.setUrls({QUrl("https://example.org/"), QUrl::fromLocalFile(rec() + "/drop.csa"),
                     QUrl::fromLocalFile(rec() + "/game.csa")});
        QVERIFY(drop(two));
        QVERIFY(!control<QFrame>(w, "Frame1")->isVisible());
        QCOMPARE(w.game().lastfile, QString("drop.csa"));
    }

    // A drop during the pause before a reply waits until the reply is on the board.
    void dropDuringPauseWaits() {
        Form1& w = open();
        QString lastfileInPause;
        int pauses = 0;
        w.setPauseHook([&](int) {
            ++pauses;
            dropFile(rec() + "/drop.csa");
            lastfileInPause = w.game().lastfile;
        });
        start("game.csa", false, false);
        pressAt(7, 7);
        pressAt(7, 6);  // the user's move, then the pause
        QCOMPARE(pauses, 1);
        QCOMPARE(lastfileInPause, QString("game.csa"));
        QCoreApplication::processEvents();
        QCOMPARE(w.game().lastfile, QString("drop.csa"));
        QVERIFY(!control<QFrame>(w, "Frame1")->isVisible());
    }

    // Ctrl+V on the title panel starts the record on the clipboard, in any format; the
    // settings keep naming the last record that came from a file.
    void pasteStarts_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("message");
        QTest::newRow("csa") << kGame << true << "";
        QTest::newRow("kif") << kKif << true << "";
        QTest::newRow("ki2") << kKi2 << true << "";
        QTest::newRow("no record")
            << QByteArray("こんにちは\n") << false
            << "クリップボードの文字は棋譜として読めませんでした。\r\n局面も指し手も見つかりません。";
        QTest::newRow("empty") << QByteArray(" \n") << false << "クリップボードに棋譜がありません。";
        QTest::newRow("empty game") << QByteArray(
                                           "手合割：平手\n先手：\n後手：\n手数----指手---------消費時間--\n")
                                    << false << "クリップボードの棋譜には指し手がありません。";
    }
    void pasteStarts() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, started);
        QFETCH(QString, message);
        Form1& w = open();
        start("drop.csa", false, false);
        control<QAction>(w, "m_gototitle")->trigger();
        QVERIFY(control<QFrame>(w, "Frame1")->isVisible());
        const auto before = w.modal().shown().size();
        pasteOnPanel(QString::fromUtf8(bytes));
        const Outcome o = outcomeOf(w, before);
        QCOMPARE(o.message, message);
        QCOMPARE(o.started, started);
        if (started)
            QCOMPARE(control<QLabel>(w, "Label4_0")->text() + control<QLabel>(w, "Label4_1")->text(),
                     QString("先手：甲後手：乙"));
        QCOMPARE(w.game().lastfile, QString("drop.csa"));
        w_->close();
        QCOMPARE(iniLines(ini()).value(3), QByteArray("\"drop.csa\"\r"));
    }

    // A pasted record can be read again during the run: 「間違えた手をもう一度」 after a
    // quiz over it starts the same record, asking only the moves given up.
    void pastedRecordPlaysAgain() {
        Form1& w = open();
        control<QRadioButton>(w, "Option6")->setChecked(true);  // 出題
        int summaries = 0;
        w.setSummaryHook([&](const razo::Summary&) { return ++summaries == 1; });
        pasteOnPanel(QString::fromUtf8(kGame));
        QVERIFY(!control<QFrame>(w, "Frame1")->isVisible());
        QTest::mouseClick(control<QPushButton>(w, "Command3"), Qt::LeftButton);  // gives up ply 1
        QTest::mouseClick(control<QPushButton>(w, "Command3"), Qt::LeftButton);  // and ply 3: the record ends
        QCOMPARE(summaries, 1);
        QTRY_COMPARE(w.trainer().only, QList<int>({1, 3}));
        QVERIFY2(w.modal().shown().isEmpty(), qPrintable(w.modal().shown().join(u'|')));
        QVERIFY(!control<QFrame>(w, "Frame1")->isVisible());
        QCOMPARE(w.game().tesu, 1);
    }

    // Ctrl+V in the wait entry pastes there; on the game screen it starts nothing.
    void pasteElsewhere() {
        Form1& w = open();
        pasteOnPanel(QString());  // activates the window
        w.modal().clearShown();
        QGuiApplication::clipboard()->setText(QString::fromUtf8(kGame));
        control<QLineEdit>(w, "Text1")->setText(QString());
        control<QLineEdit>(w, "Text1")->setFocus();
        QGuiApplication::clipboard()->setText("750");
        QTest::keyClick(control<QLineEdit>(w, "Text1"), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(control<QLineEdit>(w, "Text1")->text(), QString("750"));
        QVERIFY(control<QFrame>(w, "Frame1")->isVisible());
        start("drop.csa", false, false);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(kGame));
        QTest::keyClick(control<razo::BoardView>(w, "Picture1"), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.game().lastfile, QString("drop.csa"));
        QVERIFY(w.modal().shown().isEmpty());
    }
};

QTEST_MAIN(TestAppOutside)
#include "test_app_outside.moc"
