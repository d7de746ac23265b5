/*
 * Shows a layout popover when the pointer rests on another program's full-screen or zoom button,
 * and snaps that window to the chosen zone. Pointer moves are thinned out, passed to the main
 * thread and, while no button is held as target, tested on a serial queue. A hit sets the target,
 * covers the button and starts the timer for the popover. From then on moves only decide whether
 * to keep or hide it. Target, popover frame and timers belong to the main thread, and hiding
 * resets them together.
 */
#include "windows/green_button_layouts.h"

#include "core/seam.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "platform/window_server.h"
#include "windows/ax.h"
#include "windows/coords.h"
#include "windows/snap_layouts.h"
#include "windows/snap_panels.h"
#include "windows/snap_steps.h"
#include "windows/window_mover.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// The popover's place beside the button, and the margins that keep it open.
constexpr double popoverGap = 6;
constexpr double popoverLead = 18;
constexpr double buttonSlack = 4;
constexpr double popoverSlack = 6;

} // namespace

GreenButtonLayouts::GreenButtonLayouts()
    : context_(std::make_unique<QObject>()),
      probe_(std::make_unique<platform::SerialQueue>(QStringLiteral("Tavelin.greenButton")))
{}

GreenButtonLayouts::~GreenButtonLayouts()
{
    // Whatever the probe still does ends before the context goes, and its answer with it.
    probe_.reset();
    // Hiding needs the platform's scheduler to cancel timers, so it is skipped once no platform is
    // installed.
    if (platform::Platform::isInstalled())
        hide();
}

GreenButtonLayouts& GreenButtonLayouts::shared()
{
    return Seam<GreenButtonLayouts>::current();
}

void GreenButtonLayouts::install(GreenButtonLayouts* instance)
{
    Seam<GreenButtonLayouts>::install(instance);
}

platform::Scheduler& GreenButtonLayouts::scheduler() const
{
    return platform::Platform::current().scheduler();
}

void GreenButtonLayouts::pointerMoved(QPointF point)
{
    const platform::TimePoint now = platform::Platform::current().clock().now();
    // The time is stored for accepted moves only, so a steady stream is sampled at intervals;
    // storing it for dropped moves too would hold back every move until the pointer paused.
    if (lastMove_ && now - *lastMove_ <= platform::seconds(moveInterval))
        return;
    lastMove_ = now;
    // The move is tracked on the main thread under the platform it came from: one taken down
    // (or replaced) meanwhile leaves nothing to read, and the move is dropped.
    const platform::Platform* from = platform::Platform::currentIfInstalled();
    QMetaObject::invokeMethod(
        context_.get(),
        [this, point, from] {
            if (platform::Platform::currentIfInstalled() == from)
                track(point);
        },
        Qt::QueuedConnection);
}

void GreenButtonLayouts::track(QPointF point)
{
    if (!target_) {
        // One probe runs at a time, and moves during it are dropped rather than queued behind a
        // slow program. A pressed mouse button means a drag or click in progress, so no search
        // starts.
        if (probing_ || platform::Platform::current().pointer().pressedButtons() != 0)
            return;
        probing_ = true;
        // The window server is read here; the accessibility calls, which may wait for a slow
        // program, on the probe's queue.
        QList<QVariantMap> windows =
            platform::Platform::current().windowServer().copyWindowInfo(true);
        // The queue ends before the context goes (see the destructor).
        QObject* context = context_.get();
        const platform::Platform* from = &platform::Platform::current();
        probe_->async([this, context, point, from, windows = std::move(windows)] {
            std::optional<Target> found = button(point, windows);
            QMetaObject::invokeMethod(
                context,
                [this, found, from] {
                    // Cleared whatever the result, or no later move could start a probe.
                    probing_ = false;
                    // The platform is compared again because it may have been replaced while the
                    // probe waited.
                    if (found && !target_ && platform::Platform::currentIfInstalled() == from)
                        hover(*found);
                },
                Qt::QueuedConnection);
        });
        return;
    }
    if (keepsOpen(point, target_->frame, layouts_)) {
        // Coming back inside before the delay ends keeps the popover open.
        if (hideWork_ != platform::TimerId::none) {
            scheduler().cancel(hideWork_);
            hideWork_ = platform::TimerId::none;
        }
        return;
    }
    // A pending hide is left to run, so the delay counts from the first move outside; further
    // moves outside do not extend it.
    if (hideWork_ != platform::TimerId::none)
        return;
    hideWork_ = scheduler().after(platform::seconds(hideDelay), [this] {
        hideWork_ = platform::TimerId::none;
        hide();
    });
}

std::optional<GreenButtonLayouts::Target>
GreenButtonLayouts::button(QPointF point, const QList<QVariantMap>& windows)
{
    // Asking just the program in front at this point avoids finding a button that lies hidden
    // under another window.
    const std::optional<qint64> owner = AX::frontOwner(point, windows);
    if (!owner || *owner == QCoreApplication::applicationPid())
        return std::nullopt;
    platform::AXElement element;
    if (platform::Platform::current().accessibility().copyElementAtPosition(
            AX::application(*owner, AX::hitTestTimeout), float(point.x()), float(point.y()),
            &element) != platform::AXError::success)
        return std::nullopt;
    const std::optional<QString> subrole = AX::attr<QString>(element, QStringLiteral("AXSubrole"));
    // A missing subrole equals neither name and so is rejected here as well.
    if (subrole != QLatin1String("AXFullScreenButton") && subrole != QLatin1String("AXZoomButton"))
        return std::nullopt;
    const std::optional<QRectF> frame = AX::frame(element);
    if (!frame)
        return std::nullopt;
    std::optional<platform::AXElement> window =
        AX::attr<platform::AXElement>(element, QStringLiteral("AXWindow"));
    // Falls back to the parent when the button does not name its window.
    if (!window)
        window = AX::attr<platform::AXElement>(element, QStringLiteral("AXParent"));
    if (!window)
        return std::nullopt;
    return Target{element, *window, *owner, *frame};
}

void GreenButtonLayouts::hover(const Target& target)
{
    target_ = target;
    const platform::AXElement button = target.button;
    QPointer<QObject> context(context_.get());
    // The cover takes the click in place of the button, so a click must close everything and then
    // press the real button. The closure has its own copy of the element because hiding clears the
    // target.
    SnapPanels::shared().showButtonCover(target.frame, [this, context, button] {
        if (context)
            hide();
        platform::Platform::current().accessibility().performAction(button,
                                                                    QStringLiteral("AXPress"));
    });
    if (showWork_ != platform::TimerId::none)
        scheduler().cancel(showWork_);
    showWork_ = scheduler().after(platform::seconds(showDelay), [this] {
        showWork_ = platform::TimerId::none;
        showLayouts();
    });
}

QRectF GreenButtonLayouts::popoverFrame(const QRectF& button)
{
    const QSizeF size = SnapLayouts::panelSize;
    const std::optional<platform::Display> screen = Coords::screenForAX(button);
    const QRectF visible = screen ? Coords::toAX(screen->visibleFrame) : button;
    // Starts 18 points left of the button, then keeps 6 points from the screen edges. With a
    // visible left edge at 0 and a button at 20, the lead gives 2 and the margin raises it to 6.
    // If the panel is too wide for both margins, the right one wins.
    const double x = std::min(visible.right() - size.width() - popoverGap,
                              std::max(visible.left() + popoverGap, button.left() - popoverLead));
    double y = button.bottom() + popoverGap;
    // Without room below, the popover goes above the button with the same gap.
    if (y + size.height() > visible.bottom() - popoverGap)
        y = button.top() - size.height() - popoverGap;
    return QRectF(QPointF(x, y), size);
}

void GreenButtonLayouts::showLayouts()
{
    if (!target_)
        return;
    // The frame is stored as well as shown, since it widens the area in which the pointer keeps
    // the popover open.
    layouts_ = popoverFrame(target_->frame);
    QPointer<QObject> context(context_.get());
    SnapPanels::shared().showLayoutsPopover(*layouts_,
                                            [this, context](std::optional<LayoutZone> zone) {
                                                if (context)
                                                    pick(zone);
                                            });
}

bool GreenButtonLayouts::keepsOpen(QPointF point, const QRectF& button,
                                   const std::optional<QRectF>& panel)
{
    const auto holds = [&point](const QRectF& r) {
        return point.x() >= r.left() && point.x() <= r.right() && point.y() >= r.top() &&
               point.y() <= r.bottom();
    };
    if (holds(button.adjusted(-buttonSlack, -buttonSlack, buttonSlack, buttonSlack)))
        return true;
    if (!panel)
        return false;
    if (holds(panel->adjusted(-popoverSlack, -popoverSlack, popoverSlack, popoverSlack)))
        return true;
    // The strip between button and popover counts as inside, so the pointer can cross the gap. For
    // a button ending at y 24 and a panel starting at 30 it covers 24 to 30, across the full width
    // of both. For a panel above, it runs from the panel's top to the button's bottom.
    const double left = std::min(button.left(), panel->left());
    const double right = std::max(button.right(), panel->right());
    const double top = std::min(button.bottom(), panel->top());
    const double height = std::abs(panel->top() - button.bottom());
    return holds(QRectF(left, top, right - left, height));
}

void GreenButtonLayouts::hide()
{
    // Each part is undone only if it is present, so hiding twice, or before the popover has
    // opened, does no harm.
    if (showWork_ != platform::TimerId::none) {
        scheduler().cancel(showWork_);
        showWork_ = platform::TimerId::none;
    }
    if (hideWork_ != platform::TimerId::none) {
        scheduler().cancel(hideWork_);
        hideWork_ = platform::TimerId::none;
    }
    if (target_) {
        SnapPanels::shared().hideButtonCover();
        target_.reset();
    }
    if (layouts_) {
        SnapPanels::shared().hideLayoutsPopover();
        layouts_.reset();
    }
}

void GreenButtonLayouts::pick(std::optional<LayoutZone> zone)
{
    // Copied first, because hiding clears the target that the rest still needs.
    const std::optional<Target> target = target_;
    hide();
    if (!zone || !target)
        return;
    // The stored frame is the button's, so the window's own is read now. A window that can no
    // longer be read is left alone.
    const std::optional<QRectF> frame = AX::frame(target->window);
    if (!frame)
        return;
    const std::optional<platform::Display> screen = Coords::screenForAX(*frame);
    if (!screen)
        return;
    // Recorded before the zone is set, while the window still has its free frame. The rest of the
    // screen is offered after the placing, and the window is brought forward last.
    SnapSteps::rememberFreeFrame(target->window, target->pid);
    WindowMover::setZone(target->window, *zone, *screen);
    SnapSteps::offerRest(*zone, *screen, target->window);
    SnapSteps::bringForward(target->window, target->pid);
}
