// The simulated windows' accessibility actions, the element at a point, observers and remote
// tokens.
#include "platform/sim/sim_windows_parts.h"

namespace platform {

using namespace sim_windows_parts;

namespace {

// Offsets are from the frame's top-left corner: a frame at (80, 120) has its button from (88, 124)
// to (102, 138).
QRectF closeButtonRect(const QRectF& frame)
{
    return QRectF(frame.x() + 8, frame.y() + 4, 14, 14);
}

} // namespace

AXError SimWindows::performAction(const AXElement& element, const QString& action)
{
    std::unique_lock lock(mutex_);
    // A hung program is waited for with the lock released, so it may have been removed meanwhile.
    // The second lookup tells the two failures apart: still present gives cannotComplete, gone
    // gives invalidElement.
    if (!answers(element, lock))
        return findApplication(element.pid) ? AXError::cannotComplete : AXError::invalidElement;
    // Must come before the handle is decoded below, because the Control Centre receives its
    // handles whole and interprets them itself.
    if (controlCentre_ && element.pid == SimControlCentre::processId)
        return isProcessTrusted() ? controlCentre_->perform(element.handle, action)
                                  : AXError::apiDisabled;
    // Cannot be null here: answers() found the program and kept the lock throughout.
    SimApplication& application = *findApplication(element.pid);
    const quint32 low = lowOf(element.handle);
    switch (kindOf(element.handle)) {
    case Kind::window:
        if (action != QLatin1String("AXRaise"))
            return AXError::actionUnsupported;
        if (!findWindow(low))
            return AXError::invalidElement;
        raise(low);
        return AXError::success;
    case Kind::closeButton:
        if (action != QLatin1String("AXPress"))
            return AXError::actionUnsupported;
        if (!findWindow(low))
            return AXError::invalidElement;
        // Locks the mutex again on this thread, which works because it is recursive.
        removeWindow(low);
        return AXError::success;
    case Kind::menuBarItem:
        if (action != QLatin1String("AXPress"))
            return AXError::actionUnsupported;
        if (low >= quint32(application.menuBar.size()))
            return AXError::invalidElement;
        pressed_.append(application.menuBar[low].title);
        return AXError::success;
    case Kind::menuItem: {
        if (action != QLatin1String("AXPress"))
            return AXError::actionUnsupported;
        // The menu index sits in the upper 16 bits and the item index in the lower 16. For the
        // sample browser, 65537 (0x10001) gives menu 1, item 1, which is recorded as
        // "History/Forward".
        const quint32 i = low >> 16;
        const quint32 j = low & 0xFFFF;
        // The menu index is tested first, as the second test already indexes menuBar with it.
        if (i >= quint32(application.menuBar.size()) ||
            j >= quint32(application.menuBar[i].items.size()))
            return AXError::invalidElement;
        const SimMenuItem& item = application.menuBar[i].items[j];
        // A press scripted to fail returns before the record, so pressedMenuItems() lists
        // successful presses only.
        if (item.pressFails)
            return AXError::cannotComplete;
        pressed_.append(application.menuBar[i].title + QLatin1Char('/') + item.title);
        return AXError::success;
    }
    default:
        return AXError::actionUnsupported;
    }
}

AXError SimWindows::copyElementAtPosition(const AXElement& applicationElement, float x, float y,
                                          AXElement* element)
{
    std::unique_lock lock(mutex_);
    if (!answers(applicationElement, lock))
        return findApplication(applicationElement.pid) ? AXError::cannotComplete
                                                       : AXError::invalidElement;
    const QPointF point(x, y);
    // Walks front to back, and the first on-screen window containing the point settles the answer.
    for (const SimWindow& window : windows_) {
        if (!onScreen(window) || !window.frame.contains(point))
            continue;
        // A window of another program covers what lies behind it. With the sample windows, asking
        // Notes (501) at (300, 200) gives noValue because the browser's "News" window is in front
        // there, while (90, 130) reaches the Notes close button.
        if (window.pid != applicationElement.pid || window.missingFromAccessibility)
            return AXError::noValue;
        *element = closeButtonRect(window.frame).contains(point)
                       ? AXElement{window.pid, handleOf(Kind::closeButton, window.number), 0}
                       : AXElement{window.pid, windowHandle(window.number), 0};
        return AXError::success;
    }
    return AXError::noValue;
}

// Does not go through answers(), so a hung program's window still gives its number without a wait.
// The handle must be a window's and its pid must match the owner; `windowNumber` is written only
// on success.
AXError SimWindows::getWindow(const AXElement& element, quint32* windowNumber)
{
    std::lock_guard lock(mutex_);
    if (kindOf(element.handle) != Kind::window)
        return AXError::failure;
    const SimWindow* found = findWindow(lowOf(element.handle));
    if (!found || found->pid != element.pid)
        return AXError::invalidElement;
    if (found->numberUnreadable)
        return AXError::failure;
    *windowNumber = found->number;
    return AXError::success;
}

// The object stays owned by this class; null tells the caller that remote tokens are unavailable.
Accessibility::RemoteTokens* SimWindows::remoteTokens()
{
    std::lock_guard lock(mutex_);
    return remoteTokensAvailable_ ? tokens_.get() : nullptr;
}

std::unique_ptr<AXObserver> SimWindows::createObserver(qint64 pid)
{
    std::lock_guard lock(mutex_);
    if (!findApplication(pid))
        return nullptr;
    auto observer = std::make_unique<AXNotificationObserver>(pid, Qt::QueuedConnection);
    observer->setRefusedOnApplication(findApplication(pid)->refusedNotifications);
    // The caller owns the observer. Only a QPointer is kept here, which becomes null on
    // destruction and is dropped by the next notify().
    observers_.append(observer.get());
    ++observersMade_;
    return observer;
}

AXError SimWindows::copyActionNames(const AXElement& element, QStringList* names)
{
    std::unique_lock lock(mutex_);
    if (!answers(element, lock))
        return findApplication(element.pid) ? AXError::cannotComplete : AXError::invalidElement;
    if (controlCentre_ && element.pid == SimControlCentre::processId)
        return isProcessTrusted() ? controlCentre_->actionNames(element.handle, names)
                                  : AXError::apiDisabled;
    // Only the Control Centre lists its actions; for other programs `names` is left untouched,
    // even for elements that performAction() accepts.
    return AXError::actionUnsupported;
}

} // namespace platform
