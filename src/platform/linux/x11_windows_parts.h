#pragma once

// What the X11 windows' sources share: the implementation's state and the helpers and
// constants they use. Private to those sources.

#include "platform/ax_notification_observer.h"
#include "platform/linux/x11_windows.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QMargins>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QThread>
#include <QtDebug>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unistd.h>
#include <utility>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

namespace platform {

namespace x11_windows_parts {

// Element kinds in the handle's upper half; a window's handle is its id alone.
inline constexpr quint64 closeButtonKind = quint64(2) << 32;
inline constexpr quint32 sticky = 0xFFFFFFFF;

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
inline bool isThisMachine(const QByteArray& machine)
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
inline constexpr qint64 desktopLayer = -2147483623;
inline constexpr qint64 backstopLayer = -20;
inline constexpr qint64 floatingLayer = 3;
inline constexpr qint64 modalPanelLayer = 8;
inline constexpr qint64 dockLayer = 20;
inline constexpr qint64 statusLayer = 25;

// Remote tokens: the process id at 0, the magic number at 8, the element identifier at 12.
inline constexpr int x11RemoteTokenSize = 20;
inline constexpr quint32 x11RemoteTokenMagic = 0x636F636F;

} // namespace x11_windows_parts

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
    // The words of WM_COMMAND, on the window or else on its client leader (WM_CLIENT_LEADER);
    // none when neither carries one, or the window says it is of another machine.
    std::optional<QStringList> commandOf(xcb_window_t window) const;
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
    x11_windows_parts::Extents extentsOf(xcb_window_t window) const;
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
            return !desktop || *desktop == x11_windows_parts::sticky || *desktop == currentDesktop;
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
        return !desktop || *desktop == x11_windows_parts::sticky || *desktop == currentDesktop();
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
    // Watches each window before its requests go out.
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
    void noteFrame(xcb_window_t window, QSize frame, QSize client,
                   x11_windows_parts::Extents extents) const;
    void minimize(xcb_window_t window);
    void close(xcb_window_t window);
    void setFullScreen(xcb_window_t window, bool on);
    // Asks the manager to maximise the window both ways, or to end it.
    void setMaximized(xcb_window_t window, bool on);
    // Whether the manager, by `deadline`, answered a request sent now: it has then carried out
    // every request this connection sent before. False where it does not answer such requests.
    bool managerCaughtUp(std::chrono::steady_clock::time_point deadline);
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
    // An unmapped window of ours whose frame extents the manager is asked for, to learn that it
    // has caught up (made at the first need; 0 before).
    xcb_window_t probe_ = 0;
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
    // The root's own properties are watched from the start, so the main thread need not have
    // gone through what came before the reading.
    template <typename T, typename Read> T keptValue(std::optional<T>& slot, Read read) const
    {
        const_cast<Impl*>(this)->takeEvents();
        quint64 before = 0;
        {
            std::lock_guard guard(cacheMutex_);
            if (slot)
                return *slot;
            before = eventsTaken_;
        }
        T value = read();
        const_cast<Impl*>(this)->takeEvents();
        std::lock_guard guard(cacheMutex_);
        if (eventsTaken_ == before)
            slot = value;
        return value;
    }
    mutable QHash<xcb_window_t, qint64> pids_;
    // Grows whenever a kept program is forgotten: a reading that began before cannot tell
    // whether it saw the property as it is now, and is not kept.
    mutable quint64 pidsForgotten_ = 0;
    // The class (instance and class names) of each client in pids_ that names no process.
    mutable QHash<xcb_window_t, QString> unownedClasses_;
    // When each client was first seen in the client list, counted.
    mutable QHash<xcb_window_t, quint64> seen_;
    mutable quint64 seenCount_ = 0;
    mutable QList<xcb_generic_event_t*> taken_;
    // Grows with every event taken from the connection, whoever takes it: a reading that saw
    // it unchanged from before its requests to after its replies heard of no change meanwhile.
    mutable quint64 eventsTaken_ = 0;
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
            const bool shown = !listing.hidden &&
                               (!listing.desktop || *listing.desktop == x11_windows_parts::sticky ||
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
            const qint64 space = !desktop || *desktop == x11_windows_parts::sticky
                                     ? impl_.currentDesktop() + 1
                                     : qint64(*desktop) + 1;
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
        if (!impl_.available() || token.size() != x11_windows_parts::x11RemoteTokenSize ||
            qFromLittleEndian<quint32>(token.constData() + 8) !=
                x11_windows_parts::x11RemoteTokenMagic)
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

} // namespace platform
