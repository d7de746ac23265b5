// The simulated windows' model: its programs and windows, their order, and who is in front.
#include "platform/sim/sim_windows_parts.h"

namespace platform {

using namespace sim_windows_parts;

// The server and token objects receive *this during construction; they are declared after the
// mutex and the window list, so those already exist by then.
SimWindows::SimWindows(std::function<void(Duration)> wait, std::shared_ptr<Scheduler> scheduler,
                       std::shared_ptr<SimPrivacy> privacy)
    : wait_(std::move(wait)), scheduler_(std::move(scheduler)), privacy_(std::move(privacy)),
      windowServer_(std::make_unique<Server>(*this)), tokens_(std::make_unique<Tokens>(*this))
{}

// Defined here because the header only forward-declares Server and Tokens, and unique_ptr needs
// their complete types to delete them.
SimWindows::~SimWindows() = default;

WindowServer& SimWindows::windowServer()
{
    return *windowServer_;
}

quint64 SimWindows::windowHandle(quint32 number)
{
    return handleOf(Kind::window, number);
}

bool SimWindows::isProcessTrusted() const
{
    return privacy_->isGranted(PrivacyAccess::accessibility);
}

void SimWindows::setGlobalMessagingTimeout(double seconds)
{
    std::lock_guard lock(mutex_);
    globalTimeout_ = seconds;
}

double SimWindows::globalMessagingTimeout() const
{
    std::lock_guard lock(mutex_);
    return globalTimeout_;
}

// A positive time-out on the element wins; otherwise the global one applies, which is 6 seconds
// until setGlobalMessagingTimeout() changes it.
Duration SimWindows::timeoutOf(const AXElement& element) const
{
    return seconds(element.messagingTimeout > 0 ? element.messagingTimeout : globalTimeout_);
}

// The caller passes its held lock and must not hold the mutex at an outer level too, since
// unlocking a recursive mutex gives up one level only. On true the lock was never released, so the
// program is still there. On false it may have been released, so anything looked up earlier must
// be looked up again.
bool SimWindows::answers(const AXElement& element, std::unique_lock<std::recursive_mutex>& lock)
{
    const SimApplication* application = findApplication(element.pid);
    if (!application)
        return false;
    if (!application->hung)
        return true;
    // Read before unlocking, because globalTimeout_ is guarded by the mutex. The wait itself runs
    // unlocked so that other threads can use the model meanwhile.
    const Duration timeout = timeoutOf(element);
    lock.unlock();
    wait_(timeout);
    lock.lock();
    return false;
}

// The pointer leads into windows_, so it holds only until the list is changed; callers keep the
// lock while using it.
SimWindow* SimWindows::findWindow(quint32 number)
{
    for (SimWindow& window : windows_) {
        if (window.number == number)
            return &window;
    }
    return nullptr;
}

const SimWindow* SimWindows::findWindow(quint32 number) const
{
    return const_cast<SimWindows*>(this)->findWindow(number);
}

SimApplication* SimWindows::findApplication(qint64 pid)
{
    for (SimApplication& application : applications_) {
        if (application.pid == pid)
            return &application;
    }
    return nullptr;
}

bool SimWindows::onScreen(const SimWindow& window) const
{
    return !window.minimized && !hidden_.contains(window.pid) && isSpaceShown(window.space);
}

// Minimised windows and those of hidden programs stay in this list, unlike in onScreen(); only
// windows on a desktop not shown, or marked missing, are left out.
QList<AXElement> SimWindows::accessibleWindows(qint64 pid) const
{
    QList<AXElement> list;
    for (const SimWindow& window : windows_) {
        if (window.pid == pid && !window.missingFromAccessibility && isSpaceShown(window.space))
            list.append({pid, windowHandle(window.number), 0});
    }
    return list;
}

// windows_ runs front to back, so the first match is the program's frontmost usable window.
std::optional<quint32> SimWindows::focusedNumber(qint64 pid) const
{
    for (const SimWindow& window : windows_) {
        if (window.pid == pid && !window.missingFromAccessibility && onScreen(window))
            return window.number;
    }
    return std::nullopt;
}

std::optional<qint64> SimWindows::frontPid() const
{
    std::lock_guard lock(mutex_);
    for (const SimWindow& window : windows_) {
        // Windows on other layers are passed over, so a floating panel in front does not make its
        // owner the front program.
        if (onScreen(window) && window.layer == 0)
            return window.pid;
    }
    return std::nullopt;
}

void SimWindows::notify(qint64 pid, quint64 handle, const QString& notification)
{
    // A QPointer turns null when its observer is destroyed; those entries must go first, as the
    // loop dereferences each one unchecked.
    observers_.removeAll(nullptr);
    for (const QPointer<AXNotificationObserver>& observer : std::as_const(observers_))
        observer->deliver(pid, handle, notification);
}

void SimWindows::changed()
{
    windowServer_->emitChanged();
}

// Expects the mutex to be held. With order 103, 102, 101, 100, raising 101 gives 101, 103, 102,
// 100. An unknown number does nothing, while a window already in front is still announced.
// Minimised state and the shown desktop are left as they are.
void SimWindows::raise(quint32 number)
{
    for (qsizetype i = 0; i < windows_.size(); ++i) {
        if (windows_[i].number != number)
            continue;
        // Copied out because the prepend shifts the indexes, and the pid is needed afterwards. The
        // list is in its final order before anyone is told, so a listener that reads it back sees
        // the new front window.
        const SimWindow window = windows_.takeAt(i);
        windows_.prepend(window);
        notify(window.pid, 0, QStringLiteral("AXFocusedWindowChanged"));
        changed();
        if (workspace_)
            workspace_->noteActivated(window.pid);
        return;
    }
}

void SimWindows::addSampleApplications()
{
    const auto item = [](QString title, QString key, qint64 modifiers = 0) {
        SimMenuItem made;
        made.title = std::move(title);
        made.commandChar = std::move(key);
        made.commandModifiers = modifiers;
        return made;
    };
    // Shared by all three programs. "Save" and "Save As…" use the same key and differ only in the
    // modifier value, 0 against 1.
    const SimMenu file{QStringLiteral("File"),
                       {item(QStringLiteral("New"), QStringLiteral("n")),
                        item(QStringLiteral("Save"), QStringLiteral("s")),
                        item(QStringLiteral("Save As…"), QStringLiteral("s"), 1),
                        item(QStringLiteral("Close"), QStringLiteral("w"))}};
    const auto program = [](qint64 pid, QString name, QString identifier, QList<SimMenu> menus) {
        SimApplication made;
        made.pid = pid;
        made.name = std::move(name);
        made.bundleIdentifier = std::move(identifier);
        made.menuBar = std::move(menus);
        return made;
    };
    SimApplication notes =
        program(501, QStringLiteral("Notes"), QStringLiteral("com.example.notes"), {file});
    notes.focusedElementRole = QStringLiteral("AXTextArea");
    SimApplication browser =
        program(502, QStringLiteral("Browser"), QStringLiteral("com.example.browser"),
                {file,
                 {QStringLiteral("History"),
                  {item(QStringLiteral("Back"), QStringLiteral("[")),
                   item(QStringLiteral("Forward"), QStringLiteral("]"))}}});
    browser.enhancedUserInterface = true;
    const SimApplication terminal =
        program(503, QStringLiteral("Terminal"), QStringLiteral("com.example.terminal"), {file});
    for (const SimApplication& application : {notes, browser, terminal})
        addApplication(application);

    SimWindow notesWindow;
    notesWindow.pid = 501;
    notesWindow.title = QStringLiteral("Shopping list");
    notesWindow.frame = QRectF(80, 120, 560, 420);
    SimWindow page;
    page.pid = 502;
    page.title = QStringLiteral("Start page");
    page.frame = QRectF(200, 60, 900, 700);
    // Copied from the first page to keep the browser's pid; only title and frame differ.
    SimWindow second = page;
    second.title = QStringLiteral("News");
    second.frame = QRectF(260, 100, 900, 700);
    SimWindow shell;
    shell.pid = 503;
    shell.title = QStringLiteral("~ — bash");
    shell.frame = QRectF(700, 400, 600, 380);
    shell.minimumSize = QSizeF(300, 200);
    shell.lateSize = QSizeF(596, 378);
    // Each addWindow() puts its window in front, so the last one listed ends up frontmost. On a
    // fresh model the numbers are 100 to 103 and order() gives 103, 102, 101, 100, with the
    // terminal in front.
    for (const SimWindow& window : {notesWindow, page, second, shell})
        addWindow(window);
}

// Pids should be unique, since findApplication() stops at the first match.
void SimWindows::addApplication(const SimApplication& application)
{
    std::lock_guard lock(mutex_);
    applications_.append(application);
    if (workspace_) {
        const QList<RunningApplication> running = workspace_->runningApplications();
        // The workspace may already list this pid, so it is added there only when absent, which
        // avoids a double entry.
        const bool listed = std::any_of(running.begin(), running.end(), [&](const auto& app) {
            return app.processId == application.pid;
        });
        if (!listed)
            workspace_->addRunning({application.pid, application.bundleIdentifier, application.name,
                                    QString(), application.activationPolicy});
    }
}

void SimWindows::removeApplication(qint64 pid)
{
    std::lock_guard lock(mutex_);
    applications_.removeIf(
        [&](const SimApplication& application) { return application.pid == pid; });
    windows_.removeIf([&](const SimWindow& window) { return window.pid == pid; });
    // Forgotten too, so that a program added later with the same pid does not start out hidden.
    hidden_.removeAll(pid);
    changed();
    if (workspace_)
        workspace_->removeRunning(pid);
}

quint32 SimWindows::addWindow(SimWindow window)
{
    std::lock_guard lock(mutex_);
    // A given number moves the counter past itself so that later automatic numbers cannot collide:
    // 150 makes the next one 151, while 7 leaves the counter at 100.
    if (window.number == 0)
        window.number = nextNumber_++;
    else
        nextNumber_ = std::max(nextNumber_, window.number + 1);
    windows_.prepend(window);
    notify(window.pid, 0, QStringLiteral("AXWindowCreated"));
    changed();
    return window.number;
}

void SimWindows::removeWindow(quint32 number)
{
    std::lock_guard lock(mutex_);
    for (qsizetype i = 0; i < windows_.size(); ++i) {
        if (windows_[i].number == number) {
            // Kept as a copy because the pid is needed for the notification, which goes out once
            // the window can no longer be found.
            const SimWindow gone = windows_.takeAt(i);
            notify(gone.pid, windowHandle(number), QStringLiteral("AXUIElementDestroyed"));
            changed();
            return;
        }
    }
}

// `change` gets a reference into windows_, so it must not add, remove or raise windows. Observers
// of the window server are told afterwards, whether or not anything differs.
void SimWindows::changeWindow(quint32 number, const std::function<void(SimWindow&)>& change)
{
    std::lock_guard lock(mutex_);
    if (SimWindow* window = findWindow(number)) {
        change(*window);
        changed();
    }
}

// Unlike changeWindow(), this emits no change signal.
void SimWindows::changeApplication(qint64 pid, const std::function<void(SimApplication&)>& change)
{
    std::lock_guard lock(mutex_);
    if (SimApplication* application = findApplication(pid))
        change(*application);
}

// Returns a copy, so the result stays valid after the lock is released but does not follow later
// changes.
std::optional<SimWindow> SimWindows::window(quint32 number) const
{
    std::lock_guard lock(mutex_);
    const SimWindow* found = findWindow(number);
    return found ? std::optional<SimWindow>(*found) : std::nullopt;
}

std::optional<SimApplication> SimWindows::application(qint64 pid) const
{
    std::lock_guard lock(mutex_);
    const SimApplication* found = const_cast<SimWindows*>(this)->findApplication(pid);
    return found ? std::optional<SimApplication>(*found) : std::nullopt;
}

QList<quint32> SimWindows::order() const
{
    std::lock_guard lock(mutex_);
    QList<quint32> numbers;
    for (const SimWindow& window : windows_)
        numbers.append(window.number);
    return numbers;
}

// raise() takes no lock itself; this is its locked entry for callers outside the class.
void SimWindows::bringToFront(quint32 number)
{
    std::lock_guard lock(mutex_);
    raise(number);
}

} // namespace platform
