#pragma once

#include "platform/accessibility.h"
#include "platform/displays.h"
#include "platform/scheduler.h"
#include "windows/layout_zone.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QtGlobal>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

// The preview of the zone a dragged window will take: shown, moved or ordered out through the
// installed SnapPanels, and only when its frame changes. Main thread.
class SnapPreview {
public:
    // The panel stands this far inside the zone's frame on every side.
    static constexpr double inset = 6;

    // Shows the preview over a zone's frame (accessibility space).
    void show(const QRectF& zoneFrame);
    void orderOut();
    // The panel's frame while it shows.
    const std::optional<QRectF>& shown() const { return shown_; }

private:
    std::optional<QRectF> shown_;
};

// Drag snapping: the event tap hands it the left button's presses, drags (at most every 0.03 s)
// and releases. A press in the title band of another program's window (less than 44 points below
// its top) arms a drag; once the window moves, the pointer against the screen's side, top or
// bottom bands chooses a zone, the preview shows it, and the release gives the window that zone
// and offers the rest of the display to the fill suggestions. A window dragged out of a zone
// takes back the size it had before it was snapped, still held where it was grabbed. Settings
// are read at each use. Main thread only. Points are global, top-left origin.
class WindowSnapper {
public:
    // The title band, the travel before a drag counts, the side bands' width and the top and
    // bottom corner regions and the top band that fills the screen.
    static constexpr double titleBand = 44;
    static constexpr double dragThreshold = 6;
    static constexpr double sideBand = 6;
    static constexpr double topCorner = 90;
    static constexpr double bottomCorner = 66;
    static constexpr double topFill = 36;
    // The restored window's top stands this far above the pointer.
    static constexpr double grabDrop = 12;
    // How long after the button comes up the snapped window is looked at again: the window
    // manager may still be ending its own move then, and take the window's last place from the
    // pointer over the snap.
    // A loaded desktop may end that move later: the window is looked at this many times.
    static constexpr auto settleDelay = std::chrono::milliseconds(200);
    static constexpr int settleLooks = 5;

    // How often an armed drag looks at the pointer.
    static constexpr auto followInterval = std::chrono::milliseconds(30);

    WindowSnapper() = default;
    virtual ~WindowSnapper();
    Q_DISABLE_COPY_MOVE(WindowSnapper)

    // The installed instance, else the program's own.
    static WindowSnapper& shared();
    // Installs `instance` (nullptr: the program's own again); the caller keeps it.
    static void install(WindowSnapper* instance);

    virtual void mouseDown(QPointF point);
    virtual void mouseDragged(QPointF point);
    virtual void mouseUp(QPointF point);

    // The zone a pointer at `point` chooses on a screen whose full frame (accessibility space)
    // is `screen`; nothing between the bands.
    static std::optional<LayoutZone> zoneAt(QPointF point, const QRectF& screen, bool corners,
                                            bool topFills);

    // The drag's state, for those who look.
    bool armed() const { return window_.has_value(); }
    bool moving() const { return moving_; }
    const std::optional<std::pair<LayoutZone, platform::Display>>& pending() const
    {
        return pending_;
    }
    const SnapPreview& preview() const { return preview_; }

private:
    void reset();
    void restoreSizeIfSnapped(QPointF cursor);
    // Gives the window the zone again, settleLooks times settleDelay apart, each time it is
    // elsewhere then, until another press.
    void settle(const platform::AXElement& window, LayoutZone zone,
                const platform::Display& screen);

    std::optional<platform::AXElement> window_;
    qint64 pid_ = 0;
    QRectF startFrame_;
    // Whether the manager kept the window maximised at the press.
    bool startZoomed_ = false;
    QPointF startPoint_;
    bool moving_ = false;
    bool restoredDuringDrag_ = false;
    std::optional<std::pair<LayoutZone, platform::Display>> pending_;
    SnapPreview preview_;
    // The presses counted; a later look holds it weakly, so it outlives neither the snapper nor
    // the next press.
    std::shared_ptr<std::uint64_t> presses_ = std::make_shared<std::uint64_t>(0);
    // While a drag is armed, the pointer is looked at every 0.03 s: on X11 a pointer moved by a
    // warp or a synthetic move makes no raw event, and the manager moves the window all the same.
    platform::TimerId follow_ = platform::TimerId::none;
    platform::Scheduler* followScheduler_ = nullptr;
    QPointF followed_;
    void followPointer();
    void stopFollowing();
};

// The pointer hold at the edges between side-by-side displays during a window drag, so that a
// window pushed against a screen's side snaps there instead of sliding onto the next display:
// the pointer is held at the edge until it has pushed more than 140 points past it, then passes,
// and the hold comes back once it has been more than 60 points away. The snapper prepares the
// edges when a drag starts moving a window (main thread); the event tap applies the hold to each
// left-button drag event on its own thread. Every field is guarded by one lock.
class ScreenEdgeHold {
public:
    // The shared vertical edge between two displays: x is the right-hand display's left edge;
    // top and bottom bound the span they share.
    struct Edge {
        double x = 0;
        double top = 0;
        double bottom = 0;
        bool operator==(const Edge&) const = default;
    };

    // Displays must share more than this height to hold the pointer between them.
    static constexpr double minimumOverlap = 40;
    // The push past an edge that lets the pointer through, the distance from the edge that arms
    // the hold again after that, and the sideways play that keeps counting the push.
    static constexpr double pushLimit = 140;
    static constexpr double rearmDistance = 60;
    static constexpr double play = 2;

    ScreenEdgeHold() = default;
    virtual ~ScreenEdgeHold() = default;
    Q_DISABLE_COPY_MOVE(ScreenEdgeHold)

    // The installed instance, else the program's own.
    static ScreenEdgeHold& shared();
    // Installs `instance` (nullptr: the program's own again); the caller keeps it. Before the tap
    // runs.
    static void install(ScreenEdgeHold* instance);

    // Main thread: a drag started moving a window at `point`.
    virtual void begin(QPointF point);
    // Event tap thread: one left-button drag event at `point`; the point the pointer is held at
    // when the hold pins it at an edge, else none (the event goes on unchanged).
    virtual std::optional<QPointF> drag(QPointF point);
    // Main thread: the drag ended.
    virtual void reset();

    // The edges between side-by-side screens whose frames (accessibility space) are given.
    static QList<Edge> edgesBetween(const QList<QRectF>& screens);

    // The state, under the lock.
    QList<Edge> edges() const;
    bool active() const;
    double pushed() const;
    bool released() const;

private:
    mutable std::mutex lock_;
    QList<Edge> edges_;
    bool active_ = false;
    std::optional<QPointF> last_;
    double pushed_ = 0;
    bool released_ = false;
};
