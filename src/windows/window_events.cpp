/*
 * Listens to other programs' accessibility notifications and condenses them into a few callbacks.
 * start() connects to the workspace and fills a map with one observer per process; launches and
 * terminations then keep that map current. Notifications from the observers meet in received(),
 * which handles focus and jump lists at once and puts off the front-window and window-list
 * callbacks through restart(), so that a burst ends in one call.
 */
#include "windows/window_events.h"

#include "core/jump_lists.h"
#include "core/seam.h"
#include "platform/platform.h"
#include "platform/workspace.h"
#include "settings/prefs_store.h"
#include "windows/ax.h"
#include "windows/focus_history.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

const QString focusedWindowChanged = QStringLiteral("AXFocusedWindowChanged");
const QString mainWindowChanged = QStringLiteral("AXMainWindowChanged");
const QString windowCreated = QStringLiteral("AXWindowCreated");
const QString elementDestroyed = QStringLiteral("AXUIElementDestroyed");
const QString windowMoved = QStringLiteral("AXWindowMoved");
const QString windowResized = QStringLiteral("AXWindowResized");

qint32 eventsOwnPid()
{
    return qint32(QCoreApplication::applicationPid());
}

// Asked anew at each use instead of being remembered, so permission granted while the program runs
// counts from the next launch or rebuild.
bool mayObserve()
{
    return platform::Platform::current().accessibility().isProcessTrusted();
}

} // namespace

const QStringList& WindowEvents::appNotifications()
{
    static const QStringList names{windowCreated,
                                   elementDestroyed,
                                   QStringLiteral("AXTitleChanged"),
                                   QStringLiteral("AXWindowMiniaturized"),
                                   QStringLiteral("AXWindowDeminiaturized"),
                                   focusedWindowChanged,
                                   mainWindowChanged,
                                   windowMoved,
                                   windowResized};
    return names;
}

const QStringList& WindowEvents::frontNotifications()
{
    // A filter for received(), not a subscription: names have to be in appNotifications() too, or
    // addObserver() does not register them.
    static const QStringList names{windowMoved, windowResized, focusedWindowChanged,
                                   mainWindowChanged, QStringLiteral("AXWindowDeminiaturized")};
    return names;
}

// An empty function is replaced by the shared focus history, which is why received() calls
// focusChanged_ without checking it.
WindowEvents::WindowEvents(std::function<void()> focusChanged)
    : focusChanged_(focusChanged ? std::move(focusChanged)
                                 : [] { FocusHistory::shared().noteSoon(); })
{}

WindowEvents::~WindowEvents() = default;

WindowEvents& WindowEvents::shared()
{
    return Seam<WindowEvents>::current();
}

void WindowEvents::install(WindowEvents* instance)
{
    Seam<WindowEvents>::install(instance);
}

QList<qint32> WindowEvents::observedPids() const
{
    QList<qint32> pids;
    for (const auto& entry : observers_)
        pids.append(entry.first);
    return pids;
}

void WindowEvents::start()
{
    if (isStarted())
        return;
    platform::Workspace& workspace = platform::Platform::current().workspace();
    // Connections made with this object as context end with it: the workspace holds it weakly.
    workspaceObservers_.append(
        connect(&workspace, &platform::Workspace::applicationLaunched, this,
                [this](const platform::RunningApplication& application) { observe(application); }));
    workspaceObservers_.append(connect(&workspace, &platform::Workspace::applicationTerminated,
                                       this,
                                       [this](const platform::RunningApplication& application) {
                                           forget(qint32(application.processId));
                                       }));
    // Runs after the connections are made, so a program that launches around this time is not
    // missed; the check by pid keeps it from being observed twice.
    rebuild();
}

void WindowEvents::rebuild()
{
    // Destroys the observers and with them the registrations made by watch(), so windows have to
    // be watched again after a rebuild.
    observers_.clear();
    const QList<platform::RunningApplication> running =
        platform::Platform::current().workspace().runningApplications();
    for (const platform::RunningApplication& application : running) {
        const auto pid = qint32(application.processId);
        if (application.activationPolicy != platform::ActivationPolicy::regular ||
            pid == eventsOwnPid() || observers_.count(pid) > 0 || !mayObserve())
            continue;
        addObserver(pid);
    }
}

void WindowEvents::watch(const QList<platform::AXElement>& windows, qint32 pid)
{
    // A process without an observer is passed over; watching a window does not create one.
    const auto found = observers_.find(pid);
    if (found == observers_.end())
        return;
    for (const platform::AXElement& window : windows)
        found->second->addNotification(window, elementDestroyed);
}

void WindowEvents::observe(const platform::RunningApplication& application)
{
    const auto pid = qint32(application.processId);
    if (pid == eventsOwnPid() || observers_.count(pid) > 0 || !mayObserve())
        return;
    addObserver(pid);
}

void WindowEvents::forget(qint32 pid)
{
    // Destroying the observer also ends its connection to received(). A pid that was never
    // observed is simply not found.
    observers_.erase(pid);
}

void WindowEvents::addObserver(qint32 pid)
{
    std::unique_ptr<platform::AXObserver> observer =
        platform::Platform::current().accessibility().createObserver(pid);
    // A failed creation leaves the pid out of the map, so a later rebuild can try it again.
    if (!observer)
        return;
    const platform::AXElement application = AX::application(pid);
    for (const QString& name : appNotifications())
        observer->addNotification(application, name);
    // Only the notification's name is passed on; which element sent it plays no part. The
    // connection ends with the observer or with this object, whichever goes first.
    connect(observer.get(), &platform::AXObserver::notified, this,
            [this](const platform::AXElement&, const QString& name) { received(name); });
    observers_[pid] = std::move(observer);
}

// One name can start both timers. A focus change restarts the front and the change timer, a title
// change only the latter, and a move only the former unless the taskbar lists programs per
// display.
void WindowEvents::received(const QString& name)
{
    if (name == focusedWindowChanged || name == mainWindowChanged)
        focusChanged_();
    if (name == windowCreated || name == elementDestroyed)
        JumpListFetchTimes::shared().forgetFetchTimes();
    if (frontNotifications().contains(name))
        restart(&WindowEvents::pendingFront_, frontChangedDelay,
                &WindowEvents::onFrontWindowChanged);
    // Positions matter to the taskbar only when each display lists its own programs.
    if ((name == windowMoved || name == windowResized) &&
        !PrefsStore::shared().config().taskbar.onlyThisDisplayApps)
        return;
    restart(&WindowEvents::pendingChange_, windowsChangedDelay, &WindowEvents::onWindowsChanged);
}

// Each call drops the waiting timer and starts a new one, so the callback runs once things have
// been quiet for the whole delay. With a delay of 100 ms, events at 0, 60 and 120 lead to one call
// at 220. The member pointers let both timers share this code.
void WindowEvents::restart(platform::TimerId WindowEvents::*pending,
                           std::chrono::milliseconds delay,
                           std::function<void()> WindowEvents::*callback)
{
    platform::Scheduler& scheduler = platform::Platform::current().scheduler();
    scheduler.cancel(this->*pending);
    this->*pending =
        scheduler.after(delay, [self = QPointer<WindowEvents>(this), pending, callback] {
            if (!self)
                return;
            // Reset before the call: if the callback leads to another restart(), the new timer's
            // id must not be overwritten afterwards.
            self->*pending = platform::TimerId::none;
            // Looked up when the timer fires, so a callback set or replaced during the wait is the
            // one that runs. The copy stays valid even if the callback replaces itself.
            if (const std::function<void()> call = self->*callback)
                call();
        });
}
