#include "platform/linux/termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform::TerminationSignals {

namespace {

int pipeEnds[2] = {-1, -1};
bool notifierInstalled = false;

void handleSignal(int signal)
{
    const unsigned char byte = static_cast<unsigned char>(signal);
    // Only async-signal-safe calls here; a full pipe just drops the repeat.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
}

// The handler only writes to the pipe, so it can be in place long before anything reads it.
bool catchIntoPipe()
{
    if (pipeEnds[0] >= 0)
        return true;
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    return true;
}

} // namespace

void holdUntilInstalled()
{
    catchIntoPipe();
}

void install(std::function<void(int signal)> onTerminate)
{
    if (notifierInstalled || !catchIntoPipe())
        return;
    notifierInstalled = true;
    // A signal caught before now is still in the pipe, so the notifier sees it at once.
    auto* notifier =
        new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [callback = std::move(onTerminate)] {
                         unsigned char byte = 0;
                         while (::read(pipeEnds[0], &byte, 1) == 1)
                             callback(byte);
                     });
}

} // namespace platform::TerminationSignals
