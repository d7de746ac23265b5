#include "support/test_support.h"

#include "platform/manual_scheduler.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace testing_support {

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    QDeadlineTimer deadline(timeout);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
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
