// The X11 windows' actions: activating, raising, moving, resizing, minimizing and closing
// windows, switching desktops.
#include "platform/linux/x11_windows_parts.h"

#include <thread>

namespace platform {

using namespace x11_windows_parts;

void X11Windows::Impl::activateWindow(xcb_window_t window)
{
    xcb_ewmh_request_change_active_window(
        &ewmh_, screen_, window, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, XCB_CURRENT_TIME, XCB_NONE);
    // Some managers (icewm) focus an activated window without raising it: it is asked to the
    // top of the stack as well, as a pager does.
    xcb_ewmh_request_restack_window(&ewmh_, screen_, window, XCB_NONE, XCB_STACK_MODE_ABOVE);
    flush();
    // A manager never focuses a window that takes no focus (a clock): the keys would stay with
    // the window it now covers. It gets them itself (and so becomes the active one), now when
    // it shows, else once the manager has shown it.
    if (!QCoreApplication::instance() ||
        QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    focusWaiting_ = 0;
    if (!takesNoFocus(window))
        return;
    focusWaiting_ = window;
    focusWaitingUntil_.setRemainingTime(std::chrono::seconds(2));
    focusWaitingWindow();
}

bool X11Windows::Impl::takesNoFocus(xcb_window_t window) const
{
    const auto hintsCookie = xcb_icccm_get_wm_hints(connection_, window);
    const auto protocolsCookie =
        xcb_icccm_get_wm_protocols(connection_, window, ewmh_.WM_PROTOCOLS);
    xcb_icccm_wm_hints_t hints{};
    const bool hasHints =
        xcb_icccm_get_wm_hints_reply(connection_, hintsCookie, &hints, nullptr) != 0;
    bool takesFocus = false;
    xcb_icccm_get_wm_protocols_reply_t protocols;
    if (xcb_icccm_get_wm_protocols_reply(connection_, protocolsCookie, &protocols, nullptr)) {
        for (uint32_t i = 0; i < protocols.atoms_len; ++i)
            takesFocus = takesFocus || (wmTakeFocus_ != 0 && protocols.atoms[i] == wmTakeFocus_);
        xcb_icccm_get_wm_protocols_reply_wipe(&protocols);
    }
    // Without the hint a client takes the focus the manager gives it.
    return hasHints && (hints.flags & XCB_ICCCM_WM_HINT_INPUT) && !hints.input && !takesFocus;
}

void X11Windows::Impl::focusWaitingWindow()
{
    if (focusWaiting_ == 0)
        return;
    if (focusWaitingUntil_.hasExpired()) {
        focusWaiting_ = 0;
        return;
    }
    const auto attributes = Reply::own(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, focusWaiting_), nullptr));
    if (!attributes) {
        focusWaiting_ = 0; // gone
        return;
    }
    if (attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return;
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, focusWaiting_,
                        XCB_CURRENT_TIME);
    focusWaiting_ = 0;
    flush();
}

void X11Windows::Impl::raiseWindow(xcb_window_t window)
{
    if (const std::optional<quint32> desktop = desktopOf(window);
        desktop && *desktop != sticky && *desktop != currentDesktop())
        switchDesktop(*desktop);
    activateWindow(window);
}

void X11Windows::Impl::moveFrame(xcb_window_t window, QPointF topLeft)
{
    // With north-west gravity the position is the frame's outer corner, decorations and
    // borders included, whatever the client's own border was (static gravity would count
    // that border again under some managers).
    const auto flags = xcb_ewmh_moveresize_window_opt_flags_t(XCB_EWMH_MOVERESIZE_WINDOW_X |
                                                              XCB_EWMH_MOVERESIZE_WINDOW_Y);
    xcb_ewmh_request_moveresize_window(
        &ewmh_, screen_, window, XCB_GRAVITY_NORTH_WEST, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, flags,
        uint32_t(qRound(topLeft.x())), uint32_t(qRound(topLeft.y())), 0, 0);
    flush();
}

void X11Windows::Impl::resizeFrame(xcb_window_t window, QSizeF size)
{
    const QSize client = clientSizeFor(window, size);
    // The frame's top-left corner stays where it is.
    const auto flags = xcb_ewmh_moveresize_window_opt_flags_t(XCB_EWMH_MOVERESIZE_WINDOW_WIDTH |
                                                              XCB_EWMH_MOVERESIZE_WINDOW_HEIGHT);
    xcb_ewmh_request_moveresize_window(&ewmh_, screen_, window, XCB_GRAVITY_NORTH_WEST,
                                       XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, flags, 0, 0,
                                       uint32_t(client.width()), uint32_t(client.height()));
    flush();
}

void X11Windows::Impl::setFrame(xcb_window_t window, const QRectF& frame)
{
    // One request: a manager that applies a move and a resize apart may take the second's
    // decorations from the frame before the first (fluxbox then grows the window by its title
    // bar). North-west gravity as for a move.
    const QSize client = clientSizeFor(window, frame.size());
    const auto flags = xcb_ewmh_moveresize_window_opt_flags_t(
        XCB_EWMH_MOVERESIZE_WINDOW_X | XCB_EWMH_MOVERESIZE_WINDOW_Y |
        XCB_EWMH_MOVERESIZE_WINDOW_WIDTH | XCB_EWMH_MOVERESIZE_WINDOW_HEIGHT);
    xcb_ewmh_request_moveresize_window(&ewmh_, screen_, window, XCB_GRAVITY_NORTH_WEST,
                                       XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, flags,
                                       uint32_t(qRound(frame.x())), uint32_t(qRound(frame.y())),
                                       uint32_t(client.width()), uint32_t(client.height()));
    flush();
}

void X11Windows::Impl::minimize(xcb_window_t window)
{
    // The ICCCM's request to iconify.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = wmChangeState_;
    event.data.data32[0] = XCB_ICCCM_WM_STATE_ICONIC;
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    flush();
}

void X11Windows::Impl::close(xcb_window_t window)
{
    xcb_ewmh_request_close_window(&ewmh_, screen_, window, XCB_CURRENT_TIME,
                                  XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    flush();
}

void X11Windows::Impl::setMaximized(xcb_window_t window, bool on)
{
    xcb_ewmh_request_change_wm_state(&ewmh_, screen_, window,
                                     on ? XCB_EWMH_WM_STATE_ADD : XCB_EWMH_WM_STATE_REMOVE,
                                     ewmh_._NET_WM_STATE_MAXIMIZED_VERT,
                                     ewmh_._NET_WM_STATE_MAXIMIZED_HORZ,
                                     XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    flush();
}

bool X11Windows::Impl::managerCaughtUp(std::chrono::steady_clock::time_point deadline)
{
    // A manager handles the requests sent to it in their order: once it has set the extents asked
    // for here, those before are done, with every property they change.
    auto* ewmh = &ewmh_;
    xcb_ewmh_get_atoms_reply_t supported{};
    if (!xcb_ewmh_get_supported_reply(ewmh, xcb_ewmh_get_supported(ewmh, screen_), &supported,
                                      nullptr))
        return false;
    const bool answers = std::find(supported.atoms, supported.atoms + supported.atoms_len,
                                   ewmh_._NET_REQUEST_FRAME_EXTENTS) !=
                         supported.atoms + supported.atoms_len;
    xcb_ewmh_get_atoms_reply_wipe(&supported);
    if (!answers)
        return false;
    if (probe_ == 0) {
        probe_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, probe_, root_, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    xcb_delete_property(connection_, probe_, ewmh_._NET_FRAME_EXTENTS);
    xcb_ewmh_request_frame_extents(ewmh, screen_, probe_);
    flush();
    for (;;) {
        auto reply = Reply::own(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, probe_, ewmh_._NET_FRAME_EXTENTS, XCB_ATOM_CARDINAL,
                             0, 4),
            nullptr));
        if (reply && reply->type != XCB_NONE)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void X11Windows::Impl::setFullScreen(xcb_window_t window, bool on)
{
    xcb_ewmh_request_change_wm_state(
        &ewmh_, screen_, window, on ? XCB_EWMH_WM_STATE_ADD : XCB_EWMH_WM_STATE_REMOVE,
        ewmh_._NET_WM_STATE_FULLSCREEN, 0, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
    flush();
}

void X11Windows::Impl::switchDesktop(quint32 desktop)
{
    xcb_ewmh_request_change_current_desktop(&ewmh_, screen_, desktop, XCB_CURRENT_TIME);
    flush();
}

void X11Windows::keepOutOfWindowLists(quint32 window)
{
    const Impl::Pump pump{*impl_};
    Impl& x = *impl_;
    if (!x.available() || window == 0)
        return;
    const xcb_atom_t skip[] = {x.ewmh_._NET_WM_STATE_SKIP_TASKBAR, x.ewmh_._NET_WM_STATE_SKIP_PAGER};
    // Before the window is mapped, the manager reads its state property; the toolkit adds its own
    // states to what it finds there. The change is made before the toolkit maps it.
    QList<xcb_atom_t> states = x.statesOf(window);
    for (const xcb_atom_t state : skip) {
        if (!states.contains(state))
            states.append(state);
    }
    const xcb_void_cookie_t cookie = xcb_change_property_checked(
        x.connection_, XCB_PROP_MODE_REPLACE, window, x.ewmh_._NET_WM_STATE, XCB_ATOM_ATOM, 32,
        uint32_t(states.size()), states.constData());
    std::free(xcb_request_check(x.connection_, cookie));
    // A mapped window's state is the manager's: it is asked.
    xcb_ewmh_request_change_wm_state(&x.ewmh_, x.screen_, window, XCB_EWMH_WM_STATE_ADD, skip[0],
                                     skip[1], XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    x.flush();
}

} // namespace platform
