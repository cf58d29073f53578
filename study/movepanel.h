#pragma once
// The study view's side panel: the move list (selectable, copyable as text) with the
// current ply highlighted, and the record's comment on it below, scrolling when long.
#include <QWidget>

#include "study/movelist.h"

class QPlainTextEdit;

namespace razo {

class MovePanel : public QWidget {
    Q_OBJECT
public:
    explicit MovePanel(QWidget* parent = nullptr);

    void setView(const MoveListView& view);
    const MoveListView& view() const { return view_; }
    QPlainTextEdit* list() const { return list_; }
    QPlainTextEdit* commentBox() const { return comment_; }

private:
    MoveListView view_;
    QPlainTextEdit* list_;
    QPlainTextEdit* comment_;
};

}  // namespace razo
