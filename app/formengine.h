#pragma once
// The window's side of the engine: the one EngineHost started from the options (or a
// line saying where to set one), 「エンジン設定」, the background analysis of every
// record started, kept in the training log, and the evaluation graph of the summary.
// Without an engine all of this is quiet and the trainer works as before.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

#include "app/options.h"
#include "engine/enginehost.h"
#include "replay/quiz.h"
#include "store/log.h"

class Form1;
class QAction;
class QLabel;
class QTimer;
class QWidget;

namespace razo {

class EngineDialog;
class EvalGraph;

// The SFEN of every position of a record's main line (index = ply, 0 the start), up to
// the first move that cannot be played.
QStringList recordSfens(const GameTree& tree);
// The graph's value of a score: centipawns, a mate at the edge of the scale.
int graphValue(const Score& s);
// The log's row and back.
store::Evaluation toStored(int ply, const PlyEval& e);
PlyEval fromStored(const store::Evaluation& e);

class FormEngine : public QObject {
    Q_OBJECT
public:
    explicit FormEngine(Form1& w);

    // Starts the engine the options name (RAZO_ENGINE in the environment overrides the
    // path for this run; "off" runs without one). Called once the window is up, or
    // earlier by a game begun before that; only the first call does anything.
    void startAtLaunch();
    // A game started in the window: its record is analysed in the background, from
    // the log where it was analysed before.
    void gameStarted(const Trainer& tr);
    // 「エンジン設定」. dialogHook, when set, gets the dialog instead of it being shown
    // modally (tests fill its fields and press its buttons).
    void showDialog();
    std::function<void(EngineDialog&)> dialogHook;

    // The evaluation graph of the record analysed now, with the summary's misses
    // marked, and a line and a board under it that a click on the graph fills with that
    // ply's move, evaluation and position; nothing when no position of that record is
    // evaluated.
    QWidget* summaryGraph(const Summary& s, QWidget* parent) const;

    EngineHost* host() const;
    // The options the engine runs with (the margin, the search of the player's
    // position: playerLimits(options())).
    const Options& options() const { return options_; }
    QAction* settingsAction = nullptr;  // 「エンジン設定」 in the menu
    QLabel* status = nullptr;           // "EngineStatus": the engine's line at the right of the menu bar

signals:
    // Each line the status shows, as it is set (also one equal to the line before).
    void lineShown(const QString& line);

private:
    void apply(const Options& o);
    void startHost(const Options& o);
    void say(const QString& line, bool forAWhile = false);
    void beginRecord();
    void onEvaluated(int ply, const Score& score, const QString& best);

    Form1& w_;
    Options options_;
    QTimer* quiet_ = nullptr;  // takes a passing line away
    QPointer<EngineDialog> dialog_;
    // The record of the game in progress, analysed once the engine is up.
    QString hash_;
    QStringList sfens_;
    QStringList plyTexts_;  // "▲７六歩" per ply, for the graph's line
    QVector<int> plyTo_;    // per ply, the square (0..80) the move went to, -1 none
    QString jobEngine_;     // the engine the running analysis is for
    bool loading_ = false;  // plies read back from the log are being reported
    bool restarting_ = false;  // inside startHost: the host's own "down" is not news
    bool launched_ = false;    // startAtLaunch ran (at the first paint, or for an earlier game)
};

}  // namespace razo
