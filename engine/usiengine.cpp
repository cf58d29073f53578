// The engine's life: launch, handshake, one search at a time, watchdog and restart.
// Everything runs in the event loop; nothing here waits for the engine except the
// short wait for "quit" at shutdown.
#include "engine/usiengine.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <csignal>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

#include "core/rules/usimove.h"

namespace razo {

namespace {
// A line longer than this without its end is not USI; it is read and dropped so the
// buffer cannot grow without bound.
constexpr qint64 kMaxLineBytes = 1 << 20;
// More lines than this are no analysis anyone asked for.
constexpr int kMaxMultiPv = 64;
// The engine's last words kept for a give-up message: a few short lines.
constexpr int kLastWords = 4;
// Each kept line is cut to this many characters, with an ellipsis added.
constexpr int kLastWordChars = 160;
// Unterminated stderr beyond this many bytes is kept as one line and then dropped.
constexpr qsizetype kMaxErrBytes = 4096;

// Both bounds are optional. The max is applied before the min, so a declaration with min above max
// yields the min. For example, a declared range of 1..512 turns 1024 into 512.
int64_t clampTo(const UsiOptionDecl& d, int64_t v) {
    if (d.max && v > *d.max) v = *d.max;
    if (d.min && v < *d.min) v = *d.min;
    return v;
}

// The line is trimmed first, so leading spaces do not hide the word. Only a space splits it: "
// bestmove 7g7f" gives "bestmove".
QString firstWord(QStringView line) {
    const QStringView t = line.trimmed();
    const qsizetype sp = t.indexOf(u' ');
    return (sp < 0 ? t : t.left(sp)).toString();
}
}  // namespace

// Every declared name is recorded whatever its type. A later declaration of the same option
// replaces an earlier one. "Hash" is taken only while no "USI_Hash" is held, so "USI_Hash" wins in
// either order: Hash then USI_Hash is replaced, and USI_Hash then Hash is kept.
EngineFeatures featuresOf(const QVector<UsiOptionDecl>& declared) {
    EngineFeatures f;
    for (const UsiOptionDecl& d : declared) {
        f.names << d.name;
        if (d.name == u"Threads" && d.type == u"spin") f.threads = d;
        else if (d.name == u"MultiPV" && d.type == u"spin") f.multiPv = d;
        // USI's own name first; the chess name of engines that speak both.
        else if (d.name == u"USI_Hash" && d.type == u"spin") f.hash = d;
        else if (d.name == u"Hash" && d.type == u"spin" && (!f.hash || f.hash->name != u"USI_Hash")) f.hash = d;
    }
    return f;
}

// The wish is first held to 1..64 and then to the engine's declared range. A wish of 0 gives 1. A
// wish of 100 against a max of 500 gives 64. A wish of 10 against a max of 5 gives 5.
int multiPvFor(const EngineFeatures& f, int wanted) {
    if (!f.multiPv) return 1;
    return int(clampTo(*f.multiPv, std::clamp(wanted, 1, kMaxMultiPv)));
}

QStringList setupCommands(const EngineSettings& s, const EngineFeatures& f) {
    QStringList out;
    const auto set = [&out](const QString& name, int64_t v) {
        out << QStringLiteral("setoption name %1 value %2").arg(name).arg(v);
    };
    if (f.threads) set(QStringLiteral("Threads"), clampTo(*f.threads, s.threads));
    // A hash of 0 or less becomes 1 MB before the engine's range applies.
    if (f.hash) set(f.hash->name, clampTo(*f.hash, std::max(1, s.hashMb)));
    if (f.multiPv) set(QStringLiteral("MultiPV"), multiPvFor(f, s.multiPv));
    // User options go out only when declared, as text, after the three above. One that repeats a
    // name such as Threads is therefore the last line sent for it.
    for (const auto& [n, v] : s.options)
        if (f.names.contains(n)) out << QStringLiteral("setoption name %1 value %2").arg(n, v);
    return out;
}

// A node budget takes precedence over time. A movetime of 0 still sends "byoyomi 1".
QString goCommand(const SearchLimits& l) {
    if (l.nodes > 0) return QStringLiteral("go nodes %1").arg(l.nodes);
    return QStringLiteral("go btime 0 wtime 0 byoyomi %1").arg(std::max(1, l.movetimeMs));
}

// All three timers are single-shot and re-armed by hand. The progress timer only emits while
// unshown lines exist for a live, unsuperseded request.
UsiEngine::UsiEngine(QObject* parent) : QObject(parent) {
    watchdog_.setSingleShot(true);
    restartTimer_.setSingleShot(true);
    progressTimer_.setSingleShot(true);
    connect(&watchdog_, &QTimer::timeout, this, &UsiEngine::onWatchdog);
    connect(&restartTimer_, &QTimer::timeout, this, [this] {
        ++restarts_;
        launch();
    });
    connect(&progressTimer_, &QTimer::timeout, this, [this] {
        if (progressDirty_ && current_ && !currentStale_) emitProgress();
    });
}

UsiEngine::~UsiEngine() { shutdown(); }

bool UsiEngine::start(const QString& path, const QStringList& args) {
    EngineSettings s = settings_;
    s.path = path;
    s.args = args;
    return start(s);
}

// Any running engine is shut down first. The restart and loss counters start from zero only here,
// not on the automatic restarts through launch.
bool UsiEngine::start(const EngineSettings& settings) {
    shutdown();
    settings_ = settings;
    error_.clear();
    failedStarts_ = 0;
    lostSearches_ = 0;
    restarts_ = 0;
    backoffMs_ = settings_.restartDelayMs;
    // A bare name ("fairy-stockfish") is looked up on PATH, as a shell would.
    program_ = settings_.path;
    // When the bare name is not found, program_ stays slash-free and the check below reports it as
    // not found.
    if (!program_.isEmpty() && !program_.contains(u'/')) {
        const QString found = QStandardPaths::findExecutable(program_);
        if (!found.isEmpty()) program_ = found;
    }
    const QFileInfo fi(program_);
    if (settings_.path.isEmpty() || !program_.contains(u'/') || !fi.exists()) {
        error_ = QStringLiteral("エンジンが見つかりません: %1").arg(settings_.path);
    } else if (!fi.isFile() || !fi.isExecutable()) {
        error_ = QStringLiteral("エンジンを実行できません: %1").arg(settings_.path);
    }
    if (!error_.isEmpty()) {
        setState(State::Failed);
        return false;
    }
    launch();
    return true;
}

// Only per-run state is reset here. failedStarts_, lostSearches_ and backoffMs_ carry over from
// restart to restart.
void UsiEngine::launch() {
    killProcess();
    name_.clear();
    gotUsiOk_ = false;
    inGame_ = false;
    engineMultiPv_ = 1;
    lastWords_.clear();  // the words of this run of the engine
    declared_.clear();
    features_ = EngineFeatures();
    outBuf_.clear();
    errBuf_.clear();
    dropping_ = false;
    proc_ = new QProcess(this);
    proc_->setProgram(program_);
    proc_->setArguments(settings_.args);
#ifdef Q_OS_LINUX
    // The engine dies with razo on every road, a crash or a SIGKILL of razo included;
    // an orderly exit asks it to quit first (shutdown).
    const pid_t parent = ::getpid();
    // The parent's pid is captured before the fork, so the child can compare against it after
    // prctl.
    proc_->setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);  // razo died before the line above
    });
#endif
    connect(proc_, &QProcess::readyReadStandardOutput, this, &UsiEngine::readLines);
    connect(proc_, &QProcess::readyReadStandardError, this, &UsiEngine::readErrors);
    connect(proc_, &QProcess::finished, this, &UsiEngine::onFinished);
    // Only a failure to start is handled here; it counts as a failed handshake. A crash later
    // arrives through finished.
    connect(proc_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            engineLost(QStringLiteral("エンジンを起動できません: %1").arg(settings_.path), true);
    });
    // "usi" is sent only once the process runs, and the watchdog then allows usiTimeoutMs for
    // usiok.
    connect(proc_, &QProcess::started, this, [this] {
        send(QStringLiteral("usi"));
        watchdog_.start(settings_.usiTimeoutMs);
    });
    setState(State::Starting);
    proc_->start();
}

// Lines sent while no process is running, for example while Down, are dropped without notice.
void UsiEngine::send(const QString& line) {
    if (proc_ && proc_->state() == QProcess::Running) proc_->write((line + u'\n').toUtf8());
}

void UsiEngine::readLines() {
    // All lines at hand in one go: an engine printing thousands of info lines costs one
    // pass here, and the window hears of them at most every progressIntervalMs.
    QProcess* p = proc_;
    if (!p) return;
    outBuf_ += p->readAllStandardOutput();
    qsizetype at = 0;
    // Handling a line can emit signals whose slots replace proc_. Reading stops at once then, so
    // an old buffer is never parsed for a new engine.
    while (p == proc_) {
        // Lines are walked by offset and removed from the buffer in one step after the loop, not
        // one at a time.
        const qsizetype nl = outBuf_.indexOf('\n', at);
        if (nl < 0) break;
        const qsizetype from = at;
        at = nl + 1;
        if (dropping_) {
            // The end of a line too long to be USI: it goes with its beginning.
            dropping_ = false;
            continue;
        }
        qsizetype end = nl;
        while (end > from && outBuf_[end - 1] == '\r') --end;
        handleLine(QString::fromUtf8(outBuf_.constData() + from, end - from));
    }
    if (p != proc_) return;  // the engine was lost on one of the lines
    outBuf_.remove(0, at);
    // A line with no end in sight is dropped alone; the lines after its end are read.
    if (outBuf_.size() > kMaxLineBytes) {
        outBuf_.clear();
        dropping_ = true;
    }
}

// Stderr is split on newlines only to feed the last words; it is never parsed as USI.
void UsiEngine::readErrors() {
    QProcess* p = proc_;
    if (!p) return;
    errBuf_ += p->readAllStandardError();
    qsizetype nl;
    while ((nl = errBuf_.indexOf('\n')) >= 0) {
        keepWords(errBuf_.left(nl));
        errBuf_.remove(0, nl + 1);
    }
    if (errBuf_.size() > kMaxErrBytes) {
        keepWords(errBuf_);
        errBuf_.clear();
    }
}

void UsiEngine::keepWords(const QByteArray& line) {
    // At most four bytes per character are decoded, which bounds the work for a huge line. The
    // oldest kept line goes first once more than four are held.
    QString t = QString::fromUtf8(line.left(kLastWordChars * 4)).trimmed();
    if (t.isEmpty()) return;
    if (t.size() > kLastWordChars) t = t.left(kLastWordChars) + QStringLiteral("…");
    lastWords_ << t;
    while (lastWords_.size() > kLastWords) lastWords_.removeFirst();
}

void UsiEngine::handleLine(QStringView line) {
    // Output that is not one of these USI replies is kept as last words, since it often explains a
    // failure.
    const QString word = firstWord(line);
    if (word != u"info" && word != u"bestmove" && word != u"id" && word != u"option" && word != u"usiok" &&
        word != u"readyok")
        keepWords(line.toUtf8());  // "Unknown command: ...", "No such option: ..." and the like
    // While starting, every line is consumed here, and any info or bestmove is ignored.
    if (state_ == State::Starting) {
        const QStringView t = line.trimmed();
        // "id name " is eight characters, which is why the name starts at offset 8.
        if (t.startsWith(u"id name ")) {
            name_ = t.mid(8).trimmed().toString();
        } else if (word == u"option" && !gotUsiOk_) {
            // Options after usiok are ignored, and at most 1000 declarations are kept.
            if (std::optional<UsiOptionDecl> d = parseOptionLine(t); d && declared_.size() < 1000)
                declared_ << *d;
        } else if (t == u"usiok" && !gotUsiOk_) {
            gotUsiOk_ = true;
            features_ = featuresOf(declared_);
            engineMultiPv_ = multiPvFor(features_, settings_.multiPv);
            for (const QString& c : setupCommands(settings_, features_)) send(c);
            send(QStringLiteral("isready"));
            watchdog_.start(settings_.readyTimeoutMs);
        } else if (t == u"readyok" && gotUsiOk_) {
            watchdog_.stop();
            send(QStringLiteral("usinewgame"));
            inGame_ = true;
            failedStarts_ = 0;
            error_.clear();
            setState(State::Ready);
            emit ready(name_);
            sendPending();
        }
        return;
    }
    // Lines arriving with no request outstanding are dropped.
    if (!current_) return;
    if (word == u"info") {
        if (std::optional<UsiInfo> info = parseInfoLine(line)) {
            // An unreadable score fails the request at once rather than showing a wrong
            // evaluation.
            if (info->unreadable) faultAtOnce(QStringLiteral("エンジンの info 行を読めません: %1").arg(line.left(60)));
            else handleInfo(*info);
        }
    } else if (word == u"bestmove") {
        handleBestMove(parseBestMoveLine(line), line);
    }
}

// The search's answer cannot be trusted: the request fails now, not at the watchdog.
// The engine still searches; it is stopped and its late bestmove dropped.
void UsiEngine::faultAtOnce(const QString& why) {
    // This reuses the superseded path. current_ stays until its bestmove arrives, and
    // handleBestMove then drops that bestmove and sends any pending request. When no bestmove
    // comes within graceMs, the watchdog fires while Searching and the engine is lost. engineLost
    // then skips the already-failed request.
    if (!current_ || currentStale_) return;
    const int id = current_->id;
    progressTimer_.stop();
    send(QStringLiteral("stop"));
    currentStale_ = true;
    latest_.clear();
    watchdog_.start(settings_.graceMs);
    emit failed(id, why);
}

void UsiEngine::handleInfo(const UsiInfo& info) {
    // A multipv above 64 is ignored, so latest_ cannot be grown to an engine-chosen size.
    if (currentStale_ || info.multipv > kMaxMultiPv) return;
    // Lines about the current move or hash use only update nothing worth showing.
    if (!info.score && info.pv.isEmpty()) return;
    // latest_ is indexed by multipv - 1. Slots left empty by a gap stay default and are skipped in
    // snapshot.
    if (latest_.size() < info.multipv) latest_.resize(info.multipv);
    latest_[info.multipv - 1] = info;
    progressDirty_ = true;
    // If the interval has passed, progress is emitted now. Otherwise a timer is armed for the
    // remainder: with an interval of 50 and 20 ms gone, it fires in 30 ms. Lines in between only
    // overwrite latest_.
    const qint64 since = sinceProgress_.elapsed();
    if (since >= settings_.progressIntervalMs) emitProgress();
    else if (!progressTimer_.isActive()) progressTimer_.start(int(settings_.progressIntervalMs - since));
}

void UsiEngine::emitProgress() {
    progressDirty_ = false;
    progressTimer_.stop();
    sinceProgress_.restart();
    emit progress(snapshot(false));
}

// The result reads current_, so callers take it before resetting the request.
AnalysisResult UsiEngine::snapshot(bool final) const {
    AnalysisResult r;
    r.final = final;
    if (!current_) return r;
    r.request = current_->id;
    r.sfen = current_->sfen;
    for (const UsiInfo& info : latest_) {
        if (!info.score && info.pv.isEmpty()) continue;  // a multipv number never printed
        PvLine l;
        l.multipv = info.multipv;
        l.depth = info.depth;
        l.seldepth = info.seldepth;
        l.nodes = info.nodes;
        l.nps = info.nps;
        l.timeMs = info.timeMs;
        // The engine speaks for the side to move of the position sent, which is the request's own
        // position.
        if (info.score) l.score = toBlackView(*info.score, current_->pos.sideToMove());
        l.pvText = info.pv;
        // The PV is replayed on a copy and stops at the first move that is not legal there. pv
        // therefore holds a legal prefix while pvText keeps every word.
        Position p = current_->pos;
        for (const QString& t : info.pv) {
            const std::optional<Move> m = usiToMove(p, t);
            if (!m) break;
            l.pv.append(*m);
            p.doMove(*m);
        }
        r.lines.append(l);
    }
    return r;
}

// A bestmove always ends the outstanding search, so both timers stop before anything else.
void UsiEngine::handleBestMove(const std::optional<UsiBestMove>& given, QStringView line) {
    watchdog_.stop();
    progressTimer_.stop();
    if (currentStale_) {
        // The answer to a request already superseded: dropped, the newer one goes out.
        current_.reset();
        currentStale_ = false;
        setState(State::Ready);
        sendPending();
        return;
    }
    // The snapshot and the position are taken before current_ is reset, because both read it.
    AnalysisResult r = snapshot(true);
    const UsiBestMove b = given.value_or(UsiBestMove());
    r.bestText = b.move;
    const Position pos = current_->pos;
    current_.reset();
    latest_.clear();
    backoffMs_ = settings_.restartDelayMs;
    lostSearches_ = 0;
    setState(State::Ready);
    // "resign" and "win" count as answers with no move. Any other word must be a legal move in the
    // position sent. An unparsed line and an illegal move fail with different messages. The state
    // is Ready before any signal, so a slot may call analyse and have it sent at once; the
    // sendPending at the end then finds current_ set.
    bool ok = b.move == u"resign" || b.move == u"win";
    if (!ok && given) {
        r.best = usiToMove(pos, b.move);
        ok = bool(r.best);
    }
    if (ok) emit finished(r);
    else if (!given) emit failed(r.request, QStringLiteral("エンジンの bestmove を読めません: %1").arg(line.left(60)));
    else emit failed(r.request, QStringLiteral("エンジンの指し手が反則です: %1").arg(b.move.left(60)));
    sendPending();
}

// The engine is never given the caller's text. The position is parsed and written back to SFEN,
// and only that is sent. Requests are accepted while Starting or Down and go out once the engine
// is ready.
int UsiEngine::analyse(const QString& sfen, const SearchLimits& limits) {
    const SfenResult r = sfenToPosition(sfen);
    if (!r.position) {
        error_ = r.error;
        return 0;
    }
    if (state_ == State::Off || state_ == State::Failed) {
        if (error_.isEmpty()) error_ = QStringLiteral("エンジンが動いていません。");
        return 0;
    }
    Request q;
    q.id = ++nextId_;
    q.pos = *r.position;
    q.sfen = positionToSfen(q.pos);
    q.limits = limits;
    // pending_ holds a single request. A newer call replaces one not yet sent, and the replaced
    // one gets no signal.
    pending_ = q;
    // A search already marked stale has had its stop, so nothing more is sent for it.
    if (current_ && !currentStale_) {
        send(QStringLiteral("stop"));
        currentStale_ = true;
        watchdog_.start(settings_.graceMs);
    }
    sendPending();
    return q.id;
}

// The grace watchdog requires the stopped search's bestmove to arrive within graceMs, or the
// engine is treated as hung.
void UsiEngine::stop() {
    pending_.reset();
    if (current_ && !currentStale_ && state_ == State::Searching) {
        send(QStringLiteral("stop"));
        watchdog_.start(settings_.graceMs);
    }
}

// Only one search is ever outstanding. A pending request waits for Ready and for the previous
// bestmove.
void UsiEngine::sendPending() {
    if (state_ != State::Ready || current_ || !pending_) return;
    current_ = std::move(pending_);
    pending_.reset();
    currentStale_ = false;
    latest_.clear();
    progressDirty_ = false;
    const SearchLimits& l = current_->limits;
    // MultiPV is resent only when the clamped wish differs from what the engine was last told. 0
    // keeps the last value.
    if (l.multiPv > 0 && features_.multiPv && multiPvFor(features_, l.multiPv) != engineMultiPv_) {
        engineMultiPv_ = multiPvFor(features_, l.multiPv);
        send(QStringLiteral("setoption name MultiPV value %1").arg(engineMultiPv_));
    }
    send(QStringLiteral("position sfen ") + current_->sfen);
    send(goCommand(l));
    // For example, movetime 1000 with grace 2000 arms the watchdog for 3000 ms. A node search gets
    // nodesTimeMs plus grace.
    const int allowMs = l.nodes > 0 ? settings_.nodesTimeMs : std::max(1, l.movetimeMs);
    watchdog_.start(allowMs + settings_.graceMs);
    sinceProgress_.start();
    setState(State::Searching);
}

// In Starting, this counts as a failed start, worded by whether usiok came. A search, superseded
// or not, that overruns counts as lost. Other states ignore the timeout.
void UsiEngine::onWatchdog() {
    if (state_ == State::Starting)
        engineLost(gotUsiOk_ ? QStringLiteral("エンジンが isready に応答しません。")
                             : QStringLiteral("エンジンが usi に応答しません。"),
                   true);
    else if (state_ == State::Searching)
        engineLost(QStringLiteral("エンジンが応答しないため再起動します。"), false);
}

// The final output is read before proc_ is killed in engineLost. A partial stderr line is kept
// too.
void UsiEngine::onFinished() {
    // What it printed last may be why it ended.
    readLines();
    readErrors();
    if (!errBuf_.isEmpty()) keepWords(std::exchange(errBuf_, {}));
    QString why = QStringLiteral("エンジンが終了しました。");
    if (proc_ && proc_->exitStatus() == QProcess::CrashExit)
        why = QStringLiteral("エンジンが異常終了しました。");
    // The exit counts as a failed start only when the handshake had not finished.
    engineLost(why, state_ == State::Starting);
}

void UsiEngine::engineLost(const QString& why, bool handshake) {
    watchdog_.stop();
    progressTimer_.stop();
    killProcess();
    // A superseded request's outcome was already reported or replaced, so it is not failed again.
    const std::optional<Request> lost = currentStale_ ? std::nullopt : current_;
    const bool searching = current_.has_value();
    current_.reset();
    currentStale_ = false;
    latest_.clear();
    if (handshake) ++failedStarts_;
    if (searching) ++lostSearches_;
    // Reaching either limit gives up for good. The running and waiting requests both fail, and no
    // restart is scheduled until start is called again.
    if (failedStarts_ >= settings_.maxFailedStarts || lostSearches_ >= settings_.maxLostSearches) {
        error_ = QStringLiteral("エンジンを使えません: %1").arg(why);
        if (!lastWords_.isEmpty())
            error_ += QStringLiteral("（エンジンの最後の出力: %1）").arg(lastWords_.join(QStringLiteral(" / ")));
        const std::optional<Request> waiting = pending_;
        pending_.reset();
        setState(State::Failed);
        if (lost) emit failed(lost->id, error_);
        if (waiting) emit failed(waiting->id, error_);
        emit down(error_);
        return;
    }
    error_ = why;
    setState(State::Down);
    if (lost) emit failed(lost->id, why);
    emit down(why);
    // A request not yet sent waits for the restarted engine.
    restartTimer_.start(backoffMs_);
    // The delay doubles after each loss up to the larger of the two settings, for example 500,
    // 1000, 2000 and so on, with 32000 cut to 30000.
    backoffMs_ = std::min(backoffMs_ * 2, std::max(settings_.maxRestartDelayMs, settings_.restartDelayMs));
}

// The wait blocks for up to a second. deleteLater is used because this can run inside one of the
// process's own signals.
void UsiEngine::killProcess() {
    if (!proc_) return;
    QProcess* p = proc_;
    proc_ = nullptr;
    // Disconnecting first keeps the kill from re-entering onFinished and engineLost.
    p->disconnect(this);
    if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(1000);
    }
    p->deleteLater();
}

// Nothing is signalled here: the connections are cut before the process ends, and state_ is set
// without setState.
void UsiEngine::shutdown(int waitMs) {
    watchdog_.stop();
    restartTimer_.stop();
    progressTimer_.stop();
    current_.reset();
    pending_.reset();
    currentStale_ = false;
    latest_.clear();
    if (proc_) {
        QProcess* p = proc_;
        proc_ = nullptr;
        p->disconnect(this);
        if (p->state() == QProcess::Running) {
            // A game begun is ended before the engine is let go, as USI has it.
            if (state_ == State::Searching) p->write("stop\n");
            if (inGame_) p->write("gameover draw\n");
            p->write("quit\n");
            if (!p->waitForFinished(waitMs >= 0 ? waitMs : settings_.quitWaitMs)) {
                p->kill();
                p->waitForFinished(1000);
            }
        } else if (p->state() == QProcess::Starting) {
            p->kill();
            p->waitForFinished(1000);
        }
        p->deleteLater();
    }
    state_ = State::Off;
}

// stateChanged is emitted only on an actual change.
void UsiEngine::setState(State s) {
    if (s == state_) return;
    state_ = s;
    emit stateChanged(s);
}

}  // namespace razo
