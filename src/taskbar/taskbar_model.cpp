#include "taskbar/taskbar_model.h"

#include "core/app_icon_file.h"
#include "core/seam.h"
#include "platform/displays.h"
#include "platform/distributed_notifications.h"
#include "platform/platform.h"
#include "platform/suite.h"
#include "platform/workspace.h"
#include "settings/prefs_store.h"
#include "windows/ax.h"
#include "windows/coords.h"
#include "windows/window_events.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <limits>

namespace {

platform::Workspace& workspace()
{
    return platform::Platform::current().workspace();
}

// The standard windows and dialogs of a program, minimised ones included, in its own order;
// none when it cannot be read.
QList<platform::AXElement> countedWindows(qint64 pid)
{
    const QList<platform::AXElement> all =
        AX::attr<QList<platform::AXElement>>(AX::application(pid), QStringLiteral("AXWindows"))
            .value_or(QList<platform::AXElement>{});
    QList<platform::AXElement> counted;
    for (const platform::AXElement& window : all) {
        if (AX::isStandard(window))
            counted.append(window);
    }
    return counted;
}

bool isMinimised(const platform::AXElement& window)
{
    return AX::attr<bool>(window, QStringLiteral("AXMinimized")).value_or(false);
}

QSet<quint32> displaysOf(const QList<platform::AXElement>& counted)
{
    QSet<quint32> displays;
    for (const platform::AXElement& window : counted) {
        if (isMinimised(window))
            continue;
        const std::optional<QRectF> frame = AX::frame(window);
        if (!frame)
            continue;
        if (const std::optional<platform::Display> screen = Coords::screenForAX(*frame))
            displays.insert(Coords::displayID(*screen));
    }
    return displays;
}

} // namespace

TaskbarModel::TaskbarModel() = default;

TaskbarModel::~TaskbarModel()
{
    for (const QMetaObject::Connection& connection : connections_)
        disconnect(connection);
    if (timer_ != platform::TimerId::none && platform::Platform::isInstalled())
        platform::Platform::current().scheduler().cancel(timer_);
}

TaskbarModel& TaskbarModel::shared()
{
    return Seam<TaskbarModel>::current();
}

void TaskbarModel::install(TaskbarModel* instance)
{
    Seam<TaskbarModel>::install(instance);
}

void TaskbarModel::start()
{
    if (started_)
        return;
    started_ = true;
    platform::Platform& system = platform::Platform::current();
    platform::Workspace* work = &system.workspace();
    const auto refreshNow = [this](const platform::RunningApplication&) { refresh(); };
    connections_ << connect(work, &platform::Workspace::applicationLaunched, this, refreshNow)
                 << connect(work, &platform::Workspace::applicationTerminated, this, refreshNow)
                 << connect(work, &platform::Workspace::applicationActivated, this, refreshNow)
                 << connect(work, &platform::Workspace::applicationHidden, this, refreshNow)
                 << connect(work, &platform::Workspace::applicationUnhidden, this, refreshNow);
    QPointer<TaskbarModel> self(this);
    WindowEvents::shared().onWindowsChanged = [self] {
        if (self)
            self->refresh();
    };
    timer_ = system.scheduler().every(refreshInterval, [self] {
        if (self)
            self->refresh();
    });
    connections_ << connect(&PrefsStore::shared(), &PrefsStore::configChanged, this,
                            &TaskbarModel::settingsChanged);
    // Like a new subscriber, the model hears the settings of the moment once.
    settingsKey_.reset();
    QMetaObject::invokeMethod(this, &TaskbarModel::settingsChanged, Qt::QueuedConnection);
    connections_ << connect(&system.notifications(), &platform::DistributedNotifications::received,
                            this, [this](const QString& name) {
                                if (name == AppIcon::changed())
                                    refreshLater(chosenIconDelay);
                            });
    refresh();
}

TaskbarModel::SettingsKey TaskbarModel::settingsKey(const BarPrefs& bar)
{
    return {bar.pinnedApps, bar.runningOrder, bar.hiddenApps, bar.onlyThisDisplayApps,
            bar.combineWindows};
}

void TaskbarModel::settingsChanged()
{
    const SettingsKey key = settingsKey(PrefsStore::shared().config().taskbar);
    if (settingsKey_ == key)
        return;
    settingsKey_ = key;
    QPointer<TaskbarModel> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->refresh();
        },
        Qt::QueuedConnection);
}

void TaskbarModel::refreshLater(platform::Duration delay)
{
    QPointer<TaskbarModel> self(this);
    platform::Platform::current().scheduler().after(delay, [self] {
        if (self)
            self->refresh();
    });
}

void TaskbarModel::refresh()
{
    const BarPrefs& bar = PrefsStore::shared().config().taskbar;
    const QSet<QString> hidden(bar.hiddenApps.begin(), bar.hiddenApps.end());
    platform::Workspace& work = workspace();

    const qint64 ownPid = QCoreApplication::applicationPid();
    QList<platform::RunningApplication> candidates;
    for (const platform::RunningApplication& application : work.runningApplications()) {
        if (application.activationPolicy == platform::ActivationPolicy::regular &&
            application.processId != ownPid &&
            !hidden.contains(application.bundleIdentifier.value_or(QString())))
            candidates.append(application);
    }
    const std::optional<platform::RunningApplication> front = work.frontmostApplication();
    const std::optional<qint64> frontPid =
        front ? std::optional<qint64>(front->processId) : std::nullopt;
    const bool perDisplay =
        bar.onlyThisDisplayApps && platform::Platform::current().displays().screens().size() >= 2;
    // Each process's windows are read once a refresh, whatever is made of them.
    QHash<qint64, QList<platform::AXElement>> counted;
    const auto windowsOf = [&counted](qint64 pid) -> const QList<platform::AXElement>& {
        auto read = counted.find(pid);
        if (read == counted.end()) {
            read = counted.insert(pid, countedWindows(pid));
            WindowEvents::shared().watch(*read, qint32(pid));
        }
        return *read;
    };
    const auto displays = [&](qint64 pid) {
        return perDisplay ? displaysOf(windowsOf(pid)) : QSet<quint32>{};
    };

    QList<TaskbarApp> list;
    for (const QString& identifier : bar.pinnedApps) {
        const auto process = std::find_if(candidates.begin(), candidates.end(), [&](const auto& c) {
            return c.bundleIdentifier == identifier;
        });
        const std::optional<platform::ApplicationLabel> label = work.applicationLabel(identifier);
        if (process == candidates.end() && !label)
            continue; // not installed: no entry, the setting stays
        TaskbarApp entry;
        entry.id = identifier;
        entry.location = identifier;
        entry.isPinned = true;
        if (process != candidates.end()) {
            entry.running = *process;
            entry.name = process->name;
            entry.isActive = frontPid == process->processId;
            entry.windowCount = windowsOf(process->processId).size();
            entry.displays = displays(process->processId);
        }
        if (entry.name.isEmpty() && label)
            entry.name = label->name;
        if (std::optional<QImage> chosen = ownEntries_.chosenIcon(identifier))
            entry.icon = *chosen;
        else if (label && !label->icon.isNull())
            entry.icon = label->icon;
        else if (entry.running)
            entry.icon = work.applicationIcon(entry.running->processId);
        if (entry.icon.isNull())
            entry.icon = work.genericApplicationIcon();
        list.append(entry);
    }

    const QSet<QString> pinned(bar.pinnedApps.begin(), bar.pinnedApps.end());
    QList<platform::RunningApplication> others;
    for (const platform::RunningApplication& application : candidates) {
        if (!pinned.contains(application.bundleIdentifier.value_or(QString())))
            others.append(application);
    }
    const auto orderKey = [&bar](const platform::RunningApplication& application) {
        const qsizetype place =
            application.bundleIdentifier ? bar.runningOrder.indexOf(*application.bundleIdentifier)
                                         : -1;
        return place < 0 ? std::numeric_limits<qsizetype>::max() : place;
    };
    const auto launched = [](const platform::RunningApplication& application) {
        return application.launchDate ? application.launchDate->toMSecsSinceEpoch()
                                      : std::numeric_limits<qint64>::min();
    };
    std::stable_sort(others.begin(), others.end(), [&](const auto& a, const auto& b) {
        const qsizetype keyA = orderKey(a), keyB = orderKey(b);
        if (keyA != keyB)
            return keyA < keyB;
        return launched(a) < launched(b);
    });
    for (const platform::RunningApplication& application : others) {
        TaskbarApp entry;
        entry.id = application.bundleIdentifier
                       ? *application.bundleIdentifier
                       : QStringLiteral("pid:") + QString::number(application.processId);
        entry.name = application.name;
        if (std::optional<QImage> chosen = ownEntries_.chosenIcon(application.bundleIdentifier))
            entry.icon = *chosen;
        else
            entry.icon = work.applicationIcon(application.processId);
        if (entry.icon.isNull())
            entry.icon = work.genericApplicationIcon();
        entry.location = application.bundleIdentifier;
        entry.running = application;
        entry.isActive = frontPid == application.processId;
        entry.windowCount = windowsOf(application.processId).size();
        entry.displays = displays(application.processId);
        list.append(entry);
    }

    if (!bar.combineWindows) {
        std::optional<quint32> focused;
        if (frontPid) {
            if (const std::optional<platform::AXElement> window = AX::focusedWindow(*frontPid))
                focused = AX::windowNumber(*window);
        }
        QList<TaskbarApp> split;
        split.reserve(list.size());
        for (const TaskbarApp& entry : list) {
            split += entry.running
                         ? splitWindows(entry, windowsOf(entry.running->processId), focused, frontPid)
                         : QList<TaskbarApp>{entry};
        }
        list = split;
    }

    if (std::optional<TaskbarApp> snap = TaskbarOwnEntries::snapEntry(perDisplay))
        list.append(*snap);

    const QString explorer = platform::Suite::explorerIdentifier();
    for (TaskbarApp& entry : list) {
        if (entry.appID() == explorer)
            entry.iconVersion = ownEntries_.explorerIconVersion();
    }

    if (list == apps_)
        return;
    apps_ = list;
    emit appsChanged();
}

QList<TaskbarApp> TaskbarModel::splitIntoWindows(const TaskbarApp& app,
                                                 std::optional<quint32> focused,
                                                 std::optional<qint64> frontPid)
{
    if (!app.running)
        return {app};
    return splitWindows(app, countedWindows(app.running->processId), focused, frontPid);
}

QList<TaskbarApp> TaskbarModel::splitWindows(const TaskbarApp& app,
                                             const QList<platform::AXElement>& counted,
                                             std::optional<quint32> focused,
                                             std::optional<qint64> frontPid)
{
    const qint64 pid = app.running->processId;
    QList<TaskbarApp> windows;
    windows.reserve(counted.size());
    for (const platform::AXElement& window : counted) {
        const std::optional<quint32> number = AX::windowNumber(window);
        if (!number)
            continue;
        TaskbarApp entry;
        entry.id = app.id + QLatin1Char('#') + QString::number(*number);
        entry.name = app.name;
        entry.icon = app.icon;
        entry.location = app.location;
        entry.isPinned = app.isPinned;
        entry.running = app.running;
        entry.displays = app.displays;
        entry.isActive = focused && frontPid == pid && *focused == *number;
        entry.windowCount = 1;
        entry.windowID = number;
        const QString title =
            AX::attr<QString>(window, QStringLiteral("AXTitle")).value_or(QString());
        entry.windowTitle = title.isEmpty() ? app.name : title;
        windows.append(entry);
    }
    if (windows.isEmpty())
        return {app};
    return windows;
}

std::optional<TaskbarApp> TaskbarModel::entry(const QString& id) const
{
    for (const TaskbarApp& app : apps_) {
        if (app.id == id)
            return app;
    }
    for (const TaskbarApp& app : groupedTaskbarApps(apps_)) {
        if (app.id == id)
            return app;
    }
    return std::nullopt;
}

std::optional<platform::AXElement> TaskbarModel::window(const TaskbarApp& app) const
{
    if (!app.windowID || !app.running)
        return std::nullopt;
    const QList<platform::AXElement> windows =
        AX::attr<QList<platform::AXElement>>(AX::application(app.running->processId),
                                             QStringLiteral("AXWindows"))
            .value_or(QList<platform::AXElement>{});
    for (const platform::AXElement& window : windows) {
        if (AX::windowNumber(window) == app.windowID)
            return window;
    }
    return std::nullopt;
}
