// The X11 windows' events: what the server sends, read on the main thread and reported to the
// observers and handlers.
#include "platform/linux/x11_windows_parts.h"

namespace platform {

using namespace x11_windows_parts;

void X11Windows::Impl::pumpSoon()
{
    if (!ewmhReady_ || pumpPending_.exchange(true))
        return;
    QMetaObject::invokeMethod(
        server_.get(),
        [this] {
            pumpPending_ = false;
            readEvents();
        },
        Qt::QueuedConnection);
}

void X11Windows::Impl::readEvents()
{
    bool listChanged = false;
    bool workAreaChanged = false;
    // The manager set the active window: focus may have gone elsewhere and come back between
    // two readings, which comparing the window before and after would miss.
    bool activeSet = false;
    QList<std::tuple<qint64, quint64, QString>> notes;
    QList<xcb_generic_event_t*> events;
    {
        std::lock_guard guard(cacheMutex_);
        while (auto* raw = xcb_poll_for_event(connection_)) {
            dropFramesOn(raw);
            taken_.append(raw);
            ++eventsTaken_;
        }
        events = std::exchange(taken_, {});
        if (!events.isEmpty()) {
            dropKept();
        }
    }
    for (xcb_generic_event_t* raw : std::as_const(events)) {
        auto event = Reply::own(raw);
        const uint8_t type = event->response_type & 0x7F;
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event.get());
            listChanged = true;
            if (property->window == root_) {
                if (property->atom == ewmh_._NET_ACTIVE_WINDOW)
                    activeSet = true;
                if (property->atom == ewmh_._NET_WORKAREA ||
                    property->atom == ewmh_._NET_CURRENT_DESKTOP)
                    workAreaChanged = true;
                continue;
            }
            if (property->atom == ewmh_._NET_WM_STRUT_PARTIAL ||
                property->atom == ewmh_._NET_WM_STRUT)
                workAreaChanged = true;
            if (property->atom == ewmh_._NET_WM_PID)
                forget(property->window);
            const std::optional<qint64> pid = pidOf(property->window);
            if (!pid)
                continue;
            if (property->atom == ewmh_._NET_WM_PID) {
                // A window naming its process late moves to that program; the one it was
                // counted in may have lost its last window.
                std::lock_guard guard(mutex_);
                if (const auto counted = windowPids_.find(property->window);
                    counted != windowPids_.end())
                    *counted = *pid;
            }
            if (property->atom == ewmh_._NET_WM_NAME || property->atom == XCB_ATOM_WM_NAME)
                notes.append({*pid, property->window, QStringLiteral("AXTitleChanged")});
            else if (property->atom == ewmh_._NET_WM_STATE)
                notes.append({*pid, property->window,
                              hasState(property->window, ewmh_._NET_WM_STATE_HIDDEN)
                                  ? QStringLiteral("AXWindowMiniaturized")
                                  : QStringLiteral("AXWindowDeminiaturized")});
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event.get());
            listChanged = true;
            if (const std::optional<qint64> pid = pidOf(configure->window)) {
                notes.append({*pid, configure->window, QStringLiteral("AXWindowMoved")});
                notes.append({*pid, configure->window, QStringLiteral("AXWindowResized")});
            }
        } else if (type == XCB_DESTROY_NOTIFY || type == XCB_MAP_NOTIFY ||
                   type == XCB_UNMAP_NOTIFY) {
            listChanged = true;
        }
    }
    // A window waiting for the keyboard may have shown.
    if (focusWaiting_ != 0 && !events.isEmpty())
        focusWaitingWindow();
    if (workAreaChanged) {
        std::function<void()> handler;
        {
            std::lock_guard guard(mutex_);
            handler = workAreaChanged_;
        }
        if (handler)
            handler();
    }
    if (!listChanged)
        return;
    ++listGeneration_;
    // New and gone clients.
    const QList<xcb_window_t> now = stacking();
    QList<xcb_window_t> gone;
    {
        std::lock_guard guard(mutex_);
        for (const xcb_window_t window : now) {
            if (!known_.contains(window)) {
                watch(window);
                if (const std::optional<qint64> pid = pidOf(window)) {
                    windowPids_.insert(window, *pid);
                    notes.append({*pid, 0, QStringLiteral("AXWindowCreated")});
                }
            }
        }
        for (const xcb_window_t window : std::as_const(known_)) {
            if (!now.contains(window)) {
                gone.append(window);
                windowPids_.remove(window);
                forget(window);
            }
        }
        known_ = now;
    }
    flush();
    // Programs whose first window appeared, or whose last went.
    QList<qint64> nowPids;
    {
        std::lock_guard guard(mutex_);
        for (const qint64 pid : std::as_const(windowPids_)) {
            if (!nowPids.contains(pid))
                nowPids.append(pid);
        }
    }
    QList<std::pair<qint64, bool>> programChanges;
    std::function<void(qint64, bool)> programs;
    {
        std::lock_guard guard(mutex_);
        for (const qint64 pid : std::as_const(nowPids)) {
            if (!knownPids_.contains(pid))
                programChanges.append({pid, true});
        }
        for (const qint64 pid : std::as_const(knownPids_)) {
            if (!nowPids.contains(pid))
                programChanges.append({pid, false});
        }
        knownPids_ = nowPids;
        programs = programs_;
    }
    // A new program before the notifications, so that an observer made for it hears of its
    // first window; one that lost its last window after them, so that its observer hears of
    // that window's going.
    const auto tellPrograms = [&](bool appeared) {
        if (!programs)
            return;
        for (const auto& [pid, shown] : std::as_const(programChanges)) {
            if (shown == appeared)
                programs(pid, appeared);
        }
    };
    tellPrograms(true);
    const xcb_window_t activeWindow = active();
    const std::optional<qint64> front = pidOf(activeWindow);
    std::function<void(qint64)> activated;
    bool frontChanged = false;
    {
        std::lock_guard guard(mutex_);
        if (front && front != frontPid_) {
            frontChanged = true;
            activated = activated_;
        }
        // Focus moving between windows of one program is a focus change too.
        if (front && (activeWindow != activeWindow_ || activeSet)) {
            notes.append({*front, 0, QStringLiteral("AXFocusedWindowChanged")});
            notes.append({*front, 0, QStringLiteral("AXMainWindowChanged")});
        }
        activeWindow_ = activeWindow;
        frontPid_ = front;
    }
    QList<QPointer<AXNotificationObserver>> observers;
    {
        std::lock_guard guard(mutex_);
        observers_.removeAll(nullptr);
        observers = observers_;
    }
    for (const auto& [pid, handle, notification] : std::as_const(notes)) {
        for (const QPointer<AXNotificationObserver>& observer : std::as_const(observers)) {
            if (observer)
                observer->deliver(pid, handle, notification);
        }
    }
    // A gone window's process is unknown now; every observer hears of it.
    for (const xcb_window_t window : std::as_const(gone)) {
        for (const QPointer<AXNotificationObserver>& observer : std::as_const(observers)) {
            if (observer)
                observer->notified(AXElement{0, window, 0}, QStringLiteral("AXUIElementDestroyed"));
        }
    }
    tellPrograms(false);
    server_->changed();
    if (frontChanged && activated)
        activated(*front);
    // What came in while this ran.
    pumpSoon();
}

void X11Windows::setActivationHandler(std::function<void(qint64)> handler)
{
    std::lock_guard guard(impl_->mutex_);
    impl_->activated_ = std::move(handler);
}

void X11Windows::setProgramsHandler(std::function<void(qint64, bool)> handler)
{
    std::lock_guard guard(impl_->mutex_);
    impl_->programs_ = std::move(handler);
}

void X11Windows::setWorkAreaHandler(std::function<void()> handler)
{
    std::lock_guard guard(impl_->mutex_);
    impl_->workAreaChanged_ = std::move(handler);
}

} // namespace platform
