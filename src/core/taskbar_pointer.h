#pragma once

#include <QPointF>
#include <QtGlobal>

// The pointer moves the event tap hears, for the taskbar's hover tracking: it polls the pointer
// only while the pointer is over a bar (or its card shows) and is woken by a move onto a bar.
// Points are in Qt's space (origin at the primary screen's top left, y down). Until the taskbar
// installs its own, the stand-in does nothing.
class TaskbarPointer {
public:
    TaskbarPointer() = default;
    virtual ~TaskbarPointer() = default;
    Q_DISABLE_COPY_MOVE(TaskbarPointer)

    // The installed instance, else the stand-in.
    static TaskbarPointer& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it. Main thread.
    static void install(TaskbarPointer* instance);

    // Whether a tap hears every pointer move (so that the hover tracking may rest between
    // them). Any thread.
    static bool movesHeard();
    // The event tap started (true) or stopped (false) hearing them; tells the installed
    // instance. Main thread.
    static void setMovesHeard(bool heard);

    // Event tap thread: every pointer move. Returns at once.
    virtual void pointerMoved(QPointF point);
    // Main thread: movesHeard() changed.
    virtual void movesHeardChanged();
};
