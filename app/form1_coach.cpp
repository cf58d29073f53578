// The engine coach in the window: it hears the trainer's events, judges a move other
// than the record's in the quiz mode (and review) while an engine is up, and its late
// verdicts and accounts reach the trainer here.
#include "app/coach.h"
#include "app/form1.h"
#include "app/formengine.h"

void Form1::wireCoach() {
    coach_ = new razo::Coach(nullptr, this);
    listen([this](const razo::TrainerEvent& e) { coach_->event(e, st, trainer_); });
    coach_->decided = [this](int ply, const razo::OtherVerdict& v) {
        // A verdict that comes while a handler runs waits for it, as menu actions do.
        whenIdle([this, ply, v] {
            if (razo::trainerOtherVerdict(st, trainer_, pic, ui, ply, v)) ui.flush();
        });
    };
    coach_->explained = [this](int ply, const QString& note, const razo::EngineView& view) {
        razo::Coach::keepExplanation(st, trainer_, ply, note, view);
    };
}

// Before a start: the coach judges other moves while an engine is up (in 出題, and in
// 並べ while the guidance is hidden); otherwise the record alone judges, as without one.
void Form1::coachGame() {
    // A game begun before the window's first paint (the command line, open-with) starts
    // the engine now, so it is judged from the moment the engine is up.
    if (engineGlue_) engineGlue_->startAtLaunch();
    coach_->setHost(engine());
    if (engineGlue_) {
        coach_->setMargin(engineGlue_->options().engineMarginCp);
        coach_->setLimits(razo::playerLimits(engineGlue_->options()));
    }
    if (coach_->active())
        trainer_.judgeOther = [this](const razo::Game& g, const razo::Trainer& t, const razo::OtherMove& m) {
            return coach_->judge(g, t, m);
        };
    else trainer_.judgeOther = nullptr;
}

void Form1::coachGuidance() { coach_->guidanceChanged(trainer_); }
