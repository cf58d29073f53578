#include "study/studyview.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "core/gamepos.h"
#include "study/movepanel.h"
#include "study/studyboard.h"
#include "study/studystand.h"

namespace razo {

namespace {

// What identifies the record and the start being shown: a new one reads the tree again.
QString recordKeyOf(const Game& st) {
    QString key = st.lastfile + u'|' + QString::number(st.lasttesu) + u'|' + QString::number(st.side()) +
                  u'|' + QString::number(st.rev());
    for (int i = 1; i <= 3 && i < kMoveCells; ++i) key += st.moves[size_t(i)];
    return key;
}

bool sameBoard(const Game& st, const Position& pos) {
    for (int f = 1; f <= 9; ++f)
        for (int r = 1; r <= 9; ++r) {
            const Piece p = pos.at(makeSquare(f, r));
            const QString want =
                isPiece(p) ? QString(colorOf(p) == White ? u'-' : u'+') + csaCode(typeOf(p)) : QString();
            if (st.ban[size_t(f)][size_t(r)] != want) return false;
        }
    return true;
}

}  // namespace

StudyView::StudyView(QWidget* parent)
    : QWidget(parent),
      board_(new StudyBoard(this)),
      stands_{new StudyStand(Black, this), new StudyStand(White, this)},
      names_{new QLabel(this), new QLabel(this)},
      guidance_(new QLabel(this)),
      flip_(new QPushButton(QStringLiteral("反転"), this)),
      panel_(new MovePanel(this)) {
    setWindowTitle(QStringLiteral("razo 研究"));
    guidance_->setWordWrap(true);
    guidance_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont big(QStringLiteral("IPAGothic"));
    big.setPointSize(12);
    guidance_->setFont(big);
    for (QLabel* l : names_) l->setFont(big);
    flip_->setFocusPolicy(Qt::NoFocus);

    auto* left = new QWidget(this);
    auto* grid = new QGridLayout(left);
    grid->addWidget(names_[1], 0, 0, 1, 2);
    grid->addWidget(stands_[1], 1, 0, Qt::AlignTop);
    grid->addWidget(board_, 1, 1, 2, 1);
    grid->addWidget(stands_[0], 2, 2, Qt::AlignBottom);
    grid->addWidget(names_[0], 3, 1, 1, 2, Qt::AlignRight);
    grid->addWidget(guidance_, 4, 0, 1, 3);
    grid->addWidget(flip_, 0, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(2, 1);

    auto* split = new QSplitter(this);
    split->addWidget(left);
    split->addWidget(panel_);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    panel_->setMinimumWidth(200);
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->addWidget(split);

    connect(flip_, &QPushButton::clicked, this, &StudyView::toggleFlip);
    connect(board_, &StudyBoard::squareClicked, this, &StudyView::squareClicked);
    for (StudyStand* s : stands_)
        connect(s, &StudyStand::pieceClicked, this,
                [this, s](PieceType t) { emit standClicked(s->owner(), t); });
}

void StudyView::showGame(const Game& st, const GameTree& tree) {
    const QString key = recordKeyOf(st);
    if (key != recordKey_) {
        recordKey_ = key;
        played_ = -1;
        sideFlip_ = st.side() == 1 || st.rev() == 1;
        userFlip_ = false;
        applyFlip();
    }
    int played = qMax(0, st.tesu - 1);
    const std::vector<int> line = tree.mainLine();
    // The trainer shows the player's move before it counts it: the board is then already
    // the position after ply tesu.
    if (played < int(line.size()) && sameBoard(st, tree.positionAt(line[size_t(played)]))) ++played;
    // One ply further is a piece put down (by the player or the reply); a jump (a start
    // at a later ply, a take-back) is no move heard.
    if (played_ >= 0 && played == played_ + 1 && played <= int(line.size()))
        sounds_.play(soundOf(tree.nodes[size_t(line[size_t(played - 1)])].move));
    played_ = played;

    board_->setGame(st);
    const GamePositionResult pos = positionFromGame(st);
    const Position hands = pos.position.value_or(Position());
    stands_[0]->setHand(hands);
    stands_[1]->setHand(hands);
    const int lastTo =
        played > 0 && played <= int(line.size()) ? tree.nodes[size_t(line[size_t(played - 1)])].move.to : -1;
    board_->setLastMove(lastTo);
    names_[0]->setText(QStringLiteral("▲") + st.sente);
    names_[1]->setText(QStringLiteral("△") + st.gote);
    guidance_->setText(st.label2);
    panel_->setView(moveListView(tree, played));
}

void StudyView::toggleFlip() {
    userFlip_ = !userFlip_;
    applyFlip();
}

void StudyView::applyFlip() {
    const bool flipped = sideFlip_ != userFlip_;
    board_->setFlipped(flipped);
    // The stand of the side at the bottom sits at the bottom right, the other at the top left.
    stands_[0]->setTurned(flipped);
    stands_[1]->setTurned(!flipped);
    auto* grid = static_cast<QGridLayout*>(board_->parentWidget()->layout());
    const int bottom = flipped ? 1 : 0;
    grid->addWidget(stands_[bottom], 2, 2, Qt::AlignBottom);
    grid->addWidget(stands_[1 - bottom], 1, 0, Qt::AlignTop);
    grid->addWidget(names_[bottom], 3, 1, 1, 2, Qt::AlignRight);
    grid->addWidget(names_[1 - bottom], 0, 0, 1, 2);
}

void StudyView::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F && e->modifiers() == Qt::NoModifier) return toggleFlip();
    QWidget::keyPressEvent(e);
}

}  // namespace razo
