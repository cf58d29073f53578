// The load step and the title panel: drive, folder and file lists, the settings
// read at start-up, the information line and "おすすめ".
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <cmath>

#include "app/boardview.h"
#include "app/drives.h"
#include "app/folderlist.h"
#include "app/form1.h"
#include "app/infoline.h"
#include "app/samples.h"
#include "app/settings.h"
#include "core/loadany.h"
#include "core/textrules.h"

void Form1::wireHandlers() {
    connect(Picture1, &razo::BoardView::pressed, this, &Form1::press);
    for (int n = 0; n < 2; ++n)
        connect(List1[n], &QListWidget::itemClicked, this, [this, n] { standClicked(n); });
    connect(Command4, &QPushButton::clicked, this, &Form1::toggleGuidance);
    connect(Command3, &QPushButton::clicked, this, &Form1::advanceClicked);

    connect(Drive1, &QComboBox::currentIndexChanged, this, &Form1::driveChanged);
    connect(Dir1, &razo::FolderList::pathChanged, this, &Form1::folderChanged);
    connect(File1, &QListWidget::itemSelectionChanged, this, &Form1::updateInfo);
    connect(File1, &QListWidget::itemDoubleClicked, this, [this] { startCommand(); });
    File1->installEventFilter(this);
    File1->viewport()->installEventFilter(this);  // tooltips for names cut off
    // Opening the current folder again refills Dir1 without a change of path; the
    // file list is read again with it, so records saved meanwhile appear.
    connect(Dir1->model(), &QAbstractItemModel::modelReset, this, [this] {
        if (!loading_ && !listedFolder_.isEmpty() && Dir1->path() == listedFolder_) refreshFiles();
    });
    connect(Check1, &QCheckBox::clicked, this, &Form1::updateInfo);
    connect(Command7, &QPushButton::clicked, this, &Form1::recommend);
    connect(Command6, &QPushButton::clicked, this, [this] { startCommand(); });
    wireOutside();

    connect(m_gototitle, &QAction::triggered, this, [this] { whenIdle([this] { gotoTitle(); }); });
    connect(m_samples, &QAction::triggered, this, [this] { whenIdle([this] { openSamples(); }); });
    connect(m_ende, &QAction::triggered, this, [this] { whenIdle([this] { quitAsked(); }); });
    connect(m_about, &QAction::triggered, this, [this] { whenIdle([this] { aboutAsked(); }); });
}

// Start-up in its documented order: texts, settings, geometry, locked target,
// starting position, title panel on top.
void Form1::loadStep() {
    st.appver = QStringLiteral(RAZO_VERSION);
    st.apptitle = QStringLiteral("razo");
    setWindowTitle(st.apptitle);
    Label5->setText(st.apptitle + QStringLiteral("\nver ") + st.appver);
    st.list1[0].clear();
    st.list1[1].clear();
    rebuildStand(0);
    rebuildStand(1);

    loading_ = true;
    QStringList roots = razo::driveRoots();
    // The home folder is offered beside the volumes: it is where records usually are.
    const QString home = QDir::cleanPath(QDir::homePath());
    if (QFileInfo(home).isDir() && !roots.contains(home)) roots.insert(roots.isEmpty() ? 0 : 1, home);
    Dir1->roots = roots;
    const QString here = QDir::currentPath();
    {
        const QSignalBlocker quiet(Drive1);
        Drive1->addItems(roots);
        Drive1->setCurrentIndex(roots.indexOf(razo::driveOf(here, roots)));
    }
    Dir1->setPath(here);
    applySettings();

    st.waitx = st.waity = 50;
    // The board lies under the title panel until a game starts: its artwork is made
    // by the first start (preparePicture), not while the window comes up.
    Frame1->setGeometry(0, 0, 533, 523);
    showTitlePanel(true);
    loading_ = false;
}

// Makes the board picture once: the artwork, then the starting board on it.
void Form1::preparePicture() {
    if (pictureReady_) return;
    pictureReady_ = true;
    pic = razo::makePicture();
    for (const QString& e : razo::BanInit(st, pic)) msgBox(e);
}

// Applies rizud.ini. Every value is tried on its own: a folder that is gone or a
// file that is not listed is skipped and the rest still applies.
void Form1::applySettings() {
    iniRead_ = razo::readIni(iniPath_);
    const razo::IniValues& v = iniRead_;
    if (!v.opened) {
        st.wait = 500;
        Text1->setText(QStringLiteral("500"));
        st.reverse = 0;
        Check1->setChecked(false);
        // A newcomer seldom has records at hand: the very first start lists the
        // samples, and the folder is saved at close as any chosen folder is.
        if (razo::isFirstStart(iniPath_)) {
            const QString samples = razo::samplesFolder();
            if (!samples.isEmpty()) openFolder(samples);
        }
        return;
    }
    st.wait = razo::val(v.w);
    Text1->setText(QString::number(st.wait, 'g', 15));
    if (!v.f.isEmpty()) openFolder(v.f);
    (v.s == QLatin1String("1") ? Option2 : Option1)->setChecked(true);
    (v.o == QLatin1String("1") ? Option4 : Option3)->setChecked(true);
    Check1->setChecked(razo::val(v.c) == 1);
    for (int i = 0; i < File1->count(); ++i)
        if (File1->item(i)->text() == v.n) selectFile(i);
}

// The lists on folder, with its drive chosen too.
void Form1::openFolder(const QString& folder) {
    const int drive = Drive1->findText(razo::driveOf(folder, Dir1->roots), Qt::MatchExactly);
    if (drive >= 0) Drive1->setCurrentIndex(drive);  // a new drive moves the lists
    Dir1->setPath(folder);
}

// 「サンプル棋譜を開く」: the samples in the title panel, leaving a game as
// 「タイトルへ戻る」 does.
void Form1::openSamples() {
    const QString samples = razo::samplesFolder();
    if (samples.isEmpty()) {
        msgBox(QStringLiteral("サンプル棋譜のフォルダが見つかりません。"));
        return;
    }
    if (!Frame1->isVisible()) gotoTitle();
    openFolder(samples);
}

// A drive that cannot be entered leaves the folder list where it was.
void Form1::driveChanged(int index) {
    if (index >= 0) Dir1->setPath(Drive1->itemText(index));
    Label3->clear();
}

// Entering a mounted volume from its parent's listing also changes the drive shown.
void Form1::folderChanged(const QString& path) {
    {
        const QSignalBlocker quiet(Drive1);
        const int drive = Drive1->findText(razo::driveOf(path, Dir1->roots), Qt::MatchExactly);
        if (drive >= 0) Drive1->setCurrentIndex(drive);
    }
    showFiles(path);
    Label3->clear();
}

// One directory listing and one addItems: thousands of records show at once.
void Form1::showFiles(const QString& folder) {
    listedFolder_ = folder;
    File1->clear();
    File1->addItems(razo::listNames(folder, razo::recordNameFilters(), QDir::Files));
}

// Lists the current folder again, keeping the chosen record and the scroll position;
// a chosen record that is gone leaves nothing chosen.
void Form1::refreshFiles() {
    const QList<QListWidgetItem*> selected = File1->selectedItems();
    const QString chosen = selected.isEmpty() ? QString() : selected.first()->text();
    const int scrolled = File1->verticalScrollBar()->value();
    {
        const QSignalBlocker quiet(File1);
        showFiles(Dir1->path());
    }
    File1->verticalScrollBar()->setValue(scrolled);
    const QList<QListWidgetItem*> found =
        chosen.isEmpty() ? QList<QListWidgetItem*>() : File1->findItems(chosen, Qt::MatchExactly);
    if (found.isEmpty()) Label3->clear();
    else selectFile(File1->row(found.first()));
}

// Selects a file as a click would, updating the information line even when the
// row was already the current one.
void Form1::selectFile(int row) {
    if (row < 0 || row >= File1->count()) return;
    {
        const QSignalBlocker quiet(File1);
        File1->setCurrentRow(row);
    }
    File1->scrollToItem(File1->item(row));
    updateInfo();
}

// The line follows the selected file only: a current row nobody chose (the first
// row on a first run) opens nothing and shows nothing.
void Form1::updateInfo() {
    const QList<QListWidgetItem*> selected = File1->selectedItems();
    if (selected.isEmpty()) {
        Label3->clear();
        return;
    }
    Label3->setText(razo::infoLine(Check1->isChecked(), Dir1->path(), selected.first()->text()));
}

// "おすすめ": a clock-seeded pick, index Int(r * count) with r in [0, 1).
void Form1::recommend() {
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

// Enter in the file list (no modifier; the keypad's Enter counts) starts the game.
bool Form1::eventFilter(QObject* watched, QEvent* e) {
    if (watched == File1 && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            startCommand();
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
    return QMainWindow::eventFilter(watched, e);
}
