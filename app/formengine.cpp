#include "app/formengine.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include "app/coach.h"
#include "app/enginedialog.h"
#include "app/form1.h"
#include "replay/logkeeper.h"
#include "core/gamepos.h"
#include "study/evalgraph.h"
#include "study/studyboard.h"

namespace razo {

namespace {
constexpr int kPassingLineMs = 8000;  // "エンジン: NAME" and the like stay this long
constexpr int kNoEngineLineMs = 30000;

// Why path names no program ("" when it does): a bare name is looked up on PATH as the
// client does. A folder or a file that cannot be run is named as what it is.
QString notRunnable(const QString& path) {
    const QString program = path.contains(u'/') ? path : QStandardPaths::findExecutable(path);
    const QFileInfo fi(program);
    if (program.isEmpty() || !fi.exists()) return QStringLiteral("エンジンが見つかりません: %1").arg(path);
    if (fi.isDir()) return QStringLiteral("エンジンにフォルダが指定されています: %1").arg(path);
    if (!fi.isFile() || !fi.isExecutable()) return QStringLiteral("エンジンを実行できません: %1").arg(path);
    return QString();
}

// Where the menu bar's line sends the player to mend it; the dialog's own line does not.
const QString kWhereToSet = QStringLiteral("　「メニュー」→「エンジン設定」で指定できます。");
}  // namespace

QStringList recordSfens(const GameTree& tree) {
    if (!tree.positionError.isEmpty()) return {};
    Position pos = tree.start;
    QStringList out{positionToSfen(pos)};
    for (const int n : tree.mainLine()) {
        const Move& m = tree.nodes[size_t(n)].move;
        // The record names each move's mover, as everywhere else in razo.
        pos.setSideToMove(colorOf(m.piece));
        if (!isLegal(pos, m)) break;
        pos.doMove(m);
        out << positionToSfen(pos);
    }
    return out;
}

int graphValue(const Score& s) {
    if (s.kind == Score::Mate) return s.wins ? EvalGraph::kClampCp : -EvalGraph::kClampCp;
    return EvalGraph::clamped(s.cp);
}

store::Evaluation toStored(int ply, const PlyEval& e) {
    store::Evaluation r;
    r.ply = ply;
    r.mate = e.score.kind == Score::Mate;
    r.value = r.mate ? e.score.plies : e.score.cp;
    r.blackMates = r.mate && e.score.wins;
    r.best = e.best;
    return r;
}

PlyEval fromStored(const store::Evaluation& e) {
    return {e.mate ? Score::mate(e.blackMates, e.value) : Score::centipawns(e.value), e.best};
}

FormEngine::FormEngine(Form1& w) : QObject(&w), w_(w) {
    setObjectName(QStringLiteral("formEngine"));
    settingsAction = new QAction(QStringLiteral("エンジン設定"), &w_);
    settingsAction->setObjectName(QStringLiteral("m_engine"));
    w_.m_dummy->insertAction(w_.m_ende, settingsAction);
    connect(settingsAction, &QAction::triggered, this, [this] { w_.whenIdle([this] { showDialog(); }); });

    // The engine's line sits beside the log's beneath the screen: never a box.
    status = w_.addNoticeLine("EngineStatus", QStringLiteral("#404040"));
    quiet_ = new QTimer(this);
    quiet_->setSingleShot(true);
    connect(quiet_, &QTimer::timeout, status, &QLabel::hide);
}

EngineHost* FormEngine::host() const { return w_.engine_; }

void FormEngine::say(const QString& line, bool forAWhile) {
    status->setText(line);
    status->setToolTip(line);
    status->setVisible(!line.isEmpty());
    if (forAWhile) quiet_->start(line.endsWith(kWhereToSet) ? kNoEngineLineMs : kPassingLineMs);
    else quiet_->stop();
    if (dialog_) dialog_->showState(QString(line).remove(kWhereToSet));
    if (!line.isEmpty()) emit lineShown(line);
}

void FormEngine::startAtLaunch() {
    if (launched_) return;
    launched_ = true;
    options_ = readOptions(w_.optionsPath_);
    const QString forced = qEnvironmentVariable("RAZO_ENGINE");
    if (forced == u"off") options_.engineEnabled = false;
    else if (!forced.isEmpty()) options_.enginePath = forced;
    startHost(options_);
}

void FormEngine::startHost(const Options& o) {
    if (!o.engineEnabled) {
        if (w_.engine_) w_.engine_->shutdown();
        delete w_.engine_;
        w_.engine_ = nullptr;
        say(QString());
        return;
    }
    if (const QString why = notRunnable(o.enginePath); !why.isEmpty()) {
        if (w_.engine_) w_.engine_->shutdown();
        delete w_.engine_;
        w_.engine_ = nullptr;
        say(why + kWhereToSet, true);
        return;
    }
    if (!w_.engine_) {
        auto* h = new EngineHost(&w_);
        h->setObjectName(QStringLiteral("engineHost"));
        w_.engine_ = h;
        connect(h, &EngineHost::availability, this, [this](bool up, const QString& message) {
            if (!up) {
                if (restarting_) return;  // our own restart: the line already says so
                say(message + QStringLiteral("　棋譜の手だけで続けます。"));
                return;
            }
            say(message, true);
            if (!hash_.isEmpty() && jobEngine_ != host()->engineName()) beginRecord();
        });
        connect(h, &EngineHost::recordProgress, this, [this](int done, int total) {
            if (loading_) return;
            if (done < total) say(QStringLiteral("棋譜を解析中 %1/%2").arg(done).arg(total));
            else say(QStringLiteral("棋譜の解析が終わりました。"), true);
        });
        connect(h, &EngineHost::recordEvaluated, this, &FormEngine::onEvaluated);
        connect(h, &EngineHost::recordUnusable, this, [this](const QString& why) {
            say(QStringLiteral("棋譜の解析をやめました: エンジンから使える結果が得られません。") +
                    (why.isEmpty() ? QString() : QStringLiteral("（%1）").arg(why)),
                true);
        });
        // A game already asking (begun before the engine) is read by this engine.
        if (w_.coach_) w_.coach_->setHost(h);
    }
    jobEngine_.clear();  // the analysis starts again for whatever engine comes up
    say(QStringLiteral("エンジンを起動しています…"));
    restarting_ = true;
    const bool started = w_.engine_->start(engineSettings(o));
    restarting_ = false;
    if (!started) say(w_.engine_->error());
}

void FormEngine::gameStarted(const Trainer& tr) {
    hash_ = tr.record.hash;
    sfens_ = hash_.isEmpty() ? QStringList() : recordSfens(*tr.tree);
    plyTexts_.clear();
    plyTo_.clear();
    for (const PlyInfo& p : tr.plies) {
        plyTexts_ << p.text;
        plyTo_ << (p.to >= 11 && p.to <= 99 && p.to % 10 != 0 ? makeSquare(p.to / 10, p.to % 10) : -1);
    }
    jobEngine_.clear();
    if (host() && hash_.isEmpty()) host()->cancelRecord();
    beginRecord();
}

// The plies the log already holds for this record, engine and budget are reported at
// once; only the rest is searched.
void FormEngine::beginRecord() {
    EngineHost* h = host();
    if (!h || !h->available() || hash_.isEmpty() || sfens_.isEmpty()) return;
    jobEngine_ = h->engineName();
    QHash<int, PlyEval> known;
    const SearchLimits budget = recordLimits(options_);
    if (w_.trainingLog())
        for (const store::Evaluation& e : w_.trainingLog()->log().evaluations(hash_, jobEngine_, budgetKey(budget)))
            known.insert(e.ply, fromStored(e));
    loading_ = true;
    h->analyseRecord(hash_, sfens_, budget, known);
    loading_ = false;
    const int total = int(sfens_.size());
    int done = 0;
    for (const auto& e : h->recordEvals()) done += e ? 1 : 0;
    if (done < total) say(QStringLiteral("棋譜を解析中 %1/%2").arg(done).arg(total));
}

void FormEngine::onEvaluated(int ply, const Score& score, const QString& best) {
    if (loading_ || !w_.trainingLog() || !host() || host()->recordHash() != hash_) return;
    w_.trainingLog()->log().saveEvaluation(hash_, jobEngine_, budgetKey(recordLimits(options_)),
                                           toStored(ply, PlyEval{score, best}));
}

void FormEngine::showDialog() {
    EngineDialog d(options_, &w_);
    dialog_ = &d;
    const EngineHost* h = host();
    d.showState(h && h->available() ? QStringLiteral("エンジン: %1").arg(h->engineName())
                : h && !h->error().isEmpty() ? h->error()
                                             : status->text().remove(kWhereToSet));
    connect(&d, &EngineDialog::applied, this, &FormEngine::apply);
    if (dialogHook) dialogHook(d);
    else d.exec();
}

// The dialog's engine values are kept with the rest of the options file as it stands,
// and the engine is started again with them.
void FormEngine::apply(const Options& o) {
    Options kept = readOptions(w_.optionsPath_);
    kept.engineEnabled = o.engineEnabled;
    kept.enginePath = o.enginePath;
    kept.engineThreads = o.engineThreads;
    kept.engineHashMb = o.engineHashMb;
    kept.engineByNodes = o.engineByNodes;
    kept.engineMoveTimeMs = o.engineMoveTimeMs;
    kept.engineNodes = o.engineNodes;
    kept.engineRecordNodes = o.engineRecordNodes;
    kept.engineRecordByNodes = o.engineRecordByNodes;
    kept.engineRecordMoveTimeMs = o.engineRecordMoveTimeMs;
    kept.engineMarginCp = o.engineMarginCp;
    writeOptions(w_.optionsPath_, kept);
    options_ = kept;
    // The margin counts from the next move judged, not only from the next game.
    if (w_.coach_) w_.coach_->setMargin(kept.engineMarginCp);
    startHost(options_);
}

QWidget* FormEngine::summaryGraph(const Summary& s, QWidget* parent) const {
    const EngineHost* h = host();
    if (!h || hash_.isEmpty() || h->recordHash() != hash_) return nullptr;
    QVector<std::optional<int>> values;
    bool any = false;
    for (const auto& e : h->recordEvals()) {
        values << (e ? std::optional<int>(graphValue(e->score)) : std::nullopt);
        any = any || e.has_value();
    }
    if (!any) return nullptr;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("evalBox"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* graph = new EvalGraph(box);
    // Stays readable when the board below it is shown.
    graph->setMinimumHeight(110);
    graph->setValues(values);
    QList<int> missed, accepted;
    for (const MoveRecord& r : s.missed) missed << r.ply;
    for (const MoveRecord& r : s.alternatives) accepted << r.ply;
    graph->setMarks(missed, accepted);
    auto* line = new QLabel(QStringLiteral("評価値（先手から）: 点をクリックするとその局面を表示します"), box);
    line->setObjectName(QStringLiteral("evalLine"));
    // The position of the ply clicked, for reading; the game itself has ended.
    auto* board = new StudyBoard(box);
    board->setObjectName(QStringLiteral("evalBoard"));
    board->setMinimumSize(board->minimumSizeHint());
    board->setFlipped(w_.st.rev() != 0);
    board->hide();
    layout->addWidget(graph);
    layout->addWidget(line);
    layout->addWidget(board, 0, Qt::AlignHCenter);
    // Positions still being analysed join the graph while it is open.
    connect(h, &EngineHost::recordEvaluated, graph,
            [graph](int ply, const Score& sc, const QString&) { graph->setValue(ply, graphValue(sc)); });
    connect(graph, &EvalGraph::plyClicked, line, [this, line, board, graph, h](int ply) {
        const auto& evals = h->recordEvals();
        const QString move = ply == 0 ? QStringLiteral("開始局面") : plyTexts_.value(ply);
        const QString value = ply < evals.size() && evals[ply] ? evals[ply]->score.text() : QStringLiteral("未解析");
        line->setText(QStringLiteral("%1手目　%2　評価 %3").arg(ply).arg(move, value));
        if (const std::optional<Position> pos = ply >= 0 && ply < sfens_.size() ? sfenToPosition(sfens_[ply]).position
                                                                                 : std::nullopt) {
            board->setPosition(*pos);
            board->setLastMove(plyTo_.value(ply, -1));
            board->show();
            graph->setCurrentPly(ply);
        }
    });
    return box;
}

}  // namespace razo
