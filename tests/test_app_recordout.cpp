// The 書き出し menu through the real window: the record copied and saved in every
// format reads back to the game, the position on the board copied as SFEN and as a
// diagram (a lifted piece still counted), the board saved as a picture, and nothing
// offered on the title panel.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>

#include "app/recordout.h"
#include "core/formats/loadany.h"
#include "test_app_window_support.h"

using namespace winscene;

// Uses Scene as a member rather than a base. Every call to the helper therefore goes through s.
class TestAppRecordout : public QObject {
    Q_OBJECT
    Scene s;
private slots:
    void init() { QVERIFY(s.prepare()); }
    void cleanup() { s.finish(); }
    void onlyDuringAGame();
    void copiedRecordPastesBack();
    void savedInEveryFormat_data();
    void savedInEveryFormat();
    void saveFailureIsSaid();
    void positionAfterMovesAndWithAPieceHeld();
    void boardPicture();
};

namespace {
razo::GameTree treeOf(const QByteArray& bytes, const QString& name) {
    razo::Game g;
    // A record that fails to load gives a default GameTree, so the code comparisons fail instead
    // of reading a half-loaded game.
    if (razo::loadAnyBytes(g, bytes, name, {}).failed()) return {};
    return razo::buildGameTree(g);
}
QStringList codes(const razo::GameTree& t) {
    QStringList out;
    // The codes of the main line's nodes, in order, such as "+7776FU".
    for (const int n : t.mainLine()) out << t.nodes[size_t(n)].code;
    return out;
}
}  // namespace

void TestAppRecordout::onlyDuringAGame() {
    Form1& w = s.open();
    QAction* copy = control<QAction>(w, "m_copyrecord");
    // On the title panel the copy action is disabled. It is enabled once a game starts and
    // disabled again after returning to the title.
    QVERIFY(!copy->isEnabled());
    s.start("game.csa", false, false);
    QVERIFY(copy->isEnabled());
    QVERIFY(control<QAction>(w, "m_savepicture")->isEnabled());
    control<QAction>(w, "m_gototitle")->trigger();
    QVERIFY(!copy->isEnabled());
}

void TestAppRecordout::copiedRecordPastesBack() {
    Form1& w = s.open();
    s.start("game.csa", false, false);
    // The clipboard is cleared first, so text left by an earlier test cannot pass the checks.
    QGuiApplication::clipboard()->clear();
    control<QAction>(w, "m_copyrecord")->trigger();
    const QString text = QGuiApplication::clipboard()->text();
    QVERIFY(text.startsWith(QStringLiteral("#KIF version=2.0 encoding=UTF-8")));
    QVERIFY(text.contains(QStringLiteral("先手：甲")));
    QVERIFY(text.contains(QStringLiteral("   1 ７六歩(77)")));
    const razo::GameTree back = treeOf(text.toUtf8(), QString());  // a paste has no name
    QCOMPARE(codes(back), (QStringList{"+7776FU", "-3334FU", "+2726FU", "-8384FU"}));
}

void TestAppRecordout::savedInEveryFormat_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("kifu") << "out.kifu" << "#KIF version=2.0 encoding=UTF-8";
    QTest::newRow("ki2") << "out.ki2" << "#KI2 version=2.0 encoding=UTF-8";
    QTest::newRow("csa") << "out.csa" << "'CSA encoding=UTF-8";
}

void TestAppRecordout::savedInEveryFormat() {
    QFETCH(QString, name);
    QFETCH(QString, firstLine);
    Form1& w = s.open();
    s.start("game.csa", false, false);
    const QString path = s.tmp_.filePath(name);
    QString suggested;
    // The save dialog is replaced by a function that records the proposed name and returns a path
    // whose extension selects the format. The proposal is game.kifu for each row.
    w.recordOut()->host().savePath = [&](const QString&, const QString& proposed, const QString&) {
        suggested = proposed;
        return path;
    };
    control<QAction>(w, "m_saverecord")->trigger();
    QCOMPARE(suggested, QStringLiteral("game.kifu"));
    const QByteArray bytes = fileBytes(path);
    QVERIFY(bytes.startsWith(firstLine.toUtf8()));
    // Whatever the format, reading the file back must give the same four moves.
    QCOMPARE(codes(treeOf(bytes, name)), (QStringList{"+7776FU", "-3334FU", "+2726FU", "-8384FU"}));
    QVERIFY(w.modal().shown().isEmpty());
}

void TestAppRecordout::saveFailureIsSaid() {
    Form1& w = s.open();
    s.start("game.csa", false, false);
    w.recordOut()->host().savePath = [&](const QString&, const QString&, const QString&) {
        return s.tmp_.filePath(QStringLiteral("no/such/folder/out.kif"));
    };
    // A folder that does not exist makes the save fail. The message names only the file.
    QVERIFY(!w.recordOut()->saveRecord());
    QCOMPARE(w.modal().shown().value(0), QStringLiteral("「out.kif」に保存できませんでした。"));
    // Cancelled: nothing written, nothing said.
    w.modal().clearShown();
    // An empty path stands for a cancelled dialog. The save returns false and no message is shown.
    w.recordOut()->host().savePath = [](const QString&, const QString&, const QString&) { return QString(); };
    QVERIFY(!w.recordOut()->saveRecord());
    QVERIFY(w.modal().shown().isEmpty());
}

void TestAppRecordout::positionAfterMovesAndWithAPieceHeld() {
    Form1& w = s.open();
    s.start("game.csa", false, false, "0");
    s.pressAt(7, 7);
    s.pressAt(7, 6);  // ▲７六歩, then the reply △３四歩
    QTRY_COMPARE(w.game().tesu, 3);
    control<QAction>(w, "m_copysfen")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("lnsgkgsnl/1r5b1/pppppp1pp/6p2/9/2P6/PP1PPPPPP/1B5R1/LNSGKGSNL b - 1"));
    s.pressAt(2, 7);  // the pawn lifted: still on the board for the copy
    QVERIFY(!w.game().held().isEmpty());
    control<QAction>(w, "m_copysfen")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("lnsgkgsnl/1r5b1/pppppp1pp/6p2/9/2P6/PP1PPPPPP/1B5R1/LNSGKGSNL b - 1"));
    control<QAction>(w, "m_copydiagram")->trigger();
    const QString diagram = QGuiApplication::clipboard()->text();
    QVERIFY(diagram.startsWith(QStringLiteral("後手の持駒：なし")));
    // Reading files 9 to 1 in rank 七, only file 7 is empty. The lifted pawn on 27 is still drawn.
    QVERIFY(diagram.contains(QStringLiteral("| 歩 歩 ・ 歩 歩 歩 歩 歩 歩|七")));
}

void TestAppRecordout::boardPicture() {
    Form1& w = s.open();
    s.start("game.csa", false, false);
    const QString path = s.tmp_.filePath(QStringLiteral("board.png"));
    w.recordOut()->host().savePath = [&](const QString&, const QString&, const QString&) { return path; };
    QVERIFY(w.recordOut()->saveBoardPicture());
    const QImage img(path);
    QVERIFY(!img.isNull());
    // The saved picture must load and be at least 300 pixels on each side.
    QVERIFY(img.width() >= 300 && img.height() >= 300);
}

QTEST_MAIN(TestAppRecordout)
#include "test_app_recordout.moc"
