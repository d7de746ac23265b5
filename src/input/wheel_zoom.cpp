/*
 * Plays wheel zoom steps on a worker thread, through the front program's menu or, failing that, by
 * key press. A step records the front program's pid and adds to a signed backlog under the
 * worker's mutex; the thread takes one step at a time, performs it unlocked and then pauses. The
 * menu items found are cached for one program at a time, and that cache belongs to the zoom
 * thread. Finding them is a bounded walk through the menu bar over accessibility calls.
 */
#include "input/wheel_zoom.h"

#include "core/seam.h"
#include "input/event_tap.h"
#include "input/front_app.h"
#include "platform/platform.h"
#include "settings/mods.h"
#include "windows/ax.h"

#include <QList>

#include <condition_variable>
#include <pthread.h>
#include <thread>

using platform::AXElement;

// With three steps in waiting, one step out leaves -1, not 2, so a change of direction shows at
// once. At the limit of 5 a further step in is lost.
void WheelZoom::Backlog::queue(bool zoomIn)
{
    const int direction = zoomIn ? 1 : -1;
    if (pending_ * direction < 0)
        pending_ = direction;
    else
        pending_ = std::clamp(pending_ + direction, -limit, limit);
}

std::optional<bool> WheelZoom::Backlog::take()
{
    if (pending_ == 0)
        return std::nullopt;
    const bool zoomIn = pending_ > 0;
    // Moves the count one towards zero: -2 yields a step out and leaves -1.
    pending_ += zoomIn ? -1 : 1;
    return zoomIn;
}

// The zoom thread: plays the backlog one step at a time, a pause after each.
struct WheelZoom::Worker {
    explicit Worker(WheelZoom& zoom) : zoom(zoom)
    {
        thread = std::thread([this] { loop(); });
        pthread_setname_np(thread.native_handle(), "Tavelin.WheelZo");
    }
    ~Worker()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    void queue(bool zoomIn, qint64 pid)
    {
        {
            std::lock_guard lock(mutex);
            backlog.queue(zoomIn);
            // One target serves the whole backlog, so steps still waiting are played for the
            // program of the newest step.
            target = pid;
        }
        wake.notify_all();
    }

    // No wake-up is needed: the thread is either parked with `playing` false or on its way back to
    // the now empty backlog. `playing` stays true through the pause, so the wait can include that
    // too.
    void halt()
    {
        std::unique_lock lock(mutex);
        backlog.clear();
        idle.wait(lock, [this] { return stopping || !playing; });
    }

    // Entered and left with the lock held. An injected pause runs unlocked, so that new steps can
    // still be queued meanwhile.
    void pause(std::unique_lock<std::mutex>& lock)
    {
        if (zoom.pause_) {
            lock.unlock();
            zoom.pause_(pacing);
            lock.lock();
            return;
        }
        // New steps also signal `wake`, but the condition ignores them, which keeps the spacing;
        // only destruction cuts the pause short.
        wake.wait_for(lock, pacing, [this] { return stopping; });
    }

    void loop()
    {
        std::unique_lock lock(mutex);
        while (!stopping) {
            const std::optional<bool> next = backlog.take();
            if (!next) {
                playing = false;
                idle.notify_all();
                wake.wait(lock, [this] { return stopping || backlog.pending() != 0; });
                continue;
            }
            playing = true;
            // Copied while locked, since a new step may change the target during the play.
            const qint64 pid = target;
            lock.unlock();
            zoom.perform(*next, pid);
            lock.lock();
            pause(lock);
        }
        playing = false;
        idle.notify_all();
    }

    WheelZoom& zoom;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    Backlog backlog;
    qint64 target = 0;
    bool playing = false;
    bool stopping = false;
    std::thread thread;
};

WheelZoom::WheelZoom(std::function<void(platform::Duration)> pause) : pause_(std::move(pause)) {}

WheelZoom::~WheelZoom()
{
    // The thread goes before what it uses.
    worker_.reset();
}

WheelZoom& WheelZoom::shared()
{
    return Seam<WheelZoom>::current();
}

void WheelZoom::install(WheelZoom* instance)
{
    Seam<WheelZoom>::install(instance);
}

void WheelZoom::step(bool zoomIn)
{
    // Read when the wheel turns rather than when the step is played. Without a front program the
    // pid is 0, which skips the menus and leads to the keys.
    const qint64 pid = FrontApp::shared().pid().value_or(0);
    std::call_once(started_, [this] {
        worker_ = std::make_unique<Worker>(*this);
        running_.store(worker_.get());
    });
    running_.load()->queue(zoomIn, pid);
}

void WheelZoom::halt()
{
    if (Worker* worker = running_.load())
        worker->halt();
}

void WheelZoom::perform(bool zoomIn, qint64 pid)
{
    // The keys are typed only after the menu way has failed, so one step does not zoom twice.
    if (pressMenuItem(zoomIn, pid))
        return;
    EventTap::shared().post(zoomIn ? zoomInKey : zoomOutKey, Mods(Mods::win).rawValue(), 0,
                            platform::EventTapLocation::session);
}

bool WheelZoom::pressMenuItem(bool zoomIn, qint64 pid)
{
    if (pid <= 0)
        return false;
    // Looking up the items takes many accessibility calls, so it happens again only for another
    // pid or after a failed press.
    if (!cache_ || cache_->pid != pid)
        cache_ = menuItems(pid);
    const auto itemOf = [zoomIn](const MenuItems& items) {
        return zoomIn ? items.zoomIn : items.zoomOut;
    };
    const std::optional<AXElement> item = itemOf(*cache_);
    // A program without zoom items keeps the keys until another one is zoomed.
    if (!item)
        return false;
    platform::Accessibility& accessibility = platform::Platform::current().accessibility();
    const QString press = QStringLiteral("AXPress");
    if (accessibility.performAction(*item, press) == platform::AXError::success)
        return true;
    // The menus changed, or the program started again: one more look.
    cache_ = menuItems(pid);
    const std::optional<AXElement> again = itemOf(*cache_);
    // There is no third attempt; false makes perform() type the keys instead.
    return again && accessibility.performAction(*again, press) == platform::AXError::success;
}

namespace {

// The first child of an element (a menu bar item's menu, an item's submenu), if any.
std::optional<AXElement> firstChild(const AXElement& element)
{
    const std::optional<QList<AXElement>> children =
        AX::attr<QList<AXElement>>(element, QStringLiteral("AXChildren"));
    if (!children || children->isEmpty())
        return std::nullopt;
    return children->first();
}

// Both the budget and the finds are shared by all menus of one search, so a long early menu leaves
// less for the later ones.
struct ZoomItemSearch {
    WheelZoom::MenuItems found;
    int budget = WheelZoom::menuVisitBudget;

    bool done() const { return budget <= 0 || (found.zoomIn && found.zoomOut); }

    void visit(const AXElement& menu, int depth)
    {
        const QList<AXElement> items =
            AX::attr<QList<AXElement>>(menu, QStringLiteral("AXChildren"))
                .value_or(QList<AXElement>{});
        for (const AXElement& item : items) {
            // Counted before the test: from a budget of 400, the 400th item brings it to 0 and
            // ends the search unexamined.
            --budget;
            if (done())
                return;
            // Command alone; a missing or other modifier set is not the zoom shortcut.
            if (AX::attr<qint64>(item, QStringLiteral("AXMenuItemCmdModifiers")) == 0) {
                const std::optional<QString> key =
                    AX::attr<QString>(item, QStringLiteral("AXMenuItemCmdChar"));
                if (key == QLatin1String("+") || key == QLatin1String("=")) {
                    // The first match in menu order is kept, so a later item with the same
                    // shortcut does not replace it.
                    if (!found.zoomIn)
                        found.zoomIn = item;
                } else if (key == QLatin1String("-")) {
                    if (!found.zoomOut)
                        found.zoomOut = item;
                }
            }
            // Only the menus hanging from the bar open their submenus; at depth 1 the walk goes no
            // deeper.
            if (depth == 0) {
                if (const std::optional<AXElement> submenu = firstChild(item))
                    visit(*submenu, 1);
                // The submenu may have found the missing item or used up the budget.
                if (done())
                    return;
            }
        }
    }
};

} // namespace

WheelZoom::MenuItems WheelZoom::menuItems(qint64 pid)
{
    ZoomItemSearch search;
    search.found.pid = pid;
    const std::optional<AXElement> bar =
        AX::attr<AXElement>(AX::application(pid), QStringLiteral("AXMenuBar"));
    // The result still carries the pid with both items empty, so the caller can cache the failure
    // as well.
    if (!bar)
        return search.found;
    const QList<AXElement> barItems =
        AX::attr<QList<AXElement>>(*bar, QStringLiteral("AXChildren")).value_or(QList<AXElement>{});
    for (const AXElement& barItem : barItems) {
        if (search.done())
            break;
        if (const std::optional<AXElement> menu = firstChild(barItem))
            search.visit(*menu, 0);
    }
    return search.found;
}
