#include "support/test_support.h"

#include "platform/manual_scheduler.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace testing_support {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    QDeadlineTimer deadline(timeout);
    // processEvents with a time limit never waits for events; without one it waits until an event
    // comes, and this timer's ticks bound the wait, so conditions that change outside the event
    // loop (a child process, a file) are looked at again every few milliseconds without spinning.
    QTimer tick;
    tick.start(5);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

SimDesktopTest::SimDesktopTest()
    : desktop_(std::make_unique<platform::SimDesktop>(temporary_.path())),
      platform_(desktop_->makePlatform(platform::Bundle::main())),
      installation_(std::make_unique<platform::ScopedPlatform>(*platform_))
{
}

SimDesktopTest::~SimDesktopTest() = default;

int SimDesktopTest::advance(platform::Duration by)
{
    return desktop_->manualScheduler().advance(by);
}

} // namespace testing_support
