// The floor for start-up time and memory: the least a Qt Widgets program with a
// fixed-size window and a menu bar does before its window is on screen. SIGTERM
// ends it with the default action; only the time to the window and the peak memory
// are compared.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("floor"));
    w.menuBar()->addMenu(QStringLiteral("メニュー"))->addAction(QStringLiteral("about"));
    auto* client = new QWidget(&w);
    client->setFixedSize(533, 523);
    w.setCentralWidget(client);
    w.show();
    return app.exec();
}
