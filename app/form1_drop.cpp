// Records that come from outside the file list: a file dropped on the window, text
// pasted on the title panel, and the command line's FILE.
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "app/cmdline.h"
#include "app/folderlist.h"
#include "app/form1.h"
#include "core/formats/loadany.h"

namespace {

// The first local file or folder among the dragged URLs; empty when there is none
// (text, or links to web pages, are not records to open).
QString localPathOf(const QMimeData* data) {
    if (!data || !data->hasUrls()) return QString();
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return url.toLocalFile();
    return QString();
}

QString extensionFor(razo::RecordFormat f) {
    switch (f) {
    case razo::RecordFormat::Kif: return QStringLiteral("kif");
    case razo::RecordFormat::Ki2: return QStringLiteral("ki2");
    case razo::RecordFormat::Csa: break;
    }
    return QStringLiteral("csa");
}

}  // namespace

// Called from wireHandlers: the window takes drops, the title panel takes Ctrl+V.
void Form1::wireOutside() {
    setAcceptDrops(true);
    // The entries (the wait, the start ply) would otherwise take a dropped file's path
    // as text.
    for (QLineEdit* entry : findChildren<QLineEdit*>()) entry->setAcceptDrops(false);
    // On the panel only; in the wait entry Ctrl+V still pastes into the entry.
    auto* paste = new QShortcut(QKeySequence::Paste, Frame1);
    paste->setContext(Qt::WidgetWithChildrenShortcut);
    connect(paste, &QShortcut::activated, this,
            [this] { startPasted(QGuiApplication::clipboard()->text()); });
}

void Form1::dragEnterEvent(QDragEnterEvent* e) {
    if (!localPathOf(e->mimeData()).isEmpty()) e->acceptProposedAction();
}

// The record starts once the drop has returned, so the program it was dragged from
// is not held up by a message box, and after any running handler (a pause).
void Form1::dropEvent(QDropEvent* e) {
    const QString path = localPathOf(e->mimeData());
    if (path.isEmpty()) return;
    e->acceptProposedAction();
    QTimer::singleShot(0, this, [this, path] { startFile(path); });
}

// A folder opens in the title panel (only while it is shown: a game is not left for
// it). A file is shown in its folder when it is listed there, then started from its
// path, so a record of any name gets the loader's word on it.
void Form1::startFile(const QString& path, const std::optional<razo::CommandLine>& given) {
    if (busy_ > 0) {
        whenIdle([this, path, given] { startFile(path, given); });
        return;
    }
    const QFileInfo fi(path);
    if (fi.isDir()) {
        if (Frame1->isVisible()) Dir1->setPath(fi.absoluteFilePath());
        return;
    }
    // The same folder is read again; a folder that cannot be listed leaves the lists
    // where they were, and nothing in them is chosen for this record.
    if (Dir1->setPath(fi.absolutePath()) && Dir1->path() == QDir::cleanPath(fi.absolutePath())) {
        Frame1->selectFileNamed(fi.fileName());
    }
    // A name typed on the command line may be no file at all (an option's value taken
    // for the record): the message says which name was tried.
    if (given) {
        QFile record(fi.absoluteFilePath());
        if (!fi.isFile() || !record.open(QIODevice::ReadOnly)) {
            msgBox(QStringLiteral("ファイルエラーです。\n") +
                   QDir::toNativeSeparators(fi.absoluteFilePath()));
            return;
        }
    }
    startPath_ = fi.absoluteFilePath();
    given_ = given;
    startCommand();
    given_.reset();
    startPath_.clear();
}

// The text is tried first on its own, so text that is no record is refused with a
// message that names the clipboard, not a file. A record is then started from a
// private temporary file, kept until the next paste or the end of the run (「間違えた手を
// もう一度」 reads the record again); rizud.ini keeps naming the last real record, since
// this one has no file to come back to.
void Form1::startPasted(const QString& text) {
    if (busy_ > 0) {
        whenIdle([this, text] { startPasted(text); });
        return;
    }
    if (text.trimmed().isEmpty()) {
        msgBox(QStringLiteral("クリップボードに棋譜がありません。"));
        return;
    }
    // The byte-order mark makes the decoding certain whatever the text holds.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    {
        const auto probe = std::make_unique<razo::Game>();
        const razo::LoadResult r = razo::loadAnyBytes(*probe, bytes, QString(), razo::LoadOptions{});
        if (r.failed()) {
            QString message = r.message;
            if (message == razo::notARecordMessage(QString()))
                message = QStringLiteral(
                    "クリップボードの文字は棋譜として読めませんでした。\r\n"
                    "局面も指し手も見つかりません。");
            else if (message == razo::noMovesMessage(QString()))
                message = QStringLiteral("クリップボードの棋譜には指し手がありません。");
            msgBox(message);
            return;
        }
    }
    pasteDir_ = std::make_shared<QTemporaryDir>();
    const QString path =
        pasteDir_->filePath(QStringLiteral("clipboard.") + extensionFor(razo::formatOfText(text)));
    QFile f(path);
    if (!pasteDir_->isValid() || !f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        msgBox(QStringLiteral("貼り付けた棋譜を一時ファイルに書けませんでした。"));
        return;
    }
    f.close();
    const QString lastfile = st.lastfile;
    const bool loaded = loadedThisRun_;
    startPath_ = path;
    startCommand();
    startPath_.clear();
    st.lastfile = lastfile;
    loadedThisRun_ = loaded;
}

// Before the first event. A FILE starts once the window is on screen, with the mode,
// side, orientation and start ply given for that start only: the title panel and the
// saved options keep the player's own. Without a FILE (or with a folder, opened in the
// panel) the values preset the panel for the first game started from it; the player's
// own come back after it.
void Form1::applyCommandLine(const razo::CommandLine& c) {
    if (!c.file.isEmpty()) {
        QTimer::singleShot(0, this, [this, c] { startFile(c.file, c); });
        if (!QFileInfo(c.file).isDir()) return;
    }
    if (!c.secondPlayer && !c.flip && !c.mode && !c.from) return;
    if (!ownChoice_)
        ownChoice_ =
            PanelChoice{Option2->isChecked(), Option4->isChecked(), Option6->isChecked(), Text2->text()};
    if (c.secondPlayer) (*c.secondPlayer ? Option2 : Option1)->setChecked(true);
    if (c.flip) Option4->setChecked(true);
    if (c.mode) (*c.mode == razo::ModeChoice::Quiz ? Option6 : Option5)->setChecked(true);
    if (c.from) Text2->setText(QString::number(*c.from));
}
