#pragma once
// The study view of the game screen: the board drawn at any size, the two stands as
// pieces, the players' names, the guidance with the trainer's buttons and the move list
// with the record's comments. It shows the Game after each step and passes clicks and
// buttons on as signals; the window plays them through the trainer, as it does for the
// documented screen. An earlier ply chosen in the move list is shown for reading until
// the player goes back to the game (「対局に戻る」, Esc or a click on the board).
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "core/gametree.h"
#include "core/state.h"
#include "display/banpicture.h"
#include "study/komaoto.h"

class QLabel;
class QVBoxLayout;
class QPushButton;

namespace razo {

class StudyBoard;
class StudyStand;
class MovePanel;

// What the screen shows beyond the Game, as the window's trainer knows it.
struct StudyExtras {
    std::vector<SquareMark> marks;  // the frames the documented board carries now
    PieceType standLifted = NoType;  // a piece lifted from a stand (held, off the list)
    Color standLiftedOwner = Black;
    std::optional<bool> flipped;  // set: the window decides the orientation
    bool guidanceHidden = false;  // 「x」: the guidance gives way to the hint line
    QString hintLine;
    bool hints = false;                // 出題: ヒント is offered
    std::vector<int> ownSeconds;       // index ply: the player's own time, -1 unknown
    // 出題: the ply whose answer is awaited (0 none) and the plies answered. The comment
    // on the ply before an asked one may name the move asked: it is held back until that
    // move is answered, then shown with the answer's own comment.
    int awaiting = 0;
    std::vector<int> answered;
    // ▲'s and △'s labels when the record words its sides itself (a tsume problem's
    // 攻め方 and 玉方); empty: ▲ and △ with the players' names.
    std::array<QString, 2> sideNames;
};

class StudyView : public QWidget {
    Q_OBJECT
public:
    explicit StudyView(QWidget* parent = nullptr);

    // Shows the game as it stands, with the tree read from the record when it was loaded
    // (the Game's board is already past the start then). A new record or a restart sets
    // the board's orientation from the player's side again, unless x.flipped decides it.
    void showGame(const Game& st, const GameTree& tree, const StudyExtras& x = {});
    // Turns the board against the side's default (反転) when the view decides it alone.
    void toggleFlip();

    // The ply shown for reading (1 = after the first move), 0 for the start position,
    // or nothing while the game is shown.
    std::optional<int> reading() const { return reading_; }
    // Shows the position after `ply` plies for reading; only plies already played.
    bool readPly(int ply);
    void backToGame();

    KomaOto& sounds() { return sounds_; }
    StudyBoard* board() const { return board_; }
    StudyStand* stand(Color c) const { return stands_[c]; }
    MovePanel* panel() const { return panel_; }
    QLabel* guidance() const { return guidance_; }
    int played() const { return played_; }

    // The smallest size the view is laid out for: the documented screen's.
    QSize minimumSizeHint() const override { return {533, 523}; }

    // A widget of the window's below the move list (the evaluation graph).
    void addToPanel(QWidget* w);

signals:
    void squareClicked(int file, int rank);
    void standClicked(Color owner, PieceType kind);
    void cancelled();  // the right button on the board: put a lifted piece back
    void advanceClicked();
    void hintClicked();
    void backClicked();
    void guidanceToggled();
    void flipRequested();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void applyFlip(bool flipped);
    void render();
    void lineClicked(int line);
    // The record's comment on the main line's ply (0: the start).
    QString commentOf(int ply) const;

    StudyBoard* board_;
    StudyStand* stands_[2];
    QLabel* names_[2];
    QLabel* guidance_;
    QLabel* reading_label_;
    QPushButton* guide_;
    QPushButton* flip_;
    QPushButton* hint_;
    QPushButton* back_;
    QPushButton* advance_;
    QPushButton* resume_;
    MovePanel* panel_;
    QVBoxLayout* sideBox_ = nullptr;
    KomaOto sounds_;

    // The game as last shown, kept so a ply read meanwhile can give way to it again.
    struct Face {
        Position board;         // the pieces, a lifted one back on its square
        Position hands;         // the stands, a piece lifted from one counted on it
        int lifted = -1;        // square of a piece lifted from the board
        PieceType standLifted = NoType;
        Color standLiftedOwner = Black;
        std::vector<std::pair<int, Mark>> frames;  // square (0..80), kind
        QString guidance;
        std::vector<int> ownSeconds;
        int awaiting = 0;
        std::vector<int> answered;
    } face_;
    GameTree tree_;  // a copy per record, so the view never reads a tree its owner replaced

    QString recordKey_;
    int played_ = -1;
    std::optional<int> reading_;
    bool sideFlip_ = false, userFlip_ = false;
    bool windowFlips_ = false;     // showGame was told the orientation
    std::optional<bool> laidOut_;  // the orientation the stands and names are placed for
};

}  // namespace razo
