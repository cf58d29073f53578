#pragma once
// The study view's side panel: the move list (selectable, copyable as text) with the
// current ply highlighted, and the record's comment on it below, scrolling when long.
#include <QWidget>

#include "study/movelist.h"

class QPlainTextEdit;
class QPushButton;
class QDialog;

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
    // 「全文を表示」: shown only while the comment box holds a shortened comment.
    QPushButton* wholeCommentButton() const { return whole_; }
    // Opens (or raises) the window with the whole comment; the one open, else null.
    QDialog* showWholeComment();

    // What the comment box shows of a comment: the comment itself, or, when a line is
    // longer than kLongLine or the whole longer than kShownChars, each shown up to
    // there and ended with 「…」 (laying out megabytes of one line would stall the view).
    static constexpr qsizetype kLongLine = 2000;
    static constexpr qsizetype kShownChars = 20000;
    static QString shownComment(const QString& comment);
    // The whole comment cut into blocks of at most kLongLine characters (at line ends,
    // else every kLongLine characters), so a window can lay it out a block at a time.
    static QString wholeCommentText(const QString& comment);

signals:
    // A click (not a selection) on line i of the move list.
    void lineClicked(int line);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    MoveListView view_;
    QPlainTextEdit* list_;
    QPlainTextEdit* comment_;
    QPushButton* whole_;
    QString fullComment_;  // the comment as the record has it, whatever the box shows
    QDialog* wholeWindow_ = nullptr;
};

}  // namespace razo
