#pragma once
// Form1: the program's one window. It keeps the menus, the switch between the title
// panel, the documented game screen (app/gamescreen.h) and the study view, the settings,
// drop and paste and the command line; its handlers are short and hand the work to the
// trainer (replay/). Its controls are private and carry their documented names as
// objectName, which is how the tests find them.
#include <QDateTime>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/cmdline.h"
#include "app/modal.h"
#include "app/options.h"
#include "app/settings.h"
#include "app/titlepanel.h"
#include "core/gametree.h"
#include "core/state.h"
#include "display/banpicture.h"
#include "replay/quiz.h"
#include "replay/ui.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QVBoxLayout;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QShortcut;
class QStackedLayout;
class QTemporaryDir;
class QTimer;
class QVBoxLayout;

namespace razo {
class Coach;
class GameScreen;
class LineMemory;
class StudyView;
class EvalGraph;
class BoardView;
class EngineHost;
class FolderList;
class FormEngine;
class LogKeeper;
class RecordOut;
class StatsWindow;
}  // namespace razo

class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // iniPath: where rizud.ini is read and written; empty means razo::iniPath().
    explicit Form1(const QString& iniPath = QString(), QWidget* parent = nullptr);
    ~Form1() override;

    // The game under way, read by the tests and by the window's listeners.
    const razo::Game& game() const { return st; }
    razo::Game& game() { return st; }  // tests put a position in place
    const razo::Picture& picture() const { return pic; }
    const razo::Trainer& trainer() const { return trainer_; }

    // Subscribes to the trainer's events (the log, the engine coach, the sounds).
    void listen(std::function<void(const razo::TrainerEvent&)> l) { listeners_.push_back(std::move(l)); }

    // Tests answer the 成/不成 choice and the summary window here instead of a popup:
    // the promotion hook returns 成 (true), 不成 (false) or nothing (closed); the summary
    // hook returns true for 「間違えた手をもう一度」.
    void setPromotionHook(std::function<std::optional<bool>(int file, int rank)> h) {
        promotionHook_ = std::move(h);
    }
    void setSummaryHook(std::function<bool(const razo::Summary&)> h) { summaryHook_ = std::move(h); }
    // The milliseconds the trainer times each answer by; empty: the system clock.
    void setTrainerClock(std::function<qint64()> clock) { trainer_.clock = std::move(clock); }
    // Tests hear each answered move of the player here, as the trainer passes it on.
    void setAnsweredHook(std::function<void(const razo::MoveRecord&)> h) { ui.answered = std::move(h); }

    // Every message box of the program goes through msgBox (OK) or askBox, and they
    // through the modal seam, where tests preset the answers and read what was said.
    razo::Modal& modal() { return modal_; }
    razo::RecordOut* recordOut() { return recordOut_; }  // 書き出し
    const razo::Modal& modal() const { return modal_; }
    QMessageBox::StandardButton msgBox(const QString& text);
    QMessageBox::StandardButton askBox(const QString& text, QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton);

    // The pause before a reply: then runs after ms milliseconds (at most a minute) and
    // the call returns at once; meanwhile the board and stand input is dropped and menu
    // actions wait for then. The pause hook, when set, records instead of waiting and then
    // runs at once, as it does for ms <= 0.
    void setPauseHook(std::function<void(int)> h) { pauseHook_ = std::move(h); }
    void pauseMs(int ms, std::function<void()> then = {});
    bool pausing() const { return pausing_; }

    // The training log's keeper (replay/logkeeper.h), opened once the window is up. The log path:
    // empty means the user data folder; the log clock: the time the log stamps and counts
    // due items by, the current time when empty. Tests set both before the first event is
    // processed.
    void setLogPath(const QString& path) { logPath_ = path; }
    void setLogClock(std::function<QDateTime()> clock) { logClock_ = std::move(clock); }
    razo::LogKeeper* trainingLog() const { return trainingLog_; }
    // The 成績 window while it is open.
    razo::StatsWindow* statsWindow() const;

    // The USI engine (app/formengine.cpp): started once the window is up when the options
    // enable it and its program exists; nothing otherwise, and the trainer works without.
    razo::FormEngine* engineGlue() const { return engineGlue_; }
    razo::EngineHost* engine() const { return engine_; }

    // The start command ("開始", double click or Enter in the file list).
    void startCommand();
    // Starts in with the title panel's mode and notation (retry: always the quiz mode,
    // e.g. for in.only); shows the game screen and returns true when the game started.
    bool launch(const razo::StartInput& in, bool retry);

    // Records from outside the file list (app/form1_drop.cpp), started like 開始 with the
    // title panel's options: a file (dropped, or named on the command line; a folder
    // opens in the title panel instead) and text pasted from the clipboard.
    // given: the command line's choices, for this start only (the title panel keeps
    // the player's own).
    void startFile(const QString& path, const std::optional<razo::CommandLine>& given = std::nullopt);
    void startPasted(const QString& text);
    // The command line's side, orientation and FILE (app/cmdline.h).
    void applyCommandLine(const razo::CommandLine& c);

    // A termination request (app/termclose.cpp): the settings and the training log are
    // written now, without any message box, even under a modal box or inside a handler.
    void saveForTermination();
    // A notice line beneath the screen, hidden until it has text.
    QLabel* addNoticeLine(const char* name, const QString& color);
    // The words for answers the log and its journal could not keep at the end.
    static QString lostAnswersText(int lost);

protected:
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // The title panel's controls and the menu, named as documented; the game screen's
    // are the game screen's own (app/gamescreen.h).
    razo::GameScreen* gameScreen_ = nullptr;  // the documented game screen, the client area
    razo::TitlePanel* Frame1 = nullptr;       // the title panel, laid over the game screen
    QComboBox* Drive1 = nullptr;
    razo::FolderList* Dir1 = nullptr;
    QListWidget* File1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QRadioButton* Option3 = nullptr;
    QRadioButton* Option4 = nullptr;
    QCheckBox* Check1 = nullptr;
    QMenu* m_dummy = nullptr;
    QAction* m_gototitle = nullptr;
    QAction* m_samples = nullptr;  // サンプル棋譜を開く
    QAction* m_ende = nullptr;
    QAction* m_dummy2 = nullptr;
    QAction* m_about = nullptr;
    // The trainer's choices on the title panel: mode, start ply, notation, view, drills.
    QGroupBox* Frame4 = nullptr;
    QRadioButton* Option5 = nullptr;  // 並べ
    QRadioButton* Option6 = nullptr;  // 出題
    QLabel* Label7 = nullptr;         // 開始手数
    QLineEdit* Text2 = nullptr;
    QCheckBox* Check2 = nullptr;  // 並べでも標準の表記
    QCheckBox* Check5 = nullptr;  // 研究画面: the study view for the game screen
    QCheckBox* Check3 = nullptr;  // 詰将棋として出題
    QCheckBox* Check4 = nullptr;  // 変化も出題

    // Holds back a close while a handler runs (a message box inside it), and closes
    // once the outermost handler has returned.
    class Busy;
    friend class Busy;
    friend class razo::FormEngine;

    void buildControls();
    void buildTitlePanel();
    void buildMenu();
    void buildModeControls();
    void wireQuiz();
    void hintClicked();
    void backClicked();
    void putBackAsked();
    void showGameButtons();
    std::optional<bool> askPromotion(int file, int rank);
    void showSummaryWindow(const razo::Summary& s);
    void saveOptions();
    // The drills (app/form1_drills.cpp): tsume problems and variations in the quiz.
    void buildDrillControls();
    void wireDrills();
    std::shared_ptr<razo::Drill> drillForStart(bool retry) const;
    void addDrillRows(QWidget* box, QVBoxLayout* layout, const razo::Summary& s);
    std::shared_ptr<razo::LineMemory> lineMemory_;  // the lines played this run
    // The study view (研究): the game screen's second, resizable view (app/form1_study.cpp).
    void wireStudy();
    void setStudyView(bool on);
    void makeStudy();
    void applyScreen();
    bool studyShown() const;
    // 書き出し: the record and the position copied or saved (app/form1_record.cpp).
    void wireRecordOut();
    std::optional<razo::Position> positionNow() const;
    razo::RecordOut* recordOut_ = nullptr;
    void presentStudy();
    void studyStandClicked(razo::Color owner, razo::PieceType kind);
    void flipBoard();
    bool leaveReading();
    QSize fitOnScreen(QSize want) const;
    void keepOnScreen();
    QAction* m_study = nullptr;
    QAction* m_flip = nullptr;             // 反転
    QStackedLayout* screens_ = nullptr;    // the documented screen or the study view
    razo::StudyView* study_ = nullptr;     // made when first shown
    bool studyWanted_ = false;             // the player's choice of view
    QSize studySize_;                      // the study view's window size, kept while it is away
    int startRev_ = 0;                     // the orientation the game started in
    std::array<QString, 2> studyNames_;    // ▲ and △ as the start worded them; empty: the players
    void wireUi();
    // The engine coach (app/form1_coach.cpp).
    void wireCoach();
    void showStudyGraph();
    razo::EvalGraph* studyGraph_ = nullptr;
    void coachGame();
    void coachGuidance();  // 「x」/「<」 reach the coach
    razo::Coach* coach_ = nullptr;
    // Runs f now, or right after the running handler when one is running (a menu
    // chosen during the pause acts once the reply is on the board).
    void whenIdle(std::function<void()> f);
    // The end of the pause, early or on time: the reply is played and the next move asked.
    void finishPause();
    void runIdleQueue();
    void wireHandlers();
    void loadStep();
    void preparePicture();
    void applySettings();
    void openSamples();

    void toggleGuidance();
    void press();
    void standChosen(int n, int row);
    void advanceClicked();
    void gotoTitle();
    // The title panel again, the game as it stands (the end of a review session too).
    void backToTitle();
    void showTitlePanel(bool on);
    void quitAsked();
    void aboutAsked();
    void saveSettings(bool quiet = false);
    void wireOutside();

    razo::Game st;
    razo::Picture pic;
    razo::Ui ui;             // the trainer's way to the window (wireUi)
    razo::Trainer trainer_;  // the quiz, results, history and start ply around st
    std::function<std::optional<bool>(int file, int rank)> promotionHook_;
    std::function<bool(const razo::Summary&)> summaryHook_;
    std::function<void(int)> pauseHook_;
    QString logPath_;
    std::function<QDateTime()> logClock_;
    // The log (app/form1_log.cpp): its keeper, 成績 and the line saying it cannot be written.
    void wireLog();
    void showStats();
    razo::LogKeeper* trainingLog_ = nullptr;
    QAction* m_stats = nullptr;
    QLabel* logStatus_ = nullptr;
    QLabel* optionsStatus_ = nullptr;  // the options file's values razo could not use, until the first start
    QVBoxLayout* notices_ = nullptr;   // the notice lines beneath the screen
    QPointer<razo::StatsWindow> stats_;
    razo::FormEngine* engineGlue_ = nullptr;
    razo::Modal modal_;
    std::vector<std::function<void(const razo::TrainerEvent&)>> listeners_;
    razo::EngineHost* engine_ = nullptr;  // the one engine, or none
    QString iniPath_;
    QString optionsPath_;
    razo::IniValues iniRead_;     // rizud.ini as read at load, for the close-time save
    bool loadedThisRun_ = false;  // a record loaded in this run (st.lastfile is ours)
    bool saved_ = false;
    bool logClosed_ = false;  // the training log is closed: the run is ending
    int busy_ = 0;
    bool closePending_ = false;
    std::vector<std::function<void()>> idleQueue_;
    std::vector<QShortcut*> gameKeys_;        // H, Esc, Backspace: on while the game screen is shown
    bool pausing_ = false;                    // inside the pause: board and stand input is discarded
    QTimer* pauseTimer_ = nullptr;            // ends the pause
    std::function<void()> afterPause_;        // the reply and the next request, run when the pause ends
    QString startPath_;                       // set while startFile runs: the record 開始 starts instead
    std::optional<razo::CommandLine> given_;  // set while startFile runs for the command line's FILE
    bool startChecked_ = false;               // the last launch got past the file check
    // The player's own side, orientation, mode and start ply while the title panel shows
    // the values of a command line without FILE; they come back once a game has started.
    struct PanelChoice {
        bool second = false, reversed = false, quiz = false;
        QString startPly;
    };
    std::optional<PanelChoice> ownChoice_;
    std::optional<int> chosenSide_, chosenReverse_;  // of the player's last own start past the file check
    bool pictureReady_ = false;                      // the board picture is made once, by the first start
    std::shared_ptr<QTemporaryDir> pasteDir_;        // holds the record pasted last
};
