#pragma once

#include "platform/accessibility.h"
#include "platform/clock.h"

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Zooms the front application with the wheel: each step presses the application's own zoom
// menu item (found by its Command shortcut, + or = in, - out, so in any language), else types
// Command-= or Command--. Steps are played one every 30 ms on a thread of their own
// ("Tavelin.WheelZoom"), so the tap never waits for the application; at most five wait in one
// direction, and a step the other way drops those that wait.
//
// shared() is the program's own zoom unless a test installed a fake.
class WheelZoom {
public:
    // The steps waiting to be played, without time or thread: positive zooms in.
    class Backlog {
    public:
        static constexpr int limit = 5;

        void queue(bool zoomIn);
        // The next step's direction (true: in), taken from the backlog; nothing when empty.
        std::optional<bool> take();
        int pending() const { return pending_; }
        void clear() { pending_ = 0; }

    private:
        int pending_ = 0;
    };

    // A program's zoom menu items, either of which may be missing.
    struct MenuItems {
        qint64 pid = 0;
        std::optional<platform::AXElement> zoomIn;
        std::optional<platform::AXElement> zoomOut;
    };

    // The time between two steps.
    static constexpr platform::Duration pacing = platform::seconds(0.03);
    // Menu items looked at, at most, when a program's zoom items are looked for.
    static constexpr int menuVisitBudget = 400;
    // The keys of the fallback, typed with Command: "=" in, "-" out.
    static constexpr int zoomInKey = 24;
    static constexpr int zoomOutKey = 27;

    // `pause` lets the time between two steps pass on the zoom thread; by default the thread
    // waits for it on the machine's clock.
    explicit WheelZoom(std::function<void(platform::Duration)> pause = {});
    virtual ~WheelZoom();
    Q_DISABLE_COPY_MOVE(WheelZoom)

    // The installed instance, else the program's own.
    static WheelZoom& shared();
    // Installs `instance` (nullptr: the program's own again); the caller keeps it.
    static void install(WheelZoom* instance);

    // Tap thread: one step for the front application (FrontApp); returns at once.
    virtual void step(bool zoomIn);
    // Drops the waiting steps and waits until the one being played is done. Shutdown, tests.
    virtual void halt();

    // The zoom items of the program's menus and their direct submenus.
    static MenuItems menuItems(qint64 pid);

protected:
    // Zoom thread: plays one step for `pid`.
    virtual void perform(bool zoomIn, qint64 pid);
    // Zoom thread: presses the program's zoom item; false when it has none or the press
    // failed even with the items looked up again.
    bool pressMenuItem(bool zoomIn, qint64 pid);

private:
    struct Worker;
    friend struct Worker;

    std::function<void(platform::Duration)> pause_;
    // Zoom thread only.
    std::optional<MenuItems> cache_;
    std::once_flag started_;
    std::unique_ptr<Worker> worker_;
    std::atomic<Worker*> running_{nullptr};
};
