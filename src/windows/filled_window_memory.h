#pragma once

#include "platform/clock.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QVariantMap>
#include <QtGlobal>

#include <functional>
#include <mutex>
#include <optional>

// Puts back a window that a title-bar double-click filled and the taskbar's guard then shortened
// to end above the taskbar: the next title-bar double-click on the still-shortened window
// returns it to its frame from before the first double-click, instead of leaving it to the
// system. Fed from two threads: the event tap reports double-clicks on its own, the taskbar's
// guard reports shortenings on the main thread; both tables are kept under one lock. Frames and
// points are global (origin at the top left of the main display, y down).
class FilledWindowMemory {
public:
    // A double-click counts on a window's title bar within this many points of its top.
    static constexpr double titleBand = 52;
    // A shortening counts when it comes less than this long after the double-click.
    static constexpr double shortenWindowSeconds = 3;
    // Frames differing by at most this much on every side are the same.
    static constexpr double sameFrameSlop = 4;

    // The ordinary window under a point.
    struct WindowAt {
        quint32 number = 0;
        qint64 pid = 0;
        QRectF bounds;
        bool operator==(const WindowAt&) const = default;
    };
    // What restoring a window does, on the main thread.
    using Restore = std::function<void()>;

    FilledWindowMemory() = default;
    Q_DISABLE_COPY_MOVE(FilledWindowMemory)

    // The installed instance, else the program's own.
    static FilledWindowMemory& shared();
    // Installs `instance` (nullptr: the program's own again); the caller keeps it. Before the
    // tap runs.
    static void install(FilledWindowMemory* instance);

    // Event tap thread: a left double-click at `point`. The restore to run on the main thread
    // when it puts a shortened window back (the caller then swallows the press and its
    // release); else nothing, and the click's window and frame are remembered.
    Restore restoreOnDoubleClick(QPointF point);
    // Main thread: the taskbar's guard shortened window `number` to `frame` at `now`.
    void didShorten(quint32 number, QRectF frame, platform::TimePoint now);

    // The first window of `windows` (window-list entries, front to back) under `point`, seen
    // through transparent ones and the window server's own; nothing when that window is not an
    // ordinary one (its layer is not 0), is this program's, or cannot be named.
    static std::optional<WindowAt> frontWindow(QPointF point, const QList<QVariantMap>& windows);
    // Frames equal within 4 points in position and size.
    static bool same(const QRectF& a, const QRectF& b);

private:
    struct DoubleClick {
        QRectF frame;
        platform::TimePoint at;
    };
    struct Shortened {
        QRectF frame;
        QRectF back;
    };

    std::mutex lock_;
    QHash<quint32, DoubleClick> beforeDoubleClick_;
    QHash<quint32, Shortened> shortened_;
};
