/*
 * Answers each question in a fixed order: a preset answer first, then the answerer, and only then
 * a real box. Every text is recorded before any of these.
 */
#include "app/modal.h"

#include <QWidget>

namespace razo {

Modal::Modal(QWidget* parent, std::function<QString()> title) : parent_(parent), title_(std::move(title)) {}

QMessageBox::StandardButton Modal::ask(const QString& text, QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton) {
    shown_ << text;
    if (!next_.empty()) {
        const QMessageBox::StandardButton b = next_.front();
        next_.pop_front();
        return b;
    }
    if (answerer_) return answerer_(text, buttons);
    // held lives until ask returns, covering the box's whole exec.
    const std::shared_ptr<void> held = holdWhileShown ? holdWhileShown() : nullptr;
    QMessageBox box(QMessageBox::NoIcon, title_ ? title_() : QString(), text, buttons, parent_);
    box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace razo
