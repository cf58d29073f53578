/*
 * Puts a record's outputs on a menu: five actions, created disabled and enabled together by
 * setAvailable. They copy the record as KIF, or the position as SFEN or a diagram, to the
 * clipboard, or save the record or a board picture. All data comes from the Host callbacks. Saves
 * ask for a path through host_.savePath and write through writeAtomically, naming the file to the
 * player when a save fails.
 */
#include "app/recordout.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QSaveFile>

#include "core/formats/loadany.h"

namespace razo {

namespace {

// Writes through a QSaveFile, so a failed save leaves any earlier file as it was.
bool writeAtomically(const QString& path, const std::function<bool(QIODevice&)>& write) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // When the writer reports failure, cancelWriting drops the partial output, so no commit
    // happens and the old file stays.
    if (!write(f)) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

}  // namespace

RecordOut::RecordOut(QWidget* parent, Host host) : QObject(parent), parent_(parent), host_(std::move(host)) {
    // Only a host without its own savePath gets the save dialog.
    if (!host_.savePath)
        host_.savePath = [this](const QString& title, const QString& suggested, const QString& filters) {
            return QFileDialog::getSaveFileName(parent_, title, suggested, filters);
        };
}

void RecordOut::addTo(QMenu* menu) {
    auto add = [&](const char* name, const QString& text, std::function<void()> work) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setEnabled(false);
        connect(a, &QAction::triggered, this, std::move(work));
        actions_ << a;
    };
    add("m_copyrecord", QStringLiteral("棋譜をコピー"), [this] { copyRecord(); });
    add("m_saverecord", QStringLiteral("名前を付けて保存…"), [this] { saveRecord(); });
    add("m_copysfen", QStringLiteral("局面をコピー（SFEN）"), [this] { copySfen(); });
    add("m_copydiagram", QStringLiteral("局面をコピー（局面図）"), [this] { copyDiagram(); });
    add("m_savepicture", QStringLiteral("盤面を画像で保存…"), [this] { saveBoardPicture(); });
}

void RecordOut::setAvailable(bool on) {
    for (QAction* a : actions_) a->setEnabled(on);
}

void RecordOut::copyRecord() {
    const std::shared_ptr<const GameTree> t = host_.tree();
    if (!t) return;
    QGuiApplication::clipboard()->setText(writeKif(*t, host_.head()));
}

// The path the player chooses, first offered as the record's own name (or fallback)
// with ext; empty when cancelled.
QString RecordOut::askPath(const QString& title, const QString& fallback, const QString& ext,
                           const QString& filters) {
    // Example: a record named "/a/game.v1.kif" gives "game.v1", so "game.v1.kifu" is offered; with
    // no name, "棋譜.kifu" is offered.
    const QString base = QFileInfo(host_.recordName ? host_.recordName() : QString()).completeBaseName();
    return host_.savePath(title, (base.isEmpty() ? fallback : base) + ext, filters);
}

bool RecordOut::save(const QString& path, const std::function<bool(QIODevice&)>& write) {
    if (writeAtomically(path, write)) return true;
    host_.tell(QStringLiteral("「") + QFileInfo(path).fileName() + QStringLiteral("」に保存できませんでした。"));
    return false;
}

bool RecordOut::saveRecord() {
    const std::shared_ptr<const GameTree> t = host_.tree();
    if (!t) return false;
    const QString path = askPath(QStringLiteral("名前を付けて保存"), QStringLiteral("棋譜"), QStringLiteral(".kifu"),
                                 QStringLiteral("KIF (*.kifu *.kif);;KI2 (*.ki2u *.ki2);;CSA (*.csa)"));
    if (path.isEmpty()) return false;
    // Every format is written in UTF-8, as each says in its first line.
    const QByteArray bytes =
        writeRecord(formatOfName(path).value_or(RecordFormat::Kif), *t, host_.head()).toUtf8();
    // A short write counts as failure, so the file is left as it was.
    return save(path, [&](QIODevice& f) { return f.write(bytes) == bytes.size(); });
}

void RecordOut::copySfen() {
    // Without a position nothing is copied and the clipboard keeps its text.
    if (const std::optional<Position> p = host_.position()) QGuiApplication::clipboard()->setText(positionToSfen(*p));
}

void RecordOut::copyDiagram() {
    if (const std::optional<Position> p = host_.position()) QGuiApplication::clipboard()->setText(boardDiagram(*p));
}

bool RecordOut::saveBoardPicture() {
    const QImage picture = host_.boardPicture();
    // A null picture returns before any path is asked for.
    if (picture.isNull()) return false;
    const QString path = askPath(QStringLiteral("盤面を画像で保存"), QStringLiteral("盤面"), QStringLiteral(".png"),
                                 QStringLiteral("PNG (*.png)"));
    if (path.isEmpty()) return false;
    return save(path, [&](QIODevice& f) { return picture.save(&f, "PNG"); });
}

}  // namespace razo
