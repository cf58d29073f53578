// The window's parts: the game screen (app/gamescreen.*), the title panel
// (app/titlepanel.*) over it and the menu. Everything here only creates and places
// widgets; the handlers live in form1.cpp and form1_title.cpp.
#include <QVBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>

#include "app/controls.h"
#include "app/folderlist.h"
#include "app/form1.h"
#include "app/gamescreen.h"
#include "app/titlepanel.h"

using razo::controls::kGothic;

namespace {
// The window's other parts reach the panel's controls by their documented names.
template <class W> W* named(QObject* in, const char* name) { return in->findChild<W*>(QLatin1String(name)); }
}  // namespace

// The game screen (app/gamescreen.*), then the title panel on top of it, and the menu.
void Form1::buildControls() {
    setFont(QFont(kGothic, 9));
    // The game screen's two views share the window: the documented one (with the title
    // panel over it) and the study view, made when first wanted.
    // Beneath them the notice lines (the log's, the engine's), shown only while they have
    // something to say: the client area keeps its documented size and every control its
    // place, and a notice adds its lines below the screen instead of covering any of it.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientColumn"));
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* screens = new QWidget(client);
    screens->setObjectName(QStringLiteral("screens"));
    screens->setFixedSize(533, 523);
    screens_ = new QStackedLayout(screens);
    screens_->setContentsMargins(0, 0, 0, 0);
    gameScreen_ = new razo::GameScreen(st, pic, screens);
    screens_->addWidget(gameScreen_);
    column->addWidget(screens);
    notices_ = new QVBoxLayout;
    notices_->setContentsMargins(0, 0, 0, 0);
    notices_->setSpacing(0);
    column->addLayout(notices_);
    setCentralWidget(client);

    buildTitlePanel();
    buildMenu();
    // Fixed single border: the window is exactly the client area plus the menu bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
}

// The title panel over the whole client area, with the trainer's mode controls on it.
void Form1::buildTitlePanel() {
    Frame1 = new razo::TitlePanel(gameScreen_);
    Drive1 = named<QComboBox>(Frame1, "Drive1");
    Dir1 = named<razo::FolderList>(Frame1, "Dir1");
    File1 = named<QListWidget>(Frame1, "File1");
    Text1 = named<QLineEdit>(Frame1, "Text1");
    Option1 = named<QRadioButton>(Frame1, "Option1");
    Option2 = named<QRadioButton>(Frame1, "Option2");
    Option3 = named<QRadioButton>(Frame1, "Option3");
    Option4 = named<QRadioButton>(Frame1, "Option4");
    Check1 = named<QCheckBox>(Frame1, "Check1");
    buildModeControls();
    buildDrillControls();
    Frame1->raise();
}

// A notice line: wrapped to the window's width whatever its length (never cut), with no
// width of its own, so a long text never widens the documented window.
QLabel* Form1::addNoticeLine(const char* name, const QString& color) {
    auto* line = new QLabel(centralWidget());
    line->setObjectName(QLatin1String(name));
    line->setWordWrap(true);
    line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    line->setStyleSheet(QStringLiteral("QLabel { color: %1; padding: 1px 6px; }").arg(color));
    line->hide();
    notices_->addWidget(line);
    return line;
}

void Form1::buildMenu() {
    m_dummy = menuBar()->addMenu(QStringLiteral("メニュー"));
    m_dummy->setObjectName(QStringLiteral("m_dummy"));
    m_gototitle = m_dummy->addAction(QStringLiteral("タイトルへ戻る"));
    m_gototitle->setObjectName(QStringLiteral("m_gototitle"));
    m_gototitle->setEnabled(false);
    m_samples = m_dummy->addAction(QStringLiteral("サンプル棋譜を開く"));
    m_samples->setObjectName(QStringLiteral("m_samples"));
    m_ende = m_dummy->addAction(QStringLiteral("終了する"));
    m_ende->setObjectName(QStringLiteral("m_ende"));
    m_dummy2 = m_dummy->addSeparator();
    m_dummy2->setObjectName(QStringLiteral("m_dummy2"));
    m_about = m_dummy->addAction(QStringLiteral("about"));
    m_about->setObjectName(QStringLiteral("m_about"));
}
