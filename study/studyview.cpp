/*
 * Builds the study screen and passes its input on as signals. The board and the two stands share a
 * grid with the names, guidance and trainer buttons, and a splitter puts that grid beside the move
 * panel and any widgets added below it. Board and stand clicks become squareClicked, standClicked
 * or cancelled, except while a ply is being read, when they call backToGame instead. Orientation
 * is the side's default XORed with the player's own toggle. applyFlip turns the board and stands
 * and moves the stands and names between the grid's top left and bottom right.
 */
#include "study/studyview.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "study/movepanel.h"
#include "study/studyboard.h"
#include "study/studystand.h"

namespace razo {

namespace {

// Makes a named button that never takes focus. A tooltip is set only when one is given.
QPushButton* button(const QString& text, const char* name, QWidget* parent, const QString& tip = {}) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::NoFocus);  // the keys stay with the window's shortcuts
    if (!tip.isEmpty()) b->setToolTip(tip);
    return b;
}

}  // namespace

StudyView::StudyView(QWidget* parent)
    : QWidget(parent),
      board_(new StudyBoard(this)),
      stands_{new StudyStand(Black, this), new StudyStand(White, this)},
      names_{new QLabel(this), new QLabel(this)},
      guidance_(new QLabel(this)),
      reading_label_(new QLabel(this)),
      guide_(button(QStringLiteral("x"), "studyGuide", this, QStringLiteral("案内を隠します"))),
      flip_(button(QStringLiteral("反転"), "studyFlip", this, QStringLiteral("盤の向きを変えます (F)"))),
      hint_(button(QStringLiteral("ヒント"), "studyHint", this, QStringLiteral("押すたびにヒントが増えます (H)"))),
      back_(button(QStringLiteral("戻る"), "studyBack", this,
                   QStringLiteral("自分の手と相手の応手を取り消します (Backspace)"))),
      advance_(button(QStringLiteral("進める"), "studyAdvance", this)),
      resume_(button(QStringLiteral("対局に戻る"), "studyResume", this, QStringLiteral("いまの局面に戻ります (Esc)"))),
      panel_(new MovePanel(this)) {
    setObjectName(QStringLiteral("study"));
    setWindowTitle(QStringLiteral("razo 研究"));
    board_->setObjectName(QStringLiteral("studyBoard"));
    stands_[0]->setObjectName(QStringLiteral("studyStand0"));
    stands_[1]->setObjectName(QStringLiteral("studyStand1"));
    guidance_->setObjectName(QStringLiteral("studyGuidance"));
    reading_label_->setObjectName(QStringLiteral("studyReading"));
    guidance_->setWordWrap(true);
    guidance_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    guidance_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    guidance_->setMinimumHeight(48);
    guidance_->setFrameShape(QFrame::StyledPanel);
    guidance_->setAutoFillBackground(true);
    QPalette paper = guidance_->palette();
    paper.setColor(QPalette::Window, QColor(255, 252, 240));
    paper.setColor(QPalette::WindowText, Qt::black);
    guidance_->setPalette(paper);
    QFont big(QStringLiteral("IPAGothic"));
    big.setPointSize(12);
    guidance_->setFont(big);
    for (QLabel* l : names_) l->setFont(big);
    reading_label_->setWordWrap(true);
    reading_label_->hide();
    resume_->hide();
    hint_->hide();
    guide_->setFixedSize(24, 24);

    auto* left = new QWidget(this);
    auto* grid = new QGridLayout(left);
    grid->setContentsMargins(0, 0, 0, 0);
    // This is the starting layout for an unflipped board: stands_[1] and names_[1] at the top,
    // stands_[0] and names_[0] at the bottom right. applyFlip later swaps these cells.
    grid->addWidget(names_[1], 0, 0, 1, 2);
    grid->addWidget(flip_, 0, 2);
    grid->addWidget(stands_[1], 1, 0, Qt::AlignTop);
    // The board spans rows 1 and 2, which stretch equally. The stand aligned to the top of row 1
    // meets the board's top edge, and the one aligned to the bottom of row 2 meets its bottom
    // edge.
    grid->addWidget(board_, 1, 1, 2, 1);
    grid->addWidget(stands_[0], 2, 2, Qt::AlignBottom);
    grid->addWidget(names_[0], 3, 1, 1, 2, Qt::AlignRight);
    auto* talk = new QHBoxLayout;
    talk->addWidget(guidance_, 1);
    talk->addWidget(guide_, 0, Qt::AlignTop);
    grid->addLayout(talk, 4, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {hint_, back_, advance_}) buttons->addWidget(b);
    grid->addLayout(buttons, 5, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(2, 1);

    auto* side = new QWidget(this);
    auto* sideBox = new QVBoxLayout(side);
    // Kept so that addToPanel can append widgets under the move panel.
    sideBox_ = sideBox;
    sideBox->setContentsMargins(0, 0, 0, 0);
    sideBox->addWidget(reading_label_);
    sideBox->addWidget(resume_);
    sideBox->addWidget(panel_, 1);

    auto* split = new QSplitter(this);
    split->setChildrenCollapsible(false);
    split->addWidget(left);
    split->addWidget(side);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    // Room for a move with both think times; the board takes the rest.
    split->setSizes({620, 330});
    // The splitter cannot collapse either side, and the side keeps at least 140 pixels.
    side->setMinimumWidth(140);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->addWidget(split);

    connect(flip_, &QPushButton::clicked, this, &StudyView::flipRequested);
    // Alone the view turns itself; in the window the game's orientation decides.
    connect(this, &StudyView::flipRequested, this, [this] {
        if (!windowFlips_) toggleFlip();
    });
    connect(guide_, &QPushButton::clicked, this, &StudyView::guidanceToggled);
    connect(hint_, &QPushButton::clicked, this, &StudyView::hintClicked);
    connect(back_, &QPushButton::clicked, this, &StudyView::backClicked);
    connect(advance_, &QPushButton::clicked, this, &StudyView::advanceClicked);
    connect(resume_, &QPushButton::clicked, this, &StudyView::backToGame);
    connect(panel_, &MovePanel::lineClicked, this, &StudyView::lineClicked);
    // While a ply is read, a click on the board or a stand only brings the game back:
    // the position under it is not the one being played. A piece taken in hand opens the
    // sound output, so the coming move is heard at once (a few ms, once a run), while a
    // view where nothing is moved never maps Qt Multimedia and its libraries.
    connect(board_, &StudyBoard::squareClicked, this, [this](int file, int rank) {
        if (reading_) return backToGame();
        sounds_.prepare();
        emit squareClicked(file, rank);
    });
    connect(board_, &StudyBoard::cancelled, this, [this] {
        if (reading_) return backToGame();
        emit cancelled();
    });
    for (StudyStand* s : stands_)
        connect(s, &StudyStand::pieceClicked, this, [this, s](PieceType t) {
            if (reading_) return backToGame();
            sounds_.prepare();
            emit standClicked(s->owner(), t);
        });
}

void StudyView::addToPanel(QWidget* w) {
    // A null widget, or a call before the side box exists, is ignored. Added widgets go under the
    // panel, which keeps the stretch.
    if (sideBox_ && w) sideBox_->addWidget(w);
}

void StudyView::toggleFlip() {
    userFlip_ = !userFlip_;
    // Example: side default false and user toggle true give flipped = true. Toggling again returns
    // the board to the side's default.
    applyFlip(sideFlip_ != userFlip_);
}

void StudyView::applyFlip(bool flipped) {
    // laidOut_ starts empty, so the first call always lays out, even for false. Later calls with
    // the same value change nothing.
    if (laidOut_ == flipped) return;
    laidOut_ = flipped;
    board_->setFlipped(flipped);
    // The stand of the side at the bottom sits at the bottom right, the other at the top left.
    stands_[0]->setTurned(flipped);
    stands_[1]->setTurned(!flipped);
    // This relies on the board's parent being the left widget whose layout is the QGridLayout
    // built in the constructor.
    auto* grid = static_cast<QGridLayout*>(board_->parentWidget()->layout());
    const int bottom = flipped ? 1 : 0;
    // The cells used are the ones set up in the constructor. Placing the stands and names here
    // moves them to the other corner when the orientation changes.
    grid->addWidget(stands_[bottom], 2, 2, Qt::AlignBottom);
    grid->addWidget(stands_[1 - bottom], 1, 0, Qt::AlignTop);
    grid->addWidget(names_[bottom], 3, 1, 1, 2, Qt::AlignRight);
    grid->addWidget(names_[1 - bottom], 0, 0, 1, 2);
}

void StudyView::keyPressEvent(QKeyEvent* e) {
    // Only unmodified F and Esc are handled here. Esc acts only while a ply is being read, and
    // every other key goes on to QWidget.
    if (e->modifiers() == Qt::NoModifier) {
        if (e->key() == Qt::Key_F) return emit flipRequested();
        if (e->key() == Qt::Key_Escape && reading_) return backToGame();
    }
    QWidget::keyPressEvent(e);
}

}  // namespace razo
