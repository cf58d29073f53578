#include "store/recordhash.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace razo::store {

QString recordHash(const Game& g) {
    // Fields are separated by characters no square code, stand entry or move holds
    // in a readable record; a damaged one can hold anything, and the worst it can do
    // is make two damaged records share a hash.
    QString text = QStringLiteral("razo-record 1\n");
    for (int rank = 1; rank <= 9; ++rank) {
        for (int file = 9; file >= 1; --file) text += g.ban[file][rank] + u'|';
        text += u'\n';
    }
    // The stand lists are numbered by orientation: the first player's is list1[rev].
    for (int side = 0; side < 2; ++side) {
        QStringList hand = g.list1[side == 0 ? g.rev() : 1 - g.rev()];
        hand.sort();
        text += hand.join(u'|') + u'\n';
    }
    text += g.teban + u'\n';
    for (int i = 1; i < kMoveCells && !g.moves[i].isEmpty(); ++i) text += g.moves[i] + u'\n';
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QStringList recordFiles(const QString& folder) {
    QDir dir(folder);
    dir.setNameFilters({QStringLiteral("*.csa"), QStringLiteral("*.kif"), QStringLiteral("*.kifu"),
                        QStringLiteral("*.ki2"), QStringLiteral("*.ki2u")});
    // Without QDir::CaseSensitive the name filters ignore letter case.
    dir.setFilter(QDir::Files | QDir::Readable);
    dir.setSorting(QDir::Name);
    QStringList out;
    for (const QString& name : dir.entryList()) out << dir.filePath(name);
    return out;
}

std::optional<QString> findRecord(const QString& hash, const QString& lastPath, const QStringList& folders,
                                  const RecordLoader& load) {
    if (hash.isEmpty() || !load) return std::nullopt;
    auto matches = [&](const QString& path) {
        const std::optional<Game> g = load(path);
        return g && recordHash(*g) == hash;
    };
    QSet<QString> tried;
    if (!lastPath.isEmpty() && QFileInfo(lastPath).isFile()) {
        tried.insert(QFileInfo(lastPath).absoluteFilePath());
        if (matches(lastPath)) return lastPath;
    }
    QSet<QString> seenFolders;
    for (const QString& folder : folders) {
        const QString clean = QDir(folder).absolutePath();
        if (seenFolders.contains(clean)) continue;
        seenFolders.insert(clean);
        for (const QString& path : recordFiles(clean)) {
            if (tried.contains(path)) continue;
            tried.insert(path);
            if (matches(path)) return path;
        }
    }
    return std::nullopt;
}

}  // namespace razo::store
