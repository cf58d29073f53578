// What the study view shows: the game after each step, or an earlier ply for reading.
#include <QLabel>
#include <algorithm>
#include <QPushButton>

#include "core/gamepos.h"
#include "study/movepanel.h"
#include "study/studyboard.h"
#include "study/studystand.h"
#include "study/studyview.h"

namespace razo {

namespace {

// What identifies the record and the start being shown: a new one reads the tree again.
// The orientation is no part of it: turning the board keeps the game.
QString recordKeyOf(const Game& st) {
    QString key = st.lastfile + u'|' + QString::number(st.lasttesu) + u'|' + QString::number(st.side());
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

// The piece of a board code ("+FU", "-UM"), or kEmpty.
Piece pieceOfCode(const QString& code) {
    if (code.size() != 3 || (code[0] != u'+' && code[0] != u'-')) return kEmpty;
    const PieceType t = typeFromCsa(QStringView(code).sliced(1));
    return t == NoType ? kEmpty : makePiece(code[0] == u'-' ? White : Black, t);
}

Position boardOf(const Game& st) {
    Position pos;
    for (int file = 1; file <= 9; ++file)
        for (int rank = 1; rank <= 9; ++rank)
            if (const Piece p = pieceOfCode(st.ban[size_t(file)][size_t(rank)]); isPiece(p))
                pos.put(makeSquare(file, rank), p);
    return pos;
}

bool onBoard(int square) { return square / 10 >= 1 && square / 10 <= 9 && square % 10 >= 1 && square % 10 <= 9; }

}  // namespace

void StudyView::showGame(const Game& st, const GameTree& tree, const StudyExtras& x) {
    const QString key = recordKeyOf(st);
    if (key != recordKey_ || tree.nodes.size() != tree_.nodes.size()) {
        recordKey_ = key;
        tree_ = tree;
        played_ = -1;
        reading_.reset();
        sideFlip_ = st.side() == 1 || st.rev() == 1;
        userFlip_ = false;
    }
    windowFlips_ = x.flipped.has_value();
    applyFlip(x.flipped.value_or(sideFlip_ != userFlip_));

    int played = qMax(0, st.tesu - 1);
    const std::vector<int> line = tree_.mainLine();
    // The trainer shows the player's move before it counts it: the board is then already
    // the position after ply tesu.
    if (played < int(line.size()) && sameBoard(st, tree_.positionAt(line[size_t(played)]))) ++played;
    played = qMin(played, int(line.size()));
    // One ply further is a piece put down (by the player or the reply); a jump (a start
    // at a later ply, a take-back) is no move heard.
    if (played_ >= 0 && played == played_ + 1)
        sounds_.play(soundOf(tree_.nodes[size_t(line[size_t(played - 1)])].move));
    played_ = played;
    // A take-back past the ply being read ends the reading.
    if (reading_ && *reading_ >= played) reading_.reset();

    Face f;
    f.board = boardOf(st);
    const GamePositionResult pos = positionFromGame(st);
    f.hands = pos.position.value_or(Position());
    // The lifted piece stays where it was taken from, drawn as lifted.
    for (const SquareMark& m : x.marks) {
        if (!onBoard(m.square)) continue;
        const int sq = makeSquare(m.square / 10, m.square % 10);
        if (m.kind == Mark::Lifted) {
            f.lifted = sq;
            if (const Piece p = pieceOfCode(st.held()); isPiece(p) && !isPiece(f.board.at(sq))) f.board.put(sq, p);
        } else if (m.kind != Mark::LastMove) {
            f.frames.push_back({sq, m.kind});
        }
    }
    if (x.standLifted != NoType) {
        f.standLifted = x.standLifted;
        f.standLiftedOwner = x.standLiftedOwner;
        f.hands.setHand(x.standLiftedOwner, x.standLifted, f.hands.hand(x.standLiftedOwner, x.standLifted) + 1);
    }
    f.guidance = x.guidanceHidden ? x.hintLine : st.label2;
    f.ownSeconds = x.ownSeconds;
    f.awaiting = x.awaiting;
    f.answered = x.answered;
    face_ = std::move(f);

    // A record that names no players still says which side is which.
    names_[0]->setText(!x.sideNames[0].isEmpty() ? x.sideNames[0]
                                                  : QStringLiteral("▲") + (st.sente.isEmpty() ? QStringLiteral("先手") : st.sente));
    names_[1]->setText(!x.sideNames[1].isEmpty() ? x.sideNames[1]
                                                  : QStringLiteral("△") + (st.gote.isEmpty() ? QStringLiteral("後手") : st.gote));
    guide_->setText(x.guidanceHidden ? QStringLiteral("<") : QStringLiteral("x"));
    guide_->setToolTip(x.guidanceHidden ? QStringLiteral("案内を表示します") : QStringLiteral("案内を隠します"));
    hint_->setVisible(x.hints);
    render();
}

bool StudyView::readPly(int ply) {
    if (ply < 0 || ply >= played_) return false;
    reading_ = ply;
    render();
    return true;
}

void StudyView::backToGame() {
    if (!reading_) return;
    reading_.reset();
    render();
}

void StudyView::lineClicked(int line) {
    // Line i is ply i + 1; the current ply and the result line show the game itself.
    if (line >= 0 && line + 1 < played_) readPly(line + 1);
    else backToGame();
}

void StudyView::render() {
    const std::vector<int> line = tree_.mainLine();
    MoveListView list = moveListView(tree_, played_, face_.ownSeconds);
    reading_label_->setVisible(reading_.has_value());
    resume_->setVisible(reading_.has_value());
    if (reading_) {
        const int ply = *reading_;
        const int node = ply > 0 ? line[size_t(ply - 1)] : 0;
        const Position pos = tree_.positionAt(node);
        board_->setPosition(pos);
        board_->setLastMove(ply > 0 ? tree_.nodes[size_t(node)].move.to : -1);
        board_->setLifted(-1);
        board_->setFrames({});
        for (StudyStand* s : stands_) {
            s->setHand(pos);
            s->setLifted(NoType);
        }
        list.current = ply - 1;
        list.comment = tree_.nodes[size_t(node)].comments.join(u'\n');
        panel_->setView(list, true);
        reading_label_->setText(ply == 0 ? QStringLiteral("開始局面を表示しています。")
                                         : QString::number(ply) + QStringLiteral("手目の局面を表示しています。"));
        guidance_->setText(QStringLiteral("対局はそのまま続いています。「対局に戻る」かEscで戻ります。"));
        return;
    }
    board_->setPosition(face_.board);
    board_->setLastMove(played_ > 0 ? tree_.nodes[size_t(line[size_t(played_ - 1)])].move.to : -1);
    board_->setLifted(face_.lifted);
    board_->setFrames(face_.frames);
    for (StudyStand* s : stands_) {
        s->setHand(face_.hands);
        s->setLifted(s->owner() == face_.standLiftedOwner ? face_.standLifted : NoType);
    }
    if (face_.awaiting > 0 && face_.awaiting == played_ + 1) {
        list.comment.clear();
        list.commentHeld = true;
    } else if (played_ >= 1 && std::find(face_.answered.begin(), face_.answered.end(), played_) != face_.answered.end()) {
        const QString before = commentOf(played_ - 1);
        if (!before.isEmpty()) list.comment = list.comment.isEmpty() ? before : before + u'\n' + list.comment;
    }
    panel_->setView(list, false);
    guidance_->setText(face_.guidance);
}

QString StudyView::commentOf(int ply) const {
    const std::vector<int> line = tree_.mainLine();
    if (ply < 0 || ply > int(line.size()) || tree_.nodes.empty()) return {};
    return tree_.nodes[size_t(ply > 0 ? line[size_t(ply - 1)] : 0)].comments.join(u'\n');
}

}  // namespace razo
