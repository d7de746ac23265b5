#include "taskbar/taskbar_model.h"

#include "core/app_icon_file.h"
#include "core/seam.h"
#include "platform/displays.h"
#include "platform/distributed_notifications.h"
#include "platform/platform.h"
#include "platform/workspace.h"
#include "settings/prefs_store.h"
#include "windows/ax.h"
#include "windows/coords.h"
#include "windows/window_events.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QStringBuilder>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>

namespace {

platform::Workspace& workspace()
{
    return platform::Platform::current().workspace();
}

// A standard window or dialog of a program, with what a refresh reads of it.
struct CountedWindow {
    platform::AXElement element;
    // Read for one entry per window: its number (nothing when it has none) and title.
    std::optional<quint32> number;
    QString title;
    // Read for the displays: whether it is minimised and its frame, when it can be read.
    bool minimised = false;
    std::optional<QRectF> frame;
};

// What a refresh needs of each window beside its subrole.
struct WindowNeeds {
    bool placement = false; // minimised, frame
    bool split = false;     // number, title
};

// The value read at that place; unread (a failure) when a backend answered fewer.
const platform::AXValueResult& valueAt(const QList<platform::AXValueResult>& values,
                                       qsizetype index)
{
    static const platform::AXValueResult unread;
    return index < values.size() ? values[index] : unread;
}

// The standard windows and dialogs of a program, minimised ones included, in its own order;
// none when it cannot be read. All a window's attributes are asked in one request.
QList<CountedWindow> countedWindows(qint64 pid, WindowNeeds needs)
{
    const QList<platform::AXElement> all =
        AX::attr<QList<platform::AXElement>>(AX::application(pid), QStringLiteral("AXWindows"))
            .value_or(QList<platform::AXElement>{});
    // Subrole first, then what the needs ask for, in this order.
    static const QList<QString> everything{
        QStringLiteral("AXSubrole"), QStringLiteral("AXMinimized"), QStringLiteral("AXPosition"),
        QStringLiteral("AXSize"), QStringLiteral("AXTitle")};
    static const QList<QString> placed = everything.first(4);
    static const QList<QString> titled{everything[0], everything[4]};
    static const QList<QString> subroleOnly = everything.first(1);
    const QList<QString>& names = needs.placement ? (needs.split ? everything : placed)
                                                  : (needs.split ? titled : subroleOnly);
    const qsizetype titleAt = names.size() - 1;
    QList<CountedWindow> counted;
    counted.reserve(all.size());
    for (const platform::AXElement& window : all) {
        std::optional<quint32> number;
        const QList<platform::AXValueResult> values =
            AX::attrs(window, names, needs.split ? &number : nullptr);
        if (!AX::isStandardSubrole(AX::valueOf<QString>(valueAt(values, 0))))
            continue;
        CountedWindow& read = counted.emplaceBack(CountedWindow{window, number, {}, false, {}});
        if (needs.placement) {
            read.minimised = AX::valueOf<bool>(valueAt(values, 1)).value_or(false);
            const std::optional<QPointF> position = AX::valueOf<QPointF>(valueAt(values, 2));
            const std::optional<QSizeF> size = AX::valueOf<QSizeF>(valueAt(values, 3));
            if (position && size)
                read.frame = QRectF(*position, *size);
        }
        if (needs.split)
            read.title = AX::valueOf<QString>(valueAt(values, titleAt)).value_or(QString());
    }
    return counted;
}

// The displays showing one of the windows that is not minimised; `kept` itself when it holds
// the same ones.
QSet<quint32> displaysOf(const QList<CountedWindow>& counted,
                         const QList<platform::Display>& screens, const QSet<quint32>* kept)
{
    QVarLengthArray<quint32, 4> displays;
    for (const CountedWindow& window : counted) {
        if (window.minimised || !window.frame)
            continue;
        if (const std::optional<platform::Display> screen =
                Coords::screenForAX(*window.frame, screens)) {
            const quint32 id = Coords::displayID(*screen);
            if (!displays.contains(id))
                displays.append(id);
        }
    }
    if (kept && kept->size() == displays.size() &&
        std::all_of(displays.begin(), displays.end(),
                    [kept](quint32 id) { return kept->contains(id); }))
        return *kept;
    return QSet<quint32>(displays.begin(), displays.end());
}

// The list a refresh makes, laid beside the published one: as long as every entry equals the
// published entry at its place nothing is stored, so a refresh that changes nothing builds no
// list. At the first difference the published entries before it are copied and the others are
// stored as they come.
class EntryList {
public:
    explicit EntryList(const QList<TaskbarApp>& published) : published_(published) {}

    // The published entry at the next place, while the list has not left the published one.
    const TaskbarApp* nextPublished() const
    {
        return !diverged_ && at_ < published_.size() ? &published_[at_] : nullptr;
    }
    // The next entry is the published one at its place (just checked through nextPublished()).
    void keepPublished() { ++at_; }
    void add(TaskbarApp&& entry)
    {
        if (!diverged_) {
            if (at_ < published_.size() && published_[at_].showsAs(entry)) {
                ++at_;
                return;
            }
            diverged_ = true;
            list_.reserve(std::max(published_.size(), at_ + 1));
            list_.append(published_.first(at_));
        }
        list_.append(std::move(entry));
        ++at_;
    }
    // Whether the list differs from the published one.
    bool changed() const { return diverged_ || at_ != published_.size(); }
    QList<TaskbarApp> take()
    {
        return diverged_ ? std::move(list_) : published_.first(at_);
    }

private:
    const QList<TaskbarApp>& published_;
    QList<TaskbarApp> list_;
    qsizetype at_ = 0;
    bool diverged_ = false;
};

// Whether `id` is "<appID>#<digits>".
bool isWindowID(const QString& id, const QString& appID, QLatin1StringView digits)
{
    return id.size() == appID.size() + 1 + digits.size() && id.startsWith(appID) &&
           id.at(appID.size()) == QLatin1Char('#') &&
           QStringView(id).sliced(appID.size() + 1) == digits;
}

// One counted window of one of an entry's processes.
struct OwnedWindow {
    platform::RunningApplication process;
    CountedWindow window;
};

// Adds one window entry per counted window of a running entry's processes that has a number,
// each carrying its own process; the entry itself when none has. A window entry equal to the
// published one at its place is kept without being made (the comparison is TaskbarApp's, field
// by field, with the name and picture). The entry is used up: the last window's entry is made
// of it.
// `frontPid`: the process in front, 0 when none.
void splitWindows(TaskbarApp&& app, const QList<OwnedWindow>& counted,
                  std::optional<quint32> focused, qint64 frontPid, EntryList& into)
{
    qsizetype last = -1;
    for (qsizetype i = 0; i < counted.size(); ++i) {
        if (counted[i].window.number)
            last = i;
    }
    if (last < 0) {
        into.add(std::move(app));
        return;
    }
    const QString appID = app.id;
    const QString name = app.name;
    const QImage icon = app.icon;
    for (qsizetype i = 0; i <= last; ++i) {
        const CountedWindow& window = counted[i].window;
        if (!window.number)
            continue;
        const qint64 pid = counted[i].process.processId;
        char digits[16];
        const auto written = std::to_chars(std::begin(digits), std::end(digits), *window.number);
        const QLatin1StringView number(digits, qsizetype(written.ptr - digits));
        const bool active =
            focused && frontPid != 0 && frontPid == pid && *focused == *window.number;
        const QString& title = window.title.isEmpty() ? name : window.title;
        if (const TaskbarApp* old = into.nextPublished();
            old && old->running && old->running->processId == pid && old->isActive == active &&
            old->windowCount == 1 && old->isPinned == app.isPinned &&
            old->otherProcesses.isEmpty() && old->iconVersion == app.iconVersion &&
            old->windowTitle == title && old->displays == app.displays &&
            isWindowID(old->id, appID, number) && old->name == name && old->icon == icon) {
            into.keepPublished();
            continue;
        }
        TaskbarApp entry = i == last ? std::move(app) : app;
        // "<application>#<number>", made in one piece.
        entry.id = appID % QLatin1Char('#') % number;
        if (entry.running->processId != pid)
            entry.running = counted[i].process;
        entry.otherProcesses.clear();
        entry.isActive = active;
        entry.windowCount = 1;
        entry.windowID = window.number;
        entry.windowTitle = title;
        into.add(std::move(entry));
    }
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
    // Like a new subscriber, the model hears the settings of the moment once: one more
    // refresh on the next turn.
    settingsKey_.reset();
    settingsChanged();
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
    // The candidates point into the workspace's list, which this refresh keeps.
    const QList<platform::RunningApplication> running = work.runningApplications();
    QVarLengthArray<const platform::RunningApplication*, 64> candidates;
    static const QString none;
    const auto identifierOf = [](const platform::RunningApplication& application) -> const QString& {
        return application.bundleIdentifier ? *application.bundleIdentifier : none;
    };
    for (const platform::RunningApplication& application : running) {
        if (application.activationPolicy == platform::ActivationPolicy::regular &&
            application.processId != ownPid && !hidden.contains(identifierOf(application)))
            candidates.append(&application);
    }
    const std::optional<platform::RunningApplication> front = work.frontmostApplication();
    // The process in front; 0 (no process's id) when there is none.
    const qint64 frontPid = front ? front->processId : 0;
    // Only the explorer has a chosen icon: the others are not asked for one.
    const QString& explorer = ownEntries_.explorerIdentifier();
    const auto chosenIcon = [&](const std::optional<QString>& identifier) {
        return identifier == explorer ? ownEntries_.chosenIcon(identifier)
                                      : std::optional<QImage>();
    };
    // The screens of this moment place every window.
    const QList<platform::Display> screens = platform::Platform::current().displays().screens();
    const bool perDisplay = bar.onlyThisDisplayApps && screens.size() >= 2;
    // Each process's windows are read once a refresh, with all that is made of them.
    const WindowNeeds needs{perDisplay, !bar.combineWindows};
    QHash<qint64, QList<CountedWindow>> counted;
    counted.reserve(candidates.size());
    WindowEvents& events = WindowEvents::shared();
    const auto windowsOf = [&counted, &events, needs](qint64 pid) -> const QList<CountedWindow>& {
        auto read = counted.find(pid);
        if (read == counted.end()) {
            read = counted.insert(pid, countedWindows(pid, needs));
            if (events.observes(qint32(pid))) {
                QList<platform::AXElement> elements;
                elements.reserve(read->size());
                for (const CountedWindow& window : std::as_const(*read))
                    elements.append(window.element);
                events.watch(elements, qint32(pid));
            }
        }
        return *read;
    };
    // The displays of each process as the published entries have them: an equal set is kept
    // rather than made again, so that comparing with the published list is quick.
    QHash<qint64, const QSet<quint32>*> published;
    if (perDisplay) {
        for (const TaskbarApp& app : std::as_const(apps_)) {
            if (app.running && !app.displays.isEmpty())
                published.insert(app.running->processId, &app.displays);
        }
    }
    const auto displays = [&](qint64 pid) {
        return perDisplay ? displaysOf(windowsOf(pid), screens, published.value(pid))
                          : QSet<quint32>{};
    };
    // What one more process of an entry's application adds to it.
    const auto addProcess = [&](TaskbarApp& entry, const platform::RunningApplication& process) {
        entry.otherProcesses.append(process);
        entry.isActive = entry.isActive || frontPid == process.processId;
        entry.windowCount += windowsOf(process.processId).size();
        if (perDisplay)
            entry.displays.unite(displays(process.processId));
    };

    // The explorer's entry carries the version of its chosen icon. The application id is the
    // entry's id, its part before "#", or (for an id starting with "#") its part after: most
    // entries are told apart without making it.
    const auto withIconVersion = [&](TaskbarApp& entry) {
        if ((entry.id.startsWith(explorer) || entry.id.startsWith(QLatin1Char('#'))) &&
            entry.appID() == explorer)
            entry.iconVersion = ownEntries_.explorerIconVersion();
    };

    // A program pinned by its command: the programs without an identifier that tell that
    // command are its processes (the first in the workspace's order runs it). A pin whose
    // command is not stored has no entry.
    // The programs that run as a pinned command: the pins' processes.
    QSet<qint64> runAsCommandPins;
    const auto addCommandPin = [&](QList<TaskbarApp>& into, const QString& identifier) {
        const auto pin = bar.pinnedCommands.constFind(identifier);
        if (pin == bar.pinnedCommands.cend() || pin->command.isEmpty())
            return;
        TaskbarApp& entry = into.emplaceBack();
        entry.id = identifier;
        entry.command = pin->command;
        entry.isPinned = true;
        for (const platform::RunningApplication* process : candidates) {
            if (process->bundleIdentifier || process->command != pin->command ||
                runAsCommandPins.contains(process->processId))
                continue;
            runAsCommandPins.insert(process->processId);
            if (!entry.running) {
                entry.running = *process;
                entry.name = process->name;
                entry.isActive = frontPid == process->processId;
                entry.windowCount = windowsOf(process->processId).size();
                entry.displays = displays(process->processId);
            } else {
                addProcess(entry, *process);
            }
        }
        if (entry.name.isEmpty())
            entry.name = pin->name;
        if (entry.running)
            entry.icon = work.applicationIcon(entry.running->processId);
        if (entry.icon.isNull())
            entry.icon = work.genericApplicationIcon();
    };

    // The entries of the applications, before any split.
    QList<TaskbarApp> list;
    list.reserve(bar.pinnedApps.size() + candidates.size());
    for (const QString& identifier : bar.pinnedApps) {
        if (TaskbarApp::isCommandPin(identifier)) {
            addCommandPin(list, identifier);
            continue;
        }
        const auto process = std::find_if(candidates.begin(), candidates.end(), [&](const auto* c) {
            return c->bundleIdentifier == identifier;
        });
        const std::optional<platform::ApplicationLabel> label = work.applicationLabel(identifier);
        if (process == candidates.end() && !label)
            continue; // not installed: no entry, the setting stays
        TaskbarApp& entry = list.emplaceBack();
        entry.id = identifier;
        entry.location = identifier;
        entry.isPinned = true;
        if (process != candidates.end()) {
            const platform::RunningApplication& application = **process;
            entry.running = application;
            entry.name = application.name;
            entry.isActive = frontPid == application.processId;
            entry.windowCount = windowsOf(application.processId).size();
            entry.displays = displays(application.processId);
            for (auto more = std::next(process); more != candidates.end(); ++more) {
                if ((*more)->bundleIdentifier == identifier)
                    addProcess(entry, **more);
            }
        }
        if (entry.name.isEmpty() && label)
            entry.name = label->name;
        if (std::optional<QImage> chosen = chosenIcon(identifier))
            entry.icon = *chosen;
        else if (label && !label->icon.isNull())
            entry.icon = label->icon;
        else if (entry.running)
            entry.icon = work.applicationIcon(entry.running->processId);
        if (entry.icon.isNull())
            entry.icon = work.genericApplicationIcon();
        withIconVersion(entry);
    }

    const QSet<QString> pinned(bar.pinnedApps.begin(), bar.pinnedApps.end());
    QVarLengthArray<const platform::RunningApplication*, 64> others;
    for (const platform::RunningApplication* application : candidates) {
        if (!pinned.contains(identifierOf(*application)) &&
            !runAsCommandPins.contains(application->processId))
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
    std::stable_sort(others.begin(), others.end(), [&](const auto* a, const auto* b) {
        const qsizetype keyA = orderKey(*a), keyB = orderKey(*b);
        if (keyA != keyB)
            return keyA < keyB;
        return launched(*a) < launched(*b);
    });
    // The processes of one application make one entry, at the place of the first.
    QHash<QString, qsizetype> entryOf;
    for (const platform::RunningApplication* process : others) {
        const platform::RunningApplication& application = *process;
        if (application.bundleIdentifier) {
            const auto known = entryOf.constFind(*application.bundleIdentifier);
            if (known != entryOf.cend()) {
                addProcess(list[*known], application);
                continue;
            }
            entryOf.insert(*application.bundleIdentifier, list.size());
        }
        TaskbarApp& entry = list.emplaceBack();
        entry.id = application.bundleIdentifier
                       ? *application.bundleIdentifier
                       : QStringLiteral("pid:") + QString::number(application.processId);
        entry.name = application.name;
        if (std::optional<QImage> chosen = chosenIcon(application.bundleIdentifier))
            entry.icon = *chosen;
        else
            entry.icon = work.applicationIcon(application.processId);
        if (entry.icon.isNull())
            entry.icon = work.genericApplicationIcon();
        entry.location = application.bundleIdentifier;
        if (!application.bundleIdentifier)
            entry.command = application.command;
        entry.running = application;
        entry.isActive = frontPid == application.processId;
        entry.windowCount = windowsOf(application.processId).size();
        entry.displays = displays(application.processId);
        withIconVersion(entry);
    }

    // The shell's own windows (the settings window) belong on its pin where it has one; else
    // they make an entry after the others.
    std::optional<TaskbarApp> shell = TaskbarOwnEntries::shellEntry(perDisplay);
    if (shell) {
        const auto pin = std::find_if(list.begin(), list.end(), [&](const TaskbarApp& entry) {
            return entry.isPinned && !entry.running && entry.id == shell->id;
        });
        if (pin != list.end()) {
            shell->isPinned = true;
            shell->location = pin->location;
            *pin = std::move(*shell);
            shell.reset();
        }
    }

    // Laid beside the published list, entry by entry; the window entries of a split are made
    // only where they differ from it.
    EntryList entries(apps_);
    if (!bar.combineWindows) {
        std::optional<quint32> focused;
        if (frontPid != 0) {
            if (const std::optional<platform::AXElement> window = AX::focusedWindow(frontPid))
                focused = AX::windowNumber(*window);
        }
        QList<OwnedWindow> owned;
        for (TaskbarApp& entry : list) {
            if (entry.running && !TaskbarOwnEntries::isShellEntry(entry)) {
                owned.clear();
                const auto addWindows = [&](const platform::RunningApplication& process) {
                    for (const CountedWindow& window : windowsOf(process.processId))
                        owned.append({process, window});
                };
                addWindows(*entry.running);
                for (const platform::RunningApplication& other :
                     std::as_const(entry.otherProcesses))
                    addWindows(other);
                splitWindows(std::move(entry), owned, focused, frontPid, entries);
            } else {
                entries.add(std::move(entry));
            }
        }
    } else {
        for (TaskbarApp& entry : list)
            entries.add(std::move(entry));
    }

    // The shell's own windows when it has no pin, then the screenshot editor's.
    if (shell)
        entries.add(std::move(*shell));
    if (std::optional<TaskbarApp> snap = TaskbarOwnEntries::snapEntry(perDisplay)) {
        withIconVersion(*snap);
        entries.add(std::move(*snap));
    }

    if (!entries.changed())
        return;
    apps_ = entries.take();
    emit appsChanged();
}

void TaskbarModel::reorder(QList<TaskbarApp> apps)
{
    if (apps == apps_)
        return;
    apps_ = std::move(apps);
    emit appsChanged();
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
