#pragma once
// Form1::Busy, for the files of the window that run handlers.
#include <QTimer>

#include "app/form1.h"
#include "app/gamescreen.h"

// Counts running handlers. A close that arrives meanwhile (during a message box
// inside the handler) is held back and done once the outermost handler has returned,
// so the settings are saved once and nothing is pulled from under it. The board on
// screen is held too: a handler's drawing appears when it returns or asks for it.
class Form1::Busy {
public:
    explicit Busy(Form1& f) : f_(f) {
        if (f_.busy_++ == 0) f_.gameScreen_->holdBoard(true);
    }
    ~Busy() {
        if (--f_.busy_ > 0) return;
        f_.gameScreen_->holdBoard(false);
        f_.presentStudy();
        if (!f_.idleQueue_.empty() && !f_.pausing_)
            QTimer::singleShot(0, &f_, [w = &f_] { w->runIdleQueue(); });
        if (f_.closePending_) {
            f_.closePending_ = false;
            QTimer::singleShot(0, &f_, [w = &f_] { w->close(); });
        }
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    Form1& f_;
};
