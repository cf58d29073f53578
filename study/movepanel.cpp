#include "study/movepanel.h"

#include <QLabel>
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
}

void MovePanel::setView(const MoveListView& view) {
    if (view.lines != view_.lines) list_->setPlainText(view.copyText());
    if (view.comment != comment_->toPlainText()) comment_->setPlainText(view.comment);
    view_ = view;
    QList<QTextEdit::ExtraSelection> marks;
    if (view.current >= 0) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(list_->document()->findBlockByNumber(view.current));
        mark.format.setBackground(QColor(246, 214, 120));
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks << mark;
        list_->setTextCursor(mark.cursor);
        list_->ensureCursorVisible();
    }
    list_->setExtraSelections(marks);
}

}  // namespace razo
