#pragma once
// The training loop: starting a game, the user's presses and stand clicks, the
// program's replies and the advance command. It alone decides what is drawn and when
// it reaches the screen; the window is reached only through Ui.
#include <QList>
#include <QString>
#include <functional>

#include "core/formats/record.h"
#include "core/state.h"
#include "display/banpicture.h"
#include "replay/ui.h"

namespace razo {

struct StartInput {
    bool fileSelected = false;
    QString folder;    // the folder list's current folder
    QString file;      // the selected file name
    QString waitText;  // the wait entry as the user left it
    LoadOptions options;
    QString startPly;  // 開始手数 as typed; empty: the first move
    QList<int> only;   // quiz mode: the plies to ask, empty for every user move
};

// Refused: the record loaded but cannot be played as asked (start ply, no user move).
enum class StartResult { NoFile, FileError, LoadFailed, Refused, Started };

struct Names {
    QString label4[2];  // Label4(0) right, Label4(1) left
    QString event;      // the record's event or title; empty when it names none
    // The study view's ▲ and △ names when the record words its sides itself (a tsume
    // problem's 攻め方 and 玉方); empty: the players' names.
    QString study[2];
};

// The start command. On Started the window hides the title panel and enables
// "タイトルへ戻る"; names holds the two player labels.
StartResult startGame(Game& st, Picture& pic, const Ui& ui, const StartInput& in, Names& names);

// The start command's first half: file checks, loading, caption, names and the wait.
// On Started lasttesu is the number of moves and tesu 1; nothing is drawn yet.
StartResult loadForStart(Game& st, const Ui& ui, const StartInput& in, Names& names);
// Whether the user plays the odd plies (the side moving first is theirs).
bool userMovesFirst(const Game& st);
// The start command's second half: the first request as the documented trainer makes it.
void beginDocumented(Game& st, Picture& pic, const Ui& ui);

// A press on the board picture, acting on the pointer square st.mx/st.my. Returns true
// when it put the user's move down: the reply follows after the pause (Ui::after), then
// then runs.
bool boardPress(Game& st, Picture& pic, const Ui& ui, std::function<void()> then = {});
// A click on stand list n whose selected entry is row (-1: nothing selected).
void standClick(Game& st, Picture& pic, const Ui& ui, int n, int row);
// "進める": plays the user's move and, after the pause, the reply; then runs last.
void advance(Game& st, Picture& pic, const Ui& ui, std::function<void()> then = {});

// The documented name of moves(ply), "△２二同銀" when it lands where the move before it
// did; "" past the record.
QString moveNameAt(const Game& st, int ply);

// Redraws the board from st and frames the destination of moves(tesu) when that move
// gets one; errors of the redraw go to the message box.
void drawBoard(const Game& st, Picture& pic, const Ui& ui, bool frame = true);

}  // namespace razo
