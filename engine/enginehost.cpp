// The order of the engine's work. One rule decides what runs: the oldest unfinished
// extra search, else the player's position, else the next unevaluated ply of the
// record. Whenever that changes, the client is given the new search at once (it stops
// the old one and drops its late answer); what was stopped stays unfinished and so
// comes back by the same rule.
#include "engine/enginehost.h"

#include <algorithm>

namespace razo {

namespace {
// A search that brings no result (a crash, an illegal move) is tried once more; then
// it is given up so one bad position cannot hold up the rest.
constexpr int kTries = 2;
// Results kept for resultFor; an analysed record and a game's positions fit many times.
constexpr int kMaxResults = 4096;
// Plies given up in a row, with no value yet, before a record's analysis is ended.
constexpr int kUnusableAfter = 3;

// The SFEN the client sends for this text, "" when it does not read.
QString normalized(const QString& sfen) {
    const SfenResult r = sfenToPosition(sfen);
    return r.position ? positionToSfen(*r.position) : QString();
}

int depthOf(const AnalysisResult& r) { return r.lines.isEmpty() ? -1 : r.lines.first().depth; }
}  // namespace

bool isMated(const QString& sfen) {
    const SfenResult p = sfenToPosition(sfen);
    if (!p.position) return false;
    MoveList moves;
    generateLegal(*p.position, moves);
    return moves.size == 0;
}

std::optional<PlyEval> plyEvalOf(const AnalysisResult& r) {
    if (!r.final) return std::nullopt;
    if (!r.lines.isEmpty() && r.lines.first().score) return PlyEval{*r.lines.first().score, r.bestText};
    // No score printed: "resign" is the side to move mated now, "win" its declared win.
    // An engine that gives up without a score on a position with moves left (gpsusi
    // stopped before its first iteration ends) has said nothing about it.
    if (r.bestText != u"resign" && r.bestText != u"win") return std::nullopt;
    if (r.bestText == u"resign" && !isMated(r.sfen)) return std::nullopt;
    const Color toMove = r.sfen.section(u' ', 1, 1) == u"w" ? White : Black;
    return PlyEval{toBlackView(Score::mate(r.bestText == u"win", 0), toMove), r.bestText};
}

EngineHost::EngineHost(QObject* parent) : QObject(parent) {
    connect(&engine_, &UsiEngine::progress, this, [this](const AnalysisResult& r) { onResult(r, false); });
    connect(&engine_, &UsiEngine::finished, this, [this](const AnalysisResult& r) { onResult(r, true); });
    connect(&engine_, &UsiEngine::failed, this, &EngineHost::onFailed);
    connect(&engine_, &UsiEngine::ready, this, [this](const QString& name) {
        setUp(true, name.isEmpty() ? QStringLiteral("エンジンを使えます。")
                                   : QStringLiteral("エンジン: %1").arg(name));
        schedule();
    });
    connect(&engine_, &UsiEngine::down, this, [this](const QString& why) { setUp(false, why); });
}

EngineHost::~EngineHost() { shutdown(); }

bool EngineHost::start(const EngineSettings& s) {
    settings_ = s;
    // New settings deserve their own verdict: a failure of the old ones is forgotten.
    if (up_ == true) setUp(false, QStringLiteral("エンジンを起動しなおしています。"));
    else up_.reset();
    saidGivenUp_ = false;
    running_.reset();
    runningRequest_ = 0;
    if (!engine_.start(s)) {
        setUp(false, engine_.error());
        return false;
    }
    // The old engine's searches went with it: what is unfinished goes to the new one.
    schedule();
    return true;
}

// Silent, like the client: the program is closing or the user turned the engine off.
void EngineHost::shutdown(int waitMs) {
    engine_.shutdown(waitMs);
    running_.reset();
    runningRequest_ = 0;
    up_.reset();
    saidGivenUp_ = false;
}

bool EngineHost::available() const {
    const UsiEngine::State s = engine_.state();
    return s == UsiEngine::State::Ready || s == UsiEngine::State::Searching;
}

bool EngineHost::coming() const {
    const UsiEngine::State s = engine_.state();
    return s != UsiEngine::State::Off && s != UsiEngine::State::Failed;
}

QString EngineHost::engineName() const { return engine_.name(); }

int EngineHost::focus(const QString& sfen, const SearchLimits& limits) {
    const QString key = normalized(sfen);
    const UsiEngine::State s = engine_.state();
    if (key.isEmpty() || s == UsiEngine::State::Off || s == UsiEngine::State::Failed) return 0;
    Job j;
    j.kind = Kind::Focus;
    j.sfen = key;
    j.limits = limits;
    j.limits.multiPv = std::max(3, limits.multiPv);
    j.id = ++nextId_;
    focus_ = j;
    schedule();
    return j.id;
}

int EngineHost::evaluate(const QString& sfen, const SearchLimits& limits) {
    const QString key = normalized(sfen);
    const UsiEngine::State s = engine_.state();
    if (key.isEmpty() || s == UsiEngine::State::Off || s == UsiEngine::State::Failed) return 0;
    Job j;
    j.kind = Kind::Extra;
    j.sfen = key;
    j.limits = limits;
    j.limits.multiPv = std::max(1, limits.multiPv);
    j.id = ++nextId_;
    extras_.push_back(j);
    schedule();
    return j.id;
}

std::optional<AnalysisResult> EngineHost::resultFor(const QString& sfen) const {
    const auto it = results_.constFind(normalized(sfen));
    if (it == results_.constEnd()) return std::nullopt;
    return *it;
}

void EngineHost::analyseRecord(const QString& recordHash, const QStringList& sfens, int64_t nodesPerPosition,
                               const QHash<int, PlyEval>& known) {
    SearchLimits l;
    l.nodes = std::max<int64_t>(1, nodesPerPosition);
    analyseRecord(recordHash, sfens, l, known);
}

void EngineHost::analyseRecord(const QString& recordHash, const QStringList& sfens, const SearchLimits& perPosition,
                               const QHash<int, PlyEval>& known) {
    record_ = RecordJob();
    record_.hash = recordHash;
    record_.limits = perPosition;
    record_.limits.multiPv = 1;
    record_.active = true;
    record_.evals.resize(sfens.size());
    record_.failures.fill(0, sfens.size());
    for (const QString& s : sfens) record_.sfens << normalized(s);
    for (auto it = known.begin(); it != known.end(); ++it)
        if (it.key() >= 0 && it.key() < sfens.size()) record_.evals[it.key()] = it.value();
    // A position that does not read is never sent; it counts as done without a value.
    for (int k = 0; k < sfens.size(); ++k)
        if (record_.sfens[k].isEmpty() && !record_.evals[k]) record_.failures[k] = kTries;
    for (int k = 0; k < sfens.size(); ++k)
        if (record_.evals[k]) emit recordEvaluated(k, record_.evals[k]->score, record_.evals[k]->best);
    emit recordProgress(recordDone(), int(sfens.size()));
    schedule();
}

void EngineHost::cancelRecord() {
    record_.active = false;
    schedule();
}

int EngineHost::recordDone() const {
    int n = 0;
    for (int k = 0; k < record_.evals.size(); ++k)
        if (record_.evals[k] || record_.failures[k] >= kTries) ++n;
    return n;
}

std::optional<EngineHost::Job> EngineHost::nextJob() {
    if (!extras_.empty()) return extras_.front();
    if (focus_) return focus_;
    if (!record_.active) return std::nullopt;
    while (record_.next < record_.evals.size() &&
           (record_.evals[record_.next] || record_.failures[record_.next] >= kTries))
        ++record_.next;
    if (record_.next >= record_.evals.size()) return std::nullopt;
    Job j;
    j.kind = Kind::Record;
    j.ply = record_.next;
    j.sfen = record_.sfens[j.ply];
    j.limits = record_.limits;
    return j;
}

void EngineHost::schedule() {
    const UsiEngine::State s = engine_.state();
    if (s == UsiEngine::State::Off || s == UsiEngine::State::Failed) return;
    const std::optional<Job> want = nextJob();
    const auto same = [](const Job& a, const Job& b) { return a.kind == b.kind && a.id == b.id && a.ply == b.ply; };
    if (running_ && want && same(*running_, *want)) return;
    if (!want) {
        if (running_) engine_.stop();  // its answer comes and is only remembered
        running_.reset();
        runningRequest_ = 0;
        return;
    }
    const int request = engine_.analyse(want->sfen, want->limits);
    if (request == 0) {
        // Cannot happen for a normalised SFEN on a running engine; never loop on it.
        running_ = want;
        runningRequest_ = 0;
        onFailed(0, engine_.error());
        return;
    }
    running_ = want;
    runningRequest_ = request;
}

void EngineHost::remember(const AnalysisResult& r) {
    if (r.sfen.isEmpty()) return;
    auto it = results_.find(r.sfen);
    // Deeper wins; at the same depth a finished search wins over one under way. A
    // finished search with more lines (the player's position) is never replaced by one
    // with fewer (the record's analysis reaching the same position): the coach compares
    // the moves of one search's lines.
    if (it != results_.end() &&
        (depthOf(r) < depthOf(*it) || (depthOf(r) == depthOf(*it) && it->final && !r.final) ||
         (it->final && r.lines.size() < it->lines.size())))
        return;
    if (it == results_.end() && results_.size() >= kMaxResults) results_.clear();
    results_.insert(r.sfen, r);
}

void EngineHost::onResult(const AnalysisResult& given, bool final) {
    AnalysisResult r = given;
    const bool ours = running_ && given.request == runningRequest_;
    if (ours) r.request = running_->id;  // the number the caller was given
    remember(r);
    emit updated(r.sfen, r);
    if (!final || !ours) return;
    const Job done = *std::exchange(running_, std::nullopt);
    runningRequest_ = 0;
    switch (done.kind) {
    case Kind::Focus:
        if (focus_ && focus_->id == done.id) focus_.reset();
        break;
    case Kind::Extra:
        if (!extras_.empty() && extras_.front().id == done.id) extras_.pop_front();
        break;
    case Kind::Record:
        finishPly(done.ply, plyEvalOf(r));
        break;
    }
    schedule();
}

void EngineHost::onFailed(int request, const QString& message) {
    if (!running_ || request != runningRequest_) return;
    const Job done = *std::exchange(running_, std::nullopt);
    runningRequest_ = 0;
    switch (done.kind) {
    case Kind::Focus:
        if (focus_ && focus_->id == done.id && ++focus_->tries >= kTries) focus_.reset();
        break;
    case Kind::Extra:
        if (!extras_.empty() && extras_.front().id == done.id && ++extras_.front().tries >= kTries)
            extras_.pop_front();
        break;
    case Kind::Record:
        if (record_.active) record_.lastFault = message;
        finishPly(done.ply, std::nullopt);
        break;
    }
    schedule();
}

void EngineHost::finishPly(int ply, std::optional<PlyEval> e) {
    if (!record_.active || ply < 0 || ply >= record_.evals.size()) return;
    if (e) {
        record_.evals[ply] = e;
        record_.gotAny = true;
        record_.givenUp = 0;
        emit recordEvaluated(ply, e->score, e->best);
    } else if (++record_.failures[ply] < kTries) {
        return;  // tried again by the next schedule
    } else {
        ++record_.givenUp;
    }
    // Nothing usable from the first plies searched, or from the whole record: the engine
    // gives no analysis of this record, and saying it finished would be a lie.
    const bool complete = recordDone() >= record_.evals.size();
    if (!record_.gotAny && record_.givenUp > 0 && (record_.givenUp >= kUnusableAfter || complete)) {
        record_.active = false;
        emit recordUnusable(record_.lastFault);
        return;
    }
    emit recordProgress(recordDone(), int(record_.evals.size()));
}

void EngineHost::setUp(bool up, const QString& message) {
    // A give-up after earlier downs is news of its own: the state line must say that
    // razo stopped trying.
    const bool givenUp = !up && engine_.state() == UsiEngine::State::Failed;
    if (up_ == up && !(givenUp && !saidGivenUp_)) return;
    up_ = up;
    saidGivenUp_ = givenUp;
    emit availability(up, message);
}

}  // namespace razo
