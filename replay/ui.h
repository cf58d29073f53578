#pragma once
// What the training loop needs from the window, and nothing more. The window fills
// these with real calls; tests fill them with recorders. Every member may be empty.
#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace razo {

struct MoveRecord;
struct Summary;

// What happened in a game, told to listeners that never see a widget: the log, the
// sounds, the move list, the engine coach. Sent synchronously, in the order it happened.
struct TrainerEvent {
    enum Kind {
        Started,    // a game is on the board, before its first request
        Asked,      // a move is asked at ply
        Moved,      // move (7 characters) is now on the board at ply; capture: it took a piece
        Answered,   // answer is judged and passed on (also Ui::answered)
        TakenBack,  // 「戻る」: the board is back at ply's request
        Ended,      // the record's end (or the stop before an impossible move)
        Left,       // the game was left before its end
    } kind = Started;
    int ply = 0;
    QString move;
    bool capture = false;
    const MoveRecord* answer = nullptr;  // Answered only; valid during the call
};

struct Ui {
    std::function<void(const QString&)> message;   // modal OK box with the app's name
    std::function<void(const QString&)> guidance;  // text of the guidance label
    // Put the board picture, both stand lists and the guidance on screen now. The loop
    // calls it once per visible step that a pause follows; any other step reaches the
    // screen when the handler returns.
    std::function<void()> present;
    std::function<void(int)> pause;  // blocking pause, milliseconds
    // The pause as a state: arranges for then to run after ms milliseconds and returns at
    // once; the loop drops input until then has run. Empty: pause (when set) and then
    // run now, before the call returns.
    std::function<void(int ms, std::function<void()> then)> wait;
    std::function<void(const QString&)> caption;  // window caption
    // Quiz mode: 成 (true) or 不成 (false) for the piece put down on (file, rank);
    // empty when the user closed the choice (the piece stays in hand).
    std::function<std::optional<bool>(int file, int rank)> choosePromotion;
    std::function<void(const MoveRecord&)> answered;  // once per answered user move
    std::function<void(const Summary&)> showSummary;  // end of a quiz game
    // The hint's text as a short line that stays on screen while the guidance is hidden;
    // "" takes it away.
    std::function<void(const QString&)> hintLine;
    // Selects row of stand list n (the hint for a drop); -1 clears the selection.
    std::function<void(int n, int row)> selectStand;

    // Every TrainerEvent, as it happens.
    std::function<void(const TrainerEvent&)> event;

    void tell(TrainerEvent::Kind k, int ply = 0, const QString& move = QString(), bool capture = false) const {
        if (!event) return;
        TrainerEvent e;
        e.kind = k;
        e.ply = ply;
        e.move = move;
        e.capture = capture;
        event(e);
    }
    void say(const QString& t) const {
        if (message) message(t);
    }
    void show(const QString& t) const {
        if (guidance) guidance(t);
    }
    void flush() const {
        if (present) present();
    }
    void sleep(int ms) const {
        if (pause) pause(ms);
    }
    // The step after a pause: at once, or later through wait.
    void after(int ms, std::function<void()> then) const {
        if (wait) {
            wait(ms, std::move(then));
            return;
        }
        sleep(ms);
        if (then) then();
    }
    void setCaption(const QString& t) const {
        if (caption) caption(t);
    }
};

}  // namespace razo
