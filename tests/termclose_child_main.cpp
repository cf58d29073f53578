// razo-term-child INI FOLDER WHAT: the real window with the program's SIGTERM handler,
// for the termination test. It shows FOLDER in the title panel (so the settings it
// saves differ from none), then opens WHAT and prints "ready" from inside it:
// box (a message box), summary (the end-of-game summary, reached by giving up the
// only move of a quiz game, so a handler is running under it), quit (the 終了
// question), pause (the wait before a reply).
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>

#include "app/folderlist.h"
#include "app/form1.h"
#include "app/termclose.h"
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
        } else if (what == u"quit") control<QAction>(w, "m_ende")->trigger();
        else if (what == u"pause") w.pauseMs(60000);
    });
    // Runs inside the nested event loop of whatever was opened.
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, &ready, [&ready, what] {
        if (what != u"pause" && !QApplication::activeModalWidget()) return;
        std::printf("ready\n");
        std::fflush(stdout);
        ready.stop();
    });
    ready.start(100);
    return app.exec();
}
