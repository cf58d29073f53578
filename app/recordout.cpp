#include "app/recordout.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QSaveFile>

#include "core/formats/loadany.h"

namespace razo {

RecordFormat formatForSave(const QString& path) {
    return formatOfName(path).value_or(RecordFormat::Kif);
}

QByteArray recordBytes(const QString& text) { return text.toUtf8(); }

namespace {

bool writeAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

}  // namespace

RecordOut::RecordOut(QWidget* parent, Host host) : QObject(parent), parent_(parent), host_(std::move(host)) {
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

bool RecordOut::saveRecord() {
    const std::shared_ptr<const GameTree> t = host_.tree();
    if (!t) return false;
    const QString base = QFileInfo(host_.recordName ? host_.recordName() : QString()).completeBaseName();
    const QString path = host_.savePath(QStringLiteral("名前を付けて保存"),
                                        (base.isEmpty() ? QStringLiteral("棋譜") : base) + QStringLiteral(".kifu"),
                                        QStringLiteral("KIF (*.kifu *.kif);;KI2 (*.ki2u *.ki2);;CSA (*.csa)"));
    if (path.isEmpty()) return false;
    const QString text = writeRecord(formatForSave(path), *t, host_.head());
    if (!writeAtomically(path, recordBytes(text))) {
        host_.tell(QStringLiteral("「") + QFileInfo(path).fileName() + QStringLiteral("」に保存できませんでした。"));
        return false;
    }
    return true;
}

void RecordOut::copySfen() {
    if (const std::optional<Position> p = host_.position()) QGuiApplication::clipboard()->setText(positionToSfen(*p));
}

void RecordOut::copyDiagram() {
    if (const std::optional<Position> p = host_.position()) QGuiApplication::clipboard()->setText(boardDiagram(*p));
}

bool RecordOut::saveBoardPicture() {
    const QImage picture = host_.boardPicture();
    if (picture.isNull()) return false;
    const QString base = QFileInfo(host_.recordName ? host_.recordName() : QString()).completeBaseName();
    const QString path = host_.savePath(QStringLiteral("盤面を画像で保存"),
                                        (base.isEmpty() ? QStringLiteral("盤面") : base) + QStringLiteral(".png"),
                                        QStringLiteral("PNG (*.png)"));
    if (path.isEmpty()) return false;
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    if (bytes.isEmpty() || !writeAtomically(path, bytes)) {
        host_.tell(QStringLiteral("「") + QFileInfo(path).fileName() + QStringLiteral("」に保存できませんでした。"));
        return false;
    }
    return true;
}

}  // namespace razo
