/*
 * Shows a folder's chain of ancestors and its subfolders as a list, and moves between them.
 * setPath checks and cleans the path, then fill rebuilds every entry, storing each entry's full
 * path under Qt::UserRole; activating an entry passes that path back to setPath. Icons are looked
 * up once, after the first paint, and then applied to the existing entries.
 */
#include "app/folderlist.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>
#include <QTimer>

#include "app/drives.h"

namespace razo {

namespace {
// lookUpIcons reads this flag to give entries made before the icons existed the open or closed
// icon.
constexpr int kOpenRole = Qt::UserRole + 1;  // an ancestor or the current folder: the open icon
}  // namespace

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // A copy: setPath rebuilds the list and deletes item.
        const QString target = item->data(Qt::UserRole).toString();
        setPath(target);
    });
}

bool FolderList::setPath(const QString& dir) {
    const QFileInfo fi(dir);
    if (dir.isEmpty() || !fi.isDir() || !fi.isReadable()) return false;
    const QString clean = QDir::cleanPath(fi.absoluteFilePath());
    // Compared after cleaning, so "/a/b/" and "/a/b" count as no change; the list is still
    // rebuilt, which picks up new subfolders.
    const bool changed = clean != path_;
    path_ = clean;
    fill();
    if (changed) emit pathChanged(path_);
    return true;
}

// Rebuilds the entries: each ancestor indented one step deeper than its parent,
// the current folder selected, its subfolders one step deeper still.
void FolderList::fill() {
    QString root = driveOf(path_, roots);
    if (root.isEmpty()) root = QStringLiteral("/");
    const QString cleanRoot = QDir::cleanPath(root);
    QStringList parts;
    if (path_ != cleanRoot) {
        // For root "/" and path "/home/u", rest is "home/u" and parts are "home" and "u".
        const QString rest = path_.mid(cleanRoot.size());
        parts = rest.split(u'/', Qt::SkipEmptyParts);
    }
    const QIcon& open = open_;
    const QIcon& closed = closed_;
    const auto indent = [](int depth) { return QString(depth * 2, u' '); };

    clear();
    QString at = cleanRoot;
    auto* top = new QListWidgetItem(open, cleanRoot, this);
    top->setData(Qt::UserRole, cleanRoot);
    top->setData(kOpenRole, true);
    for (int i = 0; i < parts.size(); ++i) {
        // Avoids a doubled slash when the root ends in '/': "/" plus "home" gives "/home".
        at = (at.endsWith(u'/') ? at : at + u'/') + parts[i];
        auto* item = new QListWidgetItem(open, indent(i + 1) + parts[i], this);
        item->setData(Qt::UserRole, at);
        item->setData(kOpenRole, true);
    }
    // The last ancestor entry is the current folder itself, or the root entry when parts is empty.
    const int current = count() - 1;
    const QStringList subs = listNames(path_, {}, QDir::Dirs | QDir::NoDotAndDotDot);
    const QString base = path_.endsWith(u'/') ? path_ : path_ + u'/';
    for (const QString& s : subs) {
        auto* item = new QListWidgetItem(closed, indent(parts.size() + 1) + s, this);
        item->setData(Qt::UserRole, base + s);
    }
    setCurrentRow(current);
}

void FolderList::paintEvent(QPaintEvent* e) {
    // Several paints may queue several calls before the first one runs, so lookUpIcons checks
    // again.
    if (open_.isNull()) QTimer::singleShot(0, this, [this] { lookUpIcons(); });
    QListWidget::paintEvent(e);
}

void FolderList::lookUpIcons() {
    if (!open_.isNull()) return;
    open_ = style()->standardIcon(QStyle::SP_DirOpenIcon);
    closed_ = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem* it = item(i);
        it->setIcon(it->data(kOpenRole).toBool() ? open_ : closed_);
    }
}

}  // namespace razo
