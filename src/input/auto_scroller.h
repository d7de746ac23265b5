#pragma once

#include <QPointF>
#include <QtGlobal>

// Middle-button autoscroll: a press in a scrollable view anchors a badge, and the pointer's
// distance from it scrolls. Until the feature exists, the stand-in never starts and start()
// logs "Autoscroll: not available yet". Points are global, top-left origin.
class AutoScroller {
public:
    AutoScroller() = default;
    virtual ~AutoScroller() = default;
    Q_DISABLE_COPY_MOVE(AutoScroller)

    // The installed instance, else the stand-in.
    static AutoScroller& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it. Before the tap runs.
    static void install(AutoScroller* instance);

    // Event tap thread: whether a middle press at `point` should start autoscroll. Bounded in
    // time, whatever the application under the point does.
    virtual bool wantsToStart(QPointF point);
    // Main thread.
    virtual void start(QPointF point);
    // Main thread.
    virtual void stop();
    // Any thread: autoscroll runs.
    virtual bool active();
    // Main thread: a release of the middle button ends autoscroll now (the pointer moved away
    // from the anchor and more than 0.35 s passed since the start).
    virtual bool endsOnRelease();
};
