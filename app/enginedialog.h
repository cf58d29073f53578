#pragma once
// エンジン設定: the engine's path (with a browse button), threads, hash, the time or node
// budget for the player's position, the time or node budget of the record's analysis and the
// margin within which another move counts as right. It
// shows the engine's name from "id name" once the engine is up, or why it is not.
#include <QDialog>

#include "app/options.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace razo {

class EngineDialog : public QDialog {
    Q_OBJECT
public:
    explicit EngineDialog(const Options& o, QWidget* parent = nullptr);

    // The options with the dialog's fields in place of their engine values.
    Options options() const;
    // The line under the fields: the engine's name, or a Japanese message.
    void showState(const QString& text);

    // Named as the tests find them.
    QCheckBox* enabled = nullptr;     // "engineEnabled"
    QLineEdit* path = nullptr;        // "enginePath"
    QPushButton* browse = nullptr;    // "engineBrowse"
    QSpinBox* threads = nullptr;      // "engineThreads"
    QSpinBox* hash = nullptr;         // "engineHash"
    QRadioButton* byTime = nullptr;   // "engineByTime"
    QRadioButton* byNodes = nullptr;  // "engineByNodes"
    QSpinBox* moveTime = nullptr;     // "engineMoveTime", milliseconds
    QSpinBox* nodes = nullptr;        // "engineNodes", thousands
    QRadioButton* recordByTime = nullptr;   // "engineRecordByTime"
    QRadioButton* recordByNodes = nullptr;  // "engineRecordByNodes"
    QSpinBox* recordTime = nullptr;         // "engineRecordMoveTime", milliseconds
    QSpinBox* recordNodes = nullptr;        // "engineRecordNodes", thousands
    QSpinBox* margin = nullptr;       // "engineMargin", centipawns
    QLabel* state = nullptr;          // "engineState"
    QPushButton* apply = nullptr;     // "engineApply": starts the engine with the fields now

signals:
    // 適用 or OK: the window starts the engine with these options (and keeps them).
    void applied(const razo::Options& o);

private:
    void browseClicked();
    Options base_;
};

}  // namespace razo
