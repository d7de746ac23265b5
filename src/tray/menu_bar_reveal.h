#pragma once

#include "core/atomic_flag.h"
#include "core/menu_bar_pointer.h"
#include "platform/displays.h"
#include "platform/scheduler.h"

#include <QObject>
#include <QPointF>
#include <QRectF>

#include <mutex>
#include <optional>

namespace platform {
class Platform;
} // namespace platform

// Brings the hidden menu bar down on a display other than the one that holds the active menu
// bar, while the pointer pushes against that display's top edge, through the window server's
// per-display override; takes it back when the pointer leaves the bar's strip, but not while a
// menu opened from it still hangs down (checked every 0.3 s). Armed only while the program
// hides the system menu bar, two displays or more are connected and the window server offers
// the override. The display forced visible is kept under "MenuBarRevealDisplay" while it is, so
// the next run gives a crashed run's override back. Main thread, but for pointerMoved.
class MenuBarRevealTracker : public QObject, public MenuBarReveal {
    Q_OBJECT
public:
    static constexpr const char* displayKey = "MenuBarRevealDisplay";
    static constexpr auto recheckInterval = std::chrono::milliseconds(300);

    explicit MenuBarRevealTracker(platform::Platform& platform);
    ~MenuBarRevealTracker() override;
    Q_DISABLE_COPY_MOVE(MenuBarRevealTracker)

    // The one the shell made, or null.
    static MenuBarRevealTracker* installed();
    // Installs `tracker` (null: none), also as the event tap's MenuBarReveal.
    static void install(MenuBarRevealTracker* tracker);

    // Arms or disarms from the settings and the screens: at launch, settings changes, wake and
    // screen changes.
    virtual void apply();
    // Event tap thread: records the newest point and queues one pass on the main thread.
    void pointerMoved(QPointF point) override;
    // Takes any override back (also at quit).
    virtual void hide();

    bool armed() const { return armed_.value(); }
    // The display on which the bar is forced visible.
    std::optional<quint32> shown() const { return shown_; }

    // A screen's place in global coordinates (top left of the main display, y down) and the
    // bottom of its menu bar's strip.
    static QRectF globalRect(const platform::Display& screen, double primaryHeight);
    static double stripBottom(const platform::Display& screen, double primaryHeight);

private:
    void track();
    bool menuOpenBelow(const platform::Display& screen) const;
    void show(quint32 display);
    void leave();
    void giveBackLeftover();
    std::optional<platform::Display> screenWithID(quint32 display) const;
    double primaryHeight() const;

    platform::Platform& platform_;
    AtomicFlag armed_{false};
    std::mutex lock_;
    std::optional<QPointF> latest_; // guarded by lock_
    std::optional<quint32> shown_;
    platform::TimerId recheck_ = platform::TimerId::none;
    bool observing_ = false;
};
