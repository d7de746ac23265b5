/*
 * Keeps the process's current platform in one atomic pointer, which install() swaps without taking
 * ownership and the readers load without a lock. Functions given to whenDestroyed() sit in a
 * separate list shared by all platforms, and run as a platform's destruction begins, while its
 * services still exist.
 */
#include "platform/platform.h"

#include "platform/command_runner.h"
#include "platform/distributed_notifications.h"
#include "platform/folders.h"
#include "platform/scheduler.h"
#include "platform/system_log.h"
#include "platform/user_defaults.h"
#include "platform/workspace.h"

#include <QtGlobal>

#include <atomic>

#include <mutex>

#include <vector>

namespace platform {

namespace {
std::atomic<Platform*> installed{nullptr};
}

Platform::Platform(Services services) : services_(std::move(services))
{
    // The accessors of these services dereference the pointer without a check; Q_ASSERT stops on a
    // null one in debug builds only.
    Q_ASSERT(services_.defaults);
    Q_ASSERT(services_.folders);
    Q_ASSERT(services_.notifications);
    Q_ASSERT(services_.workspace);
    Q_ASSERT(services_.systemLog);
    Q_ASSERT(services_.commands);
    Q_ASSERT(services_.scheduler);
    Q_ASSERT(services_.applicationPolicy);
    Q_ASSERT(services_.privacy);
    Q_ASSERT(services_.keyboardLayouts);
    Q_ASSERT(services_.peerIdentity);
    Q_ASSERT(services_.instanceChannel);
    Q_ASSERT(services_.loginItems);
    Q_ASSERT(services_.powerEvents);
    Q_ASSERT(services_.systemInfo);
    Q_ASSERT(services_.eventStream);
    Q_ASSERT(services_.pointer);
    Q_ASSERT(services_.trash);
    Q_ASSERT(services_.folderEvents);
    Q_ASSERT(services_.volumes);
    Q_ASSERT(services_.fileCopy);
    Q_ASSERT(services_.extractionWrites);
    Q_ASSERT(services_.pasteboard);
    Q_ASSERT(services_.accessibility);
    Q_ASSERT(services_.windowServer);
    Q_ASSERT(services_.displays);
    Q_ASSERT(services_.outputVolume);
    Q_ASSERT(services_.powerSources);
    Q_ASSERT(services_.screenCapture);
    Q_ASSERT(services_.screenStream);
    Q_ASSERT(services_.audioCapture);
    Q_ASSERT(services_.cameras);
    Q_ASSERT(services_.hidDevices);
    Q_ASSERT(services_.secureInput);
}

namespace {
std::mutex goingLock;
// Built on first use, so registering works even during static initialisation. Callers hold
// goingLock.
std::vector<std::function<void(Platform&)>>& goingListeners()
{
    static std::vector<std::function<void(Platform&)>> listeners;
    return listeners;
}
} // namespace

Platform::~Platform()
{
    // The list is copied so the functions run without goingLock: one that calls whenDestroyed()
    // does not deadlock, and what it adds runs from the next destruction on.
    std::vector<std::function<void(Platform&)>> listeners;
    {
        std::lock_guard guard(goingLock);
        listeners = goingListeners();
    }
    for (const auto& going : listeners)
        going(*this);
    Platform* self = this;
    // Clears the pointer only if it still names this platform: with B installed over A, destroying
    // A leaves B current.
    installed.compare_exchange_strong(self, nullptr);
}

void Platform::whenDestroyed(std::function<void(Platform& going)> going)
{
    std::lock_guard guard(goingLock);
    // Entries are never removed, so whatever the function captures must stay valid for every later
    // platform's destruction.
    goingListeners().push_back(std::move(going));
}

Platform& Platform::current()
{
    Platform* platform = installed.load(std::memory_order_acquire);
    Q_ASSERT_X(platform, "Platform::current", "no platform installed");
    return *platform;
}

bool Platform::isInstalled()
{
    return installed.load(std::memory_order_acquire) != nullptr;
}

Platform* Platform::currentIfInstalled()
{
    return installed.load(std::memory_order_acquire);
}

Platform* Platform::install(Platform* platform)
{
    // The release half publishes the finished platform to the acquire loads on other threads.
    return installed.exchange(platform, std::memory_order_acq_rel);
}

const Clock& Platform::clock() const
{
    // The clock is the scheduler's own, so supplying another scheduler changes the clock with it.
    return services_.scheduler->clock();
}

} // namespace platform
