#pragma once

#include <QPointF>
#include <QtGlobal>

// The layouts offered over a window's zoom button. The event tap reports pointer moves on its
// own thread; until the feature exists, the stand-in does nothing.
class GreenButtonLayouts {
public:
    GreenButtonLayouts() = default;
    virtual ~GreenButtonLayouts() = default;
    Q_DISABLE_COPY_MOVE(GreenButtonLayouts)

    // The installed instance, else the stand-in.
    static GreenButtonLayouts& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it. Before the tap runs.
    static void install(GreenButtonLayouts* instance);

    // Event tap thread: the pointer moved to `point` (global, top-left origin). Returns at once.
    virtual void pointerMoved(QPointF point);
};
