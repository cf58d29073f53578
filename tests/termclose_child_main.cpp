// razo-term-child INI FOLDER WHAT: the real window with the program's SIGTERM handler,
// for the termination test. It shows FOLDER in the title panel (so the settings it
// saves differ from none), then opens WHAT and prints "ready" from inside it:
// box (a message box), summary (the end-of-game summary, reached by giving up the
// only move of a quiz game, so a handler is running under it), quit (the 終了
// question), pause (the wait before a reply), move (the player's move in 並べ made
// through the board, the reply's pause running); engine-crash and engine-close start a
// quiz game with the engine RAZO_ENGINE names, print "ready" once it searches, and when
// the file FOLDER/act appears abort the program (a crash of its own code) or close the
// window (as the menu's 終了 does).
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTest>
#include <cstdio>
#include <cstdlib>

#include "app/boardview.h"
#include "app/folderlist.h"
#include "app/form1.h"
#include "app/termclose.h"
#include "engine/enginehost.h"
#include "test_app_window_support.h"

using winscene::control;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("razo"));  // the log in XDG_DATA_HOME/razo
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: razo-term-child INI FOLDER WHAT\n");
        return 64;
    }
    QFile record(args[2] + QStringLiteral("/one.csa"));
    if (!record.open(QIODevice::WriteOnly) ||
        record.write("P-51OU\r\nP+59OU\r\nP+00KA\r\n+\r\n+0055KA\r\n") < 0)
        return 65;
    record.close();
    QFile game(args[2] + QStringLiteral("/two.csa"));
    if (!game.open(QIODevice::WriteOnly) ||
        game.write("P1-KY-KE-GI-KI-OU-KI-GI-KE-KY\r\nP2 * -HI *  *  *  *  * -KA * \r\n"
                   "P3-FU-FU-FU-FU-FU-FU-FU-FU-FU\r\nP4 *  *  *  *  *  *  *  *  * \r\n"
                   "P5 *  *  *  *  *  *  *  *  * \r\nP6 *  *  *  *  *  *  *  *  * \r\n"
                   "P7+FU+FU+FU+FU+FU+FU+FU+FU+FU\r\nP8 * +KA *  *  *  *  * +HI * \r\n"
                   "P9+KY+KE+GI+KI+OU+KI+GI+KE+KY\r\n+\r\n+7776FU\r\n-3334FU\r\n") < 0)
        return 65;
    game.close();
    Form1 w(args[1]);
    razo::closeOnTerminate(&w, [&w] { w.saveForTermination(); });
    w.show();
    control<razo::FolderList>(w, "Dir1")->setPath(args[2]);
    const QString what = args[3];
    QTimer::singleShot(0, &w, [&w, what] {
        if (what == u"box") w.msgBox(QStringLiteral("確認"));
        else if (what == u"summary") {
            control<QRadioButton>(w, "Option6")->click();
            control<QLineEdit>(w, "Text1")->setText(QStringLiteral("0"));
            w.startFile(control<razo::FolderList>(w, "Dir1")->path() + QStringLiteral("/one.csa"));
            control<QPushButton>(w, "Command3")->click();  // 進める
        } else if (what.startsWith(u"engine-")) {
            control<QRadioButton>(w, "Option6")->click();
            w.startFile(control<razo::FolderList>(w, "Dir1")->path() + QStringLiteral("/two.csa"));
        } else if (what == u"quit") control<QAction>(w, "m_ende")->trigger();
        else if (what == u"pause") w.pauseMs(60000);
        else if (what == u"move") {
            control<QLineEdit>(w, "Text1")->setText(QStringLiteral("60000"));
            w.startFile(control<razo::FolderList>(w, "Dir1")->path() + QStringLiteral("/two.csa"));
            auto* board = control<razo::BoardView>(w, "Picture1");
            for (const int rank : {7, 6}) {
                const QPoint at = winscene::squarePoint(7, rank);
                QTest::mouseMove(board, at);
                QTest::mouseClick(board, Qt::LeftButton, {}, at);
            }
        }
    });
    // Runs inside the nested event loop of whatever was opened.
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, &ready, [&ready, &w, what] {
        if (what.startsWith(u"engine-")) {
            static bool said = false;
            if (!said && w.engine() && w.engine()->client().state() == razo::UsiEngine::State::Searching) {
                said = true;
                std::printf("ready\n");
                std::fflush(stdout);
            }
            if (!said || !QFile::exists(control<razo::FolderList>(w, "Dir1")->path() + QStringLiteral("/act"))) return;
            ready.stop();
            if (what == u"engine-crash") std::abort();
            w.close();
            return;
        }
        if (what == u"move" ? !w.pausing() : what != u"pause" && !QApplication::activeModalWidget()) return;
        std::printf("ready\n");
        std::fflush(stdout);
        ready.stop();
    });
    ready.start(100);
    return app.exec();
}
