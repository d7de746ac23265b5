// What the taskbar's entries do: clicks, launching, new windows, the by-number actions, pinning
// and opening files.
#include "taskbar/taskbar_model.h"

#include "core/synthetic_keys.h"
#include "platform/command_runner.h"
#include "platform/event_stream.h"
#include "platform/platform.h"
#include "platform/suite.h"
#include "platform/workspace.h"
#include "settings/key_layout.h"
#include "settings/prefs_store.h"
#include "windows/ax.h"
#include "windows/window_mover.h"

#include <QPointer>

#include <algorithm>

namespace {

// The key that types "n" on an ANSI keyboard.
constexpr int ansiN = 45;

platform::Workspace& actionWorkspace()
{
    return platform::Platform::current().workspace();
}

platform::Accessibility& actionAccessibility()
{
    return platform::Platform::current().accessibility();
}

bool readsMinimised(const platform::AXElement& window)
{
    return AX::attr<bool>(window, QStringLiteral("AXMinimized")).value_or(false);
}

bool stillRuns(qint64 pid)
{
    const QList<platform::RunningApplication> running = actionWorkspace().runningApplications();
    return std::any_of(running.begin(), running.end(),
                       [pid](const auto& application) { return application.processId == pid; });
}

// The entry's processes that still run, in its order.
QList<qint64> liveProcesses(const TaskbarApp& app)
{
    QList<qint64> live = app.processIds();
    if (live.isEmpty())
        return live;
    const QList<platform::RunningApplication> running = actionWorkspace().runningApplications();
    live.removeIf([&running](qint64 pid) {
        return std::none_of(running.begin(), running.end(), [pid](const auto& application) {
            return application.processId == pid;
        });
    });
    return live;
}

QList<platform::AXElement> standardWindows(qint64 pid)
{
    QList<platform::AXElement> counted;
    const QList<platform::AXElement> all =
        AX::attr<QList<platform::AXElement>>(AX::application(pid), QStringLiteral("AXWindows"))
            .value_or(QList<platform::AXElement>{});
    std::copy_if(all.begin(), all.end(), std::back_inserter(counted), AX::isStandard);
    return counted;
}

} // namespace

void TaskbarModel::raise(const platform::AXElement& window, qint64 pid)
{
    platform::Workspace& work = actionWorkspace();
    platform::Accessibility& accessibility = actionAccessibility();
    if (work.isHidden(pid))
        work.unhide(pid);
    if (readsMinimised(window))
        accessibility.setAttributeValue(window, QStringLiteral("AXMinimized"), false);
    if (stillRuns(pid)) {
        if (work.isHidden(pid))
            work.unhide(pid);
        work.activateAllWindows(pid);
    }
    accessibility.setAttributeValue(window, QStringLiteral("AXMain"), true);
    accessibility.performAction(window, QStringLiteral("AXRaise"));
    accessibility.setAttributeValue(AX::application(pid), QStringLiteral("AXFocusedWindow"),
                                    QVariant::fromValue(window));
}

void TaskbarModel::click(const TaskbarApp& app)
{
    const BarClickAction action = PrefsStore::shared().config().taskbar.clickAction;
    if (app.id == platform::Suite::snapIdentifier()) {
        TaskbarOwnEntries::clickSnap(app, action);
        refreshLater(snapClickRefreshDelay);
        return;
    }
    if (TaskbarOwnEntries::isShellEntry(app)) {
        TaskbarOwnEntries::clickShell(app, action);
        refreshLater(snapClickRefreshDelay);
        return;
    }
    const QList<qint64> live = liveProcesses(app);
    if (live.isEmpty()) {
        launch(app);
        return;
    }
    const qint64 pid = live.first();
    if (app.windowID) {
        if (const std::optional<platform::AXElement> window = this->window(app)) {
            if (app.isActive && action == BarClickAction::minimizeIfActive &&
                !actionWorkspace().isHidden(pid) && !readsMinimised(*window))
                actionAccessibility().setAttributeValue(*window, QStringLiteral("AXMinimized"),
                                                        true);
            else
                raise(*window, pid);
            refreshLater(clickRefreshDelay);
            return;
        }
    }
    clickApplication(app, live);
}

void TaskbarModel::clickApplication(const TaskbarApp& app, const QList<qint64>& live)
{
    const BarClickAction action = PrefsStore::shared().config().taskbar.clickAction;
    platform::Workspace& work = actionWorkspace();
    // Every process's windows are the entry's, in the order of its processes.
    QList<platform::AXElement> windows;
    for (const qint64 pid : live)
        windows << standardWindows(pid);

    // The window an earlier click minimised comes back first.
    const QString key = app.appID();
    const auto recorded = minimisedByClick_.constFind(key);
    if (recorded != minimisedByClick_.cend() && readsMinimised(*recorded)) {
        const platform::AXElement window = *recorded;
        minimisedByClick_.remove(key);
        raise(window, window.pid);
        refreshLater(clickRefreshDelay);
        return;
    }
    // The process in front, when it is one of the entry's; else its first.
    const std::optional<platform::RunningApplication> frontApplication =
        work.frontmostApplication();
    const qint64 front = frontApplication && live.contains(frontApplication->processId)
                             ? frontApplication->processId
                             : live.first();
    if (app.isActive && action == BarClickAction::minimizeIfActive && !work.isHidden(front)) {
        const std::optional<platform::AXElement> window = AX::focusedWindow(front);
        if (window && !readsMinimised(*window) && AX::isStandard(*window)) {
            actionAccessibility().setAttributeValue(*window, QStringLiteral("AXMinimized"), true);
            minimisedByClick_.insert(key, *window);
            return;
        }
    }
    for (const qint64 pid : live) {
        if (work.isHidden(pid))
            work.unhide(pid);
    }
    if (windows.isEmpty()) {
        // Started again, a running application shows a new window.
        if (app.location)
            work.launchApplication(*app.location);
        return;
    }
    if (std::any_of(windows.begin(), windows.end(),
                    [](const platform::AXElement& window) { return !readsMinimised(window); })) {
        // Every process's windows come forward, those of the one in front (else the first) last.
        QList<qint64> order = live;
        order.removeOne(front);
        order.append(front);
        for (const qint64 pid : std::as_const(order)) {
            if (std::any_of(windows.begin(), windows.end(), [pid](const platform::AXElement& w) {
                    return w.pid == pid && !readsMinimised(w);
                }))
                work.activateAllWindows(pid);
        }
        return;
    }
    raise(windows.first(), windows.first().pid);
}

void TaskbarModel::launch(const TaskbarApp& app)
{
    if (!app.canStart())
        return;
    platform::Workspace& work = actionWorkspace();
    if (const QList<qint64> live = liveProcesses(app); !live.isEmpty()) {
        work.activate(live.first());
        return;
    }
    if (app.location)
        work.launchApplication(*app.location);
    else
        startCommand(app);
}

void TaskbarModel::startCommand(const TaskbarApp& app)
{
    // The words as the program told them, with no shell between: nothing in them is read as
    // anything but an argument.
    if (!platform::Platform::current().commands().launch(app.command.first(),
                                                         app.command.mid(1)))
        emit startRefused(app, tr("Could not be started again"));
}

void TaskbarModel::newWindow(const TaskbarApp& app)
{
    if (!app.location) {
        // A program known by its command makes a new window by being started again.
        if (!app.command.isEmpty())
            startCommand(app);
        else
            emit startRefused(app, tr("It did not tell how it was started: it cannot be "
                                      "started again from here"));
        return;
    }
    const QString identifier = *app.location;
    std::optional<qint64> pid;
    platform::Workspace& work = actionWorkspace();
    // Where the desktop makes a new window by launching the application again, that is all.
    if (work.openNewWindow(identifier))
        return;
    if (const QList<qint64> live = liveProcesses(app); !live.isEmpty()) {
        pid = live.first();
        work.activate(*pid);
    } else if (!work.launchApplication(identifier)) {
        return;
    }
    QPointer<TaskbarModel> self(this);
    platform::Platform::current().scheduler().after(newWindowKeyDelay, [self, pid, identifier] {
        if (!self)
            return;
        const std::optional<platform::RunningApplication> front =
            actionWorkspace().frontmostApplication();
        // The launched program, or the one brought forward, must be the one in front by now.
        if (!front || (pid ? front->processId != *pid : front->bundleIdentifier != identifier))
            return;
        SyntheticKeys::post(KeyLayout::code(QStringLiteral("n"), ansiN),
                            actionWorkspace().menuShortcutFlags(),
                            platform::EventTapLocation::session);
    });
}

void TaskbarModel::toggleShowDesktop()
{
    WindowMover::shared().toggleShowDesktop();
}

void TaskbarModel::activatePinned(int index)
{
    refresh();
    if (index < 0 || index >= apps_.size())
        return;
    click(apps_.at(index));
}

void TaskbarModel::newWindowOfApp(int index)
{
    refresh();
    if (index < 0 || index >= apps_.size())
        return;
    newWindow(apps_.at(index));
}

void TaskbarModel::storePinned(const QStringList& pinned)
{
    PrefsStore::shared().update([&pinned](AppPrefs& prefs) { prefs.taskbar.pinnedApps = pinned; });
}

void TaskbarModel::togglePin(const TaskbarApp& app)
{
    const QString appID = app.appID();
    if (app.id == platform::Suite::snapIdentifier())
        return;
    QStringList pinned = PrefsStore::shared().config().taskbar.pinnedApps;
    if (pinned.removeOne(appID)) {
        const bool byCommand = TaskbarApp::isCommandPin(appID) && !pinned.contains(appID);
        PrefsStore::shared().update([&](AppPrefs& prefs) {
            prefs.taskbar.pinnedApps = pinned;
            if (byCommand)
                prefs.taskbar.pinnedCommands.remove(appID);
        });
        return;
    }
    // A program without an identifier is pinned by the command that starts it, if it told one.
    if (appID.startsWith(QLatin1String("pid:"))) {
        if (app.command.isEmpty())
            return;
        const QString pin = TaskbarApp::commandPinID(app.command);
        if (!pinned.contains(pin))
            pinned.append(pin);
        PrefsStore::shared().update([&](AppPrefs& prefs) {
            prefs.taskbar.pinnedApps = pinned;
            prefs.taskbar.pinnedCommands.insert(pin, CommandPin{app.name, app.command});
        });
        return;
    }
    pinned.append(appID);
    storePinned(pinned);
}

void TaskbarModel::pin(const QString& bundleIdentifier, const std::optional<QString>& before)
{
    if (bundleIdentifier.isEmpty() || !actionWorkspace().applicationLabel(bundleIdentifier))
        return;
    QStringList pinned = PrefsStore::shared().config().taskbar.pinnedApps;
    pinned.removeAll(bundleIdentifier);
    const qsizetype place = before ? pinned.indexOf(*before) : -1;
    if (place >= 0)
        pinned.insert(place, bundleIdentifier);
    else
        pinned.append(bundleIdentifier);
    storePinned(pinned);
}

void TaskbarModel::movePin(const QString& bundleIdentifier, const QString& before)
{
    QStringList pinned = PrefsStore::shared().config().taskbar.pinnedApps;
    if (bundleIdentifier == before || !pinned.contains(bundleIdentifier) ||
        !pinned.contains(before))
        return;
    pinned.removeOne(bundleIdentifier);
    pinned.insert(pinned.indexOf(before), bundleIdentifier);
    storePinned(pinned);
}

void TaskbarModel::open(const QStringList& files, const TaskbarApp& app)
{
    std::optional<QString> location = app.location;
    if (app.running && app.running->bundleIdentifier)
        location = app.running->bundleIdentifier;
    if (!location || files.isEmpty())
        return;
    actionWorkspace().openFilesWithApplication(files, *location);
}
