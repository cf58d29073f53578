// The two views of the game screen: the documented one, fixed at 533x523 and pixel for
// pixel as it always was, and the study view, resizable, in the same window. The
// choice is made on the title panel or in the menu, kept in razo-options.ini, and
// switching keeps the game: both views show the one Game and the one trainer.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QStackedLayout>
#include <QTimer>
#include <algorithm>

#include "app/form1.h"
#include "app/form1_busy.h"
#include "app/formengine.h"
#include "app/gamescreen.h"
#include "core/gamepos.h"
#include "core/pieces.h"
#include "engine/enginehost.h"
#include "replay/flip.h"
#include "study/evalgraph.h"
#include "study/studyview.h"

namespace {
const QString kStudy = QStringLiteral("研究"), kStandard = QStringLiteral("標準");
const QSize kStudySize(980, 680);  // the study view's first size, where the screen has room
const QSize kClientSize(533, 523);
}  // namespace

void Form1::wireStudy() {
    m_study = new QAction(kStudy, this);
    m_study->setObjectName(QStringLiteral("m_study"));
    m_study->setToolTip(QStringLiteral("研究画面（大きな盤・棋譜・コメント）と標準画面を切り替えます"));
    m_flip = new QAction(QStringLiteral("反転 (F)"), this);
    m_flip->setObjectName(QStringLiteral("m_flip"));
    m_dummy->insertAction(m_ende, m_study);
    m_dummy->insertAction(m_ende, m_flip);
    connect(m_study, &QAction::triggered, this, [this] { setStudyView(!studyWanted_); });
    connect(m_flip, &QAction::triggered, this, [this] { whenIdle([this] { flipBoard(); }); });
    connect(Check5, &QCheckBox::toggled, this, [this](bool on) {
        if (on != studyWanted_) setStudyView(on);
    });
    studySize_ = kStudySize;
    // Remembered, but shown only once a game is on the screen.
    setStudyView(razo::readOptions(optionsPath_).view == 1);
}

void Form1::setStudyView(bool on) {
    studyWanted_ = on;
    razo::Options o = razo::readOptions(optionsPath_);
    if (o.view != (on ? 1 : 0)) {
        o.view = on ? 1 : 0;
        razo::writeOptions(optionsPath_, o);
    }
    m_study->setText(on ? kStandard : kStudy);
    Check5->setChecked(on);
    applyScreen();
}

bool Form1::studyShown() const { return study_ && screens_->currentWidget() == study_; }

void Form1::makeStudy() {
    study_ = new razo::StudyView(screens_->parentWidget());
    screens_->addWidget(study_);
    const razo::Options o = razo::readOptions(optionsPath_);
    study_->sounds().setEnabled(o.komaoto);
    study_->sounds().setVolume(o.komaotoVolume);
    connect(study_, &razo::StudyView::squareClicked, this, [this](int file, int rank) {
        st.mx = file;
        st.my = rank;
        press();
    });
    connect(study_, &razo::StudyView::standClicked, this, &Form1::studyStandClicked);
    connect(study_, &razo::StudyView::cancelled, this, &Form1::putBackAsked);
    connect(study_, &razo::StudyView::advanceClicked, this, &Form1::advanceClicked);
    connect(study_, &razo::StudyView::hintClicked, this, &Form1::hintClicked);
    connect(study_, &razo::StudyView::backClicked, this, &Form1::backClicked);
    connect(study_, &razo::StudyView::guidanceToggled, this, [this] {
        toggleGuidance();
        presentStudy();
    });
    connect(study_, &razo::StudyView::flipRequested, this, [this] { whenIdle([this] { flipBoard(); }); });
}

// The study view while a game is on the screen and the player wants it; the documented
// screen (with the title panel over it) otherwise. The documented screen gets back its
// fixed size, flags and every pixel.
void Form1::applyScreen() {
    // The panel's own flag: while the study view is up its parent screen is hidden.
    const bool on = studyWanted_ && Frame1->isHidden() && m_gototitle->isEnabled();
    // The documented board is drawn only while it can be seen: under the study view
    // its redraws keep just what to draw, and it is drawn when it comes back (here, or
    // by its widget's first paint).
    if (on) pic.offscreen = true;
    if (on == studyShown()) return;
    if (on && !study_) makeStudy();
    if (on) {
        screens_->setCurrentWidget(study_);
        screens_->parentWidget()->setMinimumSize(kClientSize);
        screens_->parentWidget()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        const bool visible = isVisible();
        setWindowFlag(Qt::WindowMaximizeButtonHint, true);
        resize(fitOnScreen(studySize_));
        if (visible) show();
        keepOnScreen();
        presentStudy();
    } else {
        if (isMaximized()) showNormal();
        if (studyShown()) studySize_ = size();
        screens_->setCurrentWidget(gameScreen_);
        screens_->parentWidget()->setFixedSize(kClientSize);
        const bool visible = isVisible();
        setWindowFlag(Qt::WindowMaximizeButtonHint, false);
        layout()->setSizeConstraint(QLayout::SetFixedSize);
        // The notice lines' column takes the documented size at once, not at the next
        // layout pass.
        centralWidget()->layout()->activate();
        layout()->activate();
        if (visible) show();
        razo::showPicture(pic);
        gameScreen_->updateBoard();
    }
}

// A size for the window no larger than the screen's free area, the frame included.
QSize Form1::fitOnScreen(QSize want) const {
    const QScreen* s = screen();
    if (!s) return want;
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize room = s->availableGeometry().size() - frame;
    return want.boundedTo(room).expandedTo(minimumSizeHint().boundedTo(room));
}

// Moves the window back inside the screen's free area when a larger size pushed it out.
void Form1::keepOnScreen() {
    const QScreen* s = screen();
    if (!s) return;
    const QRect room = s->availableGeometry();
    QRect f = frameGeometry();
    if (f.right() > room.right()) f.moveRight(room.right());
    if (f.bottom() > room.bottom()) f.moveBottom(room.bottom());
    if (f.left() < room.left()) f.moveLeft(room.left());
    if (f.top() < room.top()) f.moveTop(room.top());
    if (f.topLeft() != frameGeometry().topLeft()) move(f.topLeft());
}

// The study view shows the game as it stands, the documented board's frames and the
// trainer's state with it. Called after every handler and at each step the trainer
// puts on screen before its pause.
void Form1::presentStudy() {
    if (!studyShown()) return;
    razo::StudyExtras x;
    x.marks = pic.marks;
    if (trainer_.lift.kind == razo::Trainer::Lift::Stand && st.held().size() == 3) {
        x.standLifted = razo::typeFromCsa(QStringView(st.held()).sliced(1));
        x.standLiftedOwner = st.held().startsWith(u'-') ? razo::White : razo::Black;
    }
    // Turned for 後手 (or 逆) at the start of a game, and with every 反転 since.
    const bool turned = st.rev() != startRev_;
    x.flipped = (st.side() == 1 || startRev_ == 1) != turned;
    x.guidanceHidden = gameScreen_->guidanceHidden();
    x.hintLine = gameScreen_->hintLine();
    x.hints = trainer_.mode == razo::Mode::Quiz;
    x.sideNames = studyNames_;
    for (const razo::MoveRecord& r : trainer_.records) {
        if (r.ply < 0 || r.ply > razo::kMaxMoves) continue;
        if (size_t(r.ply) >= x.ownSeconds.size()) x.ownSeconds.resize(size_t(r.ply) + 1, -1);
        x.ownSeconds[size_t(r.ply)] = int((r.ms + 500) / 1000);
    }
    if (trainer_.mode == razo::Mode::Quiz) {
        for (const razo::MoveRecord& r : trainer_.records) x.answered.push_back(r.ply);
        // The move asked now: the game is neither over, paused nor at its start.
        const int p = st.tesu;
        const bool waiting = !trainer_.ended && !trainer_.pausing && !(st.waitx == 50 && st.waity == 50);
        const bool theirs = (p % 2 == 1) == trainer_.userFirst;
        if (waiting && theirs && p >= 1 && p <= st.lasttesu &&
            (trainer_.only.isEmpty() || trainer_.only.contains(p)) &&
            std::find(x.answered.begin(), x.answered.end(), p) == x.answered.end())
            x.awaiting = p;
    }
    // The record as the start read it, once, for the trainer and this view alike.
    study_->showGame(st, *trainer_.tree, x);
    showStudyGraph();
}

// The record's evaluations under the move list, never ahead of the game: only the
// positions already on the board are drawn.
void Form1::showStudyGraph() {
    const razo::EngineHost* h = engine();
    if (!h || h->recordHash().isEmpty() || h->recordHash() != trainer_.record.hash) {
        if (studyGraph_) studyGraph_->hide();
        return;
    }
    if (!studyGraph_) {
        studyGraph_ = new razo::EvalGraph(study_);
        studyGraph_->setObjectName(QStringLiteral("studyGraph"));
        studyGraph_->setMinimumHeight(110);
        study_->addToPanel(studyGraph_);
        // Positions analysed meanwhile join it at the next step.
        connect(h, &razo::EngineHost::recordEvaluated, this, [this] { showStudyGraph(); });
        // A point is read as a line of the move list is: an earlier ply for reading, the
        // ply on the board now the game itself. The graph draws only plies played.
        connect(studyGraph_, &razo::EvalGraph::plyClicked, this, [this](int ply) {
            if (!study_ || !studyShown()) return;
            if (!study_->readPly(ply)) study_->backToGame();
            studyGraph_->setCurrentPly(study_->reading().value_or(study_->played()));
        });
    }
    const int played = std::min(st.tesu - 1, st.lasttesu);
    QVector<std::optional<int>> values;
    const auto& evals = h->recordEvals();
    for (int ply = 0; ply <= played && ply < evals.size(); ++ply)
        values << (evals[ply] ? std::optional<int>(razo::graphValue(evals[ply]->score)) : std::nullopt);
    studyGraph_->setValues(values);
    QList<int> missed, accepted;
    for (const razo::MoveRecord& r : trainer_.records) {
        if (!r.firstTry) missed << r.ply;
        if (!r.alternative.isEmpty()) accepted << r.ply;
    }
    studyGraph_->setMarks(missed, accepted);
    studyGraph_->setCurrentPly(study_->reading().value_or(played));
    studyGraph_->show();
}

// A piece on a study stand: the documented stand list of that side and the first row
// holding that kind, as a click on the list would choose it.
void Form1::studyStandClicked(razo::Color owner, razo::PieceType kind) {
    const int n = owner == razo::Black ? st.rev() : 1 - st.rev();
    const QString item = razo::code2kanji((owner == razo::Black ? QStringLiteral("+") : QStringLiteral("-")) +
                                          razo::csaCode(kind));
    standChosen(n, int(st.list1[size_t(n)].indexOf(item)));
}

// 「反転」: the board turns in both views, the names and stands with it.
void Form1::flipBoard() {
    if (!Frame1->isHidden() || !m_gototitle->isEnabled()) return;
    Busy busy(*this);
    razo::trainerFlip(st, trainer_, pic, ui);
    gameScreen_->swapNames();
    gameScreen_->clearStandSelection();
    gameScreen_->refresh();
}

// An earlier ply being read gives way to the game before any of the game's commands.
bool Form1::leaveReading() {
    if (!studyShown() || !study_->reading()) return false;
    study_->backToGame();
    return true;
}
