/*
 * Offers other windows for the space left beside a snapped one and places the one chosen. An offer
 * runs as a scheduled task that asks for the window list, filters it, shows the panel and then
 * watches the snapped window through accessibility notifications. The shown frame doubles as the
 * sign that a panel is open, while an atomic flag mirrors it for other threads. Choice, Escape and
 * loss of the space all end in the same closing step, which may be repeated without effect.
 */
#include "windows/fill_suggest.h"

#include "core/seam.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "platform/scheduler.h"
#include "platform/workspace.h"
#include "windows/ax.h"
#include "windows/snap_panels.h"
#include "windows/snap_steps.h"
#include "windows/window_focus.h"
#include "windows/window_list.h"
#include "windows/window_mover.h"

#include <QPointer>
#include <QWindow>

#include <atomic>

namespace {

// Set while some suggester's panel shows.
std::atomic<bool> panelShowing{false};

} // namespace

FillSuggest::FillSuggest() : context_(std::make_unique<QObject>()) {}

FillSuggest::~FillSuggest()
{
    dismiss();
}

FillSuggest& FillSuggest::shared()
{
    return Seam<FillSuggest>::current();
}

void FillSuggest::install(FillSuggest* instance)
{
    Seam<FillSuggest>::install(instance);
}

QList<WindowItem> FillSuggest::candidates(const QList<WindowItem>& windows,
                                          std::optional<quint32> excluding)
{
    QList<WindowItem> kept;
    // The source's order decides who gets a card: with twelve eligible windows the first nine are
    // kept and the loop ends there. An excluded window does not use up a place.
    for (const WindowItem& item : windows) {
        if (item.windowID == excluding)
            continue;
        kept.append(item);
        if (kept.size() == maximumCards)
            break;
    }
    return kept;
}

void FillSuggest::offer(LayoutZone region, const platform::Display& screen,
                        std::optional<quint32> excluding)
{
    // The guarded pointer goes null with the suggester, so both the scheduled task and the later
    // list answer test it before they touch any member.
    QPointer<QObject> context(context_.get());
    platform::Platform::current().scheduler().after(
        platform::Duration::zero(), [this, context, region, screen, excluding] {
            if (!context)
                return;
            auto done = [this, context, region, screen, excluding](QList<WindowItem> windows) {
                if (!context)
                    return;
                const QList<WindowItem> items = candidates(windows, excluding);
                if (items.isEmpty())
                    return;
                // Presenting comes before following: it begins by closing the old panel, which
                // also drops the window watch, and the first check needs the new shown frame.
                present(WindowMover::rect(region, screen), items, region, screen);
                if (!excluding)
                    return;
                // The full list is searched because the snapped window was filtered out of the
                // cards. If it is this program's own or on another desktop, it is not followed,
                // and the panel then stays until a choice, Escape or a new offer.
                for (const WindowItem& item : std::as_const(windows)) {
                    if (item.windowID == excluding && !item.ownWindow && !item.isOtherSpace) {
                        follow(item);
                        break;
                    }
                }
            };
            if (source_)
                source_(context, std::move(done));
            else
                WindowList::current(false, false, true, context, std::move(done));
        });
}

void FillSuggest::present(const QRectF& frame, const QList<WindowItem>& items, LayoutZone region,
                          const platform::Display& screen)
{
    // Clears the earlier panel, its Escape monitor and its watch, so that nothing left from the
    // last offer can close the new one.
    dismiss();
    shownFrame_ = frame;
    shownItems_ = items;
    QPointer<QObject> context(context_.get());
    SnapPanels::shared().presentFillSuggestions(
        frame, items, [this, context, region, screen](const std::optional<WindowItem>& item) {
            if (context)
                pick(item, region, screen);
        });
    monitor_ = std::make_unique<EscapeMonitor>([this] { dismiss(); });
    panelShowing.store(true);
}

FillSuggest::Beside FillSuggest::standing(const platform::AXElement& snapped,
                                          const QRectF& offered)
{
    // What a manager's frame border or a terminal's last character cell may reach over.
    constexpr double overlap = 12;
    // Both dimensions of the overlap must exceed 12 points to count as over. With a zone starting
    // at x 960, a full-height window ending at 970 covers 10 points and is beside it; one ending
    // at 980 covers 20 and is over it. No overlap gives an empty rectangle, hence beside.
    const std::optional<QRectF> frame = AX::frame(snapped);
    if (!frame || AX::attr<bool>(snapped, QStringLiteral("AXMinimized")).value_or(false))
        return Beside::gone;
    const QRectF covered = frame->intersected(offered);
    return covered.width() <= overlap || covered.height() <= overlap ? Beside::beside
                                                                     : Beside::over;
}

void FillSuggest::follow(const WindowItem& snapped)
{
    snappedBeside_ = false;
    // Without an observer the panel still works; it just does not close by itself when the space
    // goes.
    snappedWatch_ = platform::Platform::current().accessibility().createObserver(snapped.pid);
    if (!snappedWatch_)
        return;
    // The notifications are registered on the whole application, so another of its windows may
    // trigger them too. The handler therefore ignores the sender and measures the snapped window
    // again.
    const platform::AXElement application = AX::application(snapped.pid);
    for (const QString& name :
         {QStringLiteral("AXUIElementDestroyed"), QStringLiteral("AXWindowMiniaturized"),
          QStringLiteral("AXWindowMoved"), QStringLiteral("AXWindowResized")})
        snappedWatch_->addNotification(application, name);
    QObject::connect(snappedWatch_.get(), &platform::AXObserver::notified, context_.get(),
                     [this, window = snapped.element] { check(window); });
    // It may have gone, or landed, before the watch began.
    check(snapped.element);
}

void FillSuggest::check(const platform::AXElement& snapped)
{
    // A panel that is already closed leaves no zone to compare with.
    if (!shownFrame_)
        return;
    switch (standing(snapped, *shownFrame_)) {
    case Beside::gone:
        dismiss();
        break;
    case Beside::over:
        // Being over the zone closes the panel only after the window was seen beside it; until
        // then it counts as still on its way.
        if (snappedBeside_)
            dismiss();
        break;
    case Beside::beside:
        snappedBeside_ = true;
        break;
    }
}

void FillSuggest::dismiss()
{
    snappedWatch_.reset();
    // The panel is told to close only if one was shown, while the watch and the monitor are
    // dropped in either case.
    if (shownFrame_) {
        shownFrame_.reset();
        shownItems_.clear();
        SnapPanels::shared().dismissFillSuggestions();
        panelShowing.store(false);
    }
    monitor_.reset();
}

bool FillSuggest::showing()
{
    return panelShowing.load();
}

bool FillSuggest::closingKey(int keyCode, Mods mods)
{
    return keyCode == platform::key_code::escape && mods == Mods();
}

void FillSuggest::pick(const std::optional<WindowItem>& item, LayoutZone region,
                       const platform::Display& screen)
{
    // The panel closes first for Skip and for a choice alike, so the placing below cannot set off
    // the watch on the snapped window.
    dismiss();
    if (!item)
        return;
    // Another desktop's item holds its program's element: its window is looked for by number.
    platform::AXElement window = item->element;
    if (item->isOtherSpace && item->windowID) {
        if (const auto found = AX::windowOnAnySpace(item->pid, *item->windowID))
            window = *found;
    }
    const QRectF zone = WindowMover::rect(region, screen);
    // The position includes the window frame but the size does not, so the margins are taken off:
    // a 960 by 1000 zone with a 28-point title bar gives a content size of 960 by 972.
    if (QWindow* own = item->ownWindow) {
        // This program's own window: placed and raised through its window, frame included.
        own->setFramePosition(zone.topLeft().toPoint());
        own->resize(zone.size().toSize().shrunkBy(own->frameMargins()));
        // Clears the minimised bit alone and keeps the other window states.
        if (own->windowStates() & Qt::WindowMinimized)
            own->setWindowStates(own->windowStates() & ~Qt::WindowMinimized);
        own->raise();
        own->requestActivate();
        return;
    }
    // Must come before the move, while the window still has its earlier frame.
    SnapSteps::rememberFreeFrame(window, item->pid);
    AX::setFrame(window, zone);
    if (item->isOtherSpace && item->windowID) {
        WindowFocus::focus(item->pid, *item->windowID);
        return;
    }
    SnapSteps::bringForward(window, item->pid);
}
