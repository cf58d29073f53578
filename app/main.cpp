#include <QApplication>
#include <QByteArrayView>
#include <QFont>
#include <cstdio>

#include "app/cmdline.h"
#include "app/form1.h"
#include "app/termclose.h"
#include "app/translations.h"

int main(int argc, char** argv) {
    // --help and --version answer on a bare terminal too: they are looked for before
    // QApplication, which needs a display (Qt's own options never take these names).
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView a(argv[i]);
        if (a == "--") break;  // what follows is a file name
        if (a == "--help" || a == "-h") {
            std::fputs(qPrintable(razo::usageText()), stdout);
            return 0;
        }
        if (a == "--version" || a == "-v") {
            std::fputs("razo " RAZO_VERSION "\n", stdout);
            return 0;
        }
    }
    QApplication app(argc, argv);
    // The configuration and data folders (~/.config/razo, ~/.local/share/razo) are named
    // after the program, not after whatever its file was renamed to.
    QCoreApplication::setApplicationName(QStringLiteral("razo"));
    razo::installQtJapanese(app);  // はい / いいえ / キャンセル on Qt's own buttons
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    // A wrong command line is said on stderr with the usage, exit status 2, before any
    // window opens; --help and --version print and end.
    const razo::CommandLine cmd = razo::parseCommandLine(QCoreApplication::arguments());
    if (!cmd.error.isEmpty()) {
        std::fputs(qPrintable(QStringLiteral("razo: ") + cmd.error + u'\n' + razo::usageText()), stderr);
        return 2;
    }
    if (cmd.help || cmd.version) {
        std::fputs(qPrintable(cmd.help ? razo::usageText() : QStringLiteral("razo " RAZO_VERSION "\n")),
                   stdout);
        return 0;
    }
    Form1 w;
    razo::closeOnTerminate(&w, [&w] { w.saveForTermination(); });
    w.applyCommandLine(cmd);
    w.show();
    return app.exec();
}
