#include "app/coach.h"

#include "core/gamepos.h"
#include "engine/enginehost.h"

namespace razo {

namespace {


std::optional<Position> after(const Position& before, const Move& m) {
    if (!isLegal(before, m)) return std::nullopt;
    Position p = before;
    p.doMove(m);
    return p;
}

}  // namespace

Coach::Coach(EngineHost* host, QObject* parent) : QObject(parent) {
    asked_.movetimeMs = 1000;
    asked_.multiPv = 3;
    // The positions after a move: searched briefly, so a move outside the engine's lines
    // still gets a score within the 300 ms a verdict may take after the click.
    after_.movetimeMs = 200;
    after_.multiPv = 1;
    fallback_.setSingleShot(true);
    fallback_.setInterval(1500);
    connect(&fallback_, &QTimer::timeout, this, [this] { fallBack(); });
    setHost(host);
}

void Coach::setHost(EngineHost* host) {
    if (host == host_) return;
    disconnect(updated_);
    disconnect(availability_);
    host_ = host;
    // The position asked stays asked: an engine that arrives after the game began (one
    // started by the command line's game itself) reads it now.
    pending_.reset();
    fallback_.stop();
    searching_.clear();
    if (asked_now_) asked_now_->focused = false;
    if (!host_) return;
    updated_ = connect(host_, &EngineHost::updated, this,
                       [this](const QString& sfen, const AnalysisResult&) { onUpdated(sfen); });
    // A position asked while no engine could take it (one stopped or given up on) is
    // read once an engine is up; one asked while it was down waits in the host for the
    // restart already.
    availability_ = connect(host_, &EngineHost::availability, this, [this](bool up, const QString&) {
        if (up) focusAsked();
    });
    focusAsked();
}

bool Coach::active() const { return host_ && host_->coming(); }

void Coach::event(const TrainerEvent& e, const Game& st, const Trainer& tr) {
    if (e.kind != TrainerEvent::Asked) {
        if (e.kind == TrainerEvent::Started || e.kind == TrainerEvent::Left || e.kind == TrainerEvent::Ended) {
            asked_now_.reset();
            pending_.reset();
            fallback_.stop();
        }
        return;
    }
    asked_now_.reset();
    pending_.reset();
    fallback_.stop();
    searching_.clear();
    // Read even while the engine is starting or down: the host keeps the search for it.
    if (e.ply < 1 || e.ply > st.lasttesu || e.ply >= tr.plies.size()) return;
    // The move as the trainer read it from the record at the start.
    const PlyInfo& asked = tr.plies[e.ply];
    if (asked.text.isEmpty()) return;
    const GamePositionResult g = positionFromGame(st, colorOf(asked.move.piece));
    if (!g.position || !isLegal(*g.position, asked.move)) return;
    Asked a;
    a.ply = e.ply;
    a.before = *g.position;
    a.sfen = positionToSfen(a.before);
    a.record = asked.move;
    a.prevTo = e.ply > 1 && e.ply - 1 < tr.plies.size() ? tr.plies[e.ply - 1].to : 0;
    // 並べ names the move while the guidance is on screen: nothing to judge, and the
    // record's analysis keeps the engine meanwhile.
    a.wanted = tr.mode == Mode::Quiz || tr.guidanceHidden;
    asked_now_ = a;
    focusAsked();
}

void Coach::guidanceChanged(const Trainer& tr) {
    if (!asked_now_ || !tr.guidanceHidden || tr.ended) return;
    asked_now_->wanted = true;
    focusAsked();
}

void Coach::focusAsked() {
    if (!host_ || !asked_now_ || !asked_now_->wanted) return;
    if (!asked_now_->focused) {
        SearchLimits l = asked_;
        if (l.multiPv < 3) l.multiPv = 3;
        asked_now_->focused = host_->focus(asked_now_->sfen, l) != 0;
    }
    // An engine without MultiPV names one move: the record's is searched on its own, as
    // the position after it, while the player thinks, so a verdict needs at most the
    // search of the player's move.
    if (asked_now_->focused && !asked_now_->recordSearched && host_->available() && !host_->multiLine()) {
        asked_now_->recordSearched = true;
        if (const std::optional<Position> a = after(asked_now_->before, asked_now_->record)) {
            const QString sfen = positionToSfen(*a);
            searching_ << sfen;
            host_->evaluate(sfen, after_);
        }
    }
}

OtherVerdict Coach::judge(const Game&, const Trainer&, const OtherMove& m) {
    OtherVerdict wrong;
    if (!active() || !asked_now_ || asked_now_->ply != m.ply) return wrong;
    asked_now_->wanted = true;
    focusAsked();  // a position not read yet is read now; the fallback bounds the wait
    Pending p;
    p.move = m;
    if (const std::optional<Position> a = after(m.before, m.move)) p.afterPlayed = positionToSfen(*a);
    if (const std::optional<Position> a = after(m.before, asked_now_->record)) p.afterRecord = positionToSfen(*a);
    pending_ = p;
    if (tryAppraise(*pending_)) {
        // Decided at once: the verdict is returned, not told later.
        pending_.reset();
        searching_.clear();
        return lastVerdict_;
    }
    fallback_.start();
    return OtherVerdict{OtherVerdict::Pending, {}, {}};
}

bool Coach::tryAppraise(Pending& p) {
    AppraisalInput in;
    in.before = p.move.before;
    in.record = asked_now_->record;
    in.played = p.move.move;
    in.prevTo = asked_now_->prevTo;
    in.search = host_->resultFor(asked_now_->sfen);
    if (!p.afterPlayed.isEmpty()) in.afterPlayed = host_->resultFor(p.afterPlayed);
    if (!p.afterRecord.isEmpty()) in.afterRecord = host_->resultFor(p.afterRecord);
    in.marginCp = margin_;
    const Appraisal a = appraise(in);
    if (a.outcome == Appraisal::Undecided) {
        // One short search at a time: the player's move first, then the record's.
        const SearchLimits l = after_;
        if (!a.played && !p.afterPlayed.isEmpty() && !searching_.contains(p.afterPlayed)) {
            searching_ << p.afterPlayed;
            host_->evaluate(p.afterPlayed, l);
        } else if (!a.record && !p.afterRecord.isEmpty() && !searching_.contains(p.afterRecord)) {
            searching_ << p.afterRecord;
            host_->evaluate(p.afterRecord, l);
        }
        return false;
    }
    const EngineView view = viewOf(a);
    if (a.outcome == Appraisal::Accepted) {
        lastVerdict_ = OtherVerdict{OtherVerdict::Accept, a.acceptedNote, {}};
    } else {
        lastVerdict_ = OtherVerdict{OtherVerdict::Wrong, {}, {}};
    }
    if (explained) explained(p.move.ply, a.outcome == Appraisal::Rejected ? a.revealNote : QString(), view);
    return true;
}

void Coach::onUpdated(const QString& sfen) {
    if (!pending_ || !asked_now_) return;
    if (sfen != asked_now_->sfen && sfen != pending_->afterPlayed && sfen != pending_->afterRecord) return;
    const bool wasDecided = pending_->decided;
    if (!tryAppraise(*pending_)) return;
    const int ply = pending_->move.ply;
    pending_.reset();
    searching_.clear();
    fallback_.stop();
    // After the fallback the record's verdict stands; only the account is added.
    if (!wasDecided && decided) decided(ply, lastVerdict_);
}

void Coach::fallBack() {
    if (!pending_ || pending_->decided) return;
    pending_->decided = true;
    if (decided) decided(pending_->move.ply, OtherVerdict{OtherVerdict::Wrong, {}, {}});
}

void Coach::keepExplanation(const Game& st, Trainer& tr, int ply, const QString& note, const EngineView& view) {
    if (st.tesu != ply || tr.ended) return;
    for (const MoveRecord& r : tr.records)
        if (r.ply == ply) return;
    if (!note.isEmpty() && !tr.revealNotes.contains(ply)) tr.revealNotes[ply] = note;
    if (!tr.answerEngine) tr.answerEngine = view;
}

EngineView Coach::viewOf(const Appraisal& a) const {
    EngineView v;
    v.engine = host_->engineName();
    const auto black = [](const Score& s) { return moverCp(s, Black); };
    v.recordEval = a.record ? black(*a.record) : 0;
    v.playedEval = a.played ? black(*a.played) : 0;
    v.loss = a.lossCp;
    v.bestMove = a.bestUsi;
    return v;
}

}  // namespace razo
