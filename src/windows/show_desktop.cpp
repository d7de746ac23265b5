// Show desktop (hide every visible program, and bring them back) and minimising every window.
#include "platform/platform.h"
#include "platform/scheduler.h"
#include "platform/window_server.h"
#include "platform/workspace.h"
#include "windows/ax.h"
#include "windows/plist_numbers.h"
#include "windows/window_list.h"
#include "windows/window_mover.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QVariantMap>

#include <algorithm>
#include <utility>

namespace {

using std::chrono::milliseconds;

// This program is cleared by minimising its windows one by one; showDesktop does not hide it as it
// does the others.
const QString showDesktopFileManager = QStringLiteral("com.apple.finder");

// The front program is hidden a moment after the others, and activated a moment after the rest
// came back.
constexpr milliseconds showDesktopFrontHideDelay{200};
constexpr milliseconds showDesktopFrontActivateDelay{150};
// How often, and how many times, the windows brought back are looked at until they lie as they
// did.
constexpr milliseconds showDesktopLayCheck{150};
// The first look has 10 tries left and the last has 0, so there are at most 11 looks with 10 waits
// of 150 ms between them, about 1.5 seconds.
constexpr int showDesktopLayTries = 10;

bool minimizableByShowDesktop(const platform::AXElement& window)
{
    return AX::isStandard(window);
}

QList<platform::AXElement> showDesktopWindowsOf(qint64 pid)
{
    // A window list that cannot be read counts as empty, so the callers find nothing to minimise.
    return AX::attr<QList<platform::AXElement>>(AX::application(pid), QStringLiteral("AXWindows"))
        .value_or(QList<platform::AXElement>());
}

void setShowDesktopMinimized(const platform::AXElement& window, bool minimized)
{
    platform::Platform::current().accessibility().setAttributeValue(
        window, QStringLiteral("AXMinimized"), minimized);
}

bool isShowDesktopFileManager(const platform::RunningApplication& application)
{
    return application.bundleIdentifier == showDesktopFileManager;
}

} // namespace

// Takes the owner of the first window in the server's list that is on layer 0 and belongs to
// another regular program; windows of other kinds of program are passed over.
std::optional<platform::RunningApplication> WindowMover::appInFront()
{
    platform::Platform& platform = platform::Platform::current();
    const qint64 ownPid = QCoreApplication::applicationPid();
    const QList<platform::RunningApplication> running = platform.workspace().runningApplications();
    for (const QVariantMap& entry : platform.windowServer().copyWindowInfo(true)) {
        // An entry without a readable layer is skipped too, since an empty optional does not equal
        // 0.
        if (PlistNumbers::integer(entry.value(QStringLiteral("kCGWindowLayer"))) != 0)
            continue;
        const std::optional<qint64> owner =
            PlistNumbers::integer(entry.value(QStringLiteral("kCGWindowOwnerPID")));
        if (!owner || *owner == ownPid)
            continue;
        for (const platform::RunningApplication& application : running) {
            if (application.processId == *owner &&
                application.activationPolicy == platform::ActivationPolicy::regular)
                return application;
        }
    }
    return std::nullopt;
}

void WindowMover::toggleShowDesktop()
{
    if (desktopShown())
        restoreDesktop();
    else
        showDesktop();
}

// Gathers first and acts last: what to clear, which program was in front and how the windows lie
// are all collected and recorded before anything is hidden, because restoreDesktop works from that
// record alone. Three kinds are cleared in three ways: own windows through Qt, the file manager's
// windows through accessibility, and the other regular programs by hiding them whole.
void WindowMover::showDesktop()
{
    platform::Platform& platform = platform::Platform::current();
    platform::Workspace& workspace = platform.workspace();
    const qint64 ownPid = QCoreApplication::applicationPid();
    const std::optional<QString> ownIdentifier = platform.bundle().identifier();

    QList<platform::RunningApplication> candidates;
    for (const platform::RunningApplication& application : workspace.runningApplications()) {
        // A program hidden already is left out, so it is not in the list that restoreDesktop
        // unhides. The bundle identifier is compared as well as the process, which also spares a
        // second running copy of this program.
        if (application.activationPolicy != platform::ActivationPolicy::regular ||
            application.processId == ownPid || application.bundleIdentifier == ownIdentifier ||
            workspace.isHidden(application.processId))
            continue;
        candidates.append(application);
    }
    // When this program is in front, or none is reported, the one behind it takes the role: it is
    // hidden last and is the one activated on return if no stack was recorded.
    std::optional<platform::RunningApplication> front = workspace.frontmostApplication();
    if (!front || front->processId == ownPid)
        front = appInFront();

    // Nothing to clear: the next call tries again.
    const auto fileManager =
        std::find_if(candidates.cbegin(), candidates.cend(), isShowDesktopFileManager);
    // Holds only windows not minimised yet, since restoreDesktop opens each one listed here again.
    QList<platform::AXElement> minimized;
    if (fileManager != candidates.cend()) {
        for (const platform::AXElement& window : showDesktopWindowsOf(fileManager->processId)) {
            if (minimizableByShowDesktop(window) &&
                !AX::attr<bool>(window, QStringLiteral("AXMinimized")).value_or(false))
                minimized.append(window);
        }
    }
    // The guarded pointers turn null if a window is destroyed while the desktop is shown, which
    // restoreDesktop checks for.
    QList<QPointer<QWindow>> ownShown;
    for (const WindowItem& item : WindowList::ownWindows(false)) {
        if (item.ownWindow)
            ownShown.append(item.ownWindow);
    }
    if (candidates.isEmpty() && minimized.isEmpty() && ownShown.isEmpty())
        return;

    // How the windows lie now, to lay them so again: the programs come back one after another.
    QList<StackedWindow> stack;
    // Must be read before anything is hidden or minimised, while the windows to clear are still in
    // the server's list.
    for (const QVariantMap& entry : platform.windowServer().copyWindowInfo(true)) {
        if (PlistNumbers::integer(entry.value(QStringLiteral("kCGWindowLayer"))) != 0)
            continue;
        const std::optional<qint64> owner =
            PlistNumbers::integer(entry.value(QStringLiteral("kCGWindowOwnerPID")));
        const std::optional<quint32> number =
            PlistNumbers::unsigned32(entry.value(QStringLiteral("kCGWindowNumber")));
        if (!owner || !number)
            continue;
        // Windows of programs that stay visible are left out, as they do not need to be raised
        // again. With windows of programs 40, 60 and 50 in that order and only 40 and 50 cleared,
        // the stack holds those of 40, then 50.
        const bool cleared =
            *owner == ownPid ||
            std::any_of(candidates.cbegin(), candidates.cend(),
                        [&](const platform::RunningApplication& application) {
                            return application.processId == *owner;
                        });
        if (cleared)
            stack.append({*owner, *number});
    }

    // Makes a layBack still waiting from an earlier restore stop, because the round it carries no
    // longer matches.
    ++showDesktopRound_;
    frontBeforeShowDesktop_ = front;
    hiddenByShowDesktop_ = candidates;
    minimizedByShowDesktop_ = minimized;
    ownMinimizedByShowDesktop_ = ownShown;
    stackBeforeShowDesktop_ = stack;
    // Adds the minimised flag and keeps the rest, so a maximised window is maximised again once
    // restoreDesktop takes that one flag away.
    for (const QPointer<QWindow>& window : std::as_const(ownShown))
        window->setWindowStates(window->windowStates() | Qt::WindowMinimized);
    for (const platform::AXElement& window : minimized)
        setShowDesktopMinimized(window, true);
    // The front program waits for the timer below, and the file manager has had its windows
    // minimised already.
    for (const platform::RunningApplication& application : candidates) {
        if ((front && application.processId == front->processId) ||
            isShowDesktopFileManager(application))
            continue;
        workspace.hide(application.processId);
    }
    if (!front || isShowDesktopFileManager(*front))
        return;
    // The front program can be missing from the candidates, for instance when it is not a regular
    // one; it is then left alone.
    const bool frontIsCandidate = std::any_of(candidates.cbegin(), candidates.cend(),
                                              [&](const platform::RunningApplication& application) {
                                                  return application.processId == front->processId;
                                              });
    if (!frontIsCandidate)
        return;
    const std::weak_ptr<char> alive = alive_;
    // The process id is copied, as the local `front` is gone when the timer fires.
    platform.scheduler().after(showDesktopFrontHideDelay, [alive, pid = front->processId] {
        if (!alive.expired())
            platform::Platform::current().workspace().hide(pid);
    });
}

// Brings the recorded windows back into their order. Own windows are raised and activated through
// Qt, those of other programs through the accessibility raise action; a window that can no longer
// be found is skipped.
void WindowMover::restack(const QList<StackedWindow>& stack)
{
    const qint64 ownPid = QCoreApplication::applicationPid();
    const QWindowList ownWindows = QGuiApplication::topLevelWindows();
    platform::Accessibility& accessibility = platform::Platform::current().accessibility();
    // Goes from the back to the front, each raise landing above the one before: a stack of A, B, C
    // with A in front is raised as C, B, A and ends with A on top.
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        if (it->pid == ownPid) {
            const auto own =
                std::find_if(ownWindows.cbegin(), ownWindows.cend(),
                             [&](const QWindow* window) { return window->winId() == it->number; });
            // An own number with no matching Qt window goes on to the accessibility lookup below.
            if (own != ownWindows.cend()) {
                (*own)->raise();
                (*own)->requestActivate();
                continue;
            }
        }
        if (const std::optional<platform::AXElement> window =
                AX::windowOnAnySpace(it->pid, it->number))
            accessibility.performAction(*window, QStringLiteral("AXRaise"));
    }
}

// Takes one look and schedules the next itself. With 1, 2, 3 wanted, a look that finds 2, 3 waits;
// one that finds 2, 1, 3 has them all and restacks; the next that finds 1, 2, 3 ends it. `laid`
// records that a restack was done, so an order that is right at the first look is still laid once,
// which also gives the front window its place.
void WindowMover::layBack(const QList<StackedWindow>& stack, int tries, bool laid, quint64 round)
{
    // The windows of the stack still there, front to back, and those of them on the screen.
    const qint64 ownPid = QCoreApplication::applicationPid();
    const QWindowList ownWindows = QGuiApplication::topLevelWindows();
    QList<quint32> wanted;
    // Worked out anew at each look, so a window closed meanwhile drops out instead of keeping the
    // counts apart until the tries run out.
    for (const StackedWindow& window : stack) {
        const bool there =
            window.pid == ownPid
                ? std::any_of(ownWindows.cbegin(), ownWindows.cend(),
                              [&](const QWindow* own) { return own->winId() == window.number; })
                : AX::windowOnAnySpace(window.pid, window.number).has_value();
        if (there)
            wanted.append(window.number);
    }
    QList<quint32> shown;
    for (const QVariantMap& entry :
         platform::Platform::current().windowServer().copyWindowInfo(true)) {
        const std::optional<quint32> number =
            PlistNumbers::unsigned32(entry.value(QStringLiteral("kCGWindowNumber")));
        // Keeps the server's order, so the comparison below tests the order as well as the
        // presence of the windows.
        if (number && wanted.contains(*number))
            shown.append(*number);
    }
    if (laid && shown == wanted)
        return;
    const bool back = shown.size() == wanted.size();
    // Waits for the whole set before raising, since a program that comes back later could cover
    // windows already laid. On the last try, whatever is there is raised.
    if (back || tries <= 0) {
        restack(stack);
        laid = true;
    }
    if (tries <= 0)
        return;
    const std::weak_ptr<char> alive = alive_;
    platform::Platform::current().scheduler().after(
        showDesktopLayCheck, [this, alive, stack, tries, laid, round] {
            // The lifetime test must come first, as the other two read members of this object. A
            // new showDesktop changes the round, and a look from the older restore then does
            // nothing.
            if (!alive.expired() && round == showDesktopRound_ && !desktopShown())
                layBack(stack, tries - 1, laid, round);
        });
}

// Undoes showDesktop from its record and empties that record on the way. Own windows come first,
// then the file manager's, then the hidden programs, and the order of the windows is left to a
// timer. With nothing recorded, the loops do nothing and it returns before the timer.
void WindowMover::restoreDesktop()
{
    platform::Platform& platform = platform::Platform::current();
    platform::Workspace& workspace = platform.workspace();
    for (const QPointer<QWindow>& window : std::as_const(ownMinimizedByShowDesktop_)) {
        if (window)
            window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    }
    ownMinimizedByShowDesktop_.clear();
    // Moved into a local, because the timer needs the stack after the member has been emptied.
    const QList<StackedWindow> stack = std::exchange(stackBeforeShowDesktop_, {});
    for (const platform::AXElement& window : std::as_const(minimizedByShowDesktop_))
        setShowDesktopMinimized(window, false);
    minimizedByShowDesktop_.clear();
    for (const platform::RunningApplication& application : std::as_const(hiddenByShowDesktop_))
        workspace.unhide(application.processId);
    hiddenByShowDesktop_.clear();
    const std::optional<platform::RunningApplication> front = std::move(frontBeforeShowDesktop_);
    // Needed after the move: an optional that was moved from still counts as holding a value.
    frontBeforeShowDesktop_.reset();
    // Also covers a front program that was not among the candidates and so is not in the list
    // above.
    if (front)
        workspace.unhide(front->processId);
    if (!front && stack.isEmpty())
        return;
    // Once they are back, the windows are laid as they were, the front one with the focus;
    // without them, the program that was in front is brought forward.
    const std::weak_ptr<char> alive = alive_;
    platform.scheduler().after(
        showDesktopFrontActivateDelay,
        [this, alive, stack, pid = front ? front->processId : 0, round = showDesktopRound_] {
            if (alive.expired())
                return;
            if (!stack.isEmpty())
                layBack(stack, showDesktopLayTries, false, round);
            else
                platform::Platform::current().workspace().activate(pid);
        });
}

// Minimises the windows of every regular program, this one included if it is regular. Nothing is
// recorded, so restoreDesktop does not bring these windows back.
void WindowMover::hideAllWindows()
{
    for (const platform::RunningApplication& application :
         platform::Platform::current().workspace().runningApplications()) {
        if (application.activationPolicy != platform::ActivationPolicy::regular)
            continue;
        for (const platform::AXElement& window : showDesktopWindowsOf(application.processId)) {
            if (minimizableByShowDesktop(window))
                setShowDesktopMinimized(window, true);
        }
    }
}
