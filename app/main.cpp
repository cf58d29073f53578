#include <QApplication>
#include <QFont>
#include <cstdio>

#include "app/cmdline.h"
#include "app/form1.h"
#include "app/termclose.h"
#include "app/translations.h"

int main(int argc, char** argv) {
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
    razo::closeOnTerminate(&w);
    w.applyCommandLine(cmd);
    w.show();
    return app.exec();
}
