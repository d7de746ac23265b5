// The X11 windows' connection: opening the display, and the caches kept until the server
// sends anything.
#include "platform/linux/x11_windows_parts.h"

namespace platform {

using namespace x11_windows_parts;

// Each return before `ewmhReady_` is set leaves a constructed object that watches no window and
// has no notifier, so a missing display or window manager is logged, not thrown. `server_` and
// `tokens_` are made in the initializer list and so exist on those paths too.
X11Windows::Impl::Impl(const QByteArray& display)
    : server_(std::make_unique<Server>(*this)), tokens_(std::make_unique<Tokens>(*this))
{
    const QByteArray name = display.isEmpty() ? qgetenv("DISPLAY") : display;
    if (name.isEmpty()) {
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qInfo("Windows: a Wayland session without X11; other programs' windows cannot be "
                  "seen or moved here");
        else
            qInfo("Windows: no display; other programs' windows cannot be seen or moved here");
        return;
    }
    connection_ = xcb_connect(name.constData(), &screen_);
    if (xcb_connection_has_error(connection_)) {
        qInfo("Windows: cannot open the X11 display %s; other programs' windows cannot be seen "
              "or moved here",
              name.constData());
        // `xcb_connect` returns an object even when it fails, and that object must still be
        // released. Clearing the pointer keeps the destructor from releasing it a second time.
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return;
    }
    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(connection_, &ewmh_);
    if (!xcb_ewmh_init_atoms_replies(&ewmh_, cookies, nullptr)) {
        qInfo("Windows: the X11 display has no window-manager hints");
        return;
    }
    root_ = ewmh_.screens[screen_]->root;
    // A root property alone may be left over from a manager that has exited, so the window it
    // names must carry the same property naming itself. If the root says 0x400001, window 0x400001
    // must say 0x400001 too; a failed read at either step counts as no manager.
    xcb_window_t check = 0;
    xcb_window_t own = 0;
    const bool hasCheck =
        xcb_ewmh_get_supporting_wm_check_reply(
            &ewmh_, xcb_ewmh_get_supporting_wm_check(&ewmh_, root_), &check, nullptr) &&
        xcb_ewmh_get_supporting_wm_check_reply(
            &ewmh_, xcb_ewmh_get_supporting_wm_check(&ewmh_, check), &own, nullptr) &&
        own == check;
    if (!hasCheck) {
        qInfo("Windows: the window manager does not follow the freedesktop hints (EWMH); other "
              "programs' windows cannot be moved here");
        return;
    }
    const char changeState[] = "WM_CHANGE_STATE";
    // The length leaves out the terminating NUL: 16 bytes of array, 15 characters sent. The 0
    // before it has the server create the name if it does not exist yet.
    auto atom = Reply::own(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, sizeof changeState - 1, changeState),
        nullptr));
    wmChangeState_ = atom ? atom->atom : 0;
    const char takeFocus[] = "WM_TAKE_FOCUS";
    atom = Reply::own(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, sizeof takeFocus - 1, takeFocus), nullptr));
    wmTakeFocus_ = atom ? atom->atom : 0;
    ewmhReady_ = true;

    // Selected before the windows are listed: a change that falls after the listing then still
    // arrives as an event instead of being lost.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    known_ = stacking();
    for (const xcb_window_t window : std::as_const(known_)) {
        watch(window);
        // A window without a pid is still watched, but gets no entry. Two windows of pid 500 give
        // two entries in `windowPids_` and one in `knownPids_`.
        if (const std::optional<qint64> pid = pidOf(window)) {
            windowPids_.insert(window, *pid);
            if (!knownPids_.contains(*pid))
                knownPids_.append(*pid);
        }
    }
    activeWindow_ = active();
    frontPid_ = pidOf(activeWindow_);
    flush();
    if (QCoreApplication::instance()) {
        notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                      QSocketNotifier::Read);
        // `server_` is the context object of both connections, so the lambdas, which capture
        // `this`, are disconnected when it is destroyed.
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, server_.get(),
                         [this] { readEvents(); });
        // Replies read on any thread may bring events into the connection's queue without
        // waking the notifier: the main loop looks there each time before it waits (only
        // there: what waits on the socket wakes the notifier, and an idle turn of the loop
        // costs no system call).
        if (auto* dispatcher =
                QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread()))
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, server_.get(),
                             [this] {
                                 xcb_generic_event_t* queued =
                                     xcb_poll_for_queued_event(connection_);
                                 if (!queued)
                                     return;
                                 {
                                     std::lock_guard guard(cacheMutex_);
                                     dropFramesOn(queued);
                                     // `taken_` owns the event from here on.
                                     taken_.append(queued);
                                     ++eventsTaken_;
                                 }
                                 // Called after the guard's block has closed, so `cacheMutex_` is
                                 // not held here while the events are handled.
                                 readEvents();
                             });
    }
}

X11Windows::Impl::~Impl()
{
    // The notifier watches the connection's descriptor, so it goes before the disconnect closes
    // that.
    notifier_.reset();
    for (xcb_generic_event_t* event : std::as_const(taken_))
        std::free(event);
    if (ewmh_.connection)
        xcb_ewmh_connection_wipe(&ewmh_);
    if (connection_)
        xcb_disconnect(connection_);
}

void X11Windows::Impl::watch(xcb_window_t window)
{
    // The mask replaces what this connection had selected on the window, so watching twice does no
    // harm. No reply is awaited: if the window is already gone, the refusal arrives later among
    // the events.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
}

bool X11Windows::Impl::takeEvents()
{
    bool any = false;
    {
        std::lock_guard guard(cacheMutex_);
        // Unlike the queue-only poll before the loop waits, this one also reads the socket,
        // without blocking. It gives null when nothing is left or the connection has failed, and
        // either ends the loop.
        while (auto* event = xcb_poll_for_event(connection_)) {
            dropFramesOn(event);
            // A destroyed window's number may come again with a new window of another program.
            if ((event->response_type & 0x7F) == XCB_DESTROY_NOTIFY) {
                const xcb_window_t gone =
                    reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window;
                pids_.remove(gone);
                unownedClasses_.remove(gone);
                ++pidsForgotten_;
            }
            taken_.append(event);
            ++eventsTaken_;
            any = true;
        }
        // Once for the whole batch, and still under the lock that covered taking the events.
        if (any) {
            dropKept();
        }
    }
    if (any)
        pumpSoon();
    return any;
}

void X11Windows::Impl::forget(xcb_window_t window)
{
    // The same removal as for a destroyed window in `takeEvents`; the counter rises even if
    // nothing was cached for this window.
    std::lock_guard guard(cacheMutex_);
    pids_.remove(window);
    unownedClasses_.remove(window);
    ++pidsForgotten_;
}

X11Windows::X11Windows(const QByteArray& display) : impl_(std::make_unique<Impl>(display)) {}

// Defined here because `unique_ptr` needs the complete `Impl` to delete it, and the header only
// declares that class.
X11Windows::~X11Windows() = default;

bool X11Windows::isAvailable() const
{
    return impl_->available();
}

WindowServer& X11Windows::windowServer()
{
    // Valid even when `isAvailable()` is false, and only as long as this object lives.
    return *impl_->server_;
}

} // namespace platform
