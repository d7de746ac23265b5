#pragma once

#include <QPointF>
#include <QtGlobal>

// Middle clicks on the taskbar, which belongs to the taskbar itself: the event tap asks on its
// own thread whether a point lies on a bar or on the hover card, and hands the click over to the
// main thread. Points are in the screen space (origin at the bottom left of the first screen,
// y up). Until the taskbar installs its own, the stand-in takes no point and perform() logs
// "Taskbar middle click: not available yet".
class TaskbarMiddleClick {
public:
    TaskbarMiddleClick() = default;
    virtual ~TaskbarMiddleClick() = default;
    Q_DISABLE_COPY_MOVE(TaskbarMiddleClick)

    // The installed instance, else the stand-in.
    static TaskbarMiddleClick& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it. Before the tap
    // runs.
    static void install(TaskbarMiddleClick* instance);

    // Any thread: whether `point` lies on a taskbar bar or on the visible hover card. Returns
    // at once.
    virtual bool handles(QPointF point);
    // Main thread: the middle click at `point`.
    virtual void perform(QPointF point);
};
