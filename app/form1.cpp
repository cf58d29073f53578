// Form1's life: start-up, the window side of the training loop, the game screen's handlers,
// menus, message boxes, the pause and closing with the settings save.
#include "app/form1.h"
#include "app/recordout.h"

#include <QDir>
#include <QFileInfo>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/drives.h"
#include "app/folderlist.h"
#include "app/form1_busy.h"
#include "replay/logkeeper.h"
#include "app/formengine.h"
#include "app/gamescreen.h"
#include "app/settings.h"
#include "replay/replay.h"

// The artwork sits in a static library; referencing its initialiser keeps it linked.
static void initArtwork() { Q_INIT_RESOURCE(assets); }

namespace {
constexpr int kLongestPause = 60000;  // our bound for absurd wait values
}

void Form1::runIdleQueue() {
    auto queue = std::move(idleQueue_);
    idleQueue_.clear();
    for (const auto& f : queue) whenIdle(f);
}

Form1::Form1(const QString& iniPath, QWidget* parent)
    : QMainWindow(parent),
      modal_(this, [this] { return st.apptitle; }),
      iniPath_(iniPath.isEmpty() ? razo::iniPath() : iniPath) {
    initArtwork();
    // The window behind a real box shows the latest board, and a close asked meanwhile
    // waits for the box.
    modal_.holdWhileShown = [this] {
        auto busy = std::make_shared<Busy>(*this);
        gameScreen_->showBoardNow();
        return std::shared_ptr<void>(busy);
    };
    // The control fonts keep their documented names; these stand in for them.
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    // The window manager's sizes only: a 256-pixel icon costs the start a decode and a
    // large window property, and the desktop entry's icon serves the big views. Set once
    // the window is up, as the four decodes are not needed to show it.
    QTimer::singleShot(0, this, [this] {
        QIcon icon;
        for (const int size : {16, 32, 48, 64})
            icon.addFile(QStringLiteral(":/assets/icon-%1.png").arg(size), QSize(size, size));
        setWindowIcon(icon);
    });
    buildControls();
    wireUi();
    wireCoach();
    wireHandlers();
    wireQuiz();
    wireDrills();
    wireStudy();
    wireRecordOut();
    loadStep();
    wireLog();
    engineGlue_ = new razo::FormEngine(*this);
    // Like the log, the engine starts after the window's first paint.
    QTimer::singleShot(0, engineGlue_, [this] { engineGlue_->startAtLaunch(); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (!saved_) saveSettings();
    });
}

Form1::~Form1() = default;

// The training loop reaches the window only through these calls.
void Form1::wireUi() {
    ui.message = [this](const QString& t) { msgBox(t); };
    ui.guidance = [this](const QString& t) { gameScreen_->setGuidance(t); };
    // Synchronous, so the step is on screen before the pause begins.
    ui.present = [this] {
        gameScreen_->present();
        presentStudy();
    };
    ui.wait = [this](int ms, std::function<void()> then) { pauseMs(ms, std::move(then)); };
    // Listeners are called in the order they subscribed; none of them sees a widget of
    // the game screen.
    ui.event = [this](const razo::TrainerEvent& e) {
        for (const auto& l : listeners_) l(e);
    };
    ui.caption = [this](const QString& t) { setWindowTitle(t); };
    ui.choosePromotion = [this](int file, int rank) { return askPromotion(file, rank); };
    ui.showSummary = [this](const razo::Summary& s) { showSummaryWindow(s); };
    ui.selectStand = [this](int n, int row) { gameScreen_->selectStand(n, row); };
    ui.hintLine = [this](const QString& t) { gameScreen_->setHintLine(t); };
}

void Form1::whenIdle(std::function<void()> f) {
    if (busy_ > 0 || pausing_) idleQueue_.push_back(std::move(f));
    else f();
}

QMessageBox::StandardButton Form1::msgBox(const QString& text) {
    return askBox(text, QMessageBox::Ok, QMessageBox::Ok);
}

QMessageBox::StandardButton Form1::askBox(const QString& text, QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton) {
    return modal_.ask(text, buttons, defaultButton);
}

// No event loop of its own: the handler that made the user's move returns with the
// move on screen, and the timer plays the reply. The trainer drops the board and stand
// input made meanwhile (a double click's second press must not pick up the next piece);
// menus open, and their actions wait for the reply (whenIdle).
void Form1::pauseMs(int ms, std::function<void()> then) {
    if (pauseHook_) pauseHook_(ms);
    if (pauseHook_ || ms <= 0) {
        if (then) then();
        return;
    }
    if (pausing_) finishPause();  // never two replies pending
    if (!pauseTimer_) {
        pauseTimer_ = new QTimer(this);
        pauseTimer_->setSingleShot(true);
        connect(pauseTimer_, &QTimer::timeout, this, &Form1::finishPause);
    }
    pausing_ = true;
    afterPause_ = std::move(then);
    pauseTimer_->start(std::min(ms, kLongestPause));
}

void Form1::finishPause() {
    if (!pausing_) return;
    pauseTimer_->stop();
    pausing_ = false;
    {
        Busy busy(*this);
        if (const std::function<void()> then = std::exchange(afterPause_, {})) then();
        gameScreen_->refresh();
    }
}

void Form1::startCommand() {
    Busy busy(*this);
    razo::StartInput in;
    const QListWidgetItem* item = File1->currentItem();
    in.fileSelected = item && item->isSelected();
    in.folder = Dir1->path();
    in.file = in.fileSelected ? item->text() : QString();
    if (!startPath_.isEmpty()) {  // a dropped, pasted or named record instead
        const QFileInfo record(startPath_);
        in.fileSelected = true;
        in.folder = record.absolutePath();
        in.file = record.fileName();
    }
    // An empty wait entry means no pause, and says so.
    if (Text1->text().isEmpty()) Text1->setText(QStringLiteral("0"));
    in.waitText = Text1->text();
    in.options.secondPlayer = Option2->isChecked();
    in.options.reversed = Option4->isChecked();
    in.startPly = Text2->text();
    saveOptions();  // the panel's own, also when the command line overrides them below
    if (given_) {
        if (given_->secondPlayer) in.options.secondPlayer = *given_->secondPlayer;
        if (given_->flip) in.options.reversed = true;
        if (given_->from) in.startPly = QString::number(*given_->from);
    }
    const bool preset = ownChoice_.has_value();
    const bool started = launch(in, false);
    if (startChecked_ && !given_ && !preset) {
        chosenSide_ = in.options.secondPlayer ? 1 : 0;
        chosenReverse_ = in.options.reversed ? 1 : 0;
    }
    if (preset && started) {
        const PanelChoice own = *ownChoice_;
        ownChoice_.reset();
        (own.second ? Option2 : Option1)->setChecked(true);
        (own.reversed ? Option4 : Option3)->setChecked(true);
        (own.quiz ? Option6 : Option5)->setChecked(true);
        Text2->setText(own.startPly);
    }
}

// Starts a game in the mode chosen on the title panel (a retry is always a quiz) and
// brings up the game screen when it started.
bool Form1::launch(const razo::StartInput& in, bool retry) {
    finishPause();  // a reply still to come belongs to the game being left
    Busy busy(*this);
    const bool quiz = given_ && given_->mode ? *given_->mode == razo::ModeChoice::Quiz : Option6->isChecked();
    trainer_.mode = retry || quiz ? razo::Mode::Quiz : razo::Mode::Replay;
    trainer_.standardNotation = Check2->isChecked();
    trainer_.drill = drillForStart(retry);
    trainer_.guidanceHidden = gameScreen_->guidanceHidden();
    preparePicture();
    coachGame();
    razo::Names names;
    const razo::StartResult r = razo::startTraining(st, trainer_, pic, ui, in, names);
    startChecked_ = r == razo::StartResult::LoadFailed || r == razo::StartResult::Refused ||
                    r == razo::StartResult::Started;
    // A load that failed or was refused has still emptied and refilled the stands.
    gameScreen_->showStands();
    if (r != razo::StartResult::Started) return false;
    loadedThisRun_ = true;
    startRev_ = st.rev();
    studyNames_ = {names.study[0], names.study[1]};
    if (optionsStatus_) optionsStatus_->hide();
    if (trainingLog_) {
        trainingLog_->open(logPath_);  // a record started from the command line before the first event
        trainingLog_->gameStarted(trainer_);
    }
    if (engineGlue_) engineGlue_->gameStarted(trainer_);
    gameScreen_->setNames(names.label4[0], names.label4[1]);
    showTitlePanel(false);
    showGameButtons();
    m_gototitle->setEnabled(true);
    recordOut_->setAvailable(true);
    applyScreen();
    gameScreen_->refresh();
    return true;
}

void Form1::press() {
    Busy busy(*this);
    razo::trainerPress(st, trainer_, pic, ui);
    gameScreen_->refresh();
}

void Form1::standChosen(int n, int row) {
    Busy busy(*this);
    razo::trainerStandClick(st, trainer_, pic, ui, n, row);
    gameScreen_->refresh();
}

void Form1::advanceClicked() {
    leaveReading();
    Busy busy(*this);
    razo::trainerAdvance(st, trainer_, pic, ui);
    gameScreen_->refresh();
}

void Form1::toggleGuidance() {
    const bool hide = !gameScreen_->guidanceHidden();
    gameScreen_->setGuidanceHidden(hide);
    if (razo::trainerSetGuidance(st, trainer_, pic, ui, hide)) {
        gameScreen_->refresh();  // the piece put back shows on its stand again
        presentStudy();
    }
    coachGuidance();
}

// Back to the title panel; the board and the target stay as they are. Held busy so
// that 「間違えた手をもう一度」 in the summary shown here starts its game after the
// title panel is up, not beneath it.
void Form1::gotoTitle() {
    Busy busy(*this);
    razo::trainerLeave(st, trainer_, ui);  // a quiz left early shows its figures so far
    backToTitle();
}

void Form1::backToTitle() {
    Frame1->refreshFiles();  // a record saved meanwhile shows up
    showTitlePanel(true);
    setWindowTitle(st.apptitle);  // the record's event named the game, not the panel
    st.list1[0].clear();
    st.list1[1].clear();
    gameScreen_->showStands();
    m_gototitle->setEnabled(false);
    recordOut_->setAvailable(false);
}

// The game screen's controls lie beneath the panel while it is shown; they are also
// kept out of keyboard reach then, so no key can advance a game nobody sees.
void Form1::showTitlePanel(bool on) {
    Frame1->setVisible(on);
    gameScreen_->setInputEnabled(!on);
    for (QShortcut* k : gameKeys_) k->setEnabled(!on);
    applyScreen();
    if (on) {
        Frame1->raise();
        Frame1->focusFiles();
        // The game, and any review session, ends here; what is due by now shows.
        if (trainingLog_) trainingLog_->leftGame();
    }
}

void Form1::quitAsked() {
    QMessageBox::StandardButton a;
    {
        Busy busy(*this);
        a = askBox(QStringLiteral("終了してもよろしいですか？"),
                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    }
    if (a == QMessageBox::Yes) close();
}

void Form1::aboutAsked() { msgBox(st.apptitle + QStringLiteral("\nver ") + st.appver); }

void Form1::closeEvent(QCloseEvent* e) {
    // The step under way is played out, so its answer is kept and the board saved whole.
    finishPause();
    if (busy_ > 0) {
        closePending_ = true;
        e->ignore();
        return;
    }
    saveSettings();
    // The engine is asked to quit and killed soon after, before the window goes: no
    // engine outlives the program.
    if (engine_) engine_->shutdown();
    // Closed here, not with the window, so answers that could be kept nowhere are said
    // while the player is still there to read it.
    if (trainingLog_ && !logClosed_) {
        logClosed_ = true;
        if (const int lost = trainingLog_->closeLog(); lost > 0) msgBox(lostAnswersText(lost));
    }
    e->accept();
}

QString Form1::lostAnswersText(int lost) {
    return QStringLiteral("成績の記録に書き込めなかった答えが%1手あります。別のファイルにも残せなかったため、"
                          "この答えは記録されません。")
        .arg(lost);
}

// A session ending (logout) sends TERM and soon KILL: nothing may wait for the user.
namespace {
constexpr int kTermEngineWaitMs = 150;
}
void Form1::saveForTermination() {
    // First the engine, within the little time a session allows: "quit", then a kill.
    if (engine_) engine_->shutdown(kTermEngineWaitMs);
    // The move made just before the signal is already on the board: it is logged too.
    razo::trainerSettle(st, trainer_, ui);
    saveSettings(true);
    logClosed_ = true;
    if (const int lost = trainingLog_->closeLog(); lost > 0)
        std::fprintf(stderr, "razo: %s\n", qPrintable(lostAnswersText(lost)));
}

// Writes rizud.ini (what is kept as read is decided by razo::closingValues). A failed
// save is said once, with the path, so the user knows the settings were not kept.
void Form1::saveSettings(bool quiet) {
    saved_ = true;
    saveOptions();
    razo::RunValues run;
    run.wait = st.wait;
    run.folder = Frame1->folder();
    run.check = Frame1->infoWanted() ? 1 : 0;
    // The sides of the player's own starts only: the command line's and a review's are
    // for their games alone.
    run.sidesChosen = chosenSide_.has_value();
    run.userside = chosenSide_;
    run.reverse = chosenReverse_;
    if (loadedThisRun_) run.lastfile = st.lastfile;
    if (!razo::saveIni(iniPath_, razo::closingValues(iniRead_, run)) && !quiet)
        msgBox(QStringLiteral("設定ファイルを保存できませんでした。\n") + QDir::toNativeSeparators(iniPath_));
}
