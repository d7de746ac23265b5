#include "platform/linux/x11_panel_windows.h"

#include "platform/linux/x11_connection.h"

#include <QGuiApplication>
#include <QList>
#include <QObject>
#include <QSocketNotifier>

#include <cstdlib>
#include <optional>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>
#include <xcb/xfixes.h>

namespace platform {

class X11PanelWindows::Impl {
public:
    Impl(QByteArray display, ToolkitOnX11 toolkitOnX11)
        : display_(std::move(display)), toolkitOnX11_(std::move(toolkitOnX11))
    {}
    ~Impl()
    {
        reader_.reset();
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
    // The window on every desktop with the `wanted` states added (two or four of them): set on
    // the window before it shows, asked of the manager once it does.
    void keepOnEveryDesktop(xcb_window_t window, const QList<xcb_atom_t>& wanted);
    std::optional<QRect> rootGeometry();
    xcb_atom_t compositorSelection() const { return ewmh_._NET_WM_CM_Sn[screenNumber_]; }
    bool compositorRuns();
    // Asks the server to tell when the compositing manager's selection changes hands, and reads
    // those events as they come. False without the XFixes extension.
    bool followSelection();
    // Reads the events that came; a change of the compositing manager's selection queues a
    // check of the blending.
    void readEvents();
    // Tells the follower when the blending turned since it was last told.
    void checkBlending();
    // Reads the events of the connection as they come, once.
    void readAsTheyCome();
    // The manager's check window named on the root; 0 for none.
    xcb_window_t managerCheck();
    // Tells the manager's follower when another manager took the desktop since it was last told.
    void checkManager();

    QByteArray display_;
    ToolkitOnX11 toolkitOnX11_;
    bool tried_ = false;
    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    int screenNumber_ = 0;
    xcb_ewmh_connection_t ewmh_{};
    bool ewmhReady_ = false;
    // Following the compositing manager: XFixes' first event number once asked, the
    // connection's reader, the follower and the blending it was last told of.
    std::optional<uint8_t> xfixesEvents_;
    std::unique_ptr<QSocketNotifier> reader_;
    std::function<void()> changed_;
    bool toldBlends_ = false;
    bool checkQueued_ = false;
    // Following the window manager: the follower, and whether the root's property changes are
    // asked for.
    std::function<void()> managerStarted_;
    bool managerQueued_ = false;
    bool rootWatched_ = false;
    // Receives the queued checks; they go with it.
    QObject context_;
};

bool X11PanelWindows::Impl::ready()
{
    if (toolkitOnX11_ ? !toolkitOnX11_() : QGuiApplication::platformName() != QLatin1String("xcb"))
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
    readEvents();
}

void X11PanelWindows::Impl::readEvents()
{
    bool selectionChanged = false;
    bool managerChanged = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const uint8_t type = event->response_type & 0x7f;
        if (xfixesEvents_ && type == *xfixesEvents_ + XCB_XFIXES_SELECTION_NOTIFY)
            selectionChanged = true;
        if (type == XCB_PROPERTY_NOTIFY &&
            reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom ==
                ewmh_._NET_SUPPORTING_WM_CHECK)
            managerChanged = true;
        std::free(event);
    }
    if (managerChanged && managerStarted_ && !managerQueued_) {
        managerQueued_ = true;
        QMetaObject::invokeMethod(
            &context_,
            [this] {
                managerQueued_ = false;
                checkManager();
            },
            Qt::QueuedConnection);
    }
    if (!selectionChanged || !changed_ || checkQueued_)
        return;
    // Told on a turn of its own: the reading may come from inside a call of the follower's.
    checkQueued_ = true;
    QMetaObject::invokeMethod(
        &context_,
        [this] {
            checkQueued_ = false;
            checkBlending();
        },
        Qt::QueuedConnection);
}

bool X11PanelWindows::Impl::compositorRuns()
{
    auto owner = x11Reply(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, compositorSelection()), nullptr));
    // Events read while the reply was awaited are not announced on the socket again.
    readEvents();
    return owner && owner->owner != XCB_NONE;
}

bool X11PanelWindows::Impl::followSelection()
{
    if (xfixesEvents_)
        return true;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_xfixes_id);
    if (!extension || !extension->present)
        return false;
    auto version = x11Reply(xcb_xfixes_query_version_reply(
        connection_, xcb_xfixes_query_version(connection_, XCB_XFIXES_MAJOR_VERSION,
                                              XCB_XFIXES_MINOR_VERSION),
        nullptr));
    if (!version)
        return false;
    xfixesEvents_ = extension->first_event;
    xcb_xfixes_select_selection_input(
        connection_, screen_->root, compositorSelection(),
        XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
            XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
            XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    readAsTheyCome();
    xcb_flush(connection_);
    return true;
}

void X11PanelWindows::Impl::readAsTheyCome()
{
    if (reader_)
        return;
    reader_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                QSocketNotifier::Read);
    QObject::connect(reader_.get(), &QSocketNotifier::activated, &context_,
                     [this] { readEvents(); });
}

xcb_window_t X11PanelWindows::Impl::managerCheck()
{
    xcb_window_t check = XCB_NONE;
    if (!xcb_ewmh_get_supporting_wm_check_reply(
            &ewmh_, xcb_ewmh_get_supporting_wm_check(&ewmh_, screen_->root), &check, nullptr))
        check = XCB_NONE;
    readEvents();
    return check;
}

void X11PanelWindows::Impl::checkManager()
{
    if (!managerStarted_ || !ready())
        return;
    // Each manager sets the property as it starts (a restarted one may get the same window
    // number again); one that goes leaves it or takes it away.
    if (managerCheck() == XCB_NONE)
        return;
    const std::function<void()> started = managerStarted_;
    started();
}

void X11PanelWindows::Impl::checkBlending()
{
    if (!changed_ || !ready())
        return;
    const bool blends = compositorRuns();
    if (blends == toldBlends_)
        return;
    toldBlends_ = blends;
    // The follower may replace itself while it runs.
    const std::function<void()> changed = changed_;
    changed();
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

X11PanelWindows::X11PanelWindows(QByteArray display, ToolkitOnX11 toolkitOnX11)
    : impl_(std::make_unique<Impl>(std::move(display), std::move(toolkitOnX11)))
{}

X11PanelWindows::~X11PanelWindows() = default;

void X11PanelWindows::Impl::keepOnEveryDesktop(xcb_window_t window,
                                               const QList<xcb_atom_t>& wanted)
{
    xcb_ewmh_set_wm_desktop(&ewmh_, window, 0xFFFFFFFFu);
    // The toolkit adds its own states to those it finds on a window it maps.
    QList<xcb_atom_t> present = states(window);
    for (const xcb_atom_t state : wanted)
        if (!present.contains(state))
            present.append(state);
    xcb_ewmh_set_wm_state(&ewmh_, window, uint32_t(present.size()), present.data());
    // A shown window's desktop and states are the manager's: it is asked.
    if (!isMapped(window))
        return;
    xcb_ewmh_request_change_wm_desktop(&ewmh_, screenNumber_, window, 0xFFFFFFFFu,
                                       XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
    for (qsizetype i = 0; i + 1 < wanted.size(); i += 2)
        xcb_ewmh_request_change_wm_state(&ewmh_, screenNumber_, window, XCB_EWMH_WM_STATE_ADD,
                                         wanted[i], wanted[i + 1],
                                         XCB_EWMH_CLIENT_SOURCE_TYPE_NORMAL);
}

void X11PanelWindows::makePanel(quint32 window)
{
    Impl& x = *impl_;
    if (window == 0 || !x.ready())
        return;
    xcb_ewmh_set_wm_window_type(&x.ewmh_, window, 1, &x.ewmh_._NET_WM_WINDOW_TYPE_DOCK);
    x.keepOnEveryDesktop(window, {x.ewmh_._NET_WM_STATE_STICKY, x.ewmh_._NET_WM_STATE_ABOVE,
                                  x.ewmh_._NET_WM_STATE_SKIP_TASKBAR,
                                  x.ewmh_._NET_WM_STATE_SKIP_PAGER});
    // Clicks on the bar leave the focus where it is.
    xcb_icccm_wm_hints_t hints{};
    if (!xcb_icccm_get_wm_hints_reply(x.connection_, xcb_icccm_get_wm_hints(x.connection_, window),
                                      &hints, nullptr))
        hints = {};
    xcb_icccm_wm_hints_set_input(&hints, 0);
    xcb_icccm_set_wm_hints(x.connection_, window, &hints);
    x.sync();
}

void X11PanelWindows::keepOnEveryDesktop(quint32 window)
{
    Impl& x = *impl_;
    if (window == 0 || !x.ready())
        return;
    x.keepOnEveryDesktop(window, {x.ewmh_._NET_WM_STATE_STICKY, x.ewmh_._NET_WM_STATE_ABOVE});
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

bool X11PanelWindows::blendsTranslucency()
{
    Impl& x = *impl_;
    if (!x.ready())
        return false;
    return x.compositorRuns();
}

void X11PanelWindows::followBlending(std::function<void()> changed)
{
    Impl& x = *impl_;
    x.changed_ = std::move(changed);
    if (!x.changed_ || !x.ready())
        return;
    if (!x.followSelection()) {
        qInfo("Panels: the X11 display has no XFixes extension; the taskbar's bars follow a "
              "compositing manager only when they are built again");
        return;
    }
    // Told from here on: what runs now is the starting point.
    x.toldBlends_ = x.compositorRuns();
}

void X11PanelWindows::followManager(std::function<void()> started)
{
    Impl& x = *impl_;
    x.managerStarted_ = std::move(started);
    if (!x.managerStarted_ || !x.ready())
        return;
    if (!x.rootWatched_) {
        x.rootWatched_ = true;
        // The root's other clients keep their own event masks: this connection's is its own.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(x.connection_, x.screen_->root, XCB_CW_EVENT_MASK, &mask);
        x.readAsTheyCome();
        // Waited for, so that a manager starting once this returns is heard: the server takes
        // the requests of its clients in no set order.
        std::free(xcb_get_input_focus_reply(x.connection_, xcb_get_input_focus(x.connection_),
                                            nullptr));
        x.readEvents();
    }
}

} // namespace platform
