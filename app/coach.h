#pragma once
// The engine coach: while a move is asked the engine reads the position; a move other
// than the record's is judged against the record's by the engine's scores (as good
// within a margin: right; worse: a miss whose cost is said once the move is revealed).
// The board never waits on the engine: a verdict it cannot give in time is the record's.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

#include "engine/appraise.h"
#include "replay/quiz.h"

namespace razo {

class EngineHost;

class Coach : public QObject {
    Q_OBJECT
public:
    explicit Coach(EngineHost* host, QObject* parent = nullptr);
    // The engine to ask (the window may start another with new settings); null: none.
    void setHost(EngineHost* host);

    // The margin in centipawns and the search per asked position.
    void setMargin(int cp) { margin_ = cp; }
    void setLimits(const SearchLimits& asked) { asked_ = asked; }
    // The short searches of the positions after a move outside the engine's lines.
    void setAfterLimits(const SearchLimits& l) { after_ = l; }
    // The position asked now, as sent to the engine ("" when none).
    QString askedSfen() const { return asked_now_ ? asked_now_->sfen : QString(); }
    // The account of a miss and the engine's view go to the answer still asked at ply;
    // an answer already given keeps what it had.
    static void keepExplanation(const Game& st, Trainer& tr, int ply, const QString& note, const EngineView& view);
    // How long a verdict may keep the player waiting before the record's is given.
    void setFallbackMs(int ms) { fallback_.setInterval(ms); }

    // Whether the coach judges: an engine is up, starting or restarting (a move made
    // before it is up waits for its verdict within the fallback's bound).
    bool active() const;
    // Trainer::judgeOther while active.
    OtherVerdict judge(const Game& st, const Trainer& tr, const OtherMove& m);
    // The trainer's events: a request starts the engine on its position (in 並べ only
    // while the guidance is hidden, the one time a move there is the player's to find).
    void event(const TrainerEvent& e, const Game& st, const Trainer& tr);
    // 「x」 or 「<」 in the middle of a move: a 並べ position hidden now is read from here on.
    void guidanceChanged(const Trainer& tr);

    // Carries out a verdict given after the click (trainerOtherVerdict).
    std::function<void(int ply, const OtherVerdict& v)> decided;
    // The account of a miss and the engine's view, for the answer at ply.
    std::function<void(int ply, const QString& revealNote, const EngineView& view)> explained;

private:
    struct Asked {
        int ply = 0;
        Position before;
        QString sfen;
        Move record;
        int prevTo = 0;
        bool wanted = false;   // there is a move to find (出題, or 並べ with the guidance hidden)
        bool focused = false;  // the engine was asked to read it
        bool recordSearched = false;  // the position after the record's move was asked too
    };
    void focusAsked();
    struct Pending {
        OtherMove move;
        QString afterPlayed, afterRecord;
        bool decided = false;  // the verdict was given (by the engine or the fallback)
    };
    void onUpdated(const QString& sfen);
    // Tries the appraisal of p; true once it is decided.
    bool tryAppraise(Pending& p);
    void fallBack();
    EngineView viewOf(const Appraisal& a) const;

    QPointer<EngineHost> host_;
    QMetaObject::Connection updated_, availability_;
    std::optional<Asked> asked_now_;
    std::optional<Pending> pending_;
    SearchLimits asked_, after_;
    int margin_ = kDefaultMarginCp;
    QTimer fallback_;
    OtherVerdict lastVerdict_;
    QStringList searching_;  // positions after a move already sent for a short search
};

}  // namespace razo
