// The title panel's controls and handlers: the lists, the information line and おすすめ.
#include "app/titlepanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "app/controls.h"
#include "app/drives.h"
#include "app/folderlist.h"
#include "app/infoline.h"
#include "core/formats/loadany.h"

namespace razo {

using controls::ArtLabel;
using controls::group;
using controls::label;
using controls::place;

TitlePanel::TitlePanel(QWidget* parent) : QFrame(parent) {
    build();
    connect(Drive1, &QComboBox::currentIndexChanged, this, &TitlePanel::driveChanged);
    connect(Dir1, &FolderList::pathChanged, this, &TitlePanel::folderChanged);
    connect(File1, &QListWidget::itemSelectionChanged, this, &TitlePanel::updateInfo);
    connect(File1, &QListWidget::itemDoubleClicked, this, [this] { emit startRequested(); });
    File1->installEventFilter(this);
    File1->viewport()->installEventFilter(this);  // tooltips for names cut off
    // Opening the current folder again refills Dir1 without a change of path; the
    // file list is read again with it, so records saved meanwhile appear.
    connect(Dir1->model(), &QAbstractItemModel::modelReset, this, [this] {
        if (!loading_ && !listedFolder_.isEmpty() && Dir1->path() == listedFolder_) refreshFiles();
    });
    connect(Check1, &QCheckBox::clicked, this, &TitlePanel::updateInfo);
    connect(Command7, &QPushButton::clicked, this, &TitlePanel::recommend);
    connect(Command6, &QPushButton::clicked, this, [this] { emit startRequested(); });
    connect(Review, &QPushButton::clicked, this, [this] { emit reviewRequested(); });
}

// Dir1's model empties itself while the children are destroyed; the file list is not
// to be read again then.
TitlePanel::~TitlePanel() { disconnect(Dir1->model(), &QAbstractItemModel::modelReset, this, nullptr); }

// File choice, options and title art over the whole client area.
void TitlePanel::build() {
    place(this, "Frame1", 0, 0, 533, 523);
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);  // hides the game screen beneath

    Label6 = label(this, "Label6", QStringLiteral("棋譜ファイルを選んでください"), 8, 12, 217, 17);
    Drive1 = place(new QComboBox(this), "Drive1", 8, 32, 133, 20);
    Dir1 = place(new FolderList(this), "Dir1", 8, 56, 237, 132);
    File1 = place(new QListWidget(this), "File1", 8, 192, 237, 270);
    File1->setUniformItemSizes(true);  // keeps a folder of thousands of records quick
    Label1 = label(this, "Label1", QStringLiteral("ウェイト"), 260, 192, 61, 21);
    Text1 = place(new QLineEdit(QStringLiteral("400"), this), "Text1", 316, 188, 45, 17);
    Text1->setTextMargins(0, 0, 0, 0);
    Text1->setStyleSheet(QStringLiteral("QLineEdit { padding: 0px; }"));

    Frame2 = group(this, "Frame2", QStringLiteral("どっちを持つ？"), 256, 212, 117, 57);
    Option1 = place(new QRadioButton(QStringLiteral("▲先手・下手"), Frame2), "Option1", 8, 16, 97, 17);
    Option2 = place(new QRadioButton(QStringLiteral("△後手・上手"), Frame2), "Option2", 8, 36, 101, 13);
    Option1->setChecked(true);
    Frame3 = group(this, "Frame3", QStringLiteral("盤の向き"), 256, 272, 117, 53);
    Option3 = place(new QRadioButton(QStringLiteral("正"), Frame3), "Option3", 8, 16, 57, 13);
    Option4 = place(new QRadioButton(QStringLiteral("逆"), Frame3), "Option4", 8, 32, 53, 17);
    Option3->setChecked(true);

    Command7 = place(new QPushButton(QStringLiteral("おすすめ"), this), "Command7", 260, 396, 97, 29);
    Command6 = place(new QPushButton(QStringLiteral("開始"), this), "Command6", 260, 432, 97, 29);
    Check1 = place(new QCheckBox(QStringLiteral("棋譜の情報を読み込む"), this), "Check1", 8, 472, 177, 13);
    Label3 = label(this, "Label3", QString(), 8, 488, 513, 21);

    Image2 = place(new ArtLabel(QStringLiteral(":/assets/title.png"), this), "Image2", 392, 16, 133, 461);
    Image2->setScaledContents(true);
    Label5 = label(this, "Label5", QStringLiteral("razo\nver " RAZO_VERSION), 396, 448, 125, 29);
    Label5->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QPalette white = Label5->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Label5->setPalette(white);
    Label5->raise();  // drawn over the title art

    // Above おすすめ, in the gap below 盤の向き, the same size and spacing as the two below.
    Review = place(new QPushButton(QStringLiteral("復習"), this), "Review", 260, 360, 97, 29);
    Review->setEnabled(false);
    Review->setToolTip(QStringLiteral("前に間違えた手を、時間をおいてもう一度指します"));
}

void TitlePanel::setReviewDue(int n, bool canStart) {
    Review->setText(n > 0 ? QStringLiteral("復習 (%1)").arg(n) : QStringLiteral("復習"));
    Review->setEnabled(canStart);
}

void TitlePanel::fillDrives(const QString& here) {
    QStringList roots = driveRoots();
    // The home folder is offered beside the volumes: it is where records usually are.
    const QString home = QDir::cleanPath(QDir::homePath());
    if (QFileInfo(home).isDir() && !roots.contains(home)) roots.insert(roots.isEmpty() ? 0 : 1, home);
    Dir1->roots = roots;
    {
        const QSignalBlocker quiet(Drive1);
        Drive1->addItems(roots);
        Drive1->setCurrentIndex(roots.indexOf(driveOf(here, roots)));
    }
    Dir1->setPath(here);
}

void TitlePanel::openFolder(const QString& folder) {
    const int drive = Drive1->findText(driveOf(folder, Dir1->roots), Qt::MatchExactly);
    if (drive >= 0) Drive1->setCurrentIndex(drive);  // a new drive moves the lists
    Dir1->setPath(folder);
}

// A drive that cannot be entered leaves the folder list where it was.
void TitlePanel::driveChanged(int index) {
    if (index >= 0) Dir1->setPath(Drive1->itemText(index));
    Label3->clear();
}

// Entering a mounted volume from its parent's listing also changes the drive shown.
void TitlePanel::folderChanged(const QString& path) {
    {
        const QSignalBlocker quiet(Drive1);
        const int drive = Drive1->findText(driveOf(path, Dir1->roots), Qt::MatchExactly);
        if (drive >= 0) Drive1->setCurrentIndex(drive);
    }
    showFiles(path);
    Label3->clear();
}

// One directory listing and one addItems: thousands of records show at once.
void TitlePanel::showFiles(const QString& folder) {
    listedFolder_ = folder;
    File1->clear();
    File1->addItems(listNames(folder, recordNameFilters(), QDir::Files));
}

void TitlePanel::refreshFiles() {
    const QString chosen = chosenFile();
    const int scrolled = File1->verticalScrollBar()->value();
    {
        const QSignalBlocker quiet(File1);
        showFiles(Dir1->path());
    }
    File1->verticalScrollBar()->setValue(scrolled);
    if (chosen.isEmpty() || !selectFileNamed(chosen)) Label3->clear();
}

void TitlePanel::selectFile(int row) {
    if (row < 0 || row >= File1->count()) return;
    {
        const QSignalBlocker quiet(File1);
        File1->setCurrentRow(row);
    }
    File1->scrollToItem(File1->item(row));
    updateInfo();
}

bool TitlePanel::selectFileNamed(const QString& name) {
    const QList<QListWidgetItem*> found = File1->findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) return false;
    selectFile(File1->row(found.first()));
    return true;
}

void TitlePanel::focusFiles() { File1->setFocus(); }

// The line follows the selected file only: a current row nobody chose (the first
// row on a first run) opens nothing and shows nothing.
void TitlePanel::updateInfo() {
    const QString chosen = chosenFile();
    if (chosen.isEmpty()) {
        Label3->clear();
        return;
    }
    Label3->setText(infoLine(Check1->isChecked(), Dir1->path(), chosen));
}

// "おすすめ": a clock-seeded pick, index Int(r * count) with r in [0, 1).
void TitlePanel::recommend() {
    const int count = File1->count();
    if (count == 0) {
        Label3->setText(QStringLiteral("このフォルダには棋譜ファイルがありません。"));
        return;
    }
    QRandomGenerator rng(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
    const double r = rng.generateDouble();
    const int index = static_cast<int>(std::floor(r * count));
    selectFile(std::clamp(index, 0, count - 1));
}

QString TitlePanel::folder() const { return Dir1->path(); }

QString TitlePanel::chosenFile() const {
    const QList<QListWidgetItem*> selected = File1->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

QString TitlePanel::waitText() const { return Text1->text(); }
void TitlePanel::setWaitText(const QString& text) { Text1->setText(text); }
bool TitlePanel::secondPlayer() const { return Option2->isChecked(); }
void TitlePanel::setSecondPlayer(bool on) { (on ? Option2 : Option1)->setChecked(true); }
bool TitlePanel::reversed() const { return Option4->isChecked(); }
void TitlePanel::setReversed(bool on) { (on ? Option4 : Option3)->setChecked(true); }
bool TitlePanel::infoWanted() const { return Check1->isChecked(); }
void TitlePanel::setInfoWanted(bool on) { Check1->setChecked(on); }
void TitlePanel::setVersionText(const QString& text) { Label5->setText(text); }

// Enter in the file list (no modifier; the keypad's Enter counts) starts the game.
bool TitlePanel::eventFilter(QObject* watched, QEvent* e) {
    if (watched == File1 && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            emit startRequested();
            return true;
        }
    }
    // A name wider than the list shows in full as a tooltip; the width is measured
    // only for the row under the pointer, so long folders cost nothing.
    if (watched == File1->viewport() && e->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(e);
        if (QListWidgetItem* item = File1->itemAt(help->pos())) {
            const int margin = File1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, File1) + 1;
            const int left = File1->visualItemRect(item).left();
            const int width = File1->fontMetrics().horizontalAdvance(item->text());
            const bool cut = left < 0 || left + width + 2 * margin > File1->viewport()->width();
            item->setToolTip(cut ? item->text() : QString());
        }
    }
    return QFrame::eventFilter(watched, e);
}

}  // namespace razo
