#include "windows/layout_auto_restore.h"

#include "platform/displays.h"
#include "platform/platform.h"
#include "platform/workspace.h"
#include "settings/prefs_store.h"
#include "windows/layout_store.h"
#include "windows/screen_setup.h"
#include "windows/window_layouts.h"

#include <QObject>

namespace {

const WindowMemoryPrefs& windowMemory()
{
    return PrefsStore::shared().config().layouts;
}

} // namespace

LayoutAutoRestore::LayoutAutoRestore() : self_(std::make_shared<LayoutAutoRestore*>(this)) {}

LayoutAutoRestore::~LayoutAutoRestore()
{
    for (const QMetaObject::Connection& observer : std::as_const(observers_))
        QObject::disconnect(observer);
}

LayoutAutoRestore& LayoutAutoRestore::shared()
{
    // Lives as long as the program, like the platform's services it follows: its pending work
    // is never cancelled on a scheduler that is already gone.
    static LayoutAutoRestore* const instance = new LayoutAutoRestore;
    return *instance;
}

void LayoutAutoRestore::start()
{
    if (isStarted())
        return;
    platform::Platform& platform = platform::Platform::current();
    lastSetup_ = ScreenSetup::current().id;
    pending_ = std::make_unique<platform::Debouncer>(platform.scheduler(), screenSettle,
                                                     [this] { checkScreens(); });
    const std::weak_ptr<LayoutAutoRestore*> self = self_;
    observers_ << QObject::connect(&platform.displays(), &platform::Displays::screensChanged,
                                   [self] {
                                       if (const auto alive = self.lock())
                                           (*alive)->screensChanged();
                                   });
    observers_ << QObject::connect(&platform.workspace(), &platform::Workspace::applicationLaunched,
                                   [self](const platform::RunningApplication& application) {
                                       if (const auto alive = self.lock())
                                           (*alive)->applicationLaunched(application);
                                   });
    if (windowMemory().restoreAtLaunch) {
        platform.scheduler().after(launchDelay, [self] {
            if (self.lock())
                restoreMain(std::nullopt);
        });
    }
}

void LayoutAutoRestore::screensChanged()
{
    // Every change within the settling time starts the wait again.
    pending_->trigger();
}

void LayoutAutoRestore::checkScreens()
{
    const QString setup = ScreenSetup::current().id;
    // A new resolution or arrangement of the same displays ends here.
    if (setup == lastSetup_)
        return;
    lastSetup_ = setup;
    if (windowMemory().restoreWhenScreensChange)
        restoreMain(std::nullopt);
}

void LayoutAutoRestore::applicationLaunched(const platform::RunningApplication& application)
{
    if (!windowMemory().restoreWhenAppOpens)
        return;
    if (!application.bundleIdentifier || application.bundleIdentifier->isEmpty())
        return;
    const QString app = *application.bundleIdentifier;
    platform::Scheduler& scheduler = platform::Platform::current().scheduler();
    const std::weak_ptr<LayoutAutoRestore*> self = self_;
    // A window already at its saved frame is left alone by the second pass.
    for (const platform::Duration delay : {firstAppPass, secondAppPass}) {
        scheduler.after(delay, [self, app] {
            if (self.lock())
                restoreMain(app);
        });
    }
}

void LayoutAutoRestore::restoreMain(const std::optional<QString>& app)
{
    // Asking for the current profile makes that of a set-up seen for the first time.
    const LayoutProfile profile = LayoutStore::shared().currentProfile();
    if (profile.main)
        WindowLayouts::shared().restore(profile.main->windows, app, false);
}
