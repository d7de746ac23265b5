#pragma once

#include <QPointF>
#include <QtGlobal>

#include <optional>

// Drag snapping: the event tap hands it the left button's presses, drags (at most every 0.03 s)
// and releases; a drag by another program's title band previews a zone and snaps on release.
// Until the feature exists, the stand-in does nothing. Main thread only. Points are global,
// top-left origin.
class WindowSnapper {
public:
    WindowSnapper() = default;
    virtual ~WindowSnapper() = default;
    Q_DISABLE_COPY_MOVE(WindowSnapper)

    // The installed instance, else the stand-in.
    static WindowSnapper& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(WindowSnapper* instance);

    virtual void mouseDown(QPointF point);
    virtual void mouseDragged(QPointF point);
    virtual void mouseUp(QPointF point);
};

// The pointer hold at the edges between side-by-side displays during a window drag. The snapper
// prepares the edges when a drag starts moving a window (main thread); the event tap applies the
// hold to each left-button drag event on its own thread. Until the feature exists, the stand-in
// never holds.
class ScreenEdgeHold {
public:
    ScreenEdgeHold() = default;
    virtual ~ScreenEdgeHold() = default;
    Q_DISABLE_COPY_MOVE(ScreenEdgeHold)

    // The installed instance, else the stand-in.
    static ScreenEdgeHold& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it. Before the tap runs.
    static void install(ScreenEdgeHold* instance);

    // Main thread: a drag started moving a window at `point`.
    virtual void begin(QPointF point);
    // Event tap thread: one left-button drag event at `point`; the point the pointer is held at
    // when the hold pins it at an edge, else none (the event goes on unchanged).
    virtual std::optional<QPointF> drag(QPointF point);
    // Main thread: the drag ended.
    virtual void reset();
};
