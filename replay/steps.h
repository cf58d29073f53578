#pragma once
// The trainer's shared steps, for the files of the training loop only: the record's move
// cells, the labels, playing a ply, and the steps of one move (request, reply, end,
// history) that both modes go through. The modes differ in what they say and how they
// judge a click, never in how a move is played, replied to, taken back or advanced.
#include <QString>
#include <functional>
#include <utility>

#include "core/komamove.h"
#include "core/state.h"
#include "core/rules/textrules.h"
#include "replay/quiz.h"

namespace razo::steps {

using Lift = Trainer::Lift;

// moves(i), or "" for any index outside the list: the advance command keeps raising
// tesu after the record has ended and must never read past the last cell.
inline QString mv(const Game& st, int i) {
    return (i >= 0 && i < kMoveCells) ? st.moves[size_t(i)] : QString();
}

inline QString sourceOf(const QString& m) { return mid(m, 2, 2); }  // "00" for a drop

// The stand list of the side whose sign is given.
inline int standOf(const Game& st, const QString& sign) { return sign == u"+" ? st.rev() : 1 - st.rev(); }

inline QString plyName(int ply) {
    return ply == 1 ? QStringLiteral("初手") : QString::number(ply) + QStringLiteral("手目");
}

inline QString lines(const QString& a, const QString& b) {
    return a.isEmpty() ? b : b.isEmpty() ? a : a + kCrLf + b;
}

inline void setLabel(Game& st, const Ui& ui, const QString& t) {
    st.label2 = t;
    ui.show(t);
}

// Plays a record move and shows whatever it had to say.
inline void playMove(Game& st, const Ui& ui, const QString& m) {
    const int x = valMid(m, 4, 1), y = valMid(m, 5, 1);
    const bool capture = x >= 1 && x <= 9 && y >= 1 && y <= 9 && !st.ban[size_t(x)][size_t(y)].isEmpty();
    const MoveOutcome out = komamove(st, m);
    for (const QString& t : out.messages) ui.say(t);
    ui.tell(TrainerEvent::Moved, st.tesu, m, capture);
}

inline void playPly(Game& st, const Ui& ui, int ply) {
    st.tesu = ply;
    playMove(st, ui, mv(st, ply));
}

// The step on screen now, then the pause before the reply (the wait entry, rounded as
// the documented trainer does), then then: later through Ui::wait, or at once.
inline void showThenPause(const Game& st, const Ui& ui, std::function<void()> then) {
    ui.flush();
    ui.after(roundEven(st.wait), std::move(then));
}

// The game's end or the start of the record: no square is awaited.
inline bool locked(const Game& st) { return st.waitx == 50 && st.waity == 50; }

inline bool userPly(const Trainer& tr, int ply) { return (ply % 2 == 1) == tr.userFirst; }

inline bool asked(const Trainer& tr, int ply) {
    return userPly(tr, ply) && (tr.only.isEmpty() || tr.only.contains(ply));
}

inline const PlyInfo* infoOf(const Trainer& tr, int ply) {
    return ply >= 1 && ply < tr.plies.size() ? &tr.plies[ply] : nullptr;
}

// What the modes differ in, as data: what the trainer says and how it judges a click.
struct ModeRules {
    bool namesMove;           // the request names the move; else only the ply and the side
    bool standardNotation;    // moves always in standard notation (▲７七同角)
    bool judgesEveryClick;    // each click against the rules engine's reading of the move
    bool asksChosenPlies;     // StartInput::only limits the plies asked
    bool framesRecordEnd;     // the last-move frame also on the record's last move
    bool hints;               // the hint ladder and its frames
    bool summary;             // the figures at the end, or when the game is left
    bool resultOnEndLine;     // the record's result follows the end text on its line
    const char16_t* upTo;     // after "N": the plies before an impossible move are played
    const char16_t* nothing;  // no move can be played at all
};

inline const ModeRules& rulesOf(Mode m) {
    static const ModeRules replay{true,
                                  false,
                                  false,
                                  false,
                                  false,
                                  false,
                                  false,
                                  false,
                                  u"手目までを並べます。",
                                  u"並べられる手がありません。"};
    static const ModeRules quiz{false,
                                true,
                                true,
                                true,
                                true,
                                true,
                                true,
                                true,
                                u"手目までを出題します。",
                                u"出題できる手がありません。"};
    return m == Mode::Quiz ? quiz : replay;
}

inline bool standardText(const Trainer& tr) {
    return rulesOf(tr.mode).standardNotation || tr.standardNotation;
}

// The trainer's clock in milliseconds.
qint64 now(const Trainer& tr);
// The move in standard notation; the documented name when the rules engine could not
// read it (a documented-mode game past an impossible move).
QString moveText(const Game& st, const Trainer& tr, int ply);
// "N手目、▲７六歩。" in the mode's notation.
QString playedLine(const Game& st, const Trainer& tr, int ply);
Snapshot snap(const Game& st, const Trainer& tr);
void restore(Game& st, Trainer& tr, const Snapshot& s);
// The whole board from the state (pieces, frames, the lifted piece, hint frames).
void redraw(const Game& st, const Trainer& tr, Picture& pic, const Ui& ui);
// A fresh move: no miss, no hint, nothing lifted, the clock started.
void resetMove(Trainer& tr);
// The answer to ply, once per ply and game, passed on once it is judged.
void record(const Game& st, Trainer& tr, const Ui& ui, int ply, bool gaveUp);
// The request for st.tesu, or the end of the game; prev is shown above it.
void request(Game& st, Trainer& tr, Picture& pic, const Ui& ui, const QString& prev);
// After the user's move at st.tesu: the pause, the reply, the plies not asked and the
// next request (the trainer's pausing state lasts until the reply is played).
void replyAndAsk(Game& st, Trainer& tr, Picture& pic, const Ui& ui, const QString& first);
// The answer to Ui::answered and the event stream.
void passOn(const Ui& ui, const MoveRecord& r);
// What a drill shows after the move of ply (a variation's comment); "" without a drill.
QString noteAfter(const Trainer& tr, int ply);
// "（先手の勝ち）" after the record's result, "" without one.
QString resultNote(const Game& st);
// The held piece back where it came from, with nothing said or drawn.
void putBackSilently(Game& st, Trainer& tr);

}  // namespace razo::steps
