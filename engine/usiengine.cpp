// The engine's life: launch, handshake, one search at a time, watchdog and restart.
// Everything runs in the event loop; nothing here waits for the engine except the
// short wait for "quit" at shutdown.
#include "engine/usiengine.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#include "core/rules/usimove.h"

namespace razo {

namespace {
// A line longer than this without its end is not USI; it is read and dropped so the
// buffer cannot grow without bound.
constexpr qint64 kMaxLineBytes = 1 << 20;
// More lines than this are no analysis anyone asked for.
constexpr int kMaxMultiPv = 64;
}  // namespace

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

bool UsiEngine::start(const EngineSettings& settings) {
    shutdown();
    settings_ = settings;
    error_.clear();
    failedStarts_ = 0;
    restarts_ = 0;
    backoffMs_ = settings_.restartDelayMs;
    // A bare name ("fairy-stockfish") is looked up on PATH, as a shell would.
    program_ = settings_.path;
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

void UsiEngine::launch() {
    killProcess();
    name_.clear();
    gotUsiOk_ = false;
    engineMultiPv_ = settings_.multiPv;
    proc_ = new QProcess(this);
    proc_->setProgram(program_);
    proc_->setArguments(settings_.args);
    proc_->setStandardErrorFile(QProcess::nullDevice());
    connect(proc_, &QProcess::readyReadStandardOutput, this, &UsiEngine::readLines);
    connect(proc_, &QProcess::finished, this, &UsiEngine::onFinished);
    connect(proc_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            engineLost(QStringLiteral("エンジンを起動できません: %1").arg(settings_.path), true);
    });
    connect(proc_, &QProcess::started, this, [this] {
        send(QStringLiteral("usi"));
        watchdog_.start(settings_.usiTimeoutMs);
    });
    setState(State::Starting);
    proc_->start();
}

void UsiEngine::send(const QString& line) {
    if (proc_ && proc_->state() == QProcess::Running) proc_->write((line + u'\n').toUtf8());
}

void UsiEngine::readLines() {
    // All lines at hand in one go: an engine printing thousands of info lines costs one
    // pass here, and the window hears of them at most every progressIntervalMs.
    QProcess* p = proc_;
    while (p && p == proc_ && p->canReadLine()) {
        QByteArray l = p->readLine();
        while (l.endsWith('\n') || l.endsWith('\r')) l.chop(1);
        handleLine(QString::fromUtf8(l));
    }
    if (p && p == proc_ && p->bytesAvailable() > kMaxLineBytes) p->readAll();
}

void UsiEngine::handleLine(QStringView line) {
    if (state_ == State::Starting) {
        const QStringView t = line.trimmed();
        if (t.startsWith(u"id name ")) {
            name_ = t.mid(8).trimmed().toString();
        } else if (t == u"usiok" && !gotUsiOk_) {
            gotUsiOk_ = true;
            send(QStringLiteral("setoption name Threads value %1").arg(settings_.threads));
            send(QStringLiteral("setoption name USI_Hash value %1").arg(settings_.hashMb));
            send(QStringLiteral("setoption name MultiPV value %1").arg(settings_.multiPv));
            for (const auto& [n, v] : settings_.options)
                send(QStringLiteral("setoption name %1 value %2").arg(n, v));
            send(QStringLiteral("isready"));
            watchdog_.start(settings_.readyTimeoutMs);
        } else if (t == u"readyok" && gotUsiOk_) {
            watchdog_.stop();
            send(QStringLiteral("usinewgame"));
            failedStarts_ = 0;
            error_.clear();
            setState(State::Ready);
            emit ready(name_);
            sendPending();
        }
        return;
    }
    if (!current_) return;
    if (line.startsWith(u"info")) {
        if (std::optional<UsiInfo> info = parseInfoLine(line)) handleInfo(*info);
    } else if (line.startsWith(u"bestmove")) {
        if (std::optional<UsiBestMove> b = parseBestMoveLine(line)) handleBestMove(*b);
    }
}

void UsiEngine::handleInfo(const UsiInfo& info) {
    if (currentStale_ || info.multipv > kMaxMultiPv) return;
    // Lines about the current move or hash use only update nothing worth showing.
    if (!info.score && info.pv.isEmpty()) return;
    if (latest_.size() < info.multipv) latest_.resize(info.multipv);
    latest_[info.multipv - 1] = info;
    progressDirty_ = true;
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
        if (info.score) l.score = toBlackView(*info.score, current_->pos.sideToMove());
        l.pvText = info.pv;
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

void UsiEngine::handleBestMove(const UsiBestMove& b) {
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
    AnalysisResult r = snapshot(true);
    r.bestText = b.move;
    const Position pos = current_->pos;
    current_.reset();
    latest_.clear();
    backoffMs_ = settings_.restartDelayMs;
    setState(State::Ready);
    bool ok = b.move == u"resign" || b.move == u"win";
    if (!ok) {
        r.best = usiToMove(pos, b.move);
        ok = bool(r.best);
    }
    if (ok) emit finished(r);
    else emit failed(r.request, QStringLiteral("エンジンの指し手が反則です: %1").arg(b.move));
    sendPending();
}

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
    pending_ = q;
    if (current_ && !currentStale_) {
        send(QStringLiteral("stop"));
        currentStale_ = true;
        watchdog_.start(settings_.graceMs);
    }
    sendPending();
    return q.id;
}

void UsiEngine::stop() {
    pending_.reset();
    if (current_ && !currentStale_ && state_ == State::Searching) {
        send(QStringLiteral("stop"));
        watchdog_.start(settings_.graceMs);
    }
}

void UsiEngine::sendPending() {
    if (state_ != State::Ready || current_ || !pending_) return;
    current_ = std::move(pending_);
    pending_.reset();
    currentStale_ = false;
    latest_.clear();
    progressDirty_ = false;
    const SearchLimits& l = current_->limits;
    if (l.multiPv > 0 && l.multiPv != engineMultiPv_) {
        engineMultiPv_ = std::min(l.multiPv, kMaxMultiPv);
        send(QStringLiteral("setoption name MultiPV value %1").arg(engineMultiPv_));
    }
    send(QStringLiteral("position sfen ") + current_->sfen);
    int allowMs;
    if (l.nodes > 0) {
        send(QStringLiteral("go nodes %1").arg(l.nodes));
        allowMs = settings_.nodesTimeMs;
    } else {
        const int t = std::max(1, l.movetimeMs);
        send(QStringLiteral("go movetime %1").arg(t));
        allowMs = t;
    }
    watchdog_.start(allowMs + settings_.graceMs);
    sinceProgress_.start();
    setState(State::Searching);
}

void UsiEngine::onWatchdog() {
    if (state_ == State::Starting)
        engineLost(gotUsiOk_ ? QStringLiteral("エンジンが isready に応答しません。")
                             : QStringLiteral("エンジンが usi に応答しません。"),
                   true);
    else if (state_ == State::Searching)
        engineLost(QStringLiteral("エンジンが応答しないため再起動します。"), false);
}

void UsiEngine::onFinished() {
    QString why = QStringLiteral("エンジンが終了しました。");
    if (proc_ && proc_->exitStatus() == QProcess::CrashExit)
        why = QStringLiteral("エンジンが異常終了しました。");
    engineLost(why, state_ == State::Starting);
}

void UsiEngine::engineLost(const QString& why, bool handshake) {
    watchdog_.stop();
    progressTimer_.stop();
    killProcess();
    const std::optional<Request> lost = currentStale_ ? std::nullopt : current_;
    current_.reset();
    currentStale_ = false;
    latest_.clear();
    if (handshake) ++failedStarts_;
    if (failedStarts_ >= settings_.maxFailedStarts) {
        error_ = QStringLiteral("エンジンを使えません: %1").arg(why);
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
    backoffMs_ = std::min(backoffMs_ * 2, std::max(settings_.maxRestartDelayMs, settings_.restartDelayMs));
}

void UsiEngine::killProcess() {
    if (!proc_) return;
    QProcess* p = proc_;
    proc_ = nullptr;
    p->disconnect(this);
    if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(1000);
    }
    p->deleteLater();
}

void UsiEngine::shutdown() {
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
            p->write("quit\n");
            if (!p->waitForFinished(settings_.quitWaitMs)) {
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

void UsiEngine::setState(State s) {
    if (s == state_) return;
    state_ = s;
    emit stateChanged(s);
}

}  // namespace razo
