#pragma once
// The one way the program asks the user something in a box: every message and question
// goes through Modal::ask. Tests preset the answers (setNextAnswer, setAnswerer) and
// read what was said (shown), so no test ever waits on a real box.
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>

class QWidget;

namespace razo {

class Modal {
public:
    using Answerer =
        std::function<QMessageBox::StandardButton(const QString& text, QMessageBox::StandardButtons)>;
    // parent: the window the boxes belong to. title: read each time a box is shown,
    // as the window's name may change after start-up.
    Modal(QWidget* parent, std::function<QString()> title);

    // Called right before a real box is shown; what it returns is held while the box
    // is open (the window's busy guard, which also brings the board up to date).
    std::function<std::shared_ptr<void>()> holdWhileShown;

    // Answers for the next boxes, used first and in order, before the answerer.
    void setNextAnswer(QMessageBox::StandardButton b) { next_.push_back(b); }
    // Answers every box that has no preset answer; empty shows the real box.
    void setAnswerer(Answerer a) { answerer_ = std::move(a); }
    bool answered() const { return !next_.empty() || bool(answerer_); }

    // Every text asked, answered or not, oldest first.
    const QStringList& shown() const { return shown_; }
    void clearShown() { shown_.clear(); }

    QMessageBox::StandardButton tell(const QString& text) {
        return ask(text, QMessageBox::Ok, QMessageBox::Ok);
    }
    // A modal box with the program's name as title and no icon; escape or the close
    // box answer with the escape button (Cancel or OK).
    QMessageBox::StandardButton ask(const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton);

private:
    QWidget* parent_;
    std::function<QString()> title_;
    std::deque<QMessageBox::StandardButton> next_;
    Answerer answerer_;
    QStringList shown_;
};

}  // namespace razo
