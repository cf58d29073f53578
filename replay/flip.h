#pragma once
// 「反転」: the board turned over in the middle of a game.
#include "display/banpicture.h"
#include "replay/quiz.h"

namespace razo {

// Turns the board: the orientation flag, the two stand lists (each list sits on its
// side of the screen, so they trade places), the lists kept for 「戻る」 and a piece
// lifted from a stand. The frames on the board are drawn again where their squares
// now lie. The game itself, the pause and the request are left as they are.
void trainerFlip(Game& st, Trainer& tr, Picture& pic, const Ui& ui);

}  // namespace razo
