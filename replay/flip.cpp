/*
 * Turns the board over mid-game: orientation flag, stand lists in the game and in every snapshot,
 * and a lift's stand side, then redraws.
 */
#include "replay/flip.h"

#include <utility>

namespace razo {

void trainerFlip(Game& st, Trainer& tr, Picture& pic, const Ui& ui) {
    st.reverse = st.rev() ? 0 : 1;
    std::swap(st.list1[0], st.list1[1]);
    for (Snapshot& s : tr.history) std::swap(s.list1[0], s.list1[1]);
    for (Trainer::Lift* l : {&tr.lift, &tr.wrongPick})
        if (l->kind == Trainer::Lift::Stand) l->n = 1 - l->n;
    // Copied before the redraw, then each mark is drawn again at its square.
    const std::vector<SquareMark> marks = pic.marks;
    for (const QString& e : BanReload(st, pic)) ui.say(e);
    for (const SquareMark& m : marks) {
        if (m.kind == Mark::Lifted) drawLifted(st, pic, m.square / 10, m.square % 10, st.held());
        else markSquare(st, pic, m.square / 10, m.square % 10, m.kind);
    }
}

}  // namespace razo
