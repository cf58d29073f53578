// The floor for start-up time and memory: the least a Qt Widgets program with a
// fixed-size window and a menu bar does before its window is on screen. SIGTERM
// ends it with the default action; only the time to the window and the peak memory
// are compared.
//   razo-minimal-window [--size=WxH]
// Without --size its client area is the documented screen's 533x523; with it the whole
// window (menu bar included) is W x H, as large as another view's window, so a view
// is compared with a bare window that needs as many pixels.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QSize size;  // invalid: the documented client size
    for (const QString& a : QCoreApplication::arguments().mid(1)) {
        if (!a.startsWith(QLatin1String("--size"))) continue;  // Qt's own options
        // No regular expression: the floor should load nothing a bare window does not.
        const QStringList wh = a.startsWith(QLatin1String("--size=")) ? a.mid(7).split(u'x') : QStringList();
        bool okW = false, okH = false;
        const QSize want = wh.size() == 2 ? QSize(wh[0].toInt(&okW), wh[1].toInt(&okH)) : QSize();
        if (!okW || !okH || want.isEmpty() || want.width() > 16384 || want.height() > 16384) {
            qWarning("razo-minimal-window: %s is not --size=WxH", qPrintable(a));
            return 2;
        }
        size = want;
    }
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("floor"));
    w.menuBar()->addMenu(QStringLiteral("メニュー"))->addAction(QStringLiteral("about"));
    auto* client = new QWidget(&w);
    if (size.isValid()) w.resize(size);
    else client->setFixedSize(533, 523);
    w.setCentralWidget(client);
    w.show();
    return app.exec();
}
