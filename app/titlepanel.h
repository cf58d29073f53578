#pragma once
// The title panel (Frame1): drive, folder and file lists, the wait, the side and the
// orientation, the information line, おすすめ and 開始. It lies over the whole client
// area and hides the game screen while shown. The window reads the choices through the
// accessors and starts a game on startRequested; the controls keep their documented
// objectName, which is how the window's other parts and the tests find them.
#include <QFrame>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace razo {

class FolderList;

class TitlePanel : public QFrame {
    Q_OBJECT
public:
    explicit TitlePanel(QWidget* parent);
    ~TitlePanel() override;

    // The drives (and the home folder beside them), with the lists opened on here.
    void fillDrives(const QString& here);
    // While set, a refill of the folder list does not read the files again (start-up
    // fills the lists once).
    void setLoading(bool on) { loading_ = on; }
    // The lists on folder, with its drive chosen too.
    void openFolder(const QString& folder);
    // Lists the current folder again, keeping the chosen record and the scroll position;
    // a chosen record that is gone leaves nothing chosen.
    void refreshFiles();
    // Selects a file as a click would, updating the information line even when the row
    // was already the current one. Out-of-range rows are ignored.
    void selectFile(int row);
    // Selects the record called name when the list has it; false when it does not.
    bool selectFileNamed(const QString& name);
    void focusFiles();

    QString folder() const;
    // The selected record's name; empty when none is selected.
    QString chosenFile() const;
    QString waitText() const;
    void setWaitText(const QString& text);
    bool secondPlayer() const;
    void setSecondPlayer(bool on);
    bool reversed() const;
    void setReversed(bool on);
    bool infoWanted() const;
    void setInfoWanted(bool on);
    // The program's name and version under the title art.
    void setVersionText(const QString& text);
    // 「復習 (N)」 for n items due now; clickable only when canStart.
    void setReviewDue(int n, bool canStart);

signals:
    // 開始, a double click on a record or Enter in the file list.
    void startRequested();
    // 「復習」: a review session over what is due.
    void reviewRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    void driveChanged(int index);
    void folderChanged(const QString& path);
    void showFiles(const QString& folder);
    void updateInfo();
    void recommend();

    QLabel* Label6 = nullptr;
    QComboBox* Drive1 = nullptr;
    FolderList* Dir1 = nullptr;
    QListWidget* File1 = nullptr;
    QLabel* Label1 = nullptr;  // "ウェイト"
    QLineEdit* Text1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QRadioButton* Option3 = nullptr;
    QRadioButton* Option4 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Review = nullptr;  // 「復習」, above おすすめ
    QCheckBox* Check1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Label5 = nullptr;

    QString listedFolder_;  // the folder File1 lists
    bool loading_ = false;
};

}  // namespace razo
