#pragma once
// The trainer's road for a legal move other than the record's (Trainer::judgeOther),
// for the files of the training loop only.
#include "replay/steps.h"

namespace razo::steps {

// A judge of other moves is set and the mode judges every click (出題), or 並べ runs
// with the guidance hidden.
bool judgesOthers(const Trainer& tr);
// Lifts any piece of the side to move from (x, y), or from stand n's row; false (nothing
// done) when no judge is set or it is no such piece.
bool liftOther(Game& st, Trainer& tr, Picture& pic, const Ui& ui, int x, int y);
bool liftOtherFromStand(Game& st, Trainer& tr, Picture& pic, const Ui& ui, int n, int row);
// The held piece put down on (x, y) as a legal move other than the record's, handed to
// the judge; false (nothing done) when no judge is set or no legal move ends there.
bool putDownOther(Game& st, Trainer& tr, Picture& pic, const Ui& ui, int x, int y);
// The record's piece to the record's square with the other promotion choice, as such a
// move; false when no judge is set or the choice is no legal move.
bool otherChoice(Game& st, Trainer& tr, Picture& pic, const Ui& ui, int x, int y, bool promote);
// The judge's verdict on chosen (legal in pos), carried out or left pending.
bool offerOther(Game& st, Trainer& tr, Picture& pic, const Ui& ui, const Position& pos, const Move& chosen, int x,
                int y);
void applyOther(Game& st, Trainer& tr, Picture& pic, const Ui& ui, const OtherMove& om, const OtherVerdict& v,
                int x, int y);

}  // namespace razo::steps
