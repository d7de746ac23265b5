// What a test sets on the simulated windows (which calls answer, spaces, menu bars, the control
// centre) and what it reads back (writes, presses, remote tokens, posted records).
#include "platform/sim/sim_windows_parts.h"

namespace platform {

using namespace sim_windows_parts;

void SimWindows::setRemoteTokensAvailable(bool available)
{
    std::lock_guard lock(mutex_);
    remoteTokensAvailable_ = available;
}

// Each well-sized token then makes createWithRemoteToken wait this long, with the lock released.
// Zero means no wait.
void SimWindows::setRemoteTokenCost(Duration cost)
{
    std::lock_guard lock(mutex_);
    remoteTokenCost_ = cost;
}

// Sets the main display's spaces. The current one is stored as given, without a check that the
// list contains it.
void SimWindows::setSpaces(QList<qint64> spaces, qint64 current)
{
    std::lock_guard lock(mutex_);
    spaces_ = std::move(spaces);
    currentSpace_ = current;
    changed();
}

qint64 SimWindows::currentSpace() const
{
    std::lock_guard lock(mutex_);
    return currentSpace_;
}

// Takes effect when the interface is next asked for: Server::spaces() then returns null. A pointer
// handed out earlier keeps working.
void SimWindows::setSpacesAvailable(bool available)
{
    std::lock_guard lock(mutex_);
    spacesAvailable_ = available;
}

void SimWindows::setFrontProcessAvailable(bool available)
{
    std::lock_guard lock(mutex_);
    frontProcessAvailable_ = available;
}

// An empty value makes writes of AXZoomed unsupported. Windows already zoomed keep the frame they
// have.
void SimWindows::setMaximisedFrame(std::optional<QRectF> frame)
{
    std::lock_guard lock(mutex_);
    maximisedFrame_ = frame;
}

void SimWindows::setMenuBarsAvailable(bool available)
{
    std::lock_guard lock(mutex_);
    menuBarsAvailable_ = available;
}

void SimWindows::setActiveMenuBarDisplay(std::optional<QString> identifier)
{
    std::lock_guard lock(mutex_);
    activeMenuBarDisplay_ = std::move(identifier);
}

QList<SimMenuBarOverride> SimWindows::menuBarOverrides() const
{
    std::lock_guard lock(mutex_);
    return menuBarOverrides_;
}

// Sends a notification on its own, without changing any state that would explain it.
void SimWindows::announce(qint64 pid, quint64 handle, const QString& notification)
{
    std::lock_guard lock(mutex_);
    notify(pid, handle, notification);
}

int SimWindows::observersMade() const
{
    std::lock_guard lock(mutex_);
    return observersMade_;
}

void SimWindows::setOtherDisplaySpaces(QList<SimDisplaySpaces> displays)
{
    std::lock_guard lock(mutex_);
    otherDisplaySpaces_ = std::move(displays);
    changed();
}

// One space is shown per display: with 1 current on the main display and 5 on another, both 1 and
// 5 are shown.
bool SimWindows::isSpaceShown(qint64 space) const
{
    std::lock_guard lock(mutex_);
    return space == currentSpace_ ||
           std::any_of(
               otherDisplaySpaces_.begin(), otherDisplaySpaces_.end(),
               [space](const SimDisplaySpaces& display) { return display.current == space; });
}

// Takes no lock and does not call changed(); the caller must hold mutex_, as
// setFrontProcessWithOptions does. With main spaces 1 and 2 and another display's 5 and 6, asking
// for 6 switches that display alone, while 2 sets currentSpace_.
void SimWindows::showSpace(qint64 space)
{
    for (SimDisplaySpaces& display : otherDisplaySpaces_) {
        // A space listed for the main display stays there even if another display lists it too.
        if (!spaces_.contains(space) && display.spaces.contains(space)) {
            display.current = space;
            return;
        }
    }
    currentSpace_ = space;
}

// Also reached from setAttributeValue with mutex_ held. The early return keeps a pid in the list
// once and makes changed() run for real changes only.
void SimWindows::hideApplication(qint64 pid, bool hidden)
{
    std::lock_guard lock(mutex_);
    if (hidden == hidden_.contains(pid))
        return;
    if (hidden)
        hidden_.append(pid);
    else
        hidden_.removeAll(pid);
    changed();
}

bool SimWindows::isHidden(qint64 pid) const
{
    std::lock_guard lock(mutex_);
    return hidden_.contains(pid);
}

QStringList SimWindows::writes() const
{
    std::lock_guard lock(mutex_);
    return writes_;
}

// Also resets the token counters, but leaves pressed menu items, posted records and menu bar
// overrides as they are.
void SimWindows::clearWrites()
{
    std::lock_guard lock(mutex_);
    writes_.clear();
    tokenIdentifiers_.clear();
    remoteTokenCreations_ = 0;
}

QStringList SimWindows::pressedMenuItems() const
{
    std::lock_guard lock(mutex_);
    return pressed_;
}

// Counts every attempt, including tokens of the wrong length, so it can exceed the number of
// recorded identifiers.
qint64 SimWindows::remoteTokenCreations() const
{
    std::lock_guard lock(mutex_);
    return remoteTokenCreations_;
}

QList<quint64> SimWindows::remoteTokenIdentifiers() const
{
    std::lock_guard lock(mutex_);
    return tokenIdentifiers_;
}

QList<SimWindows::PostedRecord> SimWindows::postedRecords() const
{
    std::lock_guard lock(mutex_);
    return posted_;
}

// Replaces the old centre by taking it and its application away first; an empty script stops
// there. The lock is held only around the pointer, not across removeApplication and
// addApplication.
void SimWindows::setControlCentre(std::optional<SimControlCentre::Script> script)
{
    {
        std::lock_guard lock(mutex_);
        controlCentre_.reset();
    }
    removeApplication(SimControlCentre::processId);
    if (!script)
        return;
    SimApplication application;
    application.pid = SimControlCentre::processId;
    application.name = QStringLiteral("Control Centre");
    application.bundleIdentifier = QStringLiteral("com.apple.controlcenter");
    application.activationPolicy = ActivationPolicy::accessory;
    {
        // The centre is in place before its application is added, so that a request for the new
        // pid reaches it and not the ordinary application branch.
        std::lock_guard lock(mutex_);
        controlCentre_ = std::make_unique<SimControlCentre>(std::move(*script));
    }
    addApplication(application);
}

// Runs the callback under mutex_, so it must not wait for another thread that needs the lock, nor
// keep the reference, which a later setControlCentre invalidates. Returns false without calling it
// when there is no centre.
bool SimWindows::withControlCentre(const std::function<void(SimControlCentre&)>& use)
{
    std::lock_guard lock(mutex_);
    if (!controlCentre_)
        return false;
    use(*controlCentre_);
    return true;
}

} // namespace platform
