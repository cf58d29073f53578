// razo-faultsoak-child INI RECORD: the real window with the program's SIGTERM handler,
// playing 出題 on RECORD as fast as it asks: each asked move is given up with 進める
// (an answer the log keeps), the game started again at its end. It prints one line per
// answer the window shows ("answered PLY") and per box it says ("notice TEXT"), for the
// fault soak (tests/faultsoak.py), which kills it at a random moment.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "app/cmdline.h"
#include "app/form1.h"
#include "app/termclose.h"
#include "test_app_window_support.h"

using winscene::control;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("razo"));  // the log in XDG_DATA_HOME/razo
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: razo-faultsoak-child INI RECORD\n");
        return 64;
    }
    Form1 w(args[1]);
    razo::closeOnTerminate(&w, [&w] { w.saveForTermination(); });
    w.modal().setAnswerer([](const QString& text, QMessageBox::StandardButtons) {
        std::printf("notice %s\n", qPrintable(QString(text).replace(u'\n', u' ').replace(u'\r', u' ')));
        std::fflush(stdout);
        return QMessageBox::Ok;
    });
    w.setPauseHook([](int) {});
    w.setAnsweredHook([](const razo::MoveRecord& r) {
        std::printf("answered %d\n", r.ply);
        std::fflush(stdout);
    });
    razo::CommandLine given;
    given.mode = razo::ModeChoice::Quiz;
    given.secondPlayer = false;
    given.file = args[2];
    w.setSummaryHook([&w, given](const razo::Summary&) {
        QTimer::singleShot(0, &w, [&w, given] { w.startFile(given.file, given); });
        return false;
    });
    w.show();
    QTimer::singleShot(0, &w, [&w, given] { w.startFile(given.file, given); });
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, &w, [&w] {
        if (w.pausing() || QApplication::activeModalWidget()) return;
        if (auto* advance = w.findChild<QPushButton*>(QStringLiteral("Command3")); advance && advance->isVisible())
            advance->click();
    });
    step.start(40);
    return app.exec();
}
