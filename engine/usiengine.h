#pragma once
// A USI engine run as razo's child process: the handshake, one search at a time on a
// position razo has validated itself, a watchdog that restarts an engine that hangs or
// dies, and results with scores from 先手's point of view.
//
// The engine's standard input stays open for its whole life: some engines quit
// mid-search when it closes. Every request is sent as "position sfen ..." (never a
// move list: engines silently drop an illegal move and all after it).
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <optional>

#include "core/rules/position.h"
#include "engine/score.h"
#include "engine/usiline.h"

namespace razo {

// Debian's package installs the default engine here.
inline const QString kDefaultEnginePath = QStringLiteral("/usr/games/fairy-stockfish");

struct EngineSettings {
    QString path = kDefaultEnginePath;  // a bare name is looked up on PATH
    QStringList args;
    int threads = 1;
    int hashMb = 64;
    int multiPv = 3;
    QVector<QPair<QString, QString>> options;  // more "setoption name N value V", in order

    // Waits in milliseconds. Tests shorten them; the defaults suit real engines.
    int usiTimeoutMs = 5000;     // usi -> usiok
    int readyTimeoutMs = 10000;  // isready -> readyok (some engines load a book first)
    int graceMs = 2000;          // beyond the time asked before the watchdog acts
    int nodesTimeMs = 30000;     // the time a "go nodes" search may take
    int restartDelayMs = 500;    // first back-off; doubled after each failed start
    int maxRestartDelayMs = 30000;
    int maxFailedStarts = 5;  // starts in a row that never reach readyok before giving up
    // Searches in a row lost to a crash or a hang, with none answered between, before
    // giving up: an engine that dies on every "go" cannot be used, however often started.
    int maxLostSearches = 5;
    // How long "quit" is given at shutdown before the engine is killed: short, so an
    // exit (a SIGTERM at logout allows well under a second) ends the engine too.
    int quitWaitMs = 250;
    int progressIntervalMs = 50;
};

// A search: a node budget when nodes > 0 (sent as "go nodes", which is no USI and so
// only when the user chose it: not every engine takes it), otherwise a time in
// milliseconds, sent as USI's own byoyomi with no time on either clock.
struct SearchLimits {
    int64_t nodes = 0;
    int movetimeMs = 1000;
    int multiPv = 0;  // 0: the engine's setting
};

struct PvLine {
    int multipv = 1;
    int depth = -1;
    int seldepth = -1;
    int64_t nodes = -1;
    int64_t nps = -1;
    int64_t timeMs = -1;
    std::optional<Score> score;  // 先手's point of view
    QVector<Move> pv;            // the legal prefix of what the engine printed
    QStringList pvText;          // as printed (USI)
};

struct AnalysisResult {
    int request = 0;
    QString sfen;              // the position sent
    std::optional<Move> best;  // set in a final result with a legal move
    QString bestText;          // as printed; "resign" and "win" have no move
    QVector<PvLine> lines;     // by multipv, 1 first
    bool final = false;
};

// What an engine declared in its "option" lines, as far as razo sets anything. An
// option is only ever set when declared: engines answer others with an error or worse.
struct EngineFeatures {
    std::optional<UsiOptionDecl> hash;     // "USI_Hash", else "Hash"
    std::optional<UsiOptionDecl> threads;  // "Threads"
    std::optional<UsiOptionDecl> multiPv;  // "MultiPV"; without it the engine gives one line
    QStringList names;                     // every name declared
};
EngineFeatures featuresOf(const QVector<UsiOptionDecl>& declared);
// The setoption lines sent after usiok, in order: threads, hash, lines, then the
// settings' own options, each only when declared and within its declared range.
QStringList setupCommands(const EngineSettings& s, const EngineFeatures& f);
// The lines the engine is told to give for a wish of `wanted`: 1 when it has no MultiPV.
int multiPvFor(const EngineFeatures& f, int wanted);
// The "go" line of a search.
QString goCommand(const SearchLimits& l);

class UsiEngine : public QObject {
    Q_OBJECT
public:
    enum class State { Off, Starting, Ready, Searching, Down, Failed };
    Q_ENUM(State)

    explicit UsiEngine(QObject* parent = nullptr);
    ~UsiEngine() override;

    // Starts the engine; false with error() set when the path is no program at all.
    // The handshake then runs in the event loop: ready() or failed()/down() follow.
    bool start(const EngineSettings& settings);
    bool start(const QString& path, const QStringList& args = {});
    // "quit", a short wait (settings' quitWaitMs, or waitMs when >= 0), then the process
    // is killed. Nothing is signalled after.
    void shutdown(int waitMs = -1);

    // Numbered request (> 0) on a validated position; 0 with error() set when the SFEN
    // does not read. A newer request supersedes an unfinished one: the older is
    // stopped and its late bestmove ignored. Sent once the engine is ready.
    int analyse(const QString& sfen, const SearchLimits& limits);
    // Stops the current search; its result (what the engine found so far) still comes.
    void stop();

    State state() const { return state_; }
    QString name() const { return name_; }  // from "id name"
    QString error() const { return error_; }
    qint64 processId() const { return proc_ ? proc_->processId() : 0; }
    int restarts() const { return restarts_; }
    const EngineFeatures& features() const { return features_; }
    // The last few lines the engine printed on stderr (and lines on stdout that are no
    // USI) since it was last started: what a give-up quotes.
    QStringList lastWords() const { return lastWords_; }

signals:
    void stateChanged(razo::UsiEngine::State state);
    void ready(const QString& name);
    // The latest lines of a running request, at most every progressIntervalMs.
    void progress(const razo::AnalysisResult& result);
    void finished(const razo::AnalysisResult& result);
    // The request gets no result: illegal bestmove, hang, crash. Japanese message.
    void failed(int request, const QString& message);
    // The engine went down (message says why); a restart follows unless state is Failed.
    void down(const QString& message);

private:
    struct Request {
        int id = 0;
        QString sfen;
        Position pos;
        SearchLimits limits;
    };

    void launch();
    void send(const QString& line);
    void readLines();
    void readErrors();
    void keepWords(const QByteArray& line);
    void handleLine(QStringView line);
    void handleInfo(const UsiInfo& info);
    void handleBestMove(const std::optional<UsiBestMove>& b, QStringView line);
    void faultAtOnce(const QString& why);
    void sendPending();
    void emitProgress();
    void setState(State s);
    void engineLost(const QString& why, bool handshake);
    void onWatchdog();
    void onFinished();
    AnalysisResult snapshot(bool final) const;
    void killProcess();

    EngineSettings settings_;
    QString program_;  // settings_.path, found on PATH when it is a bare name
    QProcess* proc_ = nullptr;
    State state_ = State::Off;
    QString name_, error_;
    bool gotUsiOk_ = false;
    int failedStarts_ = 0;
    int restarts_ = 0;
    int backoffMs_ = 0;
    int lostSearches_ = 0;  // searches in a row lost to a crash or a hang
    int nextId_ = 0;
    int engineMultiPv_ = 1;  // the MultiPV the engine was last told (1 without the option)
    bool inGame_ = false;    // "usinewgame" sent: "gameover" is owed before "quit"
    QVector<UsiOptionDecl> declared_;
    EngineFeatures features_;
    QByteArray outBuf_, errBuf_;  // what the engine printed after its last full line
    bool dropping_ = false;       // inside an over-long stdout line: skipped to its end
    QStringList lastWords_;

    std::optional<Request> current_;  // sent to the engine, bestmove not yet seen
    bool currentStale_ = false;       // stop sent for it because a newer request came
    std::optional<Request> pending_;  // waiting to be sent
    QVector<UsiInfo> latest_;         // by multipv - 1, for the current request

    QTimer watchdog_, restartTimer_, progressTimer_;
    QElapsedTimer sinceProgress_;
    bool progressDirty_ = false;
};

}  // namespace razo
