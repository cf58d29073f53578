// The documented game screen's controls, placed in their documented creation order (so
// the guidance label lies over its artwork and the hint line over the guidance), and
// the small steps the window asks of them.
#include "app/gamescreen.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "app/boardview.h"
#include "app/controls.h"

namespace razo {

using controls::ArtLabel;
using controls::kPGothic;
using controls::label;
using controls::place;

// The screen keeps st for the stand lists, while pic is handed only to the board. The fixed
// 533×523 size is the same rectangle that loadStep gives the title panel at (0,0), so the panel
// covers this screen exactly.
GameScreen::GameScreen(Game& st, Picture& pic, QWidget* parent) : QWidget(parent), st_(st) {
    setObjectName(QStringLiteral("client"));
    setFixedSize(533, 523);
    Picture1 = place(new BoardView(st, pic, this), "Picture1", 76, 28, 378, 405);
    const QFont standFont(kPGothic, 9);
    // Index 1 is the left stand at x=4 and index 0 the right one at x=460; Label4 uses the same
    // pairing, which is what setNames(right, left) relies on.
    List1[1] = place(new QListWidget(this), "List1_1", 4, 28, 65, 256);
    List1[0] = place(new QListWidget(this), "List1_0", 460, 28, 65, 256);
    Label4[1] = label(this, "Label4_1", QString(), 4, 4, 245, 17);
    Label4[0] = label(this, "Label4_0", QString(), 280, 4, 245, 17);
    // The right-hand name is right-aligned, so it ends at the widget's right edge.
    Label4[0]->setAlignment(Qt::AlignRight | Qt::AlignTop);
    for (QListWidget* l : List1) l->setFont(standFont);

    Image1 = place(new ArtLabel(QStringLiteral(":/assets/guide.png"), this), "Image1", 76, 436, 378, 75);
    Image1->setScaledContents(true);
    Label2 = label(this, "Label2", QStringLiteral("ようこそ！"), 84, 448, 361, 57);
    Label2->setFont(QFont(kPGothic, 12, QFont::Bold));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The guidance text is fixed to black, whatever the system palette says, so it stays readable
    // on the guide artwork.
    QPalette black = Label2->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    Label2->setPalette(black);
    Label2->raise();

    Command4 = place(new QPushButton(QStringLiteral("x"), this), "Command4", 456, 436, 21, 21);
    Command3 = place(new QPushButton(QStringLiteral("進める"), this), "Command3", 460, 476, 65, 29);
    // The sprite sheet lives in pic; this hidden picture only keeps the documented name.
    Picture2 = label(this, "Picture2", QString(), 600, 0, 344, 288);
    Picture2->hide();

    // Under the right stand and above 進める.
    Command8 = place(new QPushButton(QStringLiteral("ヒント"), this), "Command8", 460, 372, 65, 29);
    Command8->setToolTip(QStringLiteral("押すたびにヒントが増えます (H)"));
    Command9 = place(new QPushButton(QStringLiteral("戻る"), this), "Command9", 460, 404, 65, 29);
    Command9->setToolTip(QStringLiteral("自分の手と相手の応手を取り消します (Backspace)"));
    // ヒント starts hidden; setQuizButtons shows it for a quiz only.
    Command8->hide();
    // Where the guidance's first line would be, so a hint is seen with the guidance hidden.
    HintLine = place(new QLabel(this), "HintLine", 84, 448, 361, 21);
    HintLine->setFont(Label2->font());
    HintLine->setPalette(Label2->palette());
    HintLine->hide();

    connect(Picture1, &BoardView::pressed, this, &GameScreen::boardPressed);
    connect(Picture1, &BoardView::cancelled, this, &GameScreen::putBackAsked);
    for (int n = 0; n < 2; ++n)
        connect(List1[n], &QListWidget::itemClicked, this,
                [this, n] { emit standChosen(n, List1[n]->currentRow()); });
    connect(Command4, &QPushButton::clicked, this, &GameScreen::guidanceToggled);
    connect(Command3, &QPushButton::clicked, this, &GameScreen::advanceClicked);
    connect(Command8, &QPushButton::clicked, this, &GameScreen::hintClicked);
    connect(Command9, &QPushButton::clicked, this, &GameScreen::backClicked);
}

void GameScreen::updateBoard() { Picture1->update(); }
void GameScreen::showBoardNow() { Picture1->showNow(); }
void GameScreen::holdBoard(bool on) { Picture1->hold(on); }
QImage GameScreen::boardPicture() const { return Picture1->grab().toImage(); }

QPoint GameScreen::boardToGlobal(const QPoint& p) const { return Picture1->mapToGlobal(p); }

void GameScreen::showStands() {
    for (int n = 0; n < 2; ++n) {
        QListWidget* list = List1[size_t(n)];
        const QStringList& data = st_.list1[size_t(n)];
        // A list already showing its data is not rebuilt, which keeps its selection and scroll.
        // For example, data {"歩 2","角 1"} against the same two items lets i reach 2 and skips the
        // list; a difference at row 1 clears and refills it.
        if (list->count() == data.size()) {
            int i = 0;
            while (i < data.size() && list->item(i)->text() == data[i]) ++i;
            if (i == data.size()) continue;
        }
        list->clear();
        list->addItems(data);
    }
}

void GameScreen::refresh() {
    Picture1->update();
    showStands();
}

// repaint paints at once, unlike update, so the screen is current before the caller pauses.
void GameScreen::present() {
    showStands();
    Picture1->showNow();
    List1[0]->repaint();
    List1[1]->repaint();
    Image1->repaint();
    Label2->repaint();
}

// A row outside the list clears both lists; selectStand(0, 3) on a two-item list is one such call.
void GameScreen::selectStand(int n, int row) {
    for (int i = 0; i < 2; ++i) {
        if (i == n && row >= 0 && row < List1[size_t(i)]->count()) List1[size_t(i)]->setCurrentRow(row);
        else List1[size_t(i)]->clearSelection();
    }
}

void GameScreen::clearStandSelection() {
    for (QListWidget* l : List1) l->clearSelection();
}

void GameScreen::setGuidance(const QString& text) { Label2->setText(text); }
bool GameScreen::guidanceHidden() const { return Label2->isHidden(); }

// The hint line shows only while the guidance is hidden and it has text. setHintLine applies the
// same rule, so the two calls may come in either order.
void GameScreen::setGuidanceHidden(bool hide) {
    Label2->setHidden(hide);
    HintLine->setVisible(hide && !HintLine->text().isEmpty());
    Command4->setText(hide ? QStringLiteral("<") : QStringLiteral("x"));
}

QString GameScreen::hintLine() const { return HintLine->text(); }

void GameScreen::setHintLine(const QString& text) {
    HintLine->setText(text);
    HintLine->setVisible(!text.isEmpty() && Label2->isHidden());
}

void GameScreen::setNames(const QString& right, const QString& left) {
    Label4[0]->setText(right);
    Label4[1]->setText(left);
}

// QLabel::text returns copies, so setting the right name first does not change the left value
// passed along with it.
void GameScreen::swapNames() { setNames(Label4[1]->text(), Label4[0]->text()); }

void GameScreen::setQuizButtons(bool quiz) { Command8->setVisible(quiz); }

void GameScreen::setInputEnabled(bool on) {
    for (QWidget* w :
         {static_cast<QWidget*>(List1[0]), static_cast<QWidget*>(List1[1]), static_cast<QWidget*>(Command3),
          static_cast<QWidget*>(Command4), static_cast<QWidget*>(Command8), static_cast<QWidget*>(Command9)})
        w->setEnabled(on);
}

}  // namespace razo
