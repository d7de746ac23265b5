#pragma once

#include "screenshots/capture.h"
#include "screenshots/capture_kind.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

// What one capture overlay decides, without its window: the press, the dragged selection, the
// hovered window, the edge that scrolls the content under a region drag and what a release
// hands back. Points are the overlay's own space: its screen's top-left corner, y down, in
// points; `screenOrigin` places it in the global top-left space, where window frames are.
// Times are seconds of any steady clock. Main thread.
class OverlayModel {
public:
    // A selection must be larger than this both ways to be taken on release.
    static constexpr double smallestCapture = 3;
    // ...and larger than this both ways before the wheel passes or an edge scrolls.
    static constexpr double smallestScroll = 8;
    // The bands at the top and bottom edges where a held pointer scrolls: while the pointer
    // moves freely, and once it is parked (so that it leaves only well inside).
    static constexpr double edgeBand = 6;
    static constexpr double heldEdgeBand = 40;
    // How long the pointer stays in a band before scrolling starts.
    static constexpr double edgeDelay = 0.45;
    // Scrolling speed, pixels per second, from its start to its top over `rampSeconds`.
    static constexpr double slowestSpeed = 350;
    static constexpr double fastestSpeed = 1500;
    static constexpr double rampSeconds = 2.5;
    // Ticks per second of the drag.
    static constexpr int ticksPerSecond = 60;
    // A parked pointer's move of this many points or more in one event is a jump, ignored.
    static constexpr double largestStep = 200;

    // The scrolling speed `elapsed` seconds after the pointer reached an edge.
    static double edgeSpeed(double elapsed);
    // One tick's whole pixels at `speed` with the fraction `rest` carried from the last tick;
    // the fraction left over is written back into `rest`.
    static int tickPixels(double speed, double& rest);

    OverlayModel(QSizeF viewSize, QPointF screenOrigin, QList<Capture::WindowEntry> windows);

    QSizeF viewSize() const { return viewSize_; }
    QPointF screenOrigin() const { return screenOrigin_; }
    const QList<Capture::WindowEntry>& windows() const { return windows_; }
    const std::optional<QPointF>& start() const { return start_; }
    const std::optional<QRectF>& selection() const { return selection_; }
    const std::optional<Capture::WindowEntry>& hovered() const { return hovered_; }
    QPointF dragPoint() const { return dragPoint_; }
    bool edgeHeld() const { return edgeHeld_; }
    QPointF virtualPointer() const { return virtualPointer_; }
    double wheelRest() const { return wheelRest_; }
    bool extending() const { return extending_; }
    bool wheelLetThrough() const { return wheelLetThrough_; }

    // A new press at `point`: the earlier selection goes.
    void press(QPointF point);
    // A drag event at `point`, with the mouse's own motion `delta` (what counts while the
    // pointer is parked at an edge). True when the view needs drawing again.
    bool drag(QPointF point, QPointF delta, CaptureKind mode);
    // Whether the wheel should now pass to the content under the overlay: once per press, when
    // a region has grown past `smallestScroll` both ways.
    bool takeWheelThrough(CaptureKind mode);

    // What one tick of a held button asks of the overlay.
    struct Tick {
        // Park the pointer at the selection's centre and hide it.
        bool holdEdge = false;
        // Give the pointer back at `virtualPointer` and show it.
        bool releaseEdge = false;
        // A wheel motion to post there: positive scrolls back toward the content's beginning
        // (top edge), negative toward its end (bottom edge); 0 for none.
        int wheel = 0;
        bool operator==(const Tick&) const = default;
    };
    // The tick at `now` with the pointer at `pointer` (where it is on the screen, free or not).
    // `beginExtension` is asked, once per press, to begin extending the region by scrolling;
    // nothing scrolls while it says no.
    Tick tick(double now, QPointF pointer, const std::function<bool()>& beginExtension);
    // The edge is let go by someone else (a cancel): the pointer goes back at `virtualPointer`.
    bool releaseEdge();

    // An extension began by other means than the tick (the wheel).
    void markExtending();
    // While extending: the selection runs, within the column `left`...`right`, from the press
    // moved up by the `scrolled` points of content that went by to the drag point, both kept
    // within the view.
    void extend(double scrolled, double left, double right);
    // The height selected while extending, what scrolled away included.
    double extendedHeight(double scrolled) const;
    // The frozen picture's pixel row (from its top) of the press and of the drag point, at
    // `scale` pixels per point, to the nearest whole row: where an extension's picture runs.
    int startRow(double scale) const;
    int dragRow(double scale) const;

    // What a release hands back.
    struct Outcome {
        enum class Kind { nothing, region, window, fullScreen, scrolling };
        Kind kind = Kind::nothing;
        // region: the selection; scrolling: the selection when larger than `smallestScroll`
        // both ways, else empty (the whole screen).
        QRectF rect;
        quint32 windowID = 0;
        bool operator==(const Outcome&) const = default;
    };
    // The release at `point`. Nothing (the overlay stays) for a region of `smallestCapture` or
    // less either way or a click beside every window.
    Outcome release(QPointF point, CaptureKind mode);

    // The pointer moved to `point` in window mode: true when the hovered window changed.
    bool hover(QPointF point);
    // The mode changed: no selection, nothing hovered.
    void clear();

    // The size label: "W × H", with a hint after " · " when one is given.
    static QString sizeText(const QRectF& selection, const QString& hint);
    // Its box for a text of `textSize`: just under the selection, kept 4 points inside a view
    // of `viewSize`.
    static QRectF sizeBox(const QRectF& selection, QSizeF textSize, QSizeF viewSize);

private:
    QSizeF viewSize_;
    QPointF screenOrigin_;
    QList<Capture::WindowEntry> windows_;
    std::optional<QPointF> start_;
    std::optional<QRectF> selection_;
    std::optional<Capture::WindowEntry> hovered_;
    QPointF dragPoint_;
    std::optional<double> edgeSince_;
    bool edgeHeld_ = false;
    bool pointerJustPut_ = false;
    QPointF virtualPointer_;
    double wheelRest_ = 0;
    bool extending_ = false;
    bool extensionTried_ = false;
    bool wheelLetThrough_ = false;
};
