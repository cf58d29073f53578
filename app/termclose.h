#pragma once
// A termination request (SIGTERM) closes the window the normal way, so the settings
// are saved as they are when the user closes it.
class QWidget;

namespace razo {

// Installs the handler; later SIGTERMs close window through the event loop.
void closeOnTerminate(QWidget* window);

}  // namespace razo
