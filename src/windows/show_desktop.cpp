// Show desktop (hide every visible program, and bring them back) and minimising every window.
#include "platform/platform.h"
#include "platform/scheduler.h"
#include "platform/window_server.h"
#include "platform/workspace.h"
#include "windows/ax.h"
#include "windows/plist_numbers.h"
#include "windows/window_mover.h"

#include <QCoreApplication>
#include <QVariantMap>

namespace {

using std::chrono::milliseconds;

const QString showDesktopFileManager = QStringLiteral("com.apple.finder");

// The front program is hidden a moment after the others, and activated a moment after the rest
// came back.
constexpr milliseconds showDesktopFrontHideDelay{200};
constexpr milliseconds showDesktopFrontActivateDelay{150};

bool minimizableByShowDesktop(const platform::AXElement& window)
{
    return AX::isStandard(window);
}

QList<platform::AXElement> showDesktopWindowsOf(qint64 pid)
{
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

std::optional<platform::RunningApplication> WindowMover::appInFront()
{
    platform::Platform& platform = platform::Platform::current();
    const qint64 ownPid = QCoreApplication::applicationPid();
    const QList<platform::RunningApplication> running = platform.workspace().runningApplications();
    for (const QVariantMap& entry : platform.windowServer().copyWindowInfo(true)) {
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

void WindowMover::showDesktop()
{
    platform::Platform& platform = platform::Platform::current();
    platform::Workspace& workspace = platform.workspace();
    const qint64 ownPid = QCoreApplication::applicationPid();
    const std::optional<QString> ownIdentifier = platform.bundle().identifier();

    QList<platform::RunningApplication> candidates;
    for (const platform::RunningApplication& application : workspace.runningApplications()) {
        if (application.activationPolicy != platform::ActivationPolicy::regular ||
            application.processId == ownPid || application.bundleIdentifier == ownIdentifier ||
            workspace.isHidden(application.processId))
            continue;
        candidates.append(application);
    }
    std::optional<platform::RunningApplication> front = workspace.frontmostApplication();
    if (!front || front->processId == ownPid)
        front = appInFront();

    // Nothing to clear: the next call tries again.
    const auto fileManager =
        std::find_if(candidates.cbegin(), candidates.cend(), isShowDesktopFileManager);
    QList<platform::AXElement> minimized;
    if (fileManager != candidates.cend()) {
        for (const platform::AXElement& window : showDesktopWindowsOf(fileManager->processId)) {
            if (minimizableByShowDesktop(window) &&
                !AX::attr<bool>(window, QStringLiteral("AXMinimized")).value_or(false))
                minimized.append(window);
        }
    }
    if (candidates.isEmpty() && minimized.isEmpty())
        return;

    frontBeforeShowDesktop_ = front;
    hiddenByShowDesktop_ = candidates;
    minimizedByShowDesktop_ = minimized;
    for (const platform::AXElement& window : minimized)
        setShowDesktopMinimized(window, true);
    for (const platform::RunningApplication& application : candidates) {
        if ((front && application.processId == front->processId) ||
            isShowDesktopFileManager(application))
            continue;
        workspace.hide(application.processId);
    }
    if (!front || isShowDesktopFileManager(*front))
        return;
    const bool frontIsCandidate = std::any_of(candidates.cbegin(), candidates.cend(),
                                              [&](const platform::RunningApplication& application) {
                                                  return application.processId == front->processId;
                                              });
    if (!frontIsCandidate)
        return;
    const std::weak_ptr<char> alive = alive_;
    platform.scheduler().after(showDesktopFrontHideDelay, [alive, pid = front->processId] {
        if (!alive.expired())
            platform::Platform::current().workspace().hide(pid);
    });
}

void WindowMover::restoreDesktop()
{
    platform::Platform& platform = platform::Platform::current();
    platform::Workspace& workspace = platform.workspace();
    for (const platform::AXElement& window : std::as_const(minimizedByShowDesktop_))
        setShowDesktopMinimized(window, false);
    minimizedByShowDesktop_.clear();
    for (const platform::RunningApplication& application : std::as_const(hiddenByShowDesktop_))
        workspace.unhide(application.processId);
    hiddenByShowDesktop_.clear();
    const std::optional<platform::RunningApplication> front = std::move(frontBeforeShowDesktop_);
    frontBeforeShowDesktop_.reset();
    if (!front)
        return;
    workspace.unhide(front->processId);
    const std::weak_ptr<char> alive = alive_;
    platform.scheduler().after(showDesktopFrontActivateDelay, [alive, pid = front->processId] {
        if (!alive.expired())
            platform::Platform::current().workspace().activate(pid);
    });
}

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
