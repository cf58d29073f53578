#pragma once
// The folder list of the title panel (Dir1).
#include <QIcon>
#include <QListWidget>
#include <QString>
#include <QStringList>

namespace razo {

// The folder list (Dir1): the chain of folders from the drive root down to the
// current folder, then the current folder's subfolders. Activating an entry
// (double click, Enter) moves there.
class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);
    QString path() const { return path_; }
    // Moves to dir when it is an existing, listable folder; otherwise nothing
    // changes and false comes back. Emits pathChanged only on a real change.
    bool setPath(const QString& dir);
    QStringList roots;  // where the chain of ancestors starts (see driveOf)

signals:
    void pathChanged(const QString& path);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void fill();
    void lookUpIcons();
    QString path_;
    // Looked up in the icon theme once, not on every fill, and only after the list is
    // first painted: the theme search took a tenth of the time until the window first
    // appeared, and a title panel never seen (a record opened from the command line)
    // needs none. Until then the entries have no icon.
    QIcon open_, closed_;
};

}  // namespace razo
