#include "app/drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace razo {

namespace {

// Under prefix as a folder, not merely sharing its first letters ("/devices").
bool under(const QString& path, const QString& prefix) {
    if (prefix == QLatin1String("/")) return path.startsWith(u'/');
    return path == prefix || path.startsWith(prefix + u'/');
}

}  // namespace

bool userVolume(const QString& root, const QByteArray& fsType) {
    static const char* const pseudo[] = {"proc",       "sysfs",     "devtmpfs",    "devpts",  "tmpfs",
                                         "overlay",    "squashfs",  "mqueue",      "debugfs", "tracefs",
                                         "securityfs", "pstore",    "bpf",         "autofs",  "fusectl",
                                         "configfs",   "hugetlbfs", "binfmt_misc", "nsfs",    "ramfs"};
    if (fsType.startsWith("cgroup")) return false;
    for (const char* p : pseudo)
        if (fsType == p) return false;
    for (const char* p : {"/proc", "/sys", "/dev"})
        if (under(root, QLatin1String(p))) return false;
    if (under(root, QStringLiteral("/run")) && !under(root, QStringLiteral("/run/media"))) return false;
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

// Comparing two names ignoring case folds every character through the Unicode
// tables, over and over during a sort. Names in plain ASCII (nearly all of them) are
// folded once up front: folding ASCII only lowers A-Z, so comparing the folded bytes
// orders them exactly as the case-insensitive comparison does. Any other name is
// compared the long way.
void sortNames(QStringList& names) {
    struct Entry {
        std::string folded;  // lower-cased bytes, when ascii
        bool ascii = true;
        qsizetype index = 0;
    };
    std::vector<Entry> entries(size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        Entry& e = entries[size_t(i)];
        e.index = i;
        const QString& n = names.at(i);
        e.folded.resize(size_t(n.size()));
        for (qsizetype k = 0; k < n.size() && e.ascii; ++k) {
            const char16_t c = n.at(k).unicode();
            e.ascii = c < 0x80;
            e.folded[size_t(k)] = char(c >= u'A' && c <= u'Z' ? c + 32 : c);
        }
    }
    std::sort(entries.begin(), entries.end(), [&names](const Entry& a, const Entry& b) {
        const QString& x = names.at(a.index);
        const QString& y = names.at(b.index);
        const int folded =
            a.ascii && b.ascii ? a.folded.compare(b.folded) : x.compare(y, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : x < y;
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const Entry& e : entries) sorted.append(std::move(names[e.index]));
    names = std::move(sorted);
}

namespace {

// One name filter as QDir applies it: the wildcard matched against the whole name,
// ignoring case. "*.csa" and the like need no regular expression: a case-insensitive
// ending says the same.
class NameFilter {
public:
    explicit NameFilter(const QString& pattern) {
        const QString rest = pattern.mid(1);
        if (pattern.startsWith(u'*') && !rest.isEmpty() &&
            std::none_of(rest.begin(), rest.end(), [](QChar c) {
                return c == u'*' || c == u'?' || c == u'[' || c == u']' || c == u'\\';
            }))
            suffix_ = rest;
        else
            re_ = QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                     QRegularExpression::CaseInsensitiveOption);
    }
    bool matches(const QString& name) const {
        if (!suffix_.isEmpty()) return name.endsWith(suffix_, Qt::CaseInsensitive);
        return re_.match(name).hasMatch();
    }

private:
    QString suffix_;
    QRegularExpression re_;
};

// What a directory entry counts as for QDir: a file or a link to one, a folder or a
// link to one, a link to anything else that exists (neither, so no type filter leaves
// it out), or something QDir never lists: a device, pipe or socket, a broken link.
enum class Kind { File, Dir, Link, Skip };

Kind kindOf(DIR* d, const dirent* e) {
    unsigned char type = e->d_type;
    struct stat sb;
    if (type == DT_UNKNOWN) {  // file systems that do not say
        if (fstatat(dirfd(d), e->d_name, &sb, AT_SYMLINK_NOFOLLOW) != 0) return Kind::Skip;
        type = S_ISLNK(sb.st_mode)   ? DT_LNK
               : S_ISREG(sb.st_mode) ? DT_REG
               : S_ISDIR(sb.st_mode) ? DT_DIR
                                     : DT_UNKNOWN;
    }
    if (type == DT_REG) return Kind::File;
    if (type == DT_DIR) return Kind::Dir;
    if (type != DT_LNK) return Kind::Skip;
    if (fstatat(dirfd(d), e->d_name, &sb, 0) != 0) return Kind::Skip;
    return S_ISREG(sb.st_mode) ? Kind::File : S_ISDIR(sb.st_mode) ? Kind::Dir : Kind::Link;
}

// QDir::entryList without its per-entry file information: readdir, the entry's type
// from the directory itself (a stat only for links and file systems that do not say),
// and the same rules: hidden names, "." and "..", devices, pipes and broken links
// left out. Empty optional for kinds this does not cover.
std::optional<QStringList> readNames(const QString& folder, const QStringList& filters, QDir::Filters kind) {
    const QDir::Filters direct = QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot;
    if ((kind & ~direct) != 0 || (kind & (QDir::Files | QDir::Dirs)) == 0) return std::nullopt;
    std::vector<NameFilter> match;
    for (const QString& f : filters) match.emplace_back(f);
    QStringList names;
    DIR* d = opendir(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
    if (!d) return names;
    while (const dirent* e = readdir(d)) {
        const char* n = e->d_name;
        const bool dot = n[0] == '.' && n[1] == 0;
        const bool dotDot = n[0] == '.' && n[1] == '.' && n[2] == 0;
        if ((dot && (kind & QDir::NoDot)) || (dotDot && (kind & QDir::NoDotDot))) continue;
        if (n[0] == '.' && !dot && !dotDot) continue;  // hidden
        const QString name = QFile::decodeName(n);
        // A name not in the file system's encoding (old archives: Latin-1, Shift-JIS)
        // decodes with replacement characters and could not be opened again by that
        // name; QDir leaves such entries out, and so does this.
        if (name.contains(QChar::ReplacementCharacter) && QFile::encodeName(name) != n) continue;
        if (!match.empty() &&
            std::none_of(match.begin(), match.end(), [&](const NameFilter& f) { return f.matches(name); }))
            continue;
        const Kind k = kindOf(d, e);
        if ((k == Kind::File && (kind & QDir::Files)) || (k == Kind::Dir && (kind & QDir::Dirs)) ||
            k == Kind::Link)
            names.append(name);
    }
    closedir(d);
    return names;
}

}  // namespace

QStringList listNames(const QString& folder, const QStringList& filters, QDir::Filters kind) {
    std::optional<QStringList> read = readNames(folder, filters, kind);
    QStringList names = read ? std::move(*read) : QDir(folder).entryList(filters, kind, QDir::Unsorted);
    sortNames(names);
    return names;
}

}  // namespace razo
