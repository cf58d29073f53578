// The trainer's side of the window: the mode, start ply and notation on the title
// panel, ヒント and 戻る on the game screen, the 成/不成 choice beside the square and the
// summary window. The game itself is razo::Trainer's business (replay/quiz.h).
#include <QDir>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/form1.h"
#include "app/formengine.h"
#include "app/gamescreen.h"
#include "replay/quiz.h"
#include "study/studyboard.h"
#include "study/studyview.h"

namespace {

// Sets the widget's object name and its fixed geometry inside its parent, then returns the same
// pointer with its own type, so a widget can be built, named and placed in one assignment.
template <class W> W* place(W* w, const char* name, int x, int y, int width, int height) {
    w->setObjectName(QLatin1String(name));
    w->setGeometry(x, y, width, height);
    return w;
}

// "1分05秒" / "12.3秒": minutes only when there is a whole one.
QString duration(qint64 ms) {
    // Under a minute it shows one decimal of seconds, so 12345 ms gives "12.3秒". From a minute up
    // it shows whole seconds with the seconds padded to two digits: 65000 ms gives s = 65 and
    // "1分05秒", and any fraction of a second is dropped by the integer division.
    if (ms < 60000) return QString::number(double(ms) / 1000.0, 'f', 1) + QStringLiteral("秒");
    const qint64 s = ms / 1000;
    return QString::number(s / 60) + QStringLiteral("分") +
           QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0')) + QStringLiteral("秒");
}

// What went wrong on a missed move, in a few words.
QString missNote(const razo::MoveRecord& r) {
    // Only nonzero counts and a give-up are listed, joined by 「・」. For example, misses 2, hints 1
    // and gaveUp give "ミス2・ヒント1・進めた", and a record with none of them gives an empty string.
    QStringList parts;
    if (r.misses > 0) parts << QStringLiteral("ミス") + QString::number(r.misses);
    if (r.hints > 0) parts << QStringLiteral("ヒント") + QString::number(r.hints);
    if (r.gaveUp) parts << QStringLiteral("進めた");
    return parts.join(QStringLiteral("・"));
}

}  // namespace

// Title panel, middle column above ウェイト: the mode, the start ply and the notation.
void Form1::buildModeControls() {
    // Coordinates are absolute within Frame1. The two radio buttons share Frame4 as their parent,
    // which makes them exclusive with each other.
    Frame4 = place(new QGroupBox(QStringLiteral("モード"), Frame1), "Frame4", 256, 36, 117, 57);
    Frame4->setStyleSheet(
        QStringLiteral("QGroupBox { border: 1px solid palette(mid); margin-top: 6px; }"
                       "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0px 2px; }"));
    Option5 = place(new QRadioButton(QStringLiteral("並べ"), Frame4), "Option5", 8, 16, 97, 17);
    Option6 = place(new QRadioButton(QStringLiteral("出題"), Frame4), "Option6", 8, 36, 97, 15);
    Option5->setToolTip(QStringLiteral("指す手を示します"));
    Option6->setToolTip(QStringLiteral("手数と手番だけを示します。ヒントと成績つき"));
    // 並べ is the starting choice only; wireQuiz then sets the mode from the options file.
    Option5->setChecked(true);
    Label7 = place(new QLabel(QStringLiteral("開始手数"), Frame1), "Label7", 260, 104, 61, 17);
    Text2 = place(new QLineEdit(Frame1), "Text2", 316, 100, 45, 17);
    Text2->setTextMargins(0, 0, 0, 0);
    Text2->setStyleSheet(QStringLiteral("QLineEdit { padding: 0px; }"));
    // An empty field shows "1" as its placeholder, and at most six characters can be typed.
    Text2->setPlaceholderText(QStringLiteral("1"));
    Text2->setMaxLength(6);
    Text2->setToolTip(QStringLiteral("この手数から始めます。それより前の手はすぐに並べます"));
    Check2 = place(new QCheckBox(QStringLiteral("並べも標準表記"), Frame1), "Check2", 260, 128, 121, 17);
    Check2->setToolTip(QStringLiteral("並べのときも ７七同角・５八金右 のように表記します"));
    Check5 = place(new QCheckBox(QStringLiteral("研究画面"), Frame1), "Check5", 260, 330, 121, 17);
    Check5->setToolTip(QStringLiteral("大きさを変えられる盤に、棋譜とコメントを並べて表示します"));
}

void Form1::wireQuiz() {
    // With the default ini an empty string is passed, so optionsPath chooses its own location; any
    // other ini path is handed on to it.
    optionsPath_ = razo::optionsPath(iniPath_ == razo::iniPath() ? QString() : iniPath_);
    QStringList unusable;
    // Values the file holds but cannot be used are collected in unusable, and defaults are used in
    // their place.
    const razo::Options o = razo::readOptions(optionsPath_, &unusable);
    // Said once, on a line, until the first game starts; the file keeps what it says.
    optionsStatus_ = addNoticeLine("OptionsStatus", QStringLiteral("#404040"));
    if (!unusable.isEmpty()) {
        optionsStatus_->setText(QStringLiteral("設定ファイルの次の値は使えないため、既定の値で動きます"
                                               "（ファイルはそのままです）：") +
                                unusable.join(QStringLiteral("、")));
        optionsStatus_->setToolTip(QDir::toNativeSeparators(optionsPath_));
        optionsStatus_->show();
    }
    (o.mode == 1 ? Option6 : Option5)->setChecked(true);
    Text2->setText(o.startPly);
    Check2->setChecked(o.standardNotation);

    connect(gameScreen_, &razo::GameScreen::hintClicked, this, &Form1::hintClicked);
    connect(gameScreen_, &razo::GameScreen::backClicked, this, &Form1::backClicked);
    connect(gameScreen_, &razo::GameScreen::putBackAsked, this, &Form1::putBackAsked);
    // Keys act only on the game screen: showTitlePanel switches them off while the panel
    // is up, so its lists and fields get their letters (the file list's search by "h").
    auto key = [this](const QKeySequence& k, void (Form1::*f)()) {
        auto* s = new QShortcut(k, this);
        s->setEnabled(false);
        gameKeys_.push_back(s);
        connect(s, &QShortcut::activated, this, [this, f] {
            // Even an enabled shortcut does nothing while the title panel is visible.
            if (!Frame1->isVisible()) (this->*f)();
        });
    };
    key(QKeySequence(Qt::Key_H), &Form1::hintClicked);
    key(QKeySequence(Qt::Key_Escape), &Form1::putBackAsked);
    key(QKeySequence(Qt::Key_Backspace), &Form1::backClicked);
    key(QKeySequence(Qt::Key_F), &Form1::flipBoard);
}

void Form1::saveOptions() {
    razo::Options o = razo::readOptions(optionsPath_);  // keeps what this panel does not show
    // ownChoice_, when set, supplies the mode and start ply instead of the panel's controls; the
    // check boxes are always read from the panel.
    o.mode = (ownChoice_ ? ownChoice_->quiz : Option6->isChecked()) ? 1 : 0;
    o.startPly = ownChoice_ ? ownChoice_->startPly : Text2->text();
    o.standardNotation = Check2->isChecked();
    o.tsume = Check3->isChecked();
    o.variations = Check4->isChecked();
    razo::writeOptions(optionsPath_, o);
}

void Form1::showGameButtons() { gameScreen_->setQuizButtons(trainer_.mode == razo::Mode::Quiz); }

std::optional<bool> Form1::askPromotion(int file, int rank) {
    // A set promotionHook_ answers the question in place of the menu, and no menu is shown.
    if (promotionHook_) return promotionHook_(file, rank);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("promotionMenu"));
    QAction* yes = menu.addAction(QStringLiteral("成"));
    QAction* no = menu.addAction(QStringLiteral("不成"));
    const QAction* chosen = nullptr;
    if (studyShown()) {
        // In the study view the menu opens a quarter of a square's width to the right of the
        // square's centre.
        const QRect square = study_->board()->squareRect(file, rank);
        chosen = menu.exec(study_->board()->mapToGlobal(square.center() + QPoint(square.width() / 4, 0)));
    } else {
        // Beside the square, in the orientation shown.
        const int col = st.rev() ? file - 1 : 9 - file, row = st.rev() ? 9 - rank : rank - 1;
        const QPoint at(1 + pic.banx + int(pic.masw * (col + 0.6)), 1 + pic.bany + int(pic.mash * (row + 0.4)));
        chosen = menu.exec(gameScreen_->boardToGlobal(at));
    }
    // The chosen action is compared by pointer. A menu closed without a choice returns null, which
    // gives nullopt.
    if (chosen == yes) return true;
    if (chosen == no) return false;
    return std::nullopt;
}

void Form1::hintClicked() {
    // Reading an earlier ply is left first, and the hint then goes on in the game. Nothing happens
    // on the title panel or during a pause.
    leaveReading();
    if (Frame1->isVisible() || pausing_) return;
    razo::trainerHint(st, trainer_, pic, ui);
    gameScreen_->updateBoard();
    // presentStudy returns at once unless the study view is shown.
    presentStudy();
}

void Form1::backClicked() {
    leaveReading();
    if (Frame1->isVisible() || pausing_) return;
    razo::trainerBack(st, trainer_, pic, ui);
    gameScreen_->refresh();
    presentStudy();
}

void Form1::putBackAsked() {
    // Here leaving reading ends the handler: Escape while reading only returns to the game and
    // puts nothing back, whereas hint and back go on.
    if (leaveReading() || Frame1->isVisible() || pausing_) return;
    razo::trainerPutBack(st, trainer_, pic, ui);
    gameScreen_->refresh();
    presentStudy();
}

// The figures and the missed moves. 「間違えた手をもう一度」 starts once the handler that
// ended the game has returned.
void Form1::showSummaryWindow(const razo::Summary& s) {
    bool retry = false;
    // A set summaryHook_ replaces the dialog, and its return value is taken as the choice to
    // retry.
    if (summaryHook_) {
        retry = summaryHook_(s);
    } else {
        QDialog box(this);
        box.setObjectName(QStringLiteral("summary"));
        box.setWindowTitle(QStringLiteral("結果 - ") + s.file);
        auto* layout = new QVBoxLayout(&box);
        // The heading is chosen in this order: an incomplete game, then a stopNote when there is
        // one, else the record played to its end.
        auto* head = new QLabel(!s.complete             ? QStringLiteral("途中までの結果です。")
                                : !s.stopNote.isEmpty() ? s.stopNote
                                                        : QStringLiteral("棋譜の終わりまで出題しました。"),
                                &box);
        head->setObjectName(QStringLiteral("head"));
        head->setWordWrap(true);
        layout->addWidget(head);
        auto* form = new QFormLayout;
        auto add = [&](const QString& k, const QString& v) {
            auto* l = new QLabel(v, &box);
            l->setObjectName(QStringLiteral("value"));
            form->addRow(k, l);
        };
        add(QStringLiteral("出題"), QString::number(s.asked) + QStringLiteral("手"));
        add(QStringLiteral("一度で正解"), QString::number(s.firstTry) + QStringLiteral("手（") +
                                              QString::number(s.firstTryPercent) + QStringLiteral("％）"));
        if (!s.alternatives.isEmpty()) {
            QStringList moves;
            for (const razo::MoveRecord& r : s.alternatives) moves << r.alternative;
            add(QStringLiteral("別の好手"), QString::number(s.alternatives.size()) + QStringLiteral("手（") +
                                                moves.join(QStringLiteral("、")) + QStringLiteral("）"));
        }
        add(QStringLiteral("ヒント"), QString::number(s.hints) + QStringLiteral("回（") +
                                          QString::number(s.hintedMoves) + QStringLiteral("手）"));
        add(QStringLiteral("進めた"), QString::number(s.gaveUp) + QStringLiteral("手"));
        add(QStringLiteral("時間"), QStringLiteral("合計 ") + duration(s.totalMs) +
                                        QStringLiteral("　平均 ") + duration(s.averageMs));
        layout->addLayout(form);
        // The graph is added only when engineGlue_ exists and returns a widget.
        if (QWidget* graph = engineGlue_ ? engineGlue_->summaryGraph(s, &box) : nullptr)
            layout->addWidget(graph);
        addDrillRows(&box, layout, s);
        layout->addWidget(new QLabel(QStringLiteral("間違えた手"), &box));
        auto* list = new QListWidget(&box);
        list->setObjectName(QStringLiteral("missed"));
        for (const razo::MoveRecord& r : s.missed)
            list->addItem(QString::number(r.ply) + QStringLiteral("手目　") + r.text + QStringLiteral("　") +
                          missNote(r));
        // An empty list gets a single line of praise, and the retry button is disabled at 322 in
        // the same case.
        if (s.missed.isEmpty()) list->addItem(QStringLiteral("ありません。お見事です。"));
        list->setMinimumHeight(120);
        layout->addWidget(list);
        auto* buttons = new QDialogButtonBox(&box);
        QPushButton* again =
            buttons->addButton(QStringLiteral("間違えた手をもう一度"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
        again->setEnabled(!s.missed.isEmpty());
        connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
        layout->addWidget(buttons);
        // The width is fixed at 320, and the height is taken from sizeHint once every row has been
        // added.
        box.resize(320, box.sizeHint().height());
        gameScreen_->showBoardNow();  // the final position stays visible behind the box
        // Only the retry button accepts the dialog; 閉じる and closing the window both reject it.
        retry = box.exec() == QDialog::Accepted;
    }
    // The empty-list guard also covers a hook that answers true with nothing missed.
    if (retry && !s.missed.isEmpty()) {
        razo::StartInput in = trainer_.input;
        // The new game keeps the record and options of the last one but clears the start ply. Its
        // only list holds just the missed plies: missed plies 7 and 15 give only = {7, 15}, so
        // only those are asked.
        in.startPly.clear();
        in.only.clear();
        for (const razo::MoveRecord& r : s.missed) in.only << r.ply;
        // in is captured by value, so the deferred launch uses this copy even if trainer_.input
        // changes before it runs.
        whenIdle([this, in] { launch(in, true); });
    }
}
