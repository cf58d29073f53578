// The window's controls at their documented pixel positions. Everything here only
// creates and places widgets; the handlers live in form1.cpp and form1_title.cpp.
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

#include "app/boardview.h"
#include "app/drives.h"
#include "app/folderlist.h"
#include "app/form1.h"

namespace {

const QString kGothic = QStringLiteral("ＭＳ ゴシック");
const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");

// Names and places a control; positions are relative to its parent.
template <class W> W* place(W* w, const char* name, int x, int y, int width, int height) {
    w->setObjectName(QLatin1String(name));
    w->setGeometry(x, y, width, height);
    return w;
}

// Labels read from their top edge, as the layout's heights assume.
QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    QLabel* l = place(new QLabel(text, parent), name, x, y, w, h);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// A group whose caption sits on its border line, so the documented child positions
// (measured from the group's top edge) clear the caption.
QGroupBox* group(QWidget* parent, const char* name, const QString& title, int x, int y, int w, int h) {
    QGroupBox* g = place(new QGroupBox(title, parent), name, x, y, w, h);
    g->setStyleSheet(
        QStringLiteral("QGroupBox { border: 1px solid palette(mid); margin-top: 6px; }"
                       "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0px 2px; }"));
    return g;
}

}  // namespace

// The game screen: board, stands, names and guidance, then the title panel on top.
void Form1::buildControls() {
    setFont(QFont(kGothic, 9));
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(533, 523);
    setCentralWidget(client);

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

// The title panel: file choice, options and title art over the whole client area.
void Form1::buildTitlePanel() {
    QWidget* client = centralWidget();
    Frame1 = place(new QFrame(client), "Frame1", 0, 0, 533, 523);
    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->setAutoFillBackground(true);  // hides the game screen beneath

    Label6 = label(Frame1, "Label6", QStringLiteral("棋譜ファイルを選んでください"), 8, 12, 217, 17);
    Drive1 = place(new QComboBox(Frame1), "Drive1", 8, 32, 133, 20);
    Dir1 = place(new razo::FolderList(Frame1), "Dir1", 8, 56, 237, 132);
    File1 = place(new QListWidget(Frame1), "File1", 8, 192, 237, 270);
    File1->setUniformItemSizes(true);  // keeps a folder of thousands of records quick
    Label1 = label(Frame1, "Label1", QStringLiteral("ウェイト"), 260, 192, 61, 21);
    Text1 = place(new QLineEdit(QStringLiteral("400"), Frame1), "Text1", 316, 188, 45, 17);
    Text1->setTextMargins(0, 0, 0, 0);
    Text1->setStyleSheet(QStringLiteral("QLineEdit { padding: 0px; }"));

    Frame2 = group(Frame1, "Frame2", QStringLiteral("どっちを持つ？"), 256, 212, 117, 57);
    Option1 = place(new QRadioButton(QStringLiteral("▲先手・下手"), Frame2), "Option1", 8, 16, 97, 17);
    Option2 = place(new QRadioButton(QStringLiteral("△後手・上手"), Frame2), "Option2", 8, 36, 101, 13);
    Option1->setChecked(true);
    Frame3 = group(Frame1, "Frame3", QStringLiteral("盤の向き"), 256, 272, 117, 53);
    Option3 = place(new QRadioButton(QStringLiteral("正"), Frame3), "Option3", 8, 16, 57, 13);
    Option4 = place(new QRadioButton(QStringLiteral("逆"), Frame3), "Option4", 8, 32, 53, 17);
    Option3->setChecked(true);

    Command7 = place(new QPushButton(QStringLiteral("おすすめ"), Frame1), "Command7", 260, 396, 97, 29);
    Command6 = place(new QPushButton(QStringLiteral("開始"), Frame1), "Command6", 260, 432, 97, 29);
    Check1 = place(new QCheckBox(QStringLiteral("棋譜の情報を読み込む"), Frame1), "Check1", 8, 472, 177, 13);
    Label3 = label(Frame1, "Label3", QString(), 8, 488, 513, 21);

    buildModeControls();
    Image2 = label(Frame1, "Image2", QString(), 392, 16, 133, 461);
    Image2->setPixmap(QPixmap(QStringLiteral(":/assets/title.png")));
    Image2->setScaledContents(true);
    Label5 = label(Frame1, "Label5", QStringLiteral("razo\nver " RAZO_VERSION), 396, 448, 125, 29);
    Label5->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QPalette white = Label5->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Label5->setPalette(white);
    Label5->raise();  // drawn over the title art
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
