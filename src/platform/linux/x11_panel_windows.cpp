#include "platform/linux/x11_panel_windows.h"

#include "platform/linux/x11_connection.h"

#include <QGuiApplication>
#include <QList>

#include <optional>

#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

namespace platform {

class X11PanelWindows::Impl {
public:
    explicit Impl(QByteArray display) : display_(std::move(display)) {}
    ~Impl()
    {
        if (ewmhReady_)
            xcb_ewmh_connection_wipe(&ewmh_);
        if (connection_)
            xcb_disconnect(connection_);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Opens the connection at the first call; false where there is no X11 display to speak to.
    bool ready();
    // Waits until the server has carried out every request sent, their errors dropped.
    void sync();
    bool isMapped(xcb_window_t window);
    QList<xcb_atom_t> states(xcb_window_t window);
    std::optional<QRect> rootGeometry();

    QByteArray display_;
    bool tried_ = false;
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    int screenNumber_ = 0;
    xcb_ewmh_connection_t ewmh_{};
    bool ewmhReady_ = false;
};

bool X11PanelWindows::Impl::ready()
{
    // The toolkit's window numbers are X11 windows only on its X11 platform.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    if (!tried_) {
        tried_ = true;
        const X11Connection opened =
            openX11Connection(display_, "the taskbar's bars reserve no band of the screen");
        if (opened.connection) {
            connection_ = opened.connection;
            screen_ = opened.screen;
            screenNumber_ = opened.screenNumber;
            ewmhReady_ = xcb_ewmh_init_atoms_replies(
                &ewmh_, xcb_ewmh_init_atoms(connection_, &ewmh_), nullptr);
            if (!ewmhReady_)
                qInfo("Panels: the X11 display's atoms cannot be had; the taskbar's bars reserve "
                      "no band of the screen");
        }
    }
    return connection_ && screen_ && ewmhReady_ && !xcb_connection_has_error(connection_);
}

void X11PanelWindows::Impl::sync()
{
    // A reply comes after everything sent before it; errors of a window gone meanwhile arrive as
    // events, which this connection reads only to drop them.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
        std::free(event);
}

bool X11PanelWindows::Impl::isMapped(xcb_window_t window)
{
    auto attributes = x11Reply(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
}

QList<xcb_atom_t> X11PanelWindows::Impl::states(xcb_window_t window)
{
    QList<xcb_atom_t> result;
    xcb_ewmh_get_atoms_reply_t reply;
    if (xcb_ewmh_get_wm_state_reply(&ewmh_, xcb_ewmh_get_wm_state(&ewmh_, window), &reply,
                                    nullptr)) {
        for (uint32_t i = 0; i < reply.atoms_len; ++i)
            result.append(reply.atoms[i]);
        xcb_ewmh_get_atoms_reply_wipe(&reply);
    }
    return result;
}

std::optional<QRect> X11PanelWindows::Impl::rootGeometry()
{
    auto geometry = x11Reply(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, screen_->root), nullptr));
    if (!geometry)
        return std::nullopt;
    return QRect(0, 0, geometry->width, geometry->height);
}

X11PanelWindows::X11PanelWindows(QByteArray display)
    : impl_(std::make_unique<Impl>(std::move(display)))
{}

X11PanelWindows::~X11PanelWindows() = default;

void X11PanelWindows::makePanel(quint32 window)
{
    Impl& x = *impl_;
    if (window == 0 || !x.ready())
        return;
    xcb_ewmh_set_wm_window_type(&x.ewmh_, window, 1, &x.ewmh_._NET_WM_WINDOW_TYPE_DOCK);
    xcb_ewmh_set_wm_desktop(&x.ewmh_, window, 0xFFFFFFFFu);
    // The toolkit adds its own states to those it finds on a window it maps.
    const xcb_atom_t wanted[] = {x.ewmh_._NET_WM_STATE_STICKY, x.ewmh_._NET_WM_STATE_ABOVE,
                                 x.ewmh_._NET_WM_STATE_SKIP_TASKBAR,
                                 x.ewmh_._NET_WM_STATE_SKIP_PAGER};
    QList<xcb_atom_t> states = x.states(window);
    for (const xcb_atom_t state : wanted)
        if (!states.contains(state))
            states.append(state);
    xcb_ewmh_set_wm_state(&x.ewmh_, window, uint32_t(states.size()), states.data());
    // Clicks on the bar leave the focus where it is.
    xcb_icccm_wm_hints_t hints{};
    if (!xcb_icccm_get_wm_hints_reply(x.connection_, xcb_icccm_get_wm_hints(x.connection_, window),
                                      &hints, nullptr))
        hints = {};
    xcb_icccm_wm_hints_set_input(&hints, 0);
    xcb_icccm_set_wm_hints(x.connection_, window, &hints);
    // A shown window's desktop and states are the manager's: it is asked.
    if (x.isMapped(window)) {
        xcb_ewmh_request_change_wm_desktop(&x.ewmh_, x.screenNumber_, window, 0xFFFFFFFFu,
                                           XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
        xcb_ewmh_request_change_wm_state(&x.ewmh_, x.screenNumber_, window,
                                         XCB_EWMH_WM_STATE_ADD, wanted[0], wanted[1],
                                         XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
        xcb_ewmh_request_change_wm_state(&x.ewmh_, x.screenNumber_, window,
                                         XCB_EWMH_WM_STATE_ADD, wanted[2], wanted[3],
                                         XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    }
    x.sync();
}

void X11PanelWindows::reserveBottom(quint32 window, const QRect& monitor,
                                    const QList<QRect>& monitors, int reserved)
{
    Impl& x = *impl_;
    if (window == 0 || !x.ready())
        return;
    const std::optional<QRect> root = x.rootGeometry();
    const std::optional<PanelStrut> strut =
        root ? bottomPanelStrut(*root, monitor, monitors, reserved) : std::nullopt;
    if (!strut) {
        release(window);
        return;
    }
    const std::array<quint32, 12> values = strut->partial();
    xcb_change_property(x.connection_, XCB_PROP_MODE_REPLACE, window, x.ewmh_._NET_WM_STRUT_PARTIAL,
                        XCB_ATOM_CARDINAL, 32, uint32_t(values.size()), values.data());
    xcb_change_property(x.connection_, XCB_PROP_MODE_REPLACE, window, x.ewmh_._NET_WM_STRUT,
                        XCB_ATOM_CARDINAL, 32, 4, values.data());
    x.sync();
}

void X11PanelWindows::release(quint32 window)
{
    Impl& x = *impl_;
    if (window == 0 || !x.ready())
        return;
    xcb_delete_property(x.connection_, window, x.ewmh_._NET_WM_STRUT_PARTIAL);
    xcb_delete_property(x.connection_, window, x.ewmh_._NET_WM_STRUT);
    x.sync();
}

} // namespace platform
