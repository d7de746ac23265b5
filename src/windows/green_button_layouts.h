#pragma once

#include "platform/accessibility.h"
#include "platform/clock.h"
#include "platform/scheduler.h"
#include "platform/serial_queue.h"
#include "windows/layout_zone.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QVariantMap>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <optional>

// The layouts offered over a window's zoom button. The event tap reports pointer moves on its
// own thread (at most every 0.05 s they reach the main thread); with the pointer on the zoom or
// full-screen button of another program's window, a nearly invisible cover lies over the button
// at once, and 0.35 s later the snap layouts popover opens beside it. Clicking a zone moves that
// window into it; a click on the cover closes everything and presses the button itself. The
// pointer 0.2 s away from the button, the popover and the corridor between them closes
// everything. The probe of the element under the pointer runs on a queue of its own
// ("Tavelin.greenButton"), one at a time, never while a button is held or a button is covered.
// Panels are drawn by the installed SnapPanels.
class GreenButtonLayouts {
public:
    // The button under the pointer, its window and program, and the button's frame.
    struct Target {
        platform::AXElement button;
        platform::AXElement window;
        qint64 pid = 0;
        QRectF frame;
    };

    static constexpr double moveInterval = 0.05;
    static constexpr double showDelay = 0.35;
    static constexpr double hideDelay = 0.2;

    GreenButtonLayouts();
    virtual ~GreenButtonLayouts();
    Q_DISABLE_COPY_MOVE(GreenButtonLayouts)

    // The installed instance, else the program's own.
    static GreenButtonLayouts& shared();
    // Installs `instance` (nullptr: the program's own again); the caller keeps it. Before the tap
    // runs.
    static void install(GreenButtonLayouts* instance);

    // Event tap thread: the pointer moved to `point` (global, top-left origin). Returns at once.
    virtual void pointerMoved(QPointF point);
    // Main thread: cancels what is pending, takes the cover and the popover away and forgets
    // the button.
    void hide();

    // Main thread steps: a pointer position handed over; the pointer found on a button (a probe's
    // result is taken only while no button is covered); the popover's opening.
    void track(QPointF point);
    void hover(const Target& target);
    void showLayouts();
    // The popover's pick (none: nothing but closing).
    void pick(std::optional<LayoutZone> zone);

    // The zoom button under the point, from the window server's list taken on the main thread:
    // nothing over this program's own windows or where any step fails. Any thread.
    static std::optional<Target> button(QPointF point, const QList<QVariantMap>& windows);
    // Whether the pointer at `point` keeps the cover and popover: on the button (4 points
    // around it), on the popover (6 points around it) or in the corridor between them.
    static bool keepsOpen(QPointF point, const QRectF& button, const std::optional<QRectF>& panel);
    // Where the popover opens for a button's frame: below it (above it near the screen's
    // bottom), its left edge 18 points left of the button's, 6 points inside the visible frame.
    static QRectF popoverFrame(const QRectF& button);

    // When a pointer position was last handed to the main thread (the event tap's thread).
    const std::optional<platform::TimePoint>& lastMove() const { return lastMove_; }
    const std::optional<Target>& target() const { return target_; }
    bool probing() const { return probing_; }
    const std::optional<QRectF>& popover() const { return layouts_; }
    bool hidePending() const { return hideWork_ != platform::TimerId::none; }

private:
    platform::Scheduler& scheduler() const;

    // The event tap's thread only.
    std::optional<platform::TimePoint> lastMove_;
    // Main thread.
    bool probing_ = false;
    std::optional<Target> target_;
    std::optional<QRectF> layouts_;
    platform::TimerId showWork_ = platform::TimerId::none;
    platform::TimerId hideWork_ = platform::TimerId::none;
    // Hops to the main thread land on it: an instance that is gone takes none.
    std::unique_ptr<QObject> context_;
    // Last, so that it finishes its probe before the rest goes.
    std::unique_ptr<platform::SerialQueue> probe_;
};
