#pragma once
// The documented game screen: the board (Picture1), the two stand lists (List1), the
// players' names (Label4), the guidance under the board (Image1, Label2, HintLine) and
// its buttons (Command3 進める, Command4 x/<, Command8 ヒント, Command9 戻る), each at its
// documented pixel place. It shows the Game it is given and tells what the user does by
// signals; the window decides what follows. It is the window's client area, named
// "client", so the title panel can be laid over it as the documented window has it.
#include <QString>
#include <QImage>
#include <QWidget>
#include <array>

#include "core/state.h"
#include "display/banpicture.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace razo {

class BoardView;

class GameScreen : public QWidget {
    Q_OBJECT
public:
    // st and pic outlive the screen; the board shows them as they are when painted.
    GameScreen(Game& st, Picture& pic, QWidget* parent = nullptr);

    // The board: a new picture on screen at the next paint, or now. While held, the
    // board keeps showing what it showed (BoardView::hold).
    void updateBoard();
    void showBoardNow();
    void holdBoard(bool on);
    // The board's point in screen coordinates, for a menu beside a square.
    QPoint boardToGlobal(const QPoint& p) const;
    // The board as it is on screen, for a saved picture.
    QImage boardPicture() const;

    // The stand lists follow st.list1; a list that shows its data already is left alone.
    void showStands();
    // The board at the next paint and the stands now: what a handler leaves on screen.
    void refresh();
    // Everything on screen now, synchronously, so a step is seen before a pause.
    void present();
    // Selects row of stand list n (-1 or another list: no selection).
    void selectStand(int n, int row);
    void clearStandSelection();

    void setGuidance(const QString& text);
    bool guidanceHidden() const;
    // Hides or shows the guidance; the hint line stands in for it while hidden.
    void setGuidanceHidden(bool hide);
    QString hintLine() const;
    void setHintLine(const QString& text);

    // Label4(0) (right) and Label4(1) (left): the names of the players.
    void setNames(const QString& right, const QString& left);
    void swapNames();
    // ヒント is a quiz's button only.
    void setQuizButtons(bool quiz);
    // Off while the title panel covers the screen: no key or click may play a game
    // nobody sees.
    void setInputEnabled(bool on);

signals:
    void boardPressed();               // the left button on the board, the pointer square set
    void putBackAsked();               // the right button on the board
    void standChosen(int n, int row);  // a click in stand list n on row (-1: none)
    void advanceClicked();             // 進める
    void guidanceToggled();            // x / <
    void hintClicked();                // ヒント
    void backClicked();                // 戻る

private:
    Game& st_;
    BoardView* Picture1 = nullptr;
    std::array<QListWidget*, 2> List1{};
    std::array<QLabel*, 2> Label4{};
    QLabel* Image1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command3 = nullptr;
    QLabel* Picture2 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Command9 = nullptr;
    QLabel* HintLine = nullptr;
};

}  // namespace razo
