#pragma once
// The study view of a game: the board drawn at any size, the two stands as pieces, the
// players' names, the guidance and the move list with the record's comments, all
// mirrored from the trainer's Game after each step. The board can be turned at any
// time (「反転」 or F); choosing 後手 turns it to start with.
#include <QWidget>

#include "core/gametree.h"
#include "core/state.h"
#include "study/komaoto.h"

class QLabel;
class QPushButton;

namespace razo {

class StudyBoard;
class StudyStand;
class MovePanel;

class StudyView : public QWidget {
    Q_OBJECT
public:
    explicit StudyView(QWidget* parent = nullptr);

    // Shows the game as it stands, with the tree read from the record when it was loaded
    // (the Game's board is already past the start then). A new record or a restart sets
    // the board's orientation from the player's side again.
    void showGame(const Game& st, const GameTree& tree);
    // Turns the board against the side's default (反転).
    void toggleFlip();

    KomaOto& sounds() { return sounds_; }
    StudyBoard* board() const { return board_; }
    StudyStand* stand(Color c) const { return stands_[c]; }
    MovePanel* panel() const { return panel_; }
    QLabel* guidance() const { return guidance_; }
    int played() const { return played_; }

signals:
    void squareClicked(int file, int rank);
    void standClicked(Color owner, PieceType kind);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void applyFlip();

    StudyBoard* board_;
    StudyStand* stands_[2];
    QLabel* names_[2];
    QLabel* guidance_;
    QPushButton* flip_;
    MovePanel* panel_;
    KomaOto sounds_;

    QString recordKey_;
    int played_ = -1;
    bool sideFlip_ = false, userFlip_ = false;
};

}  // namespace razo
