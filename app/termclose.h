#pragma once
// A termination request (SIGTERM, as a desktop session sends at logout before KILL)
// saves and ends the program at once, even while a modal box is open or a handler is
// waiting in its pause: nothing may wait for a user who has gone.
#include <functional>

class QObject;

namespace razo {

// Installs the handler. On SIGTERM, save runs (it must not ask anything), every event
// loop is ended, and the process exits within a second even if unwinding the running
// handlers takes longer.
void closeOnTerminate(QObject* owner, std::function<void()> save);

}  // namespace razo
