#include "study/movepanel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

namespace razo {

MovePanel::MovePanel(QWidget* parent)
    : QWidget(parent), list_(new QPlainTextEdit(this)), comment_(new QPlainTextEdit(this)) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    QFont font(QStringLiteral("IPAGothic"));
    font.setPointSize(11);
    for (QPlainTextEdit* e : {list_, comment_}) {
        e->setReadOnly(true);
        e->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        e->setFont(font);
    }
    list_->setLineWrapMode(QPlainTextEdit::NoWrap);
    list_->setObjectName(QStringLiteral("moveList"));
    comment_->setObjectName(QStringLiteral("comment"));
    comment_->setPlaceholderText(QStringLiteral("コメントはありません"));
    box->addWidget(new QLabel(QStringLiteral("棋譜"), this));
    box->addWidget(list_, 3);
    box->addWidget(new QLabel(QStringLiteral("コメント"), this));
    box->addWidget(comment_, 2);
    list_->viewport()->installEventFilter(this);
    list_->setToolTip(QStringLiteral("手をクリックするとその局面を表示します"));
}

// A press and release without dragging chooses the line under it; a drag selects
// text for copying as usual.
bool MovePanel::eventFilter(QObject* o, QEvent* e) {
    if (o == list_->viewport() && e->type() == QEvent::MouseButtonRelease) {
        const auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton && !list_->textCursor().hasSelection()) {
            const int block = list_->cursorForPosition(m->position().toPoint()).blockNumber();
            if (block >= 0 && block < view_.lines.size()) emit lineClicked(block);
        }
    }
    return QWidget::eventFilter(o, e);
}

void MovePanel::setView(const MoveListView& view, bool reading) {
    if (view.lines != view_.lines) list_->setPlainText(view.copyText());
    if (view.comment != comment_->toPlainText()) comment_->setPlainText(view.comment);
    view_ = view;
    QList<QTextEdit::ExtraSelection> marks;
    if (view.current >= 0) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(list_->document()->findBlockByNumber(view.current));
        mark.format.setBackground(reading ? QColor(178, 206, 232) : QColor(246, 214, 120));
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks << mark;
        list_->setTextCursor(mark.cursor);
        list_->ensureCursorVisible();
    }
    list_->setExtraSelections(marks);
}

}  // namespace razo
