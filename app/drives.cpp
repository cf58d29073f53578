#include "drives.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStyle>
#include <algorithm>

namespace razo {

namespace {

// Under prefix as a folder, not merely sharing its first letters ("/devices").
bool under(const QString& path, const QString& prefix) {
    if (prefix == QLatin1String("/")) return path.startsWith(u'/');
    return path == prefix || path.startsWith(prefix + u'/');
}

}  // namespace

bool userVolume(const QString& root, const QByteArray& fsType) {
    static const char* const pseudo[] = {
        "proc",    "sysfs",      "devtmpfs",  "devpts",    "tmpfs",    "overlay",
        "squashfs", "mqueue",    "debugfs",   "tracefs",   "securityfs", "pstore",
        "bpf",     "autofs",     "fusectl",   "configfs",  "hugetlbfs", "binfmt_misc",
        "nsfs",    "ramfs"};
    if (fsType.startsWith("cgroup")) return false;
    for (const char* p : pseudo)
        if (fsType == p) return false;
    for (const char* p : {"/proc", "/sys", "/dev"})
        if (under(root, QLatin1String(p))) return false;
    if (under(root, QStringLiteral("/run")) && !under(root, QStringLiteral("/run/media")))
        return false;
    if (root.startsWith(QLatin1String("/boot"))) return false;
    return true;
}

QStringList driveRoots() {
    QStringList found;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        const QString root = v.rootPath();
        if (root == QLatin1String("/") || !v.isValid() || !v.isReady()) continue;
        // Single files bind-mounted into containers (/etc/hosts) are no drives.
        if (!QFileInfo(root).isDir()) continue;
        if (userVolume(root, v.fileSystemType())) found << root;
    }
    found.sort();
    found.removeDuplicates();
    found.prepend(QStringLiteral("/"));
    return found;
}

QString driveOf(const QString& path, const QStringList& roots) {
    if (!QDir::isAbsolutePath(path)) return QString();
    const QString clean = QDir::cleanPath(path);
    QString best;
    for (const QString& r : roots)
        if (under(clean, QDir::cleanPath(r)) && r.size() > best.size()) best = r;
    return best;
}

void sortNames(QStringList& names) {
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}

QStringList listNames(const QString& folder, const QStringList& filters, QDir::Filters kind) {
    QStringList names = QDir(folder).entryList(filters, kind, QDir::Unsorted);
    sortNames(names);
    return names;
}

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
        const QString rest = path_.mid(cleanRoot.size());
        parts = rest.split(u'/', Qt::SkipEmptyParts);
    }
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const auto indent = [](int depth) { return QString(depth * 2, u' '); };

    clear();
    QString at = cleanRoot;
    auto* top = new QListWidgetItem(open, cleanRoot, this);
    top->setData(Qt::UserRole, cleanRoot);
    for (int i = 0; i < parts.size(); ++i) {
        at = (at.endsWith(u'/') ? at : at + u'/') + parts[i];
        auto* item = new QListWidgetItem(open, indent(i + 1) + parts[i], this);
        item->setData(Qt::UserRole, at);
    }
    const int current = count() - 1;
    const QStringList subs = listNames(path_, {}, QDir::Dirs | QDir::NoDotAndDotDot);
    const QString base = path_.endsWith(u'/') ? path_ : path_ + u'/';
    for (const QString& s : subs) {
        auto* item = new QListWidgetItem(closed, indent(parts.size() + 1) + s, this);
        item->setData(Qt::UserRole, base + s);
    }
    setCurrentRow(current);
}

}  // namespace razo
