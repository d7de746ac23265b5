#include "platform/linux/x11_windows.h"

#include "platform/ax_notification_observer.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QHash>
#include <QMargins>
#include <QMetaObject>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QThread>
#include <QtDebug>

#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unistd.h>
#include <utility>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

namespace platform {

namespace {

// Element kinds in the handle's upper half; a window's handle is its id alone.
constexpr quint64 closeButtonKind = quint64(2) << 32;
constexpr quint32 sticky = 0xFFFFFFFF;

struct Reply {
    template <typename T> static std::unique_ptr<T, decltype(&std::free)> own(T* pointer)
    {
        return {pointer, &std::free};
    }
};

struct Extents {
    int left = 0, right = 0, top = 0, bottom = 0;
    QMargins margins() const { return {left, top, right, bottom}; }
};

// Whether a window's WM_CLIENT_MACHINE names the machine this runs on (the same host name, or
// the same up to its first dot, or "localhost").
bool isThisMachine(const QByteArray& machine)
{
    if (machine.isEmpty() || machine == "localhost")
        return true;
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        return true;
    const QByteArray here(host);
    const auto shortName = [](const QByteArray& name) { return name.left(name.indexOf('.')); };
    return machine == here || shortName(machine) == shortName(here);
}

// The window-list layers of the system's window levels that X11 windows take.
constexpr qint64 desktopLayer = -2147483623;
constexpr qint64 backstopLayer = -20;
constexpr qint64 floatingLayer = 3;
constexpr qint64 modalPanelLayer = 8;
constexpr qint64 dockLayer = 20;
constexpr qint64 statusLayer = 25;

// Remote tokens: the process id at 0, the magic number at 8, the element identifier at 12.
constexpr int x11RemoteTokenSize = 20;
constexpr quint32 x11RemoteTokenMagic = 0x636F636F;

} // namespace

class X11Windows::Impl {
public:
    class Server;

    explicit Impl(const QByteArray& display);
    ~Impl();

    bool available() const { return ewmhReady_; }

    // Reading, any thread.
    QList<xcb_window_t> stacking() const; // bottom to top
    // The clients of the manager's list in the order the server stacks their frames, from the
    // reply to the root's tree; those whose frames are not found keep their places.
    QList<xcb_window_t> inServerOrder(const QList<xcb_window_t>& clients,
                                      xcb_query_tree_cookie_t rootTree) const;
    // The window's program: its _NET_WM_PID when it names a process of this machine, else
    // the window's own number made negative (unownedProgram).
    std::optional<qint64> pidOf(xcb_window_t window) const;
    // The same, from the replies to the two requests (which it reads).
    qint64 programOf(xcb_window_t window, xcb_get_property_cookie_t pidCookie,
                     xcb_get_property_cookie_t machineCookie) const;
    // The program of a client that names no process: that of the other clients of its class
    // that name none (one program per class, like the windows of one process), else its own
    // number made negative.
    qint64 unownedProgramOf(xcb_window_t window) const;
    // The order in which the clients first showed up (smaller first); the largest number for
    // a window not seen in the client list.
    quint64 seenOrder(xcb_window_t window) const;
    QString titleOf(xcb_window_t window) const;
    QString classOf(xcb_window_t window) const;
    // The WM_CLASS instance and class names.
    std::pair<QString, QString> classesOf(xcb_window_t window) const;
    // The picture of _NET_WM_ICON closest to `side` pixels (the smallest larger one, else the
    // largest); none when there is none or its sizes do not fit its data.
    std::optional<QImage> iconOf(xcb_window_t window, int side) const;
    std::optional<QRectF> frameOf(xcb_window_t window) const;
    // A frame's requests, sent, and their replies read: other requests may go out between.
    // Every request asked is answered by frameFrom.
    struct FrameRequest {
        xcb_window_t window;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t place;
        xcb_get_property_cookie_t extents;
    };
    FrameRequest askFrame(xcb_window_t window) const;
    std::optional<QRectF> frameFrom(const FrameRequest& request) const;
    Extents extentsOf(xcb_window_t window) const;
    QList<xcb_atom_t> statesOf(xcb_window_t window) const;
    bool hasState(xcb_window_t window, xcb_atom_t state) const
    {
        return statesOf(window).contains(state);
    }
    QString subroleOf(xcb_window_t window) const;
    QString subroleFrom(const QList<xcb_atom_t>& types, bool transient) const;
    // What the switcher asks of each window (its desktop, subrole, states and title), read for
    // every client in one batch and kept, like the client list, until the server sends
    // anything; nothing for a window that is not a client.
    struct Facts {
        std::optional<quint32> desktop;
        QString subrole;
        QList<xcb_atom_t> states;
        QString title;
        // The current desktop when they were read.
        quint32 currentDesktop = 0;
        bool onCurrentDesktop() const
        {
            return !desktop || *desktop == sticky || *desktop == currentDesktop;
        }
    };
    std::optional<Facts> factsOf(xcb_window_t window) const;
    // The window-list layer of a window of these types and states: from its type, else the
    // normal level in full screen, else from its "above" or "below" state.
    qint64 layerFrom(const QList<xcb_atom_t>& types, const QList<xcb_atom_t>& states) const;
    QList<xcb_atom_t> typesOf(xcb_window_t window) const;
    std::optional<quint32> desktopOf(xcb_window_t window) const;
    quint32 currentDesktop() const;
    quint32 desktopCount() const;
    xcb_window_t active() const;
    bool isClient(xcb_window_t window) const { return stacking().contains(window); }
    bool onCurrentDesktop(xcb_window_t window) const
    {
        const std::optional<quint32> desktop = desktopOf(window);
        return !desktop || *desktop == sticky || *desktop == currentDesktop();
    }
    QList<xcb_window_t> windowsOf(qint64 pid) const; // front to back
    // The strut bands of the current desktop's clients, in root-window pixels, with the edge
    // each runs along.
    enum class Edge { left, right, top, bottom };
    QList<std::pair<Edge, QRect>> reservedBands() const; // kept until the server sends anything
    QList<std::pair<Edge, QRect>> readReservedBands() const;

    // What the window server's list tells of a window, read for many windows at once: every
    // request goes out before the first reply is awaited, so a list costs a few round trips
    // to the server instead of eight per window.
    struct Listing {
        xcb_window_t window = 0;
        std::optional<qint64> pid;
        QString className;
        QString title;
        std::optional<QRectF> frame;
        bool hidden = false;
        std::optional<quint32> desktop;
        qint64 layer = 0;
    };
    QList<Listing> listings(const QList<xcb_window_t>& windows) const; // kept like the list
    QList<Listing> readListings(const QList<xcb_window_t>& windows) const;

    // Driving.
    // Asks the manager to activate the window and raise it. A window that takes no focus of
    // its own (its WM_HINTS input false, no WM_TAKE_FOCUS) is given the keyboard directly,
    // now or once it shows, so that the keys do not stay with the window it was raised over.
    void activateWindow(xcb_window_t window);
    // Whether a client leaves the focus to the manager and takes none itself.
    bool takesNoFocus(xcb_window_t window) const;
    // Gives the keyboard to the window waiting for it (focusWaiting_) once it is viewable.
    void focusWaitingWindow();
    // Shows the window's desktop first when it lies on another one (a manager refuses to
    // activate a window there), then activates it.
    void raiseWindow(xcb_window_t window);
    void moveFrame(xcb_window_t window, QPointF topLeft);
    void resizeFrame(xcb_window_t window, QSizeF size);
    // Position and size in one request.
    void setFrame(xcb_window_t window, const QRectF& frame);
    // The client's own size that gives the window a frame of `size`: the size the client had
    // when a frame of that size was last read with the decorations it has now, else one within
    // what its size hints allow.
    QSize clientSizeFor(xcb_window_t window, QSizeF size) const;
    // Keeps the client size behind a frame read (see reported_).
    void noteFrame(xcb_window_t window, QSize frame, QSize client, Extents extents) const;
    void minimize(xcb_window_t window);
    void close(xcb_window_t window);
    void setFullScreen(xcb_window_t window, bool on);
    void switchDesktop(quint32 desktop);
    void flush() { xcb_flush(connection_); }

    // Main thread.
    void readEvents();
    // Replies read the events that came before them into the connection's queue, where the
    // socket's notifier cannot see them: every call that may have read some asks the main
    // thread to look there soon (once however many ask).
    void pumpSoon();
    struct Pump {
        Impl& impl;
        ~Pump() { impl.pumpSoon(); }
    };
    std::atomic<bool> pumpPending_{false};
    // Grows each time the client list or a client changes.
    std::atomic<quint64> listGeneration_{0};
    void watch(xcb_window_t window);
    // What the server sent since the last look: events read from the socket wherever they
    // are, kept here for the main thread. Anything at all makes the cached client list and
    // what it holds read again. True when it took any.
    bool takeEvents();
    // Forgets the clients' frames when the event reparents or destroys a window, and a destroyed
    // window's frames read (reported_); with cacheMutex_ held.
    void dropFramesOn(const xcb_generic_event_t* event) const
    {
        const uint8_t type = event->response_type & 0x7F;
        if (type == XCB_REPARENT_NOTIFY || type == XCB_DESTROY_NOTIFY) {
            frames_.clear();
            ++framesDropped_;
        }
        if (type == XCB_DESTROY_NOTIFY)
            reported_.remove(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
    }
    // Forgets a window's cached program (gone, or its _NET_WM_PID changed).
    void forget(xcb_window_t window);
    // Forgets what is kept until the server sends anything; with cacheMutex_ held.
    void dropKept() const
    {
        clients_.reset();
        facts_.reset();
        bands_.reset();
        listed_.clear();
        currentDesktop_.reset();
        active_.reset();
        workArea_.reset();
        framesRead_.clear();
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_ewmh_connection_t ewmh_{};
    xcb_window_t root_ = 0;
    int screen_ = 0;
    bool ewmhReady_ = false;
    xcb_atom_t wmChangeState_ = 0;
    xcb_atom_t wmTakeFocus_ = 0;
    // A window that takes no focus itself, activated while it could not be shown, which gets
    // the keyboard once it is viewable, within a moment of its activation; main thread.
    xcb_window_t focusWaiting_ = 0;
    QDeadlineTimer focusWaitingUntil_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<Server> server_;
    class Tokens;
    std::unique_ptr<Tokens> tokens_;

    // Reading the same things again and again is what makes lists slow: the client list is
    // kept until the server sends anything, and each client's program until it goes or its
    // _NET_WM_PID changes.
    mutable std::mutex cacheMutex_; // guards what follows
    mutable std::optional<QList<xcb_window_t>> clients_;
    // The frame each client lies in (the root's child it is or lies in), kept while no window
    // is reparented or destroyed.
    mutable QHash<xcb_window_t, xcb_window_t> frames_;
    mutable quint64 framesDropped_ = 0; // grows each time frames_ is forgotten
    mutable std::optional<QHash<xcb_window_t, Facts>> facts_;
    // The panels' reserved bands, and what the window server's list told of each window: kept
    // like the client list, so that an idle desktop is not asked again every time the screens'
    // free parts or the window list are wanted.
    mutable std::optional<QList<std::pair<Edge, QRect>>> bands_;
    mutable QHash<xcb_window_t, Listing> listed_;
    // The same for the root's current desktop, active window and work area, and the clients'
    // frames.
    mutable std::optional<quint32> currentDesktop_;
    mutable std::optional<xcb_window_t> active_;
    mutable std::optional<std::optional<QRect>> workArea_;
    mutable QHash<xcb_window_t, std::optional<QRectF>> framesRead_;
    // A value read by `read`, kept in `slot` (guarded by cacheMutex_) until the server sends
    // anything; kept only when nothing came while it was read.
    template <typename T, typename Read> T keptValue(std::optional<T>& slot, Read read) const
    {
        const_cast<Impl*>(this)->takeEvents();
        {
            std::lock_guard guard(cacheMutex_);
            if (slot)
                return *slot;
        }
        T value = read();
        const_cast<Impl*>(this)->takeEvents();
        std::lock_guard guard(cacheMutex_);
        if (taken_.isEmpty())
            slot = value;
        return value;
    }
    mutable QHash<xcb_window_t, qint64> pids_;
    // The class (instance and class names) of each client in pids_ that names no process.
    mutable QHash<xcb_window_t, QString> unownedClasses_;
    // When each client was first seen in the client list, counted.
    mutable QHash<xcb_window_t, quint64> seen_;
    mutable quint64 seenCount_ = 0;
    mutable QList<xcb_generic_event_t*> taken_;
    // The client sizes behind the frames last read of each window, newest first: a frame read
    // earlier (the one a put-back remembers) goes back with the very size its client had, which
    // need not lie on the whole steps of its size increments (a manager may grant a program
    // any size) and so cannot always be worked out again from the frame.
    struct ReportedFrame {
        QSize frame;
        QSize client;
        QMargins extents;
    };
    static constexpr qsizetype reportedPerWindow = 8;
    static constexpr qsizetype reportedWindows = 128;
    mutable QHash<xcb_window_t, QList<ReportedFrame>> reported_;

    mutable std::mutex mutex_; // guards what follows
    QList<QPointer<AXNotificationObserver>> observers_;
    QList<xcb_window_t> known_;
    // The program of each known client, read when it came (a window being destroyed can no
    // longer tell), and the programs that have windows.
    QHash<xcb_window_t, qint64> windowPids_;
    QList<qint64> knownPids_;
    xcb_window_t activeWindow_ = 0;
    std::optional<qint64> frontPid_;
    std::function<void(qint64)> activated_;
    std::function<void(qint64, bool)> programs_;
    std::function<void()> workAreaChanged_;
};

class X11Windows::Impl::Server final : public WindowServer,
                                       public WindowServer::Spaces,
                                       public WindowServer::FrontProcess {
public:
    explicit Server(Impl& impl) : impl_(impl) {}

    QList<QVariantMap> copyWindowInfo(bool onScreenOnly) override
    {
        const Pump pump{impl_};
        QList<QVariantMap> list;
        if (!impl_.available())
            return list;
        QList<xcb_window_t> order = impl_.stacking();
        std::reverse(order.begin(), order.end());
        const quint32 current = impl_.currentDesktop();
        for (const Impl::Listing& listing : impl_.listings(order)) {
            const bool shown = !listing.hidden && (!listing.desktop || *listing.desktop == sticky ||
                                                   *listing.desktop == current);
            if (onScreenOnly && !shown)
                continue;
            if (!listing.frame)
                continue;
            QVariantMap entry{
                {QStringLiteral("kCGWindowNumber"), qint64(listing.window)},
                {QStringLiteral("kCGWindowOwnerName"), listing.className},
                {QStringLiteral("kCGWindowName"), listing.title},
                {QStringLiteral("kCGWindowLayer"), listing.layer},
                {QStringLiteral("kCGWindowAlpha"), 1.0},
                {QStringLiteral("kCGWindowIsOnscreen"), shown},
                {QStringLiteral("kCGWindowBounds"), boundsDictionary(*listing.frame)},
            };
            if (listing.pid)
                entry.insert(QStringLiteral("kCGWindowOwnerPID"), *listing.pid);
            list.append(entry);
        }
        return list;
    }
    WindowServer::Spaces* spaces() override { return impl_.available() ? this : nullptr; }
    WindowServer::FrontProcess* frontProcess() override
    {
        return impl_.available() ? this : nullptr;
    }

    int mainConnectionID() override { return 1; }
    QList<qint64> copySpacesForWindows(int, int, const QList<quint32>& windows) override
    {
        const Pump pump{impl_};
        QList<qint64> spaces;
        for (const quint32 window : windows) {
            const std::optional<quint32> desktop = impl_.desktopOf(window);
            const qint64 space =
                !desktop || *desktop == sticky ? impl_.currentDesktop() + 1 : qint64(*desktop) + 1;
            if (!spaces.contains(space))
                spaces.append(space);
        }
        return spaces;
    }
    QVariantList copyManagedDisplaySpaces(int) override
    {
        const Pump pump{impl_};
        QVariantList spaces;
        for (quint32 i = 0; i < impl_.desktopCount(); ++i)
            spaces.append(QVariantMap{{QStringLiteral("ManagedSpaceID"), qint64(i) + 1}});
        return {QVariantMap{
            {QStringLiteral("Display Identifier"), QStringLiteral("Main")},
            {QStringLiteral("Spaces"), spaces},
            {QStringLiteral("Current Space"),
             QVariantMap{{QStringLiteral("ManagedSpaceID"), qint64(impl_.currentDesktop()) + 1}}},
        }};
    }
    int getProcessForPID(qint64 pid, quint64* serialNumber) override
    {
        if (impl_.windowsOf(pid).isEmpty())
            return -600;
        *serialNumber = quint64(pid);
        return 0;
    }
    int setFrontProcessWithOptions(quint64 serialNumber, quint32 window, quint32) override
    {
        if (!impl_.isClient(window) || impl_.pidOf(window) != qint64(serialNumber))
            return -50;
        impl_.raiseWindow(window);
        return 0;
    }
    // X11 has no event records to post.
    int postEventRecordTo(quint64, const QByteArray&) override { return -1; }

    void changed()
    {
        QMetaObject::invokeMethod(
            this, [this] { emit windowListChanged(); }, Qt::QueuedConnection);
    }

private:
    Impl& impl_;
};

// Another desktop's windows are not in their program's "AXWindows": a token names one by its
// place among the program's windows of every desktop, in the order of their ids.
class X11Windows::Impl::Tokens final : public Accessibility::RemoteTokens {
public:
    explicit Tokens(Impl& impl) : impl_(impl) {}

    std::optional<AXElement> createWithRemoteToken(const QByteArray& token) override
    {
        if (!impl_.available() || token.size() != x11RemoteTokenSize ||
            qFromLittleEndian<quint32>(token.constData() + 8) != x11RemoteTokenMagic)
            return std::nullopt;
        const qint64 pid = qFromLittleEndian<qint32>(token.constData());
        const quint64 identifier = qFromLittleEndian<quint64>(token.constData() + 12);
        // A search tries identifiers by the thousand: the program's windows are read once for
        // as long as the client list has not changed.
        const quint64 generation = impl_.listGeneration_.load();
        std::lock_guard guard(mutex_);
        if (!cached_ || cached_->pid != pid || cached_->generation != generation) {
            const Pump pump{impl_};
            QList<xcb_window_t> windows = impl_.windowsOf(pid);
            std::sort(windows.begin(), windows.end());
            cached_ = Cached{pid, generation, std::move(windows)};
        }
        if (identifier >= quint64(cached_->windows.size()))
            return std::nullopt;
        return AXElement{pid, windowHandle(cached_->windows[qsizetype(identifier)]), 0};
    }

private:
    struct Cached {
        qint64 pid = 0;
        quint64 generation = 0;
        QList<xcb_window_t> windows; // by id
    };
    Impl& impl_;
    std::mutex mutex_;
    std::optional<Cached> cached_;
};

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
    auto atom = Reply::own(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, sizeof changeState - 1, changeState),
        nullptr));
    wmChangeState_ = atom ? atom->atom : 0;
    const char takeFocus[] = "WM_TAKE_FOCUS";
    atom = Reply::own(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, sizeof takeFocus - 1, takeFocus), nullptr));
    wmTakeFocus_ = atom ? atom->atom : 0;
    ewmhReady_ = true;

    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    known_ = stacking();
    for (const xcb_window_t window : std::as_const(known_)) {
        watch(window);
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
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, server_.get(),
                         [this] { readEvents(); });
        // Replies read on any thread may bring events into the connection's queue without
        // waking the notifier: the main loop looks there each time before it waits.
        if (auto* dispatcher =
                QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread()))
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, server_.get(),
                             [this] { readEvents(); });
    }
}

X11Windows::Impl::~Impl()
{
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
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
}

bool X11Windows::Impl::takeEvents()
{
    bool any = false;
    {
        std::lock_guard guard(cacheMutex_);
        while (auto* event = xcb_poll_for_event(connection_)) {
            dropFramesOn(event);
            // A destroyed window's number may come again with a new window of another program.
            if ((event->response_type & 0x7F) == XCB_DESTROY_NOTIFY) {
                const xcb_window_t gone =
                    reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window;
                pids_.remove(gone);
                unownedClasses_.remove(gone);
            }
            taken_.append(event);
            any = true;
        }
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
    std::lock_guard guard(cacheMutex_);
    pids_.remove(window);
    unownedClasses_.remove(window);
}

QList<xcb_window_t> X11Windows::Impl::stacking() const
{
    QList<xcb_window_t> list;
    if (!ewmhReady_)
        return list;
    const_cast<Impl*>(this)->takeEvents();
    {
        std::lock_guard guard(cacheMutex_);
        if (clients_)
            return *clients_;
    }
    // The manager's list, and the server's own stacking of the root's children asked with it:
    // some managers raise a window without moving it in their list.
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    const auto listCookie = xcb_ewmh_get_client_list_stacking(ewmh, screen_);
    const auto treeCookie = xcb_query_tree(connection_, root_);
    xcb_ewmh_get_windows_reply_t reply;
    if (xcb_ewmh_get_client_list_stacking_reply(ewmh, listCookie, &reply, nullptr)) {
        for (uint32_t i = 0; i < reply.windows_len; ++i)
            list.append(reply.windows[i]);
        xcb_ewmh_get_windows_reply_wipe(&reply);
    } else {
        xcb_discard_reply(connection_, treeCookie.sequence);
        return list; // not kept: asked again next time
    }
    list = inServerOrder(list, treeCookie);
    // Kept only when nothing came from the server while it was read.
    const_cast<Impl*>(this)->takeEvents();
    std::lock_guard guard(cacheMutex_);
    if (taken_.isEmpty())
        clients_ = list;
    // A window that is no longer a client forgets its program (its number may come again).
    for (auto known = pids_.begin(); known != pids_.end();)
        known = list.contains(known.key()) ? std::next(known) : pids_.erase(known);
    for (auto known = unownedClasses_.begin(); known != unownedClasses_.end();)
        known = pids_.contains(known.key()) ? std::next(known) : unownedClasses_.erase(known);
    for (auto known = seen_.begin(); known != seen_.end();)
        known = list.contains(known.key()) ? std::next(known) : seen_.erase(known);
    for (const xcb_window_t window : std::as_const(list)) {
        if (!seen_.contains(window))
            seen_.insert(window, ++seenCount_);
    }
    return list;
}

QList<xcb_window_t> X11Windows::Impl::inServerOrder(const QList<xcb_window_t>& clients,
                                                   xcb_query_tree_cookie_t rootTree) const
{
    QHash<xcb_window_t, qsizetype> height; // each of the root's children, bottom to top
    if (const auto tree = Reply::own(xcb_query_tree_reply(connection_, rootTree, nullptr))) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        for (int i = 0; i < count; ++i)
            height.insert(children[i], i);
    }
    if (height.isEmpty())
        return clients;
    // Each client's frame is the root's child it is, or lies in: walked up a level at a time,
    // every client's request of a level sent before the first reply is awaited.
    QList<xcb_window_t> at = clients;
    QList<std::optional<qsizetype>> frameHeight(clients.size());
    QList<qsizetype> climbing;
    quint64 dropped = 0;
    {
        std::lock_guard guard(cacheMutex_);
        dropped = framesDropped_;
        for (qsizetype i = 0; i < clients.size(); ++i) {
            const xcb_window_t frame = frames_.value(clients[i], clients[i]);
            if (const auto found = height.constFind(frame); found != height.cend()) {
                at[i] = frame;
                frameHeight[i] = *found;
            } else {
                climbing.append(i);
            }
        }
    }
    constexpr int deepest = 8; // no manager nests a client deeper than this
    for (int level = 0; level < deepest && !climbing.isEmpty(); ++level) {
        QList<xcb_query_tree_cookie_t> cookies;
        cookies.reserve(climbing.size());
        for (const qsizetype i : std::as_const(climbing))
            cookies.append(xcb_query_tree(connection_, at[i]));
        QList<qsizetype> still;
        for (qsizetype k = 0; k < climbing.size(); ++k) {
            const qsizetype i = climbing[k];
            const auto tree = Reply::own(xcb_query_tree_reply(connection_, cookies[k], nullptr));
            if (!tree || tree->parent == XCB_WINDOW_NONE || tree->parent == root_)
                continue; // gone, or a child of the root not in its list: no frame found
            at[i] = tree->parent;
            if (const auto found = height.constFind(at[i]); found != height.cend())
                frameHeight[i] = *found;
            else
                still.append(i);
        }
        climbing = std::move(still);
    }
    // Kept only when no window was reparented or destroyed while they were found.
    const_cast<Impl*>(this)->takeEvents();
    if (std::lock_guard guard(cacheMutex_); framesDropped_ == dropped) {
        QHash<xcb_window_t, xcb_window_t> frames;
        for (qsizetype i = 0; i < clients.size(); ++i)
            if (frameHeight[i])
                frames.insert(clients[i], at[i]);
        frames_ = std::move(frames);
    }
    // The clients whose frames were found take the places such clients hold in the manager's
    // list, in their frames' order (the manager's among clients of one frame); the others keep
    // theirs.
    QList<qsizetype> placed;
    for (qsizetype i = 0; i < clients.size(); ++i)
        if (frameHeight[i])
            placed.append(i);
    QList<qsizetype> byFrame = placed;
    std::stable_sort(byFrame.begin(), byFrame.end(),
                     [&](qsizetype a, qsizetype b) { return *frameHeight[a] < *frameHeight[b]; });
    QList<xcb_window_t> ordered = clients;
    for (qsizetype k = 0; k < placed.size(); ++k)
        ordered[placed[k]] = clients[byFrame[k]];
    return ordered;
}

QList<X11Windows::Impl::Listing>
X11Windows::Impl::listings(const QList<xcb_window_t>& windows) const
{
    const_cast<Impl*>(this)->takeEvents();
    QList<Listing> listed(windows.size());
    QList<xcb_window_t> unknown;
    QList<qsizetype> places;
    {
        std::lock_guard guard(cacheMutex_);
        for (qsizetype i = 0; i < windows.size(); ++i) {
            const auto kept = listed_.constFind(windows[i]);
            if (kept != listed_.cend()) {
                listed[i] = *kept;
            } else {
                unknown.append(windows[i]);
                places.append(i);
            }
        }
    }
    if (unknown.isEmpty())
        return listed;
    const QList<Listing> read = readListings(unknown);
    // Kept only when nothing came from the server while they were read.
    const_cast<Impl*>(this)->takeEvents();
    std::lock_guard guard(cacheMutex_);
    const bool keep = taken_.isEmpty() && clients_;
    for (qsizetype k = 0; k < read.size(); ++k) {
        listed[places[k]] = read[k];
        if (keep && clients_->contains(read[k].window))
            listed_.insert(read[k].window, read[k]);
    }
    return listed;
}

QList<X11Windows::Impl::Listing>
X11Windows::Impl::readListings(const QList<xcb_window_t>& windows) const
{
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    struct Cookies {
        xcb_get_property_cookie_t pid, machine, className, title, oldTitle, state, type, desktop,
            extents;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t place;
        bool pidKnown = false;
    };
    QList<Listing> listed(windows.size());
    QList<Cookies> cookies(windows.size());
    {
        std::lock_guard guard(cacheMutex_);
        for (qsizetype i = 0; i < windows.size(); ++i) {
            listed[i].window = windows[i];
            const auto known = pids_.constFind(windows[i]);
            if (known != pids_.cend()) {
                listed[i].pid = *known;
                cookies[i].pidKnown = true;
            }
        }
    }
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const xcb_window_t window = windows[i];
        Cookies& c = cookies[i];
        if (!c.pidKnown) {
            c.pid = xcb_ewmh_get_wm_pid(ewmh, window);
            c.machine = xcb_icccm_get_wm_client_machine(connection_, window);
        }
        c.className = xcb_icccm_get_wm_class(connection_, window);
        c.title = xcb_ewmh_get_wm_name(ewmh, window);
        c.oldTitle = xcb_icccm_get_wm_name(connection_, window);
        c.state = xcb_ewmh_get_wm_state(ewmh, window);
        c.type = xcb_ewmh_get_wm_window_type(ewmh, window);
        c.desktop = xcb_ewmh_get_wm_desktop(ewmh, window);
        c.extents = xcb_ewmh_get_frame_extents(ewmh, window);
        c.geometry = xcb_get_geometry(connection_, window);
        c.place = xcb_translate_coordinates(connection_, window, root_, 0, 0);
    }
    for (qsizetype i = 0; i < windows.size(); ++i) {
        Listing& listing = listed[i];
        Cookies& c = cookies[i];
        if (!c.pidKnown)
            listing.pid = programOf(listing.window, c.pid, c.machine);
        xcb_icccm_get_wm_class_reply_t classes;
        if (xcb_icccm_get_wm_class_reply(connection_, c.className, &classes, nullptr)) {
            listing.className = QString::fromLocal8Bit(classes.class_name);
            xcb_icccm_get_wm_class_reply_wipe(&classes);
        }
        xcb_ewmh_get_utf8_strings_reply_t name;
        xcb_icccm_get_text_property_reply_t text;
        if (xcb_ewmh_get_wm_name_reply(ewmh, c.title, &name, nullptr)) {
            listing.title = QString::fromUtf8(name.strings, int(name.strings_len));
            xcb_ewmh_get_utf8_strings_reply_wipe(&name);
            xcb_discard_reply(connection_, c.oldTitle.sequence);
        } else if (xcb_icccm_get_wm_name_reply(connection_, c.oldTitle, &text, nullptr)) {
            listing.title = QString::fromLocal8Bit(text.name, int(text.name_len));
            xcb_icccm_get_text_property_reply_wipe(&text);
        }
        QList<xcb_atom_t> states;
        QList<xcb_atom_t> types;
        xcb_ewmh_get_atoms_reply_t atoms;
        if (xcb_ewmh_get_wm_state_reply(ewmh, c.state, &atoms, nullptr)) {
            for (uint32_t s = 0; s < atoms.atoms_len; ++s)
                states.append(atoms.atoms[s]);
            xcb_ewmh_get_atoms_reply_wipe(&atoms);
        }
        if (xcb_ewmh_get_wm_window_type_reply(ewmh, c.type, &atoms, nullptr)) {
            for (uint32_t t = 0; t < atoms.atoms_len; ++t)
                types.append(atoms.atoms[t]);
            xcb_ewmh_get_atoms_reply_wipe(&atoms);
        }
        listing.hidden = states.contains(ewmh_._NET_WM_STATE_HIDDEN);
        listing.layer = layerFrom(types, states);
        uint32_t desktop = 0;
        if (xcb_ewmh_get_wm_desktop_reply(ewmh, c.desktop, &desktop, nullptr))
            listing.desktop = desktop;
        xcb_ewmh_get_extents_reply_t extents{};
        const bool hasExtents =
            xcb_ewmh_get_frame_extents_reply(ewmh, c.extents, &extents, nullptr);
        auto geometry = Reply::own(xcb_get_geometry_reply(connection_, c.geometry, nullptr));
        auto place = Reply::own(xcb_translate_coordinates_reply(connection_, c.place, nullptr));
        if (geometry && place) {
            const Extents e = hasExtents ? Extents{int(extents.left), int(extents.right),
                                                   int(extents.top), int(extents.bottom)}
                                         : Extents{};
            listing.frame =
                QRectF(place->dst_x - e.left, place->dst_y - e.top,
                       geometry->width + e.left + e.right, geometry->height + e.top + e.bottom);
        }
    }
    return listed;
}

std::optional<qint64> X11Windows::Impl::pidOf(xcb_window_t window) const
{
    if (window == 0)
        return std::nullopt;
    {
        std::lock_guard guard(cacheMutex_);
        const auto known = pids_.constFind(window);
        if (known != pids_.cend())
            return *known;
    }
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    const auto pidCookie = xcb_ewmh_get_wm_pid(ewmh, window);
    const auto machineCookie = xcb_icccm_get_wm_client_machine(connection_, window);
    const qint64 pid = programOf(window, pidCookie, machineCookie);
    // Only a client's is kept: it is forgotten when the client goes, or is destroyed (its
    // number may come again), which its structure events tell.
    bool kept = false;
    {
        std::lock_guard guard(cacheMutex_);
        if (clients_ && clients_->contains(window)) {
            kept = !pids_.contains(window);
            pids_.insert(window, pid);
        }
    }
    if (kept) {
        const_cast<Impl*>(this)->watch(window);
        xcb_flush(connection_);
    }
    return pid;
}

qint64 X11Windows::Impl::programOf(xcb_window_t window, xcb_get_property_cookie_t pidCookie,
                                   xcb_get_property_cookie_t machineCookie) const
{
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    uint32_t pid = 0;
    const bool hasPid = xcb_ewmh_get_wm_pid_reply(ewmh, pidCookie, &pid, nullptr) && pid != 0;
    bool local = true;
    xcb_icccm_get_text_property_reply_t machine;
    if (xcb_icccm_get_wm_client_machine_reply(connection_, machineCookie, &machine, nullptr)) {
        local = isThisMachine(QByteArray(machine.name, int(machine.name_len)));
        xcb_icccm_get_text_property_reply_wipe(&machine);
    }
    // A process id of another machine names nothing here.
    return hasPid && local ? qint64(pid) : unownedProgramOf(window);
}

qint64 X11Windows::Impl::unownedProgramOf(xcb_window_t window) const
{
    const auto [instance, className] = classesOf(window);
    const QString key = instance.isEmpty() && className.isEmpty()
                            ? QString()
                            : instance + QLatin1Char('\n') + className;
    std::lock_guard guard(cacheMutex_);
    if (!key.isEmpty()) {
        for (auto it = unownedClasses_.cbegin(); it != unownedClasses_.cend(); ++it) {
            if (it.key() == window || it.value() != key)
                continue;
            if (const auto known = pids_.constFind(it.key()); known != pids_.cend())
                return *known;
        }
        if (clients_ && clients_->contains(window))
            unownedClasses_.insert(window, key);
    }
    return X11Windows::unownedProgram(window);
}

quint64 X11Windows::Impl::seenOrder(xcb_window_t window) const
{
    std::lock_guard guard(cacheMutex_);
    return seen_.value(window, std::numeric_limits<quint64>::max());
}

QString X11Windows::Impl::titleOf(xcb_window_t window) const
{
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    xcb_ewmh_get_utf8_strings_reply_t name;
    if (xcb_ewmh_get_wm_name_reply(ewmh, xcb_ewmh_get_wm_name(ewmh, window), &name, nullptr)) {
        const QString title = QString::fromUtf8(name.strings, int(name.strings_len));
        xcb_ewmh_get_utf8_strings_reply_wipe(&name);
        return title;
    }
    xcb_icccm_get_text_property_reply_t text;
    if (xcb_icccm_get_wm_name_reply(connection_, xcb_icccm_get_wm_name(connection_, window), &text,
                                    nullptr)) {
        const QString title = QString::fromLocal8Bit(text.name, int(text.name_len));
        xcb_icccm_get_text_property_reply_wipe(&text);
        return title;
    }
    return {};
}

QString X11Windows::Impl::classOf(xcb_window_t window) const
{
    return classesOf(window).second;
}

std::pair<QString, QString> X11Windows::Impl::classesOf(xcb_window_t window) const
{
    xcb_icccm_get_wm_class_reply_t reply;
    if (!xcb_icccm_get_wm_class_reply(connection_, xcb_icccm_get_wm_class(connection_, window),
                                      &reply, nullptr))
        return {};
    std::pair<QString, QString> names{QString::fromLocal8Bit(reply.instance_name),
                                      QString::fromLocal8Bit(reply.class_name)};
    xcb_icccm_get_wm_class_reply_wipe(&reply);
    return names;
}

std::optional<QImage> X11Windows::Impl::iconOf(xcb_window_t window, int side) const
{
    // At most 4 MB of pictures are read; a program's icons are far smaller.
    constexpr quint32 maxWords = 1u << 20;
    auto reply = Reply::own(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, ewmh_._NET_WM_ICON, XCB_ATOM_CARDINAL, 0,
                         maxWords),
        nullptr));
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_CARDINAL)
        return std::nullopt;
    const auto* words = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    const quint64 count = quint64(xcb_get_property_value_length(reply.get())) / 4;
    // Each picture: width, height, then width x height pixels of non-premultiplied ARGB.
    std::optional<std::pair<quint64, QSize>> best; // where its pixels start, and its size
    for (quint64 at = 0; at + 2 <= count;) {
        const quint64 width = words[at], height = words[at + 1];
        if (width == 0 || height == 0 || width > 4096 || height > 4096 ||
            width * height > count - at - 2)
            break;
        const QSize size{int(width), int(height)};
        const auto fits = [side](QSize s) { return std::max(s.width(), s.height()) >= side; };
        const auto bigger = [](QSize a, QSize b) { return a.width() * a.height() > b.width() * b.height(); };
        if (!best || (fits(size) && (!fits(best->second) || bigger(best->second, size))) ||
            (!fits(size) && !fits(best->second) && bigger(size, best->second)))
            best = std::pair{at + 2, size};
        at += 2 + width * height;
    }
    if (!best)
        return std::nullopt;
    QImage image(best->second, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = words[best->first + quint64(y) * quint64(image.width()) + quint64(x)];
    }
    return image;
}

Extents X11Windows::Impl::extentsOf(xcb_window_t window) const
{
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    xcb_ewmh_get_extents_reply_t reply;
    if (!xcb_ewmh_get_frame_extents_reply(ewmh, xcb_ewmh_get_frame_extents(ewmh, window), &reply,
                                          nullptr))
        return {};
    return {int(reply.left), int(reply.right), int(reply.top), int(reply.bottom)};
}

X11Windows::Impl::FrameRequest X11Windows::Impl::askFrame(xcb_window_t window) const
{
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    return {window, xcb_get_geometry(connection_, window),
            xcb_translate_coordinates(connection_, window, root_, 0, 0),
            xcb_ewmh_get_frame_extents(ewmh, window)};
}

std::optional<QRectF> X11Windows::Impl::frameFrom(const FrameRequest& request) const
{
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    auto geometry = Reply::own(xcb_get_geometry_reply(connection_, request.geometry, nullptr));
    auto place =
        Reply::own(xcb_translate_coordinates_reply(connection_, request.place, nullptr));
    xcb_ewmh_get_extents_reply_t reply{};
    const bool hasExtents =
        xcb_ewmh_get_frame_extents_reply(ewmh, request.extents, &reply, nullptr);
    if (!geometry || !place)
        return std::nullopt;
    const Extents extents = hasExtents ? Extents{int(reply.left), int(reply.right),
                                                 int(reply.top), int(reply.bottom)}
                                       : Extents{};
    const QSize client(geometry->width, geometry->height);
    const QSize frame(client.width() + extents.left + extents.right,
                      client.height() + extents.top + extents.bottom);
    noteFrame(request.window, frame, client, extents);
    return QRectF(QPointF(place->dst_x - extents.left, place->dst_y - extents.top), frame);
}

void X11Windows::Impl::noteFrame(xcb_window_t window, QSize frame, QSize client,
                                 Extents extents) const
{
    std::lock_guard guard(cacheMutex_);
    // Windows whose end was never seen do not pile up.
    if (reported_.size() >= reportedWindows && !reported_.contains(window))
        reported_.clear();
    QList<ReportedFrame>& frames = reported_[window];
    frames.removeIf([&](const ReportedFrame& r) { return r.frame == frame; });
    frames.prepend({frame, client, extents.margins()});
    if (frames.size() > reportedPerWindow)
        frames.removeLast();
}

std::optional<QRectF> X11Windows::Impl::frameOf(xcb_window_t window) const
{
    const_cast<Impl*>(this)->takeEvents();
    {
        std::lock_guard guard(cacheMutex_);
        const auto kept = framesRead_.constFind(window);
        if (kept != framesRead_.cend())
            return *kept;
    }
    // The three requests go out together: one wait for all.
    const std::optional<QRectF> frame = frameFrom(askFrame(window));
    // Kept, like the client list, until the server sends anything.
    const_cast<Impl*>(this)->takeEvents();
    std::lock_guard guard(cacheMutex_);
    if (taken_.isEmpty() && clients_ && clients_->contains(window))
        framesRead_.insert(window, frame);
    return frame;
}

QList<xcb_atom_t> X11Windows::Impl::statesOf(xcb_window_t window) const
{
    QList<xcb_atom_t> states;
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    xcb_ewmh_get_atoms_reply_t reply;
    if (xcb_ewmh_get_wm_state_reply(ewmh, xcb_ewmh_get_wm_state(ewmh, window), &reply, nullptr)) {
        for (uint32_t i = 0; i < reply.atoms_len; ++i)
            states.append(reply.atoms[i]);
        xcb_ewmh_get_atoms_reply_wipe(&reply);
    }
    return states;
}

QString X11Windows::Impl::subroleOf(xcb_window_t window) const
{
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    xcb_ewmh_get_atoms_reply_t reply;
    QList<xcb_atom_t> types;
    // Both asked at once: one wait for the two.
    const xcb_get_property_cookie_t typeCookie = xcb_ewmh_get_wm_window_type(ewmh, window);
    const xcb_get_property_cookie_t ownerCookie =
        xcb_icccm_get_wm_transient_for(connection_, window);
    if (xcb_ewmh_get_wm_window_type_reply(ewmh, typeCookie, &reply, nullptr)) {
        for (uint32_t i = 0; i < reply.atoms_len; ++i)
            types.append(reply.atoms[i]);
        xcb_ewmh_get_atoms_reply_wipe(&reply);
    }
    if (!types.isEmpty()) {
        xcb_discard_reply(connection_, ownerCookie.sequence);
        return subroleFrom(types, false);
    }
    xcb_window_t owner = 0;
    const bool transient =
        xcb_icccm_get_wm_transient_for_reply(connection_, ownerCookie, &owner, nullptr) &&
        owner != 0;
    return subroleFrom(types, transient);
}

QString X11Windows::Impl::subroleFrom(const QList<xcb_atom_t>& types, bool transient) const
{
    if (types.isEmpty())
        return transient ? QStringLiteral("AXDialog") : QStringLiteral("AXStandardWindow");
    const xcb_atom_t type = types.first();
    if (type == ewmh_._NET_WM_WINDOW_TYPE_NORMAL)
        return QStringLiteral("AXStandardWindow");
    if (type == ewmh_._NET_WM_WINDOW_TYPE_DIALOG)
        return QStringLiteral("AXDialog");
    if (type == ewmh_._NET_WM_WINDOW_TYPE_UTILITY || type == ewmh_._NET_WM_WINDOW_TYPE_TOOLBAR ||
        type == ewmh_._NET_WM_WINDOW_TYPE_MENU)
        return QStringLiteral("AXFloatingWindow");
    return QStringLiteral("AXUnknown");
}

std::optional<X11Windows::Impl::Facts> X11Windows::Impl::factsOf(xcb_window_t window) const
{
    // Takes what the server sent first, which drops kept facts that may be out of date.
    const QList<xcb_window_t> clients = stacking();
    if (!clients.contains(window))
        return std::nullopt;
    {
        std::lock_guard guard(cacheMutex_);
        if (facts_) {
            const auto kept = facts_->constFind(window);
            if (kept != facts_->cend())
                return *kept;
        }
    }
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    struct Cookies {
        xcb_get_property_cookie_t desktop, type, owner, state, title, oldTitle;
    };
    // Every request goes out before the first reply is awaited. Each client is watched first,
    // so that a change after its reading is heard of (a new client may not be yet).
    const xcb_get_property_cookie_t currentCookie = xcb_ewmh_get_current_desktop(ewmh, screen_);
    QList<Cookies> cookies(clients.size());
    for (qsizetype i = 0; i < clients.size(); ++i) {
        const xcb_window_t client = clients[i];
        const_cast<Impl*>(this)->watch(client);
        cookies[i] = {xcb_ewmh_get_wm_desktop(ewmh, client),
                      xcb_ewmh_get_wm_window_type(ewmh, client),
                      xcb_icccm_get_wm_transient_for(connection_, client),
                      xcb_ewmh_get_wm_state(ewmh, client),
                      xcb_ewmh_get_wm_name(ewmh, client),
                      xcb_icccm_get_wm_name(connection_, client)};
    }
    uint32_t current = 0;
    xcb_ewmh_get_current_desktop_reply(ewmh, currentCookie, &current, nullptr);
    QHash<xcb_window_t, Facts> all;
    all.reserve(clients.size());
    for (qsizetype i = 0; i < clients.size(); ++i) {
        Cookies& c = cookies[i];
        Facts facts;
        facts.currentDesktop = current;
        uint32_t desktop = 0;
        if (xcb_ewmh_get_wm_desktop_reply(ewmh, c.desktop, &desktop, nullptr))
            facts.desktop = desktop;
        QList<xcb_atom_t> types;
        xcb_ewmh_get_atoms_reply_t atoms;
        if (xcb_ewmh_get_wm_window_type_reply(ewmh, c.type, &atoms, nullptr)) {
            for (uint32_t t = 0; t < atoms.atoms_len; ++t)
                types.append(atoms.atoms[t]);
            xcb_ewmh_get_atoms_reply_wipe(&atoms);
        }
        xcb_window_t owner = 0;
        const bool transient =
            xcb_icccm_get_wm_transient_for_reply(connection_, c.owner, &owner, nullptr) &&
            owner != 0;
        facts.subrole = subroleFrom(types, transient);
        if (xcb_ewmh_get_wm_state_reply(ewmh, c.state, &atoms, nullptr)) {
            for (uint32_t s = 0; s < atoms.atoms_len; ++s)
                facts.states.append(atoms.atoms[s]);
            xcb_ewmh_get_atoms_reply_wipe(&atoms);
        }
        xcb_ewmh_get_utf8_strings_reply_t name;
        xcb_icccm_get_text_property_reply_t text;
        if (xcb_ewmh_get_wm_name_reply(ewmh, c.title, &name, nullptr)) {
            facts.title = QString::fromUtf8(name.strings, int(name.strings_len));
            xcb_ewmh_get_utf8_strings_reply_wipe(&name);
            xcb_discard_reply(connection_, c.oldTitle.sequence);
        } else if (xcb_icccm_get_wm_name_reply(connection_, c.oldTitle, &text, nullptr)) {
            facts.title = QString::fromLocal8Bit(text.name, int(text.name_len));
            xcb_icccm_get_text_property_reply_wipe(&text);
        }
        all.insert(clients[i], std::move(facts));
    }
    const Facts asked = all.value(window);
    // Kept only when nothing came from the server while they were read.
    const bool arrived = const_cast<Impl*>(this)->takeEvents();
    std::lock_guard guard(cacheMutex_);
    if (!arrived)
        facts_ = std::move(all);
    return asked;
}

QList<xcb_atom_t> X11Windows::Impl::typesOf(xcb_window_t window) const
{
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    xcb_ewmh_get_atoms_reply_t reply;
    QList<xcb_atom_t> types;
    if (xcb_ewmh_get_wm_window_type_reply(ewmh, xcb_ewmh_get_wm_window_type(ewmh, window), &reply,
                                          nullptr)) {
        for (uint32_t i = 0; i < reply.atoms_len; ++i)
            types.append(reply.atoms[i]);
        xcb_ewmh_get_atoms_reply_wipe(&reply);
    }
    return types;
}

qint64 X11Windows::Impl::layerFrom(const QList<xcb_atom_t>& types,
                                   const QList<xcb_atom_t>& states) const
{
    // The first type this backend knows decides, as the manager's does.
    for (const xcb_atom_t type : types) {
        if (type == ewmh_._NET_WM_WINDOW_TYPE_DESKTOP)
            return desktopLayer;
        if (type == ewmh_._NET_WM_WINDOW_TYPE_DOCK)
            return dockLayer;
        if (type == ewmh_._NET_WM_WINDOW_TYPE_NOTIFICATION)
            return statusLayer;
        if (type == ewmh_._NET_WM_WINDOW_TYPE_NORMAL || type == ewmh_._NET_WM_WINDOW_TYPE_DIALOG ||
            type == ewmh_._NET_WM_WINDOW_TYPE_UTILITY ||
            type == ewmh_._NET_WM_WINDOW_TYPE_TOOLBAR || type == ewmh_._NET_WM_WINDOW_TYPE_MENU ||
            type == ewmh_._NET_WM_WINDOW_TYPE_SPLASH)
            break;
    }
    // A full-screen window is an ordinary one, at the normal level, whatever else its state
    // says: fluxbox marks every window it puts in full screen as kept above.
    if (states.contains(ewmh_._NET_WM_STATE_FULLSCREEN))
        return 0;
    if (states.contains(ewmh_._NET_WM_STATE_ABOVE))
        return floatingLayer;
    if (states.contains(ewmh_._NET_WM_STATE_BELOW))
        return backstopLayer;
    if (states.contains(ewmh_._NET_WM_STATE_MODAL))
        return modalPanelLayer;
    return 0;
}

std::optional<quint32> X11Windows::Impl::desktopOf(xcb_window_t window) const
{
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    uint32_t desktop = 0;
    if (!xcb_ewmh_get_wm_desktop_reply(ewmh, xcb_ewmh_get_wm_desktop(ewmh, window), &desktop,
                                       nullptr))
        return std::nullopt;
    return desktop;
}

quint32 X11Windows::Impl::currentDesktop() const
{
    return keptValue(currentDesktop_, [this] {
        auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
        uint32_t desktop = 0;
        xcb_ewmh_get_current_desktop_reply(ewmh, xcb_ewmh_get_current_desktop(ewmh, screen_),
                                           &desktop, nullptr);
        return quint32(desktop);
    });
}

quint32 X11Windows::Impl::desktopCount() const
{
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    uint32_t count = 1;
    if (!xcb_ewmh_get_number_of_desktops_reply(ewmh, xcb_ewmh_get_number_of_desktops(ewmh, screen_),
                                               &count, nullptr))
        return 1;
    return std::max<uint32_t>(count, 1);
}

xcb_window_t X11Windows::Impl::active() const
{
    if (!ewmhReady_)
        return 0;
    // The manager's changes of it come as events: it is read again only after one.
    return keptValue(active_, [this] {
        auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
        xcb_window_t window = 0;
        if (!xcb_ewmh_get_active_window_reply(ewmh, xcb_ewmh_get_active_window(ewmh, screen_),
                                              &window, nullptr))
            return xcb_window_t(0);
        return window;
    });
}

QList<xcb_window_t> X11Windows::Impl::windowsOf(qint64 pid) const
{
    QList<xcb_window_t> windows;
    const QList<xcb_window_t> order = stacking();
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        if (pidOf(*it) == pid)
            windows.append(*it);
    }
    return windows;
}

QList<std::pair<X11Windows::Impl::Edge, QRect>> X11Windows::Impl::reservedBands() const
{
    const_cast<Impl*>(this)->takeEvents();
    {
        std::lock_guard guard(cacheMutex_);
        if (bands_)
            return *bands_;
    }
    const QList<std::pair<Edge, QRect>> bands = readReservedBands();
    // Kept only when nothing came from the server while they were read.
    const_cast<Impl*>(this)->takeEvents();
    std::lock_guard guard(cacheMutex_);
    if (taken_.isEmpty() && clients_)
        bands_ = bands;
    return bands;
}

QList<std::pair<X11Windows::Impl::Edge, QRect>> X11Windows::Impl::readReservedBands() const
{
    const xcb_screen_t* screen = ewmh_.screens[screen_];
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&ewmh_);
    QList<std::pair<Edge, QRect>> bands;
    for (const xcb_window_t window : stacking()) {
        if (!onCurrentDesktop(window))
            continue;
        xcb_ewmh_wm_strut_partial_t strut{};
        if (!xcb_ewmh_get_wm_strut_partial_reply(
                ewmh, xcb_ewmh_get_wm_strut_partial(ewmh, window), &strut, nullptr)) {
            // The older hint: each band along its whole edge.
            xcb_ewmh_get_extents_reply_t plain;
            if (!xcb_ewmh_get_wm_strut_reply(ewmh, xcb_ewmh_get_wm_strut(ewmh, window), &plain,
                                             nullptr))
                continue;
            strut.left = plain.left;
            strut.right = plain.right;
            strut.top = plain.top;
            strut.bottom = plain.bottom;
            strut.left_end_y = strut.right_end_y = uint32_t(height - 1);
            strut.top_end_x = strut.bottom_end_x = uint32_t(width - 1);
        }
        // Each band from the root window's edge, over its stretch of that edge (ends included).
        const auto add = [&](Edge edge, QRect band) {
            if (band.isValid())
                bands.append({edge, band});
        };
        if (strut.left > 0)
            add(Edge::left, QRect(QPoint(0, int(strut.left_start_y)),
                                  QPoint(int(strut.left) - 1, int(strut.left_end_y))));
        if (strut.right > 0)
            add(Edge::right, QRect(QPoint(width - int(strut.right), int(strut.right_start_y)),
                                   QPoint(width - 1, int(strut.right_end_y))));
        if (strut.top > 0)
            add(Edge::top, QRect(QPoint(int(strut.top_start_x), 0),
                                 QPoint(int(strut.top_end_x), int(strut.top) - 1)));
        if (strut.bottom > 0)
            add(Edge::bottom, QRect(QPoint(int(strut.bottom_start_x), height - int(strut.bottom)),
                                    QPoint(int(strut.bottom_end_x), height - 1)));
    }
    return bands;
}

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

QSize X11Windows::Impl::clientSizeFor(xcb_window_t window, QSizeF size) const
{
    const Extents extents = extentsOf(window);
    const QSize frame = size.toSize();
    if (std::lock_guard guard(cacheMutex_); reported_.contains(window)) {
        for (const ReportedFrame& r : std::as_const(reported_[window])) {
            if (r.frame == frame && r.extents == extents.margins())
                return r.client;
        }
    }
    int width = qRound(size.width()) - extents.left - extents.right;
    int height = qRound(size.height()) - extents.top - extents.bottom;
    // The sizes the window asks for: at least its minimum, at most its maximum, in whole steps
    // of its increments from its base size.
    xcb_size_hints_t hints{};
    if (xcb_icccm_get_wm_normal_hints_reply(
            connection_, xcb_icccm_get_wm_normal_hints(connection_, window), &hints, nullptr)) {
        const bool hasBase = hints.flags & XCB_ICCCM_SIZE_HINT_BASE_SIZE;
        const bool hasMin = hints.flags & XCB_ICCCM_SIZE_HINT_P_MIN_SIZE;
        const int baseWidth = hasBase ? hints.base_width : hasMin ? hints.min_width : 0;
        const int baseHeight = hasBase ? hints.base_height : hasMin ? hints.min_height : 0;
        if (hints.flags & XCB_ICCCM_SIZE_HINT_P_RESIZE_INC) {
            if (hints.width_inc > 1 && width > baseWidth)
                width = baseWidth + (width - baseWidth) / hints.width_inc * hints.width_inc;
            if (hints.height_inc > 1 && height > baseHeight)
                height = baseHeight + (height - baseHeight) / hints.height_inc * hints.height_inc;
        }
        if (hints.flags & XCB_ICCCM_SIZE_HINT_P_MAX_SIZE) {
            if (hints.max_width > 0)
                width = std::min(width, hints.max_width);
            if (hints.max_height > 0)
                height = std::min(height, hints.max_height);
        }
        if (hasMin) {
            width = std::max(width, hints.min_width);
            height = std::max(height, hints.min_height);
        }
    }
    return {std::max(width, 1), std::max(height, 1)};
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

X11Windows::X11Windows(const QByteArray& display) : impl_(std::make_unique<Impl>(display)) {}

X11Windows::~X11Windows() = default;

bool X11Windows::isAvailable() const
{
    return impl_->available();
}

WindowServer& X11Windows::windowServer()
{
    return *impl_->server_;
}

namespace {

AXValueResult found(QVariant value)
{
    return {AXError::success, std::move(value)};
}
AXValueResult missing(AXError error = AXError::noValue)
{
    return {error, {}};
}

} // namespace

AXValueResult X11Windows::copyAttributeValue(const AXElement& element, const QString& attribute)
{
    const Impl::Pump pump{*impl_};
    Impl& x = *impl_;
    if (!x.available())
        return missing(AXError::apiDisabled);
    if (element.isApplication()) {
        const QList<xcb_window_t> windows = x.windowsOf(element.pid);
        if (windows.isEmpty())
            return missing(AXError::invalidElement);
        const auto elementOf = [&](xcb_window_t window) {
            return QVariant::fromValue(AXElement{element.pid, windowHandle(window), 0});
        };
        if (attribute == QLatin1String("AXRole"))
            return found(QStringLiteral("AXApplication"));
        if (attribute == QLatin1String("AXTitle"))
            return found(x.classOf(windows.first()));
        if (attribute == QLatin1String("AXWindows")) {
            // As on the Mac, the current desktop's: the others' come through remote tokens.
            QList<AXElement> list;
            for (const xcb_window_t window : windows) {
                const std::optional<Impl::Facts> facts = x.factsOf(window);
                if (facts ? facts->onCurrentDesktop() : x.onCurrentDesktop(window))
                    list.append({element.pid, windowHandle(window), 0});
            }
            return found(QVariant::fromValue(list));
        }
        if (attribute == QLatin1String("AXFocusedWindow") ||
            attribute == QLatin1String("AXMainWindow")) {
            const xcb_window_t active = x.active();
            return windows.contains(active) ? found(elementOf(active)) : missing();
        }
        if (attribute == QLatin1String("AXFrontmost"))
            return found(windows.contains(x.active()));
        if (attribute == QLatin1String("AXHidden"))
            return found(isHidden(element.pid));
        return missing(AXError::attributeUnsupported);
    }
    if (element.handle & closeButtonKind) {
        const auto window = xcb_window_t(element.handle & 0xFFFFFFFFu);
        if (!x.isClient(window))
            return missing(AXError::invalidElement);
        if (attribute == QLatin1String("AXRole"))
            return found(QStringLiteral("AXButton"));
        if (attribute == QLatin1String("AXSubrole"))
            return found(QStringLiteral("AXCloseButton"));
        if (attribute == QLatin1String("AXWindow") || attribute == QLatin1String("AXParent"))
            return found(QVariant::fromValue(AXElement{element.pid, windowHandle(window), 0}));
        return missing(AXError::attributeUnsupported);
    }
    const auto window = xcb_window_t(element.handle);
    if (!x.isClient(window) || x.pidOf(window) != element.pid)
        return missing(AXError::invalidElement);
    if (attribute == QLatin1String("AXRole"))
        return found(QStringLiteral("AXWindow"));
    // The switcher asks these of every window: read in one batch for all of them.
    if (attribute == QLatin1String("AXSubrole")) {
        const std::optional<Impl::Facts> facts = x.factsOf(window);
        return found(facts ? facts->subrole : x.subroleOf(window));
    }
    if (attribute == QLatin1String("AXTitle")) {
        const std::optional<Impl::Facts> facts = x.factsOf(window);
        return found(facts ? facts->title : x.titleOf(window));
    }
    if (attribute == QLatin1String("AXPosition") || attribute == QLatin1String("AXSize")) {
        const std::optional<QRectF> frame = x.frameOf(window);
        if (!frame)
            return missing(AXError::cannotComplete);
        return attribute == QLatin1String("AXPosition") ? found(frame->topLeft())
                                                        : found(frame->size());
    }
    if (attribute == QLatin1String("AXMinimized")) {
        const std::optional<Impl::Facts> facts = x.factsOf(window);
        return found(facts ? facts->states.contains(x.ewmh_._NET_WM_STATE_HIDDEN)
                           : x.hasState(window, x.ewmh_._NET_WM_STATE_HIDDEN));
    }
    if (attribute == QLatin1String("AXFullScreen"))
        return found(x.hasState(window, x.ewmh_._NET_WM_STATE_FULLSCREEN));
    if (attribute == QLatin1String("AXZoomed")) {
        const QList<xcb_atom_t> states = x.statesOf(window);
        return found(states.contains(x.ewmh_._NET_WM_STATE_MAXIMIZED_HORZ) &&
                     states.contains(x.ewmh_._NET_WM_STATE_MAXIMIZED_VERT));
    }
    if (attribute == QLatin1String("AXMain") || attribute == QLatin1String("AXFocused"))
        return found(x.active() == window);
    if (attribute == QLatin1String("AXParent"))
        return found(QVariant::fromValue(AXElement{element.pid, 0, 0}));
    if (attribute == QLatin1String("AXCloseButton"))
        return found(QVariant::fromValue(AXElement{element.pid, closeButtonKind | window, 0}));
    return missing(AXError::attributeUnsupported);
}

QList<AXValueResult> X11Windows::copyMultipleAttributeValues(const AXElement& element,
                                                             const QList<QString>& attributes,
                                                             quint32* windowNumber)
{
    const Impl::Pump pump{*impl_};
    Impl& x = *impl_;
    const auto window = xcb_window_t(element.handle);
    if (!x.available() || element.isApplication() || (element.handle >> 32) != 0)
        return Accessibility::copyMultipleAttributeValues(element, attributes, windowNumber);
    // A window's number is its id, as getWindow gives it.
    if (windowNumber)
        *windowNumber = window;
    QList<AXValueResult> values;
    values.reserve(attributes.size());
    if (!x.isClient(window) || x.pidOf(window) != element.pid) {
        for (qsizetype i = 0; i < attributes.size(); ++i)
            values.append(missing(AXError::invalidElement));
        return values;
    }
    const auto asked = [&attributes](const char* name) {
        return attributes.contains(QLatin1String(name));
    };
    // The frame's requests go out first; the facts of every client (kept, or read in one
    // batch) come while the server answers them.
    const bool wantsFrame = asked("AXPosition") || asked("AXSize");
    std::optional<Impl::FrameRequest> frameRequest;
    if (wantsFrame)
        frameRequest = x.askFrame(window);
    std::optional<Impl::Facts> facts;
    if (asked("AXSubrole") || asked("AXTitle") || asked("AXMinimized"))
        facts = x.factsOf(window);
    std::optional<QRectF> frame;
    if (frameRequest)
        frame = x.frameFrom(*frameRequest);
    for (const QString& attribute : attributes) {
        if (facts && attribute == QLatin1String("AXSubrole"))
            values.append(found(facts->subrole));
        else if (facts && attribute == QLatin1String("AXTitle"))
            values.append(found(facts->title));
        else if (facts && attribute == QLatin1String("AXMinimized"))
            values.append(found(facts->states.contains(x.ewmh_._NET_WM_STATE_HIDDEN)));
        else if (attribute == QLatin1String("AXPosition") || attribute == QLatin1String("AXSize"))
            values.append(!frame ? missing(AXError::cannotComplete)
                          : attribute == QLatin1String("AXPosition") ? found(frame->topLeft())
                                                                      : found(frame->size()));
        else
            values.append(copyAttributeValue(element, attribute));
    }
    return values;
}

AXError X11Windows::setAttributeValue(const AXElement& element, const QString& attribute,
                                      const QVariant& value)
{
    const Impl::Pump pump{*impl_};
    Impl& x = *impl_;
    if (!x.available())
        return AXError::apiDisabled;
    if (element.isApplication()) {
        if (attribute == QLatin1String("AXFrontmost") && value.toBool())
            return activate(element.pid) ? AXError::success : AXError::invalidElement;
        if (attribute == QLatin1String("AXHidden"))
            return setHidden(element.pid, value.toBool()) ? AXError::success
                                                          : AXError::invalidElement;
        return AXError::attributeUnsupported;
    }
    const auto window = xcb_window_t(element.handle);
    if ((element.handle >> 32) != 0 || !x.isClient(window) || x.pidOf(window) != element.pid)
        return AXError::invalidElement;
    // Its changes are reported from now on, even before the client list's change is read.
    x.watch(window);
    if (attribute == QLatin1String("AXPosition")) {
        if (value.typeId() != QMetaType::QPointF)
            return AXError::illegalArgument;
        x.moveFrame(window, value.toPointF());
        return AXError::success;
    }
    if (attribute == QLatin1String("AXSize")) {
        if (value.typeId() != QMetaType::QSizeF)
            return AXError::illegalArgument;
        x.resizeFrame(window, value.toSizeF());
        return AXError::success;
    }
    if (attribute == QLatin1String("AXMinimized")) {
        if (value.toBool())
            x.minimize(window);
        else
            x.activateWindow(window);
        return AXError::success;
    }
    if (attribute == QLatin1String("AXFullScreen")) {
        x.setFullScreen(window, value.toBool());
        return AXError::success;
    }
    if ((attribute == QLatin1String("AXMain") || attribute == QLatin1String("AXFocused")) &&
        value.toBool()) {
        x.raiseWindow(window);
        return AXError::success;
    }
    return AXError::attributeUnsupported;
}

std::optional<AXError> X11Windows::setFrame(const AXElement& element, const QRectF& frame)
{
    const Impl::Pump pump{*impl_};
    Impl& x = *impl_;
    if (!x.available())
        return AXError::apiDisabled;
    const auto window = xcb_window_t(element.handle);
    if (element.isApplication() || (element.handle >> 32) != 0 || !x.isClient(window) ||
        x.pidOf(window) != element.pid)
        return AXError::invalidElement;
    if (!std::isfinite(frame.x()) || !std::isfinite(frame.y()) || !std::isfinite(frame.width()) ||
        !std::isfinite(frame.height()))
        return AXError::illegalArgument;
    x.watch(window);
    x.setFrame(window, frame);
    return AXError::success;
}

AXError X11Windows::performAction(const AXElement& element, const QString& action)
{
    const Impl::Pump pump{*impl_};
    Impl& x = *impl_;
    if (!x.available())
        return AXError::apiDisabled;
    const auto window = xcb_window_t(element.handle & 0xFFFFFFFFu);
    if (element.isApplication() || !x.isClient(window))
        return AXError::invalidElement;
    if ((element.handle & closeButtonKind) && action == QLatin1String("AXPress")) {
        x.close(window);
        return AXError::success;
    }
    if (!(element.handle & closeButtonKind) && action == QLatin1String("AXRaise")) {
        x.raiseWindow(window);
        return AXError::success;
    }
    return AXError::actionUnsupported;
}

AXError X11Windows::copyElementAtPosition(const AXElement& application, float px, float py,
                                          AXElement* element)
{
    const Impl::Pump pump{*impl_};
    Impl& x = *impl_;
    if (!x.available())
        return AXError::apiDisabled;
    const QList<xcb_window_t> order = x.stacking();
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        if (x.hasState(*it, x.ewmh_._NET_WM_STATE_HIDDEN) || !x.onCurrentDesktop(*it))
            continue;
        const std::optional<QRectF> frame = x.frameOf(*it);
        if (!frame || !frame->contains(QPointF(px, py)))
            continue;
        if (x.pidOf(*it) != application.pid)
            return AXError::noValue;
        *element = AXElement{application.pid, windowHandle(*it), 0};
        return AXError::success;
    }
    return AXError::noValue;
}

AXError X11Windows::getWindow(const AXElement& element, quint32* windowNumber)
{
    if (!impl_->available() || element.isApplication() || (element.handle >> 32) != 0)
        return AXError::failure;
    *windowNumber = quint32(element.handle);
    return AXError::success;
}

std::unique_ptr<AXObserver> X11Windows::createObserver(qint64 pid)
{
    if (!impl_->available())
        return nullptr;
    auto observer = std::make_unique<AXNotificationObserver>(pid, Qt::DirectConnection);
    std::lock_guard guard(impl_->mutex_);
    impl_->observers_.append(observer.get());
    return observer;
}

Accessibility::RemoteTokens* X11Windows::remoteTokens()
{
    return impl_->available() ? impl_->tokens_.get() : nullptr;
}

std::optional<qint64> X11Windows::activePid() const
{
    const Impl::Pump pump{*impl_};
    if (!impl_->available())
        return std::nullopt;
    return impl_->pidOf(impl_->active());
}

std::optional<QString> X11Windows::applicationClass(qint64 pid) const
{
    const std::optional<WindowClass> names = windowClass(pid);
    return names ? std::optional<QString>(names->className) : std::nullopt;
}

std::optional<X11Windows::WindowClass> X11Windows::windowClass(qint64 pid) const
{
    const Impl::Pump pump{*impl_};
    if (!impl_->available())
        return std::nullopt;
    const QList<xcb_window_t> windows = impl_->windowsOf(pid);
    if (windows.isEmpty())
        return std::nullopt;
    const auto [instance, className] = impl_->classesOf(windows.first());
    return WindowClass{instance, className};
}

std::optional<QImage> X11Windows::windowIcon(qint64 pid, int side) const
{
    const Impl::Pump pump{*impl_};
    if (!impl_->available())
        return std::nullopt;
    for (const xcb_window_t window : impl_->windowsOf(pid)) {
        if (std::optional<QImage> icon = impl_->iconOf(window, side))
            return icon;
    }
    return std::nullopt;
}

bool X11Windows::stepDesktop(int step)
{
    const Impl::Pump pump{*impl_};
    if (!impl_->available())
        return false;
    const qint64 target = qint64(impl_->currentDesktop()) + step;
    if (step == 0 || target < 0 || target >= qint64(impl_->desktopCount()))
        return false;
    impl_->switchDesktop(quint32(target));
    return true;
}

bool X11Windows::activate(qint64 pid)
{
    const Impl::Pump pump{*impl_};
    if (!impl_->available())
        return false;
    const QList<xcb_window_t> windows = impl_->windowsOf(pid);
    if (windows.isEmpty())
        return false;
    xcb_window_t target = windows.first();
    for (const xcb_window_t window : windows) {
        if (impl_->onCurrentDesktop(window)) {
            target = window;
            break;
        }
    }
    impl_->activateWindow(target);
    return true;
}

bool X11Windows::setHidden(qint64 pid, bool hidden)
{
    const Impl::Pump pump{*impl_};
    if (!impl_->available())
        return false;
    const QList<xcb_window_t> windows = impl_->windowsOf(pid);
    if (windows.isEmpty())
        return false;
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (hidden)
            impl_->minimize(*it);
        else
            impl_->activateWindow(*it);
    }
    return true;
}

bool X11Windows::closeWindows(qint64 pid)
{
    const Impl::Pump pump{*impl_};
    if (!impl_->available())
        return false;
    const QList<xcb_window_t> windows = impl_->windowsOf(pid);
    for (const xcb_window_t window : windows)
        impl_->close(window);
    return !windows.isEmpty();
}

bool X11Windows::isHidden(qint64 pid) const
{
    const Impl::Pump pump{*impl_};
    if (!impl_->available())
        return false;
    const QList<xcb_window_t> windows = impl_->windowsOf(pid);
    return !windows.isEmpty() &&
           std::all_of(windows.begin(), windows.end(), [&](xcb_window_t window) {
               return impl_->hasState(window, impl_->ewmh_._NET_WM_STATE_HIDDEN);
           });
}

QList<qint64> X11Windows::pids() const
{
    const Impl::Pump pump{*impl_};
    // In the order their first windows came: raising a window reorders nothing.
    QList<std::pair<quint64, qint64>> firsts;
    for (const xcb_window_t window : impl_->stacking()) {
        const std::optional<qint64> pid = impl_->pidOf(window);
        if (!pid)
            continue;
        const quint64 seen = impl_->seenOrder(window);
        const auto known = std::find_if(firsts.begin(), firsts.end(),
                                        [&](const auto& first) { return first.second == *pid; });
        if (known == firsts.end())
            firsts.append({seen, *pid});
        else
            known->first = std::min(known->first, seen);
    }
    std::stable_sort(firsts.begin(), firsts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<qint64> list;
    list.reserve(firsts.size());
    for (const auto& first : std::as_const(firsts))
        list.append(first.second);
    return list;
}

QList<qint64> X11Windows::pidsAskingForAttention() const
{
    const Impl::Pump pump{*impl_};
    QList<qint64> list;
    for (const xcb_window_t window : impl_->stacking()) {
        // The states of every client come in one batch, kept until the server sends anything.
        const std::optional<Impl::Facts> facts = impl_->factsOf(window);
        const xcb_atom_t asking = impl_->ewmh_._NET_WM_STATE_DEMANDS_ATTENTION;
        if (facts ? !facts->states.contains(asking) : !impl_->hasState(window, asking))
            continue;
        if (const std::optional<qint64> pid = impl_->pidOf(window); pid && !list.contains(*pid))
            list.append(*pid);
    }
    return list;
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

bool X11Windows::activateAllWindows(qint64 pid)
{
    const Impl::Pump pump{*impl_};
    if (!impl_->available())
        return false;
    const QList<xcb_window_t> windows = impl_->windowsOf(pid);
    QList<xcb_window_t> shown;
    for (const xcb_window_t window : windows) {
        if (impl_->onCurrentDesktop(window) &&
            !impl_->hasState(window, impl_->ewmh_._NET_WM_STATE_HIDDEN))
            shown.append(window);
    }
    if (shown.isEmpty())
        return activate(pid);
    // Back to front, so that the front one ends on top and focused.
    for (auto it = shown.crbegin(); it != shown.crend(); ++it)
        impl_->activateWindow(*it);
    return true;
}

std::optional<QRect> X11Windows::workArea() const
{
    const Impl::Pump pump{*impl_};
    if (!impl_->available())
        return std::nullopt;
    const Impl& x = *impl_;
    return x.keptValue(x.workArea_, [&x]() -> std::optional<QRect> {
        auto* ewmh = const_cast<xcb_ewmh_connection_t*>(&x.ewmh_);
        xcb_ewmh_get_workarea_reply_t reply;
        if (!xcb_ewmh_get_workarea_reply(ewmh, xcb_ewmh_get_workarea(ewmh, x.screen_), &reply,
                                         nullptr))
            return std::nullopt;
        // One rectangle per desktop; a manager may publish only the first.
        std::optional<QRect> area;
        if (reply.workarea_len > 0) {
            const quint32 desktop = x.currentDesktop();
            const xcb_ewmh_geometry_t& entry =
                reply.workarea[desktop < reply.workarea_len ? desktop : 0];
            if (entry.width > 0 && entry.height > 0)
                area = QRect(int(entry.x), int(entry.y), int(entry.width), int(entry.height));
        }
        xcb_ewmh_get_workarea_reply_wipe(&reply);
        return area;
    });
}

std::optional<QRect> X11Windows::workArea(const QRect& monitor) const
{
    const Impl::Pump pump{*impl_};
    if (!impl_->available() || !monitor.isValid())
        return std::nullopt;
    QRect area = monitor;
    // A band that reaches into the monitor keeps its side up to the band's inner edge.
    for (const auto& [edge, band] : impl_->reservedBands()) {
        const QRect inside = band & monitor;
        if (inside.isEmpty())
            continue;
        switch (edge) {
        case Impl::Edge::left:
            area.setLeft(std::max(area.left(), inside.right() + 1));
            break;
        case Impl::Edge::right:
            area.setRight(std::min(area.right(), inside.left() - 1));
            break;
        case Impl::Edge::top:
            area.setTop(std::max(area.top(), inside.bottom() + 1));
            break;
        case Impl::Edge::bottom:
            area.setBottom(std::min(area.bottom(), inside.top() - 1));
            break;
        }
    }
    // A manager's own bands (not its clients') show only in its work area, which describes
    // the whole screen: it holds for the only monitor.
    const xcb_screen_t* screen = impl_->ewmh_.screens[impl_->screen_];
    if (monitor == QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels)) {
        if (const std::optional<QRect> whole = workArea(); whole && whole->intersects(area))
            area &= *whole;
    }
    return area.isValid() ? std::optional<QRect>(area) : std::nullopt;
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

void X11Windows::setWorkAreaHandler(std::function<void()> handler)
{
    std::lock_guard guard(impl_->mutex_);
    impl_->workAreaChanged_ = std::move(handler);
}

} // namespace platform
