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

    // reading: the current line is a ply read, not the game's, and is marked so.
    void setView(const MoveListView& view, bool reading = false);
    const MoveListView& view() const { return view_; }
    QPlainTextEdit* list() const { return list_; }
    QPlainTextEdit* commentBox() const { return comment_; }

signals:
    // A click (not a selection) on line i of the move list.
    void lineClicked(int line);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    MoveListView view_;
    QPlainTextEdit* list_;
    QPlainTextEdit* comment_;
};

}  // namespace razo
