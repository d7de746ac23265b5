#pragma once

#include "platform/clock.h"
#include "platform/scheduler.h"

#include <QPointF>
#include <QPointer>
#include <QStringView>
#include <QWidget>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <optional>


// Middle-button autoscroll: a press over scrollable content anchors a small badge under the
// pointer, and 60 times a second the content scrolls towards the pointer, the faster the
// further it is from the anchor (nothing within 12 points). Links, buttons, text fields and
// other controls keep their own middle click. Points are global, top-left origin.
//
// shared() is the program's own autoscroller unless a test installed a fake.
class AutoScroller {
public:
    // Half the side of the still zone around the anchor, in points.
    static constexpr double deadZone = 12;
    // How often the content scrolls while autoscroll runs.
    static constexpr platform::Duration tickInterval = platform::seconds(1.0 / 60);
    // A middle release ends autoscroll only this long after the start (and once the pointer
    // left the still zone).
    static constexpr platform::Duration holdTime = platform::seconds(0.35);
    // The side of the anchor badge, in points.
    static constexpr int badgeSide = 30;
    // The decision on a press waits at most this for the hit test, this for each list of
    // children inside the window, this long for the search through the window's controls, and
    // looks at this many of them.
    static constexpr double hitTestTimeout = 0.15;
    static constexpr double childTimeout = 0.03;
    static constexpr platform::Duration descentTime = platform::seconds(0.04);
    static constexpr int descentVisits = 80;

    // Whether a middle press under an element of this role belongs to the application.
    static bool isPassThroughRole(QStringView role);
    // The pixels one tick scrolls for the pointer `offset` points from the anchor on one axis,
    // signed as the offset.
    static double speed(double offset);

    AutoScroller() = default;
    virtual ~AutoScroller();
    Q_DISABLE_COPY_MOVE(AutoScroller)

    // The installed instance, else the program's own.
    static AutoScroller& shared();
    // Installs `instance` (nullptr: the program's own again); the caller keeps it. Before the tap
    // runs.
    static void install(AutoScroller* instance);

    // Event tap thread: whether a middle press at `point` should start autoscroll.
    virtual bool wantsToStart(QPointF point);
    // Main thread: starts (again) from `point`.
    virtual void start(QPointF point);
    // Main thread.
    virtual void stop();
    // Any thread: autoscroll runs.
    virtual bool active();
    // Main thread: a release of the middle button ends autoscroll now (the pointer moved away
    // from the anchor and more than 0.35 s passed since the start).
    virtual bool endsOnRelease();

    // Main thread: where the last start anchored, whether the pointer has left the still zone
    // since, and the badge's window (none before the first start).
    QPointF anchor() const { return anchor_; }
    bool movedAway() const { return movedAway_; }
    QWidget* badgeWindow() const { return panel_; }

private:
    void tick();

    // Read by the tap at every event: no lock.
    std::atomic<bool> active_{false};

    // Main thread only.
    QPointF anchor_;
    std::optional<platform::TimePoint> startedAt_;
    bool movedAway_ = false;
    double carryDy_ = 0;
    double carryDx_ = 0;
    platform::Scheduler* scheduler_ = nullptr;
    platform::TimerId timer_ = platform::TimerId::none;
    QPointer<QWidget> panel_;
    // Lives as long as the scroller; the ticks hold it weakly.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
