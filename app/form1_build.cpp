// The game screen's controls at their documented pixel positions, the title panel
// (app/titlepanel.*) over them and the menu. Everything here only creates and places
// widgets; the handlers live in form1.cpp and form1_title.cpp.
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

#include "app/boardview.h"
#include "app/controls.h"
#include "app/folderlist.h"
#include "app/form1.h"
#include "app/titlepanel.h"

using razo::controls::kGothic;
using razo::controls::kPGothic;
using razo::controls::label;
using razo::controls::place;

namespace {
// The window's other parts reach the panel's controls by their documented names.
template <class W> W* named(QObject* in, const char* name) { return in->findChild<W*>(QLatin1String(name)); }
}  // namespace

// The game screen: board, stands, names and guidance, then the title panel on top.
void Form1::buildControls() {
    setFont(QFont(kGothic, 9));
    // The game screen's two views share the window: the documented one (client, with
    // the title panel over it) and the study view, made when first wanted.
    auto* screens = new QWidget(this);
    screens->setObjectName(QStringLiteral("screens"));
    screens->setFixedSize(533, 523);
    screens_ = new QStackedLayout(screens);
    screens_->setContentsMargins(0, 0, 0, 0);
    auto* client = new QWidget(screens);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(533, 523);
    screens_->addWidget(client);
    client_ = client;
    setCentralWidget(screens);

    Picture1 = place(new razo::BoardView(st, pic, client), "Picture1", 76, 28, 378, 405);
    const QFont standFont(kPGothic, 9);
    List1[1] = place(new QListWidget(client), "List1_1", 4, 28, 65, 256);
    List1[0] = place(new QListWidget(client), "List1_0", 460, 28, 65, 256);
    Label4[1] = label(client, "Label4_1", QString(), 4, 4, 245, 17);
    Label4[0] = label(client, "Label4_0", QString(), 280, 4, 245, 17);
    Label4[0]->setAlignment(Qt::AlignRight | Qt::AlignTop);
    for (QListWidget* l : List1) l->setFont(standFont);

    Image1 = label(client, "Image1", QString(), 76, 436, 378, 75);
    Image1->setPixmap(QPixmap(QStringLiteral(":/assets/guide.png")));
    Image1->setScaledContents(true);
    Label2 = label(client, "Label2", QStringLiteral("ようこそ！"), 84, 448, 361, 57);
    Label2->setFont(QFont(kPGothic, 12, QFont::Bold));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette black = Label2->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    Label2->setPalette(black);
    Label2->raise();

    Command4 = place(new QPushButton(QStringLiteral("x"), client), "Command4", 456, 436, 21, 21);
    Command3 = place(new QPushButton(QStringLiteral("進める"), client), "Command3", 460, 476, 65, 29);
    // The sprite sheet lives in pic; this hidden picture only keeps the documented name.
    Picture2 = label(client, "Picture2", QString(), 600, 0, 344, 288);
    Picture2->hide();
    buildQuizControls();

    buildTitlePanel();
    buildMenu();
    // Fixed single border: the window is exactly the client area plus the menu bar.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
}

// The title panel over the whole client area, with the trainer's mode controls on it.
void Form1::buildTitlePanel() {
    Frame1 = new razo::TitlePanel(client_);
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
