/*
 * Builds the study view's side panel: a read-only move list, a comment box, and a button that
 * opens a dialog with the whole comment. setView is the entry point. It rewrites the list only
 * when its lines change, puts the shortened comment from shownComment into the box and shows the
 * button only when shortening changed it, and highlights the current line. An event filter on the
 * list turns plain left clicks into lineClicked. fullComment_ keeps the record's text, which the
 * dialog and its copy button use. wholeWindow_ is reset when the dialog is destroyed.
 */
#include "study/movepanel.h"

#include <QApplication>
#include <algorithm>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

namespace razo {

MovePanel::MovePanel(QWidget* parent)
    : QWidget(parent),
      list_(new QPlainTextEdit(this)),
      comment_(new QPlainTextEdit(this)),
      whole_(new QPushButton(QStringLiteral("全文を表示"), this)) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    QFont font(QStringLiteral("IPAGothic"));
    font.setPointSize(11);
    for (QPlainTextEdit* e : {list_, comment_}) {
        e->setReadOnly(true);
        e->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        e->setFont(font);
    }
    // Without wrapping, each list line is one text block, so block numbers equal line indexes in
    // eventFilter and setView.
    list_->setLineWrapMode(QPlainTextEdit::NoWrap);
    list_->setObjectName(QStringLiteral("moveList"));
    comment_->setObjectName(QStringLiteral("comment"));
    comment_->setPlaceholderText(QStringLiteral("コメントはありません"));
    box->addWidget(new QLabel(QStringLiteral("棋譜"), this));
    box->addWidget(list_, 3);
    auto* commentHead = new QHBoxLayout;
    commentHead->addWidget(new QLabel(QStringLiteral("コメント"), this));
    commentHead->addStretch();
    commentHead->addWidget(whole_);
    whole_->setObjectName(QStringLiteral("commentWhole"));
    whole_->setToolTip(QStringLiteral("長いコメントの全文を別の窓に表示します"));
    // Stays hidden until setView finds a shortened comment.
    whole_->hide();
    connect(whole_, &QPushButton::clicked, this, [this] { showWholeComment(); });
    box->addLayout(commentHead);
    box->addWidget(comment_, 2);
    // Mouse events of a scrolling text box arrive at its viewport, not at the box.
    list_->viewport()->installEventFilter(this);
    list_->setToolTip(QStringLiteral("手をクリックするとその局面を表示します"));
}

// A press and release without dragging chooses the line under it; a drag selects
// text for copying as usual.
bool MovePanel::eventFilter(QObject* o, QEvent* e) {
    if (o == list_->viewport() && e->type() == QEvent::MouseButtonRelease) {
        const auto* m = static_cast<QMouseEvent*>(e);
        // A drag leaves a selection behind, so its release chooses nothing.
        if (m->button() == Qt::LeftButton && !list_->textCursor().hasSelection()) {
            const int block = list_->cursorForPosition(m->position().toPoint()).blockNumber();
            if (block >= 0 && block < view_.lines.size()) emit lineClicked(block);
        }
    }
    // The event goes on, so selecting and scrolling work as usual.
    return QWidget::eventFilter(o, e);
}

void MovePanel::setView(const MoveListView& view, bool reading) {
    // Resetting the text only when the lines differ skips rebuilding the document when only the
    // current ply or the comment moved.
    if (view.lines != view_.lines) list_->setPlainText(view.copyText());
    // Compared with the full text, not the shown one, so an unchanged comment leaves the box and
    // the window alone.
    if (view.comment != fullComment_) {
        fullComment_ = view.comment;
        const QString shown = shownComment(view.comment);
        comment_->setPlainText(shown);
        whole_->setVisible(shown != view.comment);
        // A window left open shows the comment of the ply now shown, or closes.
        if (wholeWindow_) {
            // Reuses the open dialog and puts the new comment in it.
            if (whole_->isVisible()) showWholeComment();
            else wholeWindow_->close();
        }
    }
    comment_->setPlaceholderText(view.commentHeld ? QStringLiteral("コメントは解答の後に表示します")
                                                  : QStringLiteral("コメントはありません"));
    // Stored before highlighting; eventFilter bounds clicks by these lines.
    view_ = view;
    QList<QTextEdit::ExtraSelection> marks;
    if (view.current >= 0) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(list_->document()->findBlockByNumber(view.current));
        mark.format.setBackground(reading ? QColor(178, 206, 232) : QColor(246, 214, 120));
        // Colours the whole row width, not just the text.
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks << mark;
        // Moving the caret lets ensureCursorVisible scroll the current line into view; it also
        // drops any selection.
        list_->setTextCursor(mark.cursor);
        list_->ensureCursorVisible();
    }
    // An empty list (current −1) removes the previous highlight.
    list_->setExtraSelections(marks);
}

QString MovePanel::shownComment(const QString& comment) {
    // Any comment up to kLongLine characters is shown whole, even with many lines.
    if (comment.size() <= kLongLine) return comment;
    QString shown;
    qsizetype start = 0;
    while (true) {
        qsizetype end = comment.indexOf(u'\n', start);
        if (end < 0) end = comment.size();
        const QStringView line = QStringView(comment).sliced(start, end - start);
        const qsizetype room = kShownChars - shown.size();
        const qsizetype limit = std::min(kLongLine, room);
        if (line.size() > limit) {
            // Never between the two halves of a character outside the basic plane.
            const qsizetype keep = limit > 0 && line.at(limit - 1).isHighSurrogate() ? limit - 1 : limit;
            shown += line.first(keep);
            shown += u'…';
            // Cut by the budget, not by the line's length: nothing after it is shown.
            if (limit == room) return shown;  // nothing more fits
        } else {
            shown += line;
        }
        if (end == comment.size()) return shown;
        // The budget is used up exactly at a line end; the rest is marked by a "…" line of its
        // own.
        if (shown.size() >= kShownChars) return shown + QStringLiteral("\n…");
        shown += u'\n';
        // Past the '\n' just handled.
        start = end + 1;
    }
}

QString MovePanel::wholeCommentText(const QString& comment) {
    QString out;
    // One extra character for each break that may be added, plus one.
    out.reserve(comment.size() + comment.size() / kLongLine + 1);
    qsizetype run = 0;  // characters since the last line end
    for (qsizetype i = 0; i < comment.size(); ++i) {
        const QChar c = comment.at(i);
        // −1 so the ++run below makes the new line start at 0.
        if (c == u'\n') run = -1;
        else if (run >= kLongLine && !c.isLowSurrogate()) {
            out += u'\n';
            run = 0;
        }
        out += c;
        ++run;
    }
    return out;
}

QDialog* MovePanel::showWholeComment() {
    // Null whenever the comment box already shows the whole comment.
    if (!whole_->isVisible()) return nullptr;
    if (!wholeWindow_) {
        wholeWindow_ = new QDialog(this);
        wholeWindow_->setObjectName(QStringLiteral("commentWholeWindow"));
        wholeWindow_->setWindowTitle(QStringLiteral("コメントの全文"));
        // Closing deletes the dialog; the destroyed connection clears the pointer, so the next
        // call builds a new one.
        wholeWindow_->setAttribute(Qt::WA_DeleteOnClose);
        connect(wholeWindow_, &QObject::destroyed, this, [this] { wholeWindow_ = nullptr; });
        auto* box = new QVBoxLayout(wholeWindow_);
        auto* text = new QPlainTextEdit(wholeWindow_);
        text->setObjectName(QStringLiteral("commentWholeText"));
        text->setReadOnly(true);
        text->setFont(comment_->font());
        box->addWidget(text);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, wholeWindow_);
        QPushButton* copy = buttons->addButton(QStringLiteral("全文をコピー"), QDialogButtonBox::ActionRole);
        copy->setObjectName(QStringLiteral("commentWholeCopy"));
        // The copy is the record's own text, without the breaks the window adds.
        connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(fullComment_); });
        // The Close button closes, and so deletes, the dialog.
        connect(buttons, &QDialogButtonBox::rejected, wholeWindow_, &QDialog::close);
        box->addWidget(buttons);
        wholeWindow_->resize(640, 480);
    }
    // Long lines come as blocks of their own, so the window lays out only what it shows.
    wholeWindow_->findChild<QPlainTextEdit*>(QStringLiteral("commentWholeText"))
        ->setPlainText(wholeCommentText(fullComment_));
    wholeWindow_->show();
    // An open dialog is brought to the front instead of opening a second one.
    wholeWindow_->raise();
    return wholeWindow_;
}

}  // namespace razo
