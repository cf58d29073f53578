#include "app/termclose.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace razo {

namespace {

int wakeFds[2] = {-1, -1};

// Only async-signal-safe work here: one byte into the socket the event loop watches.
void onTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFds[0], &byte, 1);
}

// What is left after the save is only the unwinding of the handlers and the window;
// should any of that hang, the process ends regardless.
constexpr auto kUnwindLimit = std::chrono::milliseconds(500);

}  // namespace

void closeOnTerminate(QObject* owner, std::function<void()> save) {
    if (wakeFds[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, wakeFds) != 0) return;
    // Modal boxes and the pause run nested event loops, so the notifier is heard there
    // too; a close() would only be held off until they end, hence no close() here.
    auto* notifier = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [save = std::move(save)] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(wakeFds[1], &byte, 1);
        static bool ending = false;
        if (ending) return;
        ending = true;
        if (save) save();
        std::thread([] {
            std::this_thread::sleep_for(kUnwindLimit);
            std::_Exit(0);
        }).detach();
        // Ends every running event loop, the modal ones included, and any loop a
        // handler starts from here on returns at once.
        QCoreApplication::exit(0);
    });
    struct sigaction sa = {};
    sa.sa_handler = onTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace razo
