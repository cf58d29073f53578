#pragma once
// The one engine of the program and the order of its work: the player's position first,
// then short extra searches, and the background analysis of the record only while
// nothing the player waits for is queued. Qt Core only; the window and the log listen
// to its signals.
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVector>
#include <deque>
#include <optional>

#include "engine/score.h"
#include "engine/usiengine.h"

namespace razo {

// One position of the record as the background analysis saw it.
struct PlyEval {
    Score score;   // 先手's point of view
    QString best;  // USI text of the engine's move; "resign" or "win" when it has none
    bool operator==(const PlyEval&) const = default;
};

// One engine for the whole program. The player's position always comes first; the
// background analysis of the record runs only while no player's position is waiting.
class EngineHost : public QObject {
    Q_OBJECT
public:
    explicit EngineHost(QObject* parent = nullptr);
    ~EngineHost() override;

    // Starts (or restarts with new settings) the engine; false when it cannot be started at all.
    bool start(const EngineSettings& s);
    // Ends the engine: "quit", then a kill after waitMs (the settings' short wait when < 0).
    void shutdown(int waitMs = -1);
    bool available() const;      // ready or searching now
    bool coming() const;         // up, starting or restarting: not off, not given up
    // Whether the engine gives several lines (declares MultiPV); known once it is up.
    bool multiLine() const { return engine_.features().multiPv.has_value(); }
    QString engineName() const;  // from id name, "" when none
    // Why the engine cannot be used (Japanese), "" while it can.
    QString error() const { return engine_.error(); }
    const EngineSettings& settings() const { return settings_; }

    // The position the player is thinking about: searched at once with MultiPV >= 3 and
    // the given limits, preempting background work (which resumes after). 0 when the
    // SFEN does not read or no engine runs.
    int focus(const QString& sfen, const SearchLimits& limits);
    // A short extra search (e.g. the position after the player's move) that also comes
    // before background work. Extra searches run in the order asked, each to its end, and
    // the player's position resumes after them. MultiPV 1 unless the limits say more.
    int evaluate(const QString& sfen, const SearchLimits& limits);
    // The newest result seen for this SFEN (progress or final), if any. A search of the
    // same position started again (the player's position resuming after an extra search)
    // replaces it only once it has reached the same depth, so an answer never gets
    // shallower while the player waits.
    std::optional<AnalysisResult> resultFor(const QString& sfen) const;

    // Background analysis of a record's positions (SFEN of every ply, index = ply), each
    // searched within perPosition (MultiPV 1). known: plies already evaluated (read back
    // from the log); they are reported at once and not searched again. A new call
    // replaces the old job. An analysis that gets nothing usable from the engine (every
    // search failing, an engine that only answers illegal moves) ends with recordUnusable.
    void analyseRecord(const QString& recordHash, const QStringList& sfens, const SearchLimits& perPosition,
                       const QHash<int, PlyEval>& known = {});
    void analyseRecord(const QString& recordHash, const QStringList& sfens, int64_t nodesPerPosition,
                       const QHash<int, PlyEval>& known = {});
    void cancelRecord();
    // The record being (or last) analysed, and what is known of each of its plies.
    QString recordHash() const { return record_.hash; }
    int64_t recordNodes() const { return record_.limits.nodes; }
    const QVector<std::optional<PlyEval>>& recordEvals() const { return record_.evals; }

    // The client itself, for tests and benchmarks that look underneath.
    const UsiEngine& client() const { return engine_; }

signals:
    void updated(const QString& sfen, const razo::AnalysisResult& r);  // progress or final for any request
    void recordProgress(int done, int total);
    void recordEvaluated(int ply, const razo::Score& score, const QString& bestUsi);
    // Once per change, and once more when a down engine is given up; message in Japanese.
    void availability(bool up, const QString& message);
    // The record's analysis ended without one usable result; why: the engine's last fault.
    void recordUnusable(const QString& why);

private:
    enum class Kind { Focus, Extra, Record };
    struct Job {
        Kind kind = Kind::Focus;
        QString sfen;  // as the engine is sent it
        SearchLimits limits;
        int id = 0;    // the host's number, returned to the caller
        int ply = -1;  // Record: the ply searched
        int tries = 0;  // searches of it that brought no result
    };
    struct RecordJob {
        QString hash;
        QStringList sfens;
        SearchLimits limits;
        QVector<std::optional<PlyEval>> evals;
        QVector<int> failures;  // per ply: searches that brought no result
        int next = 0;           // the lowest ply that may still need a search
        bool active = false;
        bool gotAny = false;    // a search of this job brought a value
        int givenUp = 0;        // plies given up since the last value
        QString lastFault;
    };

    void schedule();
    std::optional<Job> nextJob();
    void onResult(const AnalysisResult& r, bool final);
    void onFailed(int request, const QString& message);
    void setUp(bool up, const QString& message);
    void finishPly(int ply, std::optional<PlyEval> e);
    void remember(const AnalysisResult& r);
    int recordDone() const;

    UsiEngine engine_;
    EngineSettings settings_;
    std::optional<bool> up_;  // as last said through availability; unknown before the first
    bool saidGivenUp_ = false;  // the give-up was said (it follows an earlier "down")
    int nextId_ = 0;
    std::optional<Job> focus_;   // the player's position, until its search ends
    std::deque<Job> extras_;     // extra searches not yet finished, oldest first
    RecordJob record_;
    std::optional<Job> running_;  // what the engine searches now
    int runningRequest_ = 0;      // the client's number for running_
    QHash<QString, AnalysisResult> results_;
};

// The key of a record analysis's budget in the training log: the node count, or minus
// the milliseconds of a time budget.
inline int64_t budgetKey(const SearchLimits& l) { return l.nodes > 0 ? l.nodes : -int64_t(std::max(1, l.movetimeMs)); }

// Whether the side to move in the SFEN has no legal move (false when it does not read).
bool isMated(const QString& sfen);
// The evaluation of a final result: the best line's score, or the mate the engine
// announces with "resign" (on a position that is mate) / "win" when it prints no
// score. Nothing when neither.
std::optional<PlyEval> plyEvalOf(const AnalysisResult& r);

}  // namespace razo
