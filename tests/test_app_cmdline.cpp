// The command line: the parser's table of good and bad command lines, `razo FILE`
// through the parser and the window, and the program's exit status for bad options.
#include <QProcess>

#include "app/cmdline.h"
#include "app/folderlist.h"
#include "app/settings.h"
#include "test_app_window_support.h"

using namespace winscene;

namespace {

// The struct as one line: the fields given, in order, or the error.
QString dump(const razo::CommandLine& c) {
    if (!c.error.isEmpty()) return "error: " + c.error;
    QStringList parts;
    if (c.mode) parts << (*c.mode == razo::ModeChoice::Quiz ? "mode=quiz" : "mode=replay");
    if (c.secondPlayer) parts << (*c.secondPlayer ? "side=gote" : "side=sente");
    if (c.flip) parts << "flip";
    if (c.from) parts << "from=" + QString::number(*c.from);
    if (!c.file.isEmpty()) parts << "file=" + c.file;
    if (c.help) parts << "help";
    if (c.version) parts << "version";
    return parts.join(u' ');
}

}  // namespace

class TestAppCmdline : public QObject, Scene {
    Q_OBJECT

private slots:
    void initTestCase() { qApp->setQuitOnLastWindowClosed(false); }
    void init() { QVERIFY(prepare()); }
    void cleanup() { finish(); }

    // Each command line read into the struct, written as one line (see dump); a bad
    // line gives a message beginning with the expected text. CWD/ stands for the
    // current folder.
    void parse_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const QStringList& args, const QString& expected) {
            QTest::newRow(name) << args << expected;
        };
        row("nothing", {}, "");
        row("file", {"g.kif"}, "file=CWD/g.kif");
        row("absolute file", {"/r/x.csa"}, "file=/r/x.csa");
        row("file url", {"file:///r/%E6%A3%8B.ki2"}, "file=/r/棋.ki2");
        row("everything", {"--mode=quiz", "--side=gote", "--flip", "--from=12", "g.kif"},
            "mode=quiz side=gote flip from=12 file=CWD/g.kif");
        row("values apart", {"--mode", "replay", "--side", "SENTE", "g.kif", "--from", "1"},
            "mode=replay side=sente from=1 file=CWD/g.kif");
        row("options after --", {"--", "--flip"}, "file=CWD/--flip");
        row("last side wins", {"--side=gote", "--side=sente"}, "side=sente");
        row("help", {"-h"}, "help");
        row("help and file", {"--help", "x.csa"}, "file=CWD/x.csa help");
        row("version", {"--version"}, "version");
        row("from the last move there can be", {"--from=1525"}, "from=1525");
        row("unknown", {"--fast"}, "error: 不明なオプションです: --fast");
        row("unknown short", {"-x"}, "error: 不明なオプションです: -x");
        row("bad mode", {"--mode=play"}, "error: --mode には replay か quiz");
        row("bad side", {"--side=black"}, "error: --side には sente か gote");
        for (const char* n : {"0", "-3", "ten", "1526", "99999999999", ""})
            row(qPrintable(QStringLiteral("from ") + (*n ? n : "empty")), {QStringLiteral("--from=") + n},
                "error: --from には 1 から 1525 までの手数");
        row("mode without value", {"--mode"}, "error: オプションを読めません");
        row("flip with value", {"--flip=yes"}, "error: オプションを読めません");
        row("two files", {"a.csa", "b.csa"}, "error: 棋譜ファイルは一つだけ");
        row("empty file name", {""}, "error: 棋譜ファイルの名前が空");
    }
    void parse() {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        expected.replace("CWD/", QDir::currentPath() + "/");
        const QString got = dump(razo::parseCommandLine(QStringList{"razo"} + args));
        if (expected.startsWith("error: ")) QVERIFY2(got.startsWith(expected), qPrintable(got));
        else QCOMPARE(got, expected);
    }

    // `razo FILE` starts that record at once with the side and orientation last used;
    // --side and --flip replace them. A folder opens in the title panel.
    void fileOnCommandLine_data() {
        QTest::addColumn<int>("lastSide");
        QTest::addColumn<int>("lastReverse");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("userside");
        QTest::addColumn<int>("reverse");
        QTest::newRow("as last used") << 1 << 1 << QStringList{} << 1 << 1;
        QTest::newRow("side given") << 1 << 1 << QStringList{"--side=sente"} << 0 << 1;
        QTest::newRow("flip") << 0 << 0 << QStringList{"--flip"} << 0 << 1;
        QTest::newRow("both") << 0 << 0 << QStringList{"--side=gote", "--flip"} << 1 << 1;
    }
    void fileOnCommandLine() {
        QFETCH(int, lastSide);
        QFETCH(int, lastReverse);
        QFETCH(QStringList, args);
        QFETCH(int, userside);
        QFETCH(int, reverse);
        razo::IniOut last;
        last.wait = 0;
        last.folder = rec();
        last.userside = lastSide;
        last.reverse = lastReverse;
        QVERIFY(razo::writeIni(ini(), last));
        const QString other = tmp_.filePath("other");
        QVERIFY(QDir().mkpath(other) &&
                putFile(other + "/k.kif", QStringLiteral("   1 ７六歩(77)\n   2 ３四歩(33)\n").toUtf8()));
        const razo::CommandLine c =
            razo::parseCommandLine(QStringList{"razo"} + args + QStringList{other + "/k.kif"});
        QCOMPARE(c.error, QString());
        Form1& w = open();
        w.applyCommandLine(c);
        QVERIFY(control<QFrame>(w, "Frame1")->isVisible());  // the start waits for the window to be up
        QTRY_VERIFY(!control<QFrame>(w, "Frame1")->isVisible());
        QCOMPARE(w.game().lastfile, QString("k.kif"));
        QCOMPARE(w.game().userside, std::optional<int>(userside));
        QCOMPARE(w.game().reverse, std::optional<int>(reverse));
        QCOMPARE(control<razo::FolderList>(w, "Dir1")->path(), other);
        QVERIFY(w.modal().shown().isEmpty());
        // The values given were for that start: the panel and rizud.ini keep the
        // player's own side and orientation.
        QCOMPARE(control<QRadioButton>(w, "Option2")->isChecked(), lastSide == 1);
        QCOMPARE(control<QRadioButton>(w, "Option4")->isChecked(), lastReverse == 1);
        w.close();
        QCOMPARE(iniLines(ini()).value(2),
                 QByteArray::number(lastSide) + ',' + QByteArray::number(lastReverse) + ",0\r");
    }
    // --mode and --from choose the trainer's mode and the ply the game starts at, for
    // that start only: the title panel and razo-options.ini keep the player's choices,
    // and the next game from the title starts as the player set it. The values may follow
    // their option after "=" or as the next word.
    void modeAndStartPly_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("with =") << QStringList{"--mode=quiz", "--from=3"};
        QTest::newRow("apart") << QStringList{"--mode", "quiz", "--from", "3"};
    }
    void modeAndStartPly() {
        QFETCH(QStringList, args);
        const QString path = rec() + "/m.kif";
        QVERIFY(
            putFile(path, QStringLiteral("   1 ７六歩(77)\n   2 ３四歩(33)\n   3 ２六歩(27)\n").toUtf8()));
        Form1& w = open();
        w.applyCommandLine(razo::parseCommandLine(QStringList{"razo"} + args + QStringList{path}));
        QTRY_VERIFY(!control<QFrame>(w, "Frame1")->isVisible());
        QCOMPARE(w.trainer().mode, razo::Mode::Quiz);
        QCOMPARE(w.game().tesu, 3);
        QVERIFY(w.modal().shown().isEmpty());
        control<QAction>(w, "m_gototitle")->trigger();
        QVERIFY(control<QFrame>(w, "Frame1")->isVisible());
        QVERIFY(control<QRadioButton>(w, "Option5")->isChecked());
        QCOMPARE(control<QLineEdit>(w, "Text2")->text(), QString());
        const QString options = QString::fromUtf8(fileBytes(tmp_.filePath("razo-options.ini")));
        QVERIFY2(!options.contains("quiz") && !options.contains("startPly=3"), qPrintable(options));
        // 開始 on the title: the documented mode from the first move.
        select("m.kif");
        QTest::mouseClick(control<QPushButton>(w, "Command6"), Qt::LeftButton);
        QVERIFY(!control<QFrame>(w, "Frame1")->isVisible());
        QCOMPARE(w.trainer().mode, razo::Mode::Replay);
        QCOMPARE(w.game().tesu, 1);
        control<QAction>(w, "m_gototitle")->trigger();
        w.applyCommandLine(razo::parseCommandLine({"razo", "--mode=replay", path}));
        QTRY_VERIFY(!control<QFrame>(w, "Frame1")->isVisible());
        QCOMPARE(w.trainer().mode, razo::Mode::Replay);
    }
    // Without FILE the values preset the title panel for its first game; after it the
    // panel, razo-options.ini and rizud.ini hold the player's own again.
    void presetWithoutFile() {
        Form1& w = open();
        w.setSummaryHook([](const razo::Summary&) { return false; });
        w.applyCommandLine(
            razo::parseCommandLine({"razo", "--mode", "quiz", "--from=3", "--side=gote", "--flip"}));
        QVERIFY(control<QRadioButton>(w, "Option6")->isChecked() &&
                control<QRadioButton>(w, "Option2")->isChecked() &&
                control<QRadioButton>(w, "Option4")->isChecked());
        QCOMPARE(control<QLineEdit>(w, "Text2")->text(), QString("3"));
        select("game.csa");
        QTest::mouseClick(control<QPushButton>(w, "Command6"), Qt::LeftButton);
        QVERIFY(control<QFrame>(w, "Frame1")->isHidden());
        QCOMPARE(w.trainer().mode, razo::Mode::Quiz);
        QCOMPARE(w.game().tesu, 4);  // the second player's first move from ply 3 on
        QCOMPARE(w.game().userside, std::optional<int>(1));
        QCOMPARE(w.game().reverse, std::optional<int>(1));
        control<QAction>(w, "m_gototitle")->trigger();
        QVERIFY(control<QFrame>(w, "Frame1")->isVisible());
        QVERIFY(control<QRadioButton>(w, "Option5")->isChecked() &&
                control<QRadioButton>(w, "Option1")->isChecked() &&
                control<QRadioButton>(w, "Option3")->isChecked());
        QCOMPARE(control<QLineEdit>(w, "Text2")->text(), QString());
        QTest::mouseClick(control<QPushButton>(w, "Command6"), Qt::LeftButton);
        QVERIFY(control<QFrame>(w, "Frame1")->isHidden());
        QCOMPARE(w.trainer().mode, razo::Mode::Replay);
        QCOMPARE(w.game().tesu, 1);
        w.close();
        const QString options = QString::fromUtf8(fileBytes(tmp_.filePath("razo-options.ini")));
        QVERIFY2(options.contains("mode=replay") && !options.contains("startPly=3"), qPrintable(options));
        QCOMPARE(iniLines(ini()).value(2), QByteArray("0,0,0\r"));
    }
    // A start ply past a short record refuses that start only; the title panel's own
    // start ply is untouched and its next game plays.
    void startPlyPastTheEnd() {
        Form1& w = open();
        w.applyCommandLine(razo::parseCommandLine({"razo", "--from=90", rec() + "/game.csa"}));
        QTRY_COMPARE(w.modal().shown().size(), 1);
        QVERIFY2(w.modal().shown()[0].contains(QStringLiteral("開始手数には1から4までの数")), qPrintable(w.modal().shown()[0]));
        QVERIFY(control<QFrame>(w, "Frame1")->isVisible());
        QCOMPARE(control<QLineEdit>(w, "Text2")->text(), QString());
        QTest::mouseClick(control<QPushButton>(w, "Command6"), Qt::LeftButton);  // game.csa is selected
        QVERIFY(!control<QFrame>(w, "Frame1")->isVisible());
        QCOMPARE(w.modal().shown().size(), 1);
    }
    // A FILE that cannot be opened is named in the message, whatever made it one (here
    // the value of an option written apart, without the option).
    void unopenableFileNamed() {
        Form1& w = open();
        const razo::CommandLine c = razo::parseCommandLine({"razo", "quiz"});
        QCOMPARE(c.error, QString());
        w.applyCommandLine(c);
        QTRY_COMPARE(w.modal().shown().size(), 1);
        QCOMPARE(w.modal().shown()[0], QStringLiteral("ファイルエラーです。\n") + rec() + "/quiz");
        QVERIFY(control<QFrame>(w, "Frame1")->isVisible());
    }
    void folderOnCommandLine() {
        const QString sub = rec() + "/sub";
        QVERIFY(QDir().mkpath(sub) && putFile(sub + "/z.csa", kGame));
        Form1& w = open();
        w.applyCommandLine(razo::parseCommandLine({"razo", "--mode=quiz", sub}));
        QTRY_COMPARE(control<razo::FolderList>(w, "Dir1")->path(), sub);
        QVERIFY(control<QFrame>(w, "Frame1")->isVisible());
        QCOMPARE(control<QListWidget>(w, "File1")->count(), 1);
        QVERIFY(control<QRadioButton>(w, "Option6")
                    ->isChecked());  // preset for the panel's first game, as without FILE
    }

    // The program itself: a bad command line is said on stderr with the usage and ends
    // with status 2 before any window; --help prints the usage and ends with 0.
    void programExitStatus_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("noDisplay");  // a bare terminal: no window system at all
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("unknown") << QStringList{"--nope"} << false << 2 << ""
                                 << "razo: 不明なオプションです: --nope";
        QTest::newRow("bad side") << QStringList{"--side=up", "x.csa"} << false << 2 << ""
                                  << "使い方: razo";
        // The word after --mode reaches the program as its value, not as a file.
        QTest::newRow("value apart") << QStringList{"--mode", "play", "x.csa"} << false << 2 << ""
                                     << "razo: --mode には replay か quiz を指定してください: play";
        QTest::newRow("help") << QStringList{"--help"} << false << 0 << "使い方: razo"
                              << "";
        QTest::newRow("version") << QStringList{"--version"} << false << 0 << "razo " RAZO_VERSION << "";
        QTest::newRow("help, no display") << QStringList{"-h"} << true << 0 << "使い方: razo"
                                          << "";
        QTest::newRow("version after a file, no display")
            << QStringList{"x.csa", "--version"} << true << 0 << "razo " RAZO_VERSION << "";
    }
    void programExitStatus() {
        QFETCH(QStringList, args);
        QFETCH(bool, noDisplay);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess p;
        if (noDisplay) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
            p.setProcessEnvironment(env);
        }
        p.start(QStringLiteral(RAZO_BINARY_DIR "/razo"), args);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), status);
        const QString stdoutText = QString::fromUtf8(p.readAllStandardOutput());
        const QString stderrText = QString::fromUtf8(p.readAllStandardError());
        if (!out.isEmpty()) QVERIFY2(stdoutText.contains(out), qPrintable(stdoutText));
        if (!err.isEmpty()) QVERIFY2(stderrText.contains(err), qPrintable(stderrText));
        if (status != 0) QVERIFY(stdoutText.isEmpty());
    }
};

QTEST_MAIN(TestAppCmdline)
#include "test_app_cmdline.moc"
