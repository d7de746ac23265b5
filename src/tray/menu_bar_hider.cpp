/*
 * Hides and shows status icons by changing the length of the strip's divider, with the chevron
 * kept in step. apply() sets the items up or removes them; the chevron's toggle, the first
 * collapse and the timer all pass through setExpanded(). A Command-drag turns the divider into a
 * guide and suspends the timed hiding until it ends.
 */
#include "tray/menu_bar_hider.h"

#include "core/seam.h"
#include "platform/displays.h"
#include "platform/platform.h"
#include "platform/user_defaults.h"
#include "settings/prefs_store.h"
#include "tray/menu_bar_reveal.h"
#include "tray/status_icon_strip.h"

#include <algorithm>

namespace {

// The least height of a display's menu-bar strip, in points.
constexpr double hiderStatusBarThickness = 22;

} // namespace

MenuBarHider::MenuBarHider(platform::Platform& platform, StatusIconStrip& strip)
    : platform_(&platform), strip_(&strip)
{}

MenuBarHider::~MenuBarHider()
{
    // The pending timer's callback holds a bare `this`, so it must not outlive the object.
    cancelHide();
    if (platform_ && &Seam<MenuBarHider>::current() == this)
        install(nullptr);
}

MenuBarHider& MenuBarHider::shared()
{
    return Seam<MenuBarHider>::current();
}

void MenuBarHider::install(MenuBarHider* instance)
{
    Seam<MenuBarHider>::install(instance);
    // Both registrations change together, so drags reach the same instance that shared() returns.
    MenuBarCommandDrag::install(instance);
}

void MenuBarHider::apply()
{
    if (!strip_)
        return;
    if (!PrefsStore::shared().config().menuBar.enabled) {
        remove();
        return;
    }
    // A repeated apply keeps the icons shown or hidden as they are.
    if (present_)
        return;
    platform_->defaults().removeValue(QString::fromLatin1(generationKey));
    // The strip puts the divider directly left of the chevron's remembered place.
    strip_->setHiderItems(true);
    // Must precede setExpanded(), which does nothing until isSetUp() is true.
    present_ = true;
    setExpanded(false);
}

void MenuBarHider::remove()
{
    cancelHide();
    if (strip_) {
        strip_->setHiderItems(false);
        strip_->setDividerLength(StatusIconStrip::dividerShown);
        strip_->setChevronExpanded(true);
    }
    present_ = false;
    guide_ = false;
    expanded_ = true;
}

void MenuBarHider::toggle()
{
    setExpanded(!expanded());
}

bool MenuBarHider::expanded()
{
    return expanded_;
}

void MenuBarHider::setExpanded(bool expanded)
{
    if (!isSetUp())
        return;
    expanded_ = expanded;
    guide_ = false;
    strip_->setDividerLength(expanded ? StatusIconStrip::dividerShown
                                      : StatusIconStrip::dividerCollapsed);
    strip_->setChevronExpanded(expanded);
    // Also runs on a collapse, where it only cancels the pending timer.
    scheduleHide();
}

void MenuBarHider::cancelHide()
{
    if (platform_ && hideWork_ != platform::TimerId::none)
        platform_->scheduler().cancel(hideWork_);
    hideWork_ = platform::TimerId::none;
}

void MenuBarHider::scheduleHide()
{
    cancelHide();
    const qint64 seconds = PrefsStore::shared().config().menuBar.hideAfterSeconds;
    // With zero or negative seconds, shown icons stay until something else collapses them.
    if (!expanded_ || seconds <= 0 || !platform_)
        return;
    hideWork_ = platform_->scheduler().after(std::chrono::seconds(seconds), [this] {
        // This timer has already fired; forgetting it first keeps setExpanded() from cancelling
        // it.
        hideWork_ = platform::TimerId::none;
        setExpanded(false);
    });
}

void MenuBarHider::showGuide()
{
    guide_ = true;
    cancelHide();
    strip_->setDividerLength(StatusIconStrip::dividerGuide);
}

void MenuBarHider::commandDrag(bool began, QPointF point)
{
    if (!isSetUp() || !expanded_)
        return;
    if (!began) {
        stripDrag(false);
        return;
    }
    if (guide_)
        return;
    const QList<platform::Display> screens = platform_->displays().screens();
    if (screens.isEmpty())
        return;
    const double primaryHeight = screens.front().frame.height();
    for (const platform::Display& screen : screens) {
        const QRectF frame = MenuBarRevealTracker::globalRect(screen, primaryHeight);
        if (!frame.contains(point))
            continue;
        // The strip is the gap between the frame's top and the visible area's top: 900 - 875 gives
        // 25. Without a gap the minimum of 22 applies.
        const double bar = std::max(hiderStatusBarThickness,
                                    (screen.frame.y() + screen.frame.height()) -
                                        (screen.visibleFrame.y() + screen.visibleFrame.height()));
        if (point.y() - frame.top() <= bar)
            showGuide();
        // The first screen holding the point decides, even when the press is below its strip.
        return;
    }
}

void MenuBarHider::stripDrag(bool began)
{
    if (!isSetUp() || !expanded_)
        return;
    if (began) {
        if (!guide_)
            showGuide();
        return;
    }
    // A release without a guide leaves the divider and the running timer alone.
    if (!guide_)
        return;
    guide_ = false;
    strip_->setDividerLength(StatusIconStrip::dividerShown);
    // The full delay starts again after the drag.
    scheduleHide();
}
