#pragma once
// The game out of razo: the record copied or saved as KIF, KI2 or CSA, the position on
// the board copied as SFEN or as a board diagram, and the board saved as a picture.
// The window gives it the game through plain functions, so it needs no window field.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "core/formats/write.h"

class QAction;
class QIODevice;
class QMenu;
class QWidget;

namespace razo {

class RecordOut : public QObject {
    Q_OBJECT
public:
    struct Host {
        // The record in play and its head; empty tree (root only) when no game is on.
        std::function<std::shared_ptr<const GameTree>()> tree;
        std::function<RecordHead()> head;
        // The position on the board now; nullopt when there is none to copy.
        std::function<std::optional<Position>()> position;
        // The board as a picture (the view the player sees).
        std::function<QImage()> boardPicture;
        // Where to save; the default asks with a file dialog. Empty: cancelled.
        std::function<QString(const QString& title, const QString& suggested, const QString& filters)> savePath;
        // One line to the player (a message box through the window's seam).
        std::function<void(const QString&)> tell;
        // The record's own file name, which a saved copy is first offered under.
        std::function<QString()> recordName;
    };

    RecordOut(QWidget* parent, Host host);

    // Adds the actions to menu; they are enabled only while setAvailable(true).
    void addTo(QMenu* menu);
    void setAvailable(bool on);
    Host& host() { return host_; }

    // The actions' work, callable from tests.
    void copyRecord();
    bool saveRecord();
    void copySfen();
    void copyDiagram();
    bool saveBoardPicture();

private:
    QString askPath(const QString& title, const QString& fallback, const QString& ext, const QString& filters);
    bool save(const QString& path, const std::function<bool(QIODevice&)>& write);

    QWidget* parent_;
    Host host_;
    QList<QAction*> actions_;
};

}  // namespace razo
