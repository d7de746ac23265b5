/*
 * Drives the card above a hovered taskbar button from two identities: hoveredID_, the entry under
 * the pointer, and currentID_, the entry the card stands for. A hover leads to a window card or a
 * label card; either fills the model, places a frame and hands it to present, which makes the
 * surface when needed. Delayed shows and hides test the identities again when they run, because
 * the pointer may have moved on by then. The middle click handler is told the card's frame
 * whenever the card is presented, shrunk or taken down.
 */
#include "taskbar/bar_hover_card.h"

#include "platform/accessibility.h"
#include "platform/displays.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "platform/suite.h"
#include "platform/workspace.h"
#include "settings/prefs_store.h"
#include "taskbar/bar_geometry.h"
#include "taskbar/taskbar_model.h"
#include "taskbar/taskbar_own_entries.h"
#include "taskbar/taskbar_peek.h"
#include "windows/ax.h"
#include "windows/coords.h"
#include "windows/markup_window.h"
#include "windows/window_focus.h"
#include "windows/window_list.h"
#include "windows/window_peek.h"

#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <cmath>

void PreviewModel::setItems(QList<WindowItem> items)
{
    // Signals without comparing, unlike the three setters after it, so setting an empty list on an
    // empty model still emits changed.
    items_ = std::move(items);
    emit changed();
}

void PreviewModel::setAsList(bool asList)
{
    if (asList_ == asList)
        return;
    asList_ = asList;
    emit changed();
}

void PreviewModel::setCard(QSizeF card)
{
    if (card_ == card)
        return;
    card_ = card;
    emit changed();
}

void PreviewModel::setLabel(std::optional<Label> label)
{
    if (label_ == label)
        return;
    label_ = std::move(label);
    emit changed();
}

void PreviewModel::setThumbnails(const QHash<quint32, QImage>& pictures)
{
    bool any = false;
    for (WindowItem& item : items_) {
        if (!item.windowID)
            continue;
        const auto found = pictures.constFind(*item.windowID);
        // An item with no picture in the batch, or a null one, keeps the picture it has. One
        // signal at the end covers all the items.
        if (found == pictures.cend() || found->isNull())
            continue;
        item.thumbnail = *found;
        any = true;
    }
    if (any)
        emit changed();
}

void PreviewModel::remove(const QString& id)
{
    // The id is read again after its item is gone, so it must not live in items_; close passes the
    // id of its own copy. An unknown id emits nothing.
    if (items_.removeIf([&id](const WindowItem& item) { return item.id == id; }) == 0)
        return;
    emit changed();
    emit removed(id);
}

namespace HoverCardGeometry {

double tileWidth(double screenWidth, int count)
{
    // The 40 is the card's 24 of padding plus two edge margins of 8, so a full row just fits. On a
    // screen 1440 wide, 10 windows give 140 - 28 = 112 and a card of 1424; 12 windows give 116 -
    // 28 = 88, which usesList turns into rows.
    return std::min(maxTile, std::floor((screenWidth - 40) / std::max(count, 1)) - tileChrome);
}

QSizeF thumbnailSize(double tileWidth)
{
    return {tileWidth, std::round(120 * tileWidth / 200)};
}

bool usesList(double tileWidth, bool thumbnailsAvailable)
{
    return tileWidth < minTile || !thumbnailsAvailable;
}

QSizeF cardSize(QSizeF thumbnail, int count, bool list, double visibleHeight)
{
    // With a visible height of 900, 10 rows take 316 points, while 30 rows would take 916 and are
    // held to 630.
    if (list)
        return {listWidth, std::min(0.7 * visibleHeight, rowHeight * count + 16)};
    return {(thumbnail.width() + tileChrome) * count + 24, thumbnail.height() + 70};
}

double labelWidth(const QString& detail)
{
    // Up to 29 characters stay at the minimum of 220; 40 characters give 286.
    return std::max(labelMinWidth, 6.4 * double(detail.size()) + 30);
}

QRectF place(QSizeF size, double pointerX, const QRectF& screen, const BarPrefs& prefs)
{
    double x = pointerX - size.width() / 2;
    x = std::max(x, screen.left() + edgeMargin);
    // This limit runs last and may undo the left one: a card 1500 wide on a screen from 0 to 1440
    // starts at -68 and ends at 1432.
    x = std::min(x, screen.right() - size.width() - edgeMargin);
    const double bottom = screen.bottom() - BarGeometry::reservedHeight(prefs) - aboveBar;
    return {x, bottom - size.height(), size.width(), size.height()};
}

QRectF keepArea(const QRectF& frame)
{
    // The 10 points below cover the 6-point gap between the card and the bar's strip, so the
    // pointer can cross it without leaving the card.
    return frame.adjusted(-4, -10, 4, 10);
}

} // namespace HoverCardGeometry

namespace {

QPointF pointerNow()
{
    return platform::Platform::current().pointer().location();
}

} // namespace

BarHoverCard::BarHoverCard(TaskbarModel& model, BarMiddleClick& middleClick)
    : taskbar_(model), middleClick_(middleClick)
{
    connect(&model, &TaskbarModel::startRefused, this, &BarHoverCard::showNotice);
    connect(&model, &TaskbarModel::appsChanged, this, &BarHoverCard::entriesChanged);
}

BarHoverCard::~BarHoverCard()
{
    // The shared card is a static destroyed at exit, when the platform may no longer be installed;
    // the scheduler is asked for only while it is.
    if (platform::Platform::isInstalled()) {
        cancel(showWork_);
        cancel(hideWork_);
        cancel(gapWork_);
    }
}

BarHoverCard& BarHoverCard::shared()
{
    static BarHoverCard card(TaskbarModel::shared(), BarMiddleClick::shared());
    return card;
}

void BarHoverCard::cancel(platform::TimerId& work)
{
    if (work != platform::TimerId::none)
        platform::Platform::current().scheduler().cancel(work);
    // The value none means that nothing is pending, which hidePending and closeIfMouseLeft rely
    // on. For the same reason each timer's work resets its own id before anything else.
    work = platform::TimerId::none;
}

platform::TimerId BarHoverCard::later(platform::Duration delay, std::function<void()> work)
{
    // The work captures the card, and the scheduler may run it after the card is gone; the guarded
    // pointer turns that into no action.
    QPointer<BarHoverCard> self(this);
    return platform::Platform::current().scheduler().after(delay, [self, work = std::move(work)] {
        if (self)
            work();
    });
}

void BarHoverCard::hoverBegan(const TaskbarApp& app)
{
    // Recorded even when no preview may show, because a notice's hide timer compares it with
    // currentID_.
    hoveredID_ = app.id;
    if (!PrefsStore::shared().config().taskbar.previewOnHover || menuOpen_)
        return;
    if (!app.running) {
        showLabel(app, tr("Not open · click to launch"));
        return;
    }
    cancel(hideWork_);
    cancel(showWork_);
    WindowList::prewarm();
    if (surface_ && surface_->isVisible()) {
        show(app);
        return;
    }
    // The entry is captured as it was when the hover began; show drops it if another button is
    // hovered by then.
    showWork_ = later(showDelay, [this, app] {
        showWork_ = platform::TimerId::none;
        show(app);
    });
}

void BarHoverCard::hoverEnded(const TaskbarApp& app)
{
    // The next button's begin may be reported before this one's end; a late end must not clear the
    // new hover.
    if (hoveredID_ != app.id)
        return;
    hoveredID_.reset();
    cancel(showWork_);
    scheduleHide();
}

void BarHoverCard::closeIfMouseLeft()
{
    // A hide already pending is left to run: scheduling it again on repeated calls would restart
    // its 0.3 s and could keep the card up.
    if (!surface_ || !surface_->isVisible() || mouseInside_ || pointerOnCard() ||
        hideWork_ != platform::TimerId::none)
        return;
    scheduleHide();
}

bool BarHoverCard::pointerOnCard() const
{
    // Asks for the pointer's position itself, since mouseInside_ knows only what the views
    // reported and leaves out the margin of keepArea.
    return surface_ && surface_->isVisible() &&
           HoverCardGeometry::keepArea(surface_->frame()).contains(pointerNow());
}

void BarHoverCard::scheduleHide()
{
    cancel(hideWork_);
    hideWork_ = later(hideDelay, [this] {
        hideWork_ = platform::TimerId::none;
        // The pointer may have come back to the card or its button during the delay. The test for
        // a value is needed because two empty optionals compare equal and would pass for a hover.
        if (mouseInside_ || pointerOnCard() || (hoveredID_ && hoveredID_ == currentID_))
            return;
        hide();
    });
}

QList<WindowItem> BarHoverCard::windowsOf(const TaskbarApp& app) const
{
    if (!app.running)
        return {};
    // The windows of each of the application's processes, in the entry's order.
    QList<WindowItem> windows;
    for (const qint64 pid : app.processIds())
        windows << WindowList::snapshot(true, true, qint32(pid), true, false);
    // An entry with a window number lists that window only; items without a number go as well.
    if (app.windowID)
        windows.removeIf([&app](const WindowItem& item) { return item.windowID != app.windowID; });
    // Entries of this program are told apart by the kind of window: the snap entry keeps markup
    // windows, a shell entry those in shellWindows. Items without an own window are dropped from
    // both.
    if (app.id == platform::Suite::snapIdentifier())
        windows.removeIf([](const WindowItem& item) {
            return !item.ownWindow || !MarkupWindow::isMarkupWindow(*item.ownWindow);
        });
    else if (TaskbarOwnEntries::isShellEntry(app))
        windows.removeIf([shell = TaskbarOwnEntries::shellWindows()](const WindowItem& item) {
            return !item.ownWindow || !shell.contains(item.ownWindow.data());
        });
    const BarPrefs prefs = PrefsStore::shared().config().taskbar;
    const QList<platform::Display> screens = platform::Platform::current().displays().screens();
    if (prefs.onlyThisDisplayApps && screens.size() > 1 && hoveredDisplay_) {
        windows.removeIf([&](const WindowItem& item) {
            const std::optional<QRectF> frame = TaskbarPeek::frameOf(item);
            // A window whose frame or screen cannot be found stays listed; only one found on
            // another display is dropped.
            if (!frame)
                return false;
            const std::optional<platform::Display> screen = Coords::screenForAX(*frame, screens);
            return screen && Coords::displayID(*screen) != *hoveredDisplay_;
        });
    }
    return windows;
}

void BarHoverCard::show(const TaskbarApp& app)
{
    // A repeated hover leaves the card in place instead of centring it on the pointer again. To
    // rebuild it for the same entry, currentID_ must be cleared first, as entriesChanged does.
    if (currentID_ == app.id && surface_ && surface_->isVisible())
        return;
    if (hoveredID_ != app.id)
        return;
    QList<WindowItem> windows = windowsOf(app);
    if (windows.isEmpty()) {
        showLabel(app, noWindowsText());
        return;
    }
    const QPointF pointer = pointerNow();
    const std::optional<platform::Display> screen = Coords::screenContainingAX(pointer);
    if (!screen)
        return;
    currentID_ = app.id;
    // entriesChanged takes a label in the model to mean a label card, so a window card must clear
    // it.
    model_.setLabel(std::nullopt);
    // The card is placed in the pointer's space, so the screen's frame is converted. Of
    // visibleFrame only the height is used, which needs no conversion.
    const QRectF screenFrame = Coords::toAX(screen->frame);
    const int count = int(windows.size());
    const double tile = HoverCardGeometry::tileWidth(screenFrame.width(), count);
    const bool list = HoverCardGeometry::usesList(tile, WindowList::thumbnailsEnabled());
    const QSizeF thumbnail = HoverCardGeometry::thumbnailSize(tile);
    model_.setAsList(list);
    model_.setCard(thumbnail);
    const QSizeF size =
        HoverCardGeometry::cardSize(thumbnail, count, list, screen->visibleFrame.height());
    const QRectF frame = HoverCardGeometry::place(size, pointer.x(), screenFrame,
                                                  PrefsStore::shared().config().taskbar);
    // The window list's cached pictures came with the windows and show first.
    QList<quint32> numbers;
    // The numbers are gathered before the list is moved into the model.
    for (const WindowItem& item : std::as_const(windows))
        if (item.windowID)
            numbers.append(*item.windowID);
    // The model is filled before present, so a surface made there finds its content.
    model_.setItems(std::move(windows));
    present(frame);
    if (list || numbers.isEmpty())
        return;
    // Fresh pictures of every window replace them, while the card still stands for this entry.
    WindowList::loadThumbnails(numbers, thumbnailMaxSide, this,
                               [this, id = app.id](const QHash<quint32, QImage>& pictures) {
                                   if (currentID_ == id)
                                       model_.setThumbnails(pictures);
                               });
}

QString BarHoverCard::noWindowsText()
{
    return tr("No open windows · click to open one");
}

void BarHoverCard::entriesChanged()
{
    // "Not open" (or "No open windows") said of the entry as it was: the program the click
    // started, or its first window, is there now.
    if (!hoveredID_ || currentID_ != hoveredID_ || !model_.label() || !surface_ ||
        !surface_->isVisible())
        return;
    const std::optional<TaskbarApp> app = taskbar_.entry(*hoveredID_);
    if (!app || !app->running)
        return;
    // A label that says there are no windows stays until one appears, rather than being rebuilt at
    // each change. A "Not open" label goes on even without a window, so that its text changes.
    if (model_.label()->detail == noWindowsText() && windowsOf(*app).isEmpty())
        return;
    // Without this, show would take the label for the entry's finished card and return.
    currentID_.reset();
    show(*app);
}

void BarHoverCard::showLabel(const TaskbarApp& app, const QString& detail)
{
    // Drops a window card still due from an earlier hover, which would otherwise replace the
    // label.
    cancel(hideWork_);
    cancel(showWork_);
    // A label has no tiles that could report the pointer leaving, so a peek begun on the previous
    // card ends here.
    WindowPeek::shared().hide();
    if (surface_ && surface_->isVisible()) {
        showLabelNow(app, detail);
        return;
    }
    showWork_ = later(showDelay, [this, app, detail] {
        showWork_ = platform::TimerId::none;
        showLabelNow(app, detail);
    });
}

void BarHoverCard::showLabelNow(const TaskbarApp& app, const QString& detail)
{
    // The hover is tested here and not in presentLabel, because showNotice presents its label
    // without one.
    if (hoveredID_ != app.id)
        return;
    presentLabel(app, detail);
}

bool BarHoverCard::presentLabel(const TaskbarApp& app, const QString& detail)
{
    const QPointF pointer = pointerNow();
    // Tested before currentID_ and the model change, so a refused label leaves both as they were.
    const std::optional<platform::Display> screen = Coords::screenContainingAX(pointer);
    if (!screen)
        return false;
    currentID_ = app.id;
    model_.setItems({});
    model_.setLabel(PreviewModel::Label{app.name, detail});
    const QSizeF size(HoverCardGeometry::labelWidth(detail), HoverCardGeometry::labelHeight);
    present(HoverCardGeometry::place(size, pointer.x(), Coords::toAX(screen->frame),
                                     PrefsStore::shared().config().taskbar));
    return true;
}

void BarHoverCard::showNotice(const TaskbarApp& app, const QString& message)
{
    // A card due from a hover would otherwise cover the notice soon after it appears.
    cancel(showWork_);
    cancel(hideWork_);
    WindowPeek::shared().hide();
    if (!presentLabel(app, message))
        return;
    // Said without a hover (a key), it stays long enough to be read.
    hideWork_ = later(noticeDuration, [this] {
        hideWork_ = platform::TimerId::none;
        // With the pointer on the card or its button the notice stays and no new timer starts;
        // leaving either one then begins the usual hide.
        if (mouseInside_ || pointerOnCard() || (hoveredID_ && hoveredID_ == currentID_))
            return;
        hide();
    });
}

void BarHoverCard::present(const QRectF& frame)
{
    // The surface is made once and kept, since hide only orders it out. Without a factory it stays
    // null, which is why its users test it first.
    if (!surface_ && factory_)
        surface_ = factory_(*this);
    if (!surface_)
        return;
    surface_->showAt(frame);
    middleClick_.setPreviewFrame(BarMiddleClick::flipped(frame, Coords::primaryHeight()));
}

void BarHoverCard::hide()
{
    cancel(showWork_);
    WindowPeek::shared().hide();
    if (surface_)
        surface_->orderOut();
    middleClick_.setPreviewFrame(std::nullopt);
    // hoveredID_ is kept, because the pointer may still be on the button after the card goes.
    currentID_.reset();
    // A surface taken down under the pointer may not report it leaving; a stale true would keep
    // the next card from hiding.
    mouseInside_ = false;
    hoveredItem_.reset();
}

void BarHoverCard::hideUnlessPointerOn()
{
    if (!mouseInside_ && !pointerOnCard())
        hide();
}

void BarHoverCard::releaseSurface()
{
    // Comes first, while there is still a surface to order out. With the timers cancelled and the
    // factory cleared afterwards, present cannot make another.
    hide();
    cancel(hideWork_);
    cancel(gapWork_);
    surface_.reset();
    factory_ = nullptr;
}

void BarHoverCard::pick(const WindowItem& window)
{
    // Copied because the argument may be hoveredItem_, which hide resets.
    const WindowItem item = window;
    WindowPeek::shared().hide();
    hide();
    if (QWindow* own = item.ownWindow.data()) {
        WindowFocus::bringOwnForward(*own);
        return;
    }
    // A window on another space is focused by process and number, without using its element.
    if (item.isOtherSpace && item.windowID) {
        WindowFocus::focus(item.pid, *item.windowID);
        return;
    }
    platform::Platform& platform = platform::Platform::current();
    platform::Accessibility& accessibility = platform.accessibility();
    // The window is restored and its application unhidden before activation. Activation concerns
    // all the windows of the process, so the main, raise and focus requests come after it to put
    // this one in front.
    if (AX::attr<bool>(item.element, QStringLiteral("AXMinimized")).value_or(false))
        accessibility.setAttributeValue(item.element, QStringLiteral("AXMinimized"), false);
    platform::Workspace& workspace = platform.workspace();
    if (workspace.isHidden(item.pid))
        workspace.unhide(item.pid);
    workspace.activateAllWindows(item.pid);
    accessibility.setAttributeValue(item.element, QStringLiteral("AXMain"), true);
    accessibility.performAction(item.element, QStringLiteral("AXRaise"));
    accessibility.setAttributeValue(AX::application(item.pid, 0.25),
                                    QStringLiteral("AXFocusedWindow"),
                                    QVariant::fromValue(item.element));
}

void BarHoverCard::close(const WindowItem& window)
{
    // The item may be one of the model's, which goes first.
    const WindowItem item = window;
    // A window on another space is looked up by its number below, so without one it cannot be
    // closed and its tile stays.
    if (item.isOtherSpace && !item.windowID)
        return;
    // The tile goes at once, without waiting to learn whether the window really closed.
    model_.remove(item.id);
    if (QWindow* own = item.ownWindow.data()) {
        own->close();
    } else {
        std::optional<platform::AXElement> window = item.element;
        if (item.isOtherSpace)
            window = AX::windowOnAnySpace(item.pid, *item.windowID);
        // When the element or its close button is not found, nothing is pressed and the card still
        // carries on without the tile.
        if (window)
            if (const std::optional<platform::AXElement> button =
                    AX::attr<platform::AXElement>(*window, QStringLiteral("AXCloseButton")))
                platform::Platform::current().accessibility().performAction(
                    *button, QStringLiteral("AXPress"));
    }
    // The removed tile may not report the pointer leaving. Left in place, it would be the window
    // closeItemAt falls back on at the next middle click.
    if (hoveredItem_ && hoveredItem_->id == item.id)
        hoveredItem_.reset();
    WindowPeek::shared().hide();
    if (model_.items().isEmpty())
        hide();
    else
        closeGap();
}

void BarHoverCard::closeGap()
{
    // Rows keep the card's size when one goes; only a card of thumbnails shrinks.
    if (model_.asList() || !surface_ || !surface_->isVisible())
        return;
    const QRectF frame = surface_->frame();
    // The same sum as in cardSize: with tiles of 200, going from 4 windows to 3 takes the width
    // from 936 to 708. The left edge stays, so the space is taken from the right.
    const double width = (model_.card().width() + HoverCardGeometry::tileChrome) *
                             double(model_.items().size()) +
                         24;
    const QRectF smaller(frame.left(), frame.top(), width, frame.height());
    // The middle click gets the smaller frame now, the surface only after 0.27 s, when the 0.22 s
    // removal of the tile is over. Another close in between restarts the wait, so the card shrinks
    // once, to the last width.
    middleClick_.setPreviewFrame(BarMiddleClick::flipped(smaller, Coords::primaryHeight()));
    cancel(gapWork_);
    gapWork_ = later(gapDelay, [this, smaller] {
        gapWork_ = platform::TimerId::none;
        // The card may have gone down or lost its last window during the wait.
        if (surface_ && surface_->isVisible() && !model_.items().isEmpty())
            surface_->setFrame(smaller);
    });
}

void BarHoverCard::setMouseInside(bool inside)
{
    mouseInside_ = inside;
    // Entering stops the hide that began when the pointer left the button on its way here. Leaving
    // starts one, which spares the card if its button is hovered by the time it runs.
    if (inside)
        cancel(hideWork_);
    else
        scheduleHide();
}

void BarHoverCard::setHoveredItem(const WindowItem& item, bool on)
{
    if (on)
        hoveredItem_ = item;
    else if (hoveredItem_ && hoveredItem_->id == item.id)
        hoveredItem_.reset();
    if (on)
        WindowPeek::shared().hoverBegan(item);
    else
        WindowPeek::shared().hoverEnded(item);
}

void BarHoverCard::menuBegan()
{
    // While this is set, hoverBegan only records the entry; hide also cancels a card that was
    // already due.
    menuOpen_ = true;
    hide();
}

void BarHoverCard::menuEnded()
{
    // No card comes back by itself; the next hoverBegan shows one.
    menuOpen_ = false;
}

std::optional<QRectF> BarHoverCard::shownFrame() const
{
    if (!surface_ || !surface_->isVisible())
        return std::nullopt;
    return surface_->frame();
}

bool BarHoverCard::closeItemAt(QPointF point)
{
    // The press may come before the card has heard the pointer move to another tile (a busy
    // main thread): the tile at its point counts, not the one hovered last.
    if (const std::optional<QString> id = surface_ ? surface_->itemAt(point) : std::nullopt) {
        const QList<WindowItem>& items = model_.items();
        const auto found = std::find_if(items.cbegin(), items.cend(),
                                        [&](const WindowItem& item) { return item.id == *id; });
        // A tile can still be on screen, fading, after its item left the model. A press there
        // closes nothing and does not fall back on the hovered item.
        if (found == items.cend())
            return false;
        close(*found);
        return true;
    }
    if (!hoveredItem_)
        return false;
    // close resets hoveredItem_, so it is given a copy.
    const WindowItem item = *hoveredItem_;
    close(item);
    return true;
}
