/*
 * Runs the window switcher from the opening key to the choice. `start` snapshots the windows,
 * selects one and shows the panel after a short delay, so a fast tap can commit before anything
 * appears. `allItems_` holds the full list of the session and `items_` the part the search lets
 * through; `selected_` indexes `items_`, and removals edit both lists. `commit` reads the
 * selection after `dismiss` has closed the panel and the search, so `dismiss` must leave the lists
 * and the index alone. The active and searching flags are shared with the code that feeds keys in,
 * and a delayed show obeys the active one.
 */
#include "windows/alt_tab_controller.h"

#include "core/seam.h"
#include "platform/accessibility.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "platform/workspace.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "windows/ax.h"
#include "windows/coords.h"
#include "windows/focus_history.h"
#include "windows/window_focus.h"
#include "windows/window_list.h"
#include "windows/window_peek.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// Asked for at each use rather than kept in a member, so the platform current at that moment
// serves the call.
platform::Platform& machine()
{
    return platform::Platform::current();
}

// Guards each read of `items_` by the selection, which can be out of range: a search without
// matches leaves 0 over an empty list, and `clamp` can leave -1.
bool validIndex(int index, qsizetype count)
{
    return index >= 0 && index < count;
}

// White space at both ends, line breaks excepted.
QString trimmedOnTheLine(const QString& text)
{
    const auto trims = [](QChar c) {
        return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r') &&
               c != QChar(0x2028) && c != QChar(0x2029);
    };
    // Text of blanks alone moves `begin` up to `end`, the second loop does not run, and the result
    // is empty, which `applyQuery` takes as no filter.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && trims(text[begin]))
        ++begin;
    while (end > begin && trims(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

AltTabController::AltTabController(QObject* parent) : QObject(parent) {}

AltTabController::~AltTabController()
{
    if (showWork_ == platform::TimerId::none)
        return;
    // The platform may already be gone when the controller is destroyed, so this takes it only if
    // one is installed, unlike `machine()`.
    if (platform::Platform* installed = platform::Platform::currentIfInstalled())
        installed->scheduler().cancel(showWork_);
}

AltTabController& AltTabController::shared()
{
    return Seam<AltTabController>::current();
}

void AltTabController::install(AltTabController* instance)
{
    Seam<AltTabController>::install(instance);
}

// Reads the scheduler's own clock, so the tap limits in `commit` are measured on the same time
// line as the delayed show.
platform::TimePoint AltTabController::now() const
{
    return machine().scheduler().clock().now();
}

std::optional<QRectF> AltTabController::panelFrame() const
{
    // `panelFrame_` keeps its last value after the panel is hidden, so the flag decides whether
    // there is a frame to report.
    if (!panelShown_)
        return std::nullopt;
    return panelFrame_;
}

void AltTabController::setItems(QList<WindowItem> items)
{
    items_ = std::move(items);
    emit itemsChanged();
}

void AltTabController::setSelected(int index)
{
    // Silent when the index stays the same. `start` and `applyQuery` therefore set `selected_` and
    // emit directly: the same index over a new list is another window.
    if (index == selected_)
        return;
    selected_ = index;
    emit selectedChanged();
}

void AltTabController::setQuery(std::optional<QString> query)
{
    // No query and an empty query differ here: the first means that no search is open, the second
    // that one is open with nothing typed yet.
    if (query == query_)
        return;
    query_ = std::move(query);
    emit queryChanged();
}

// Opening

void AltTabController::start(bool reverse, bool appsOnly)
{
    const SwitcherPrefs prefs = PrefsStore::shared().config().altTab;
    setQuery(std::nullopt);
    searchingFlag().setValue(false);
    startedAt_ = now();
    navigated_ = false;
    quickTapAllowed_ = !appsOnly;

    QList<WindowItem> list =
        source_.snapshot
            ? source_.snapshot(prefs.showsMinimized, prefs.includeHidden, prefs.allDesktops)
            : WindowList::snapshot(prefs.showsMinimized, prefs.includeHidden, std::nullopt,
                                   prefs.allDesktops, true);
    if (prefs.onlyCurrentDisplay)
        list = onlyOnPointerDisplay(list);
    if (appsOnly) {
        QSet<qint32> seen;
        // Keeps the first window of each process in list order: process ids 7, 7, 9, 7 leave the
        // first and the third item.
        list.removeIf([&seen](const WindowItem& item) {
            if (seen.contains(item.pid))
                return true;
            seen.insert(item.pid);
            return false;
        });
    }
    // With nothing to switch to, the active flag is cleared before a show is scheduled, so no
    // empty panel appears.
    if (list.isEmpty()) {
        setItems({});
        activeFlag().setValue(false);
        return;
    }

    allItems_ = list;
    setItems(std::move(list));
    // Index 0 is the first window listed, so a forward start selects the one after it, and a
    // reverse start the last. With four windows that is 1 or 3; a single window can only be 0.
    selected_ = items_.size() == 1 ? 0 : (reverse ? int(items_.size()) - 1 : 1);
    emit selectedChanged();

    // An earlier pending show is left to run: showing checks that the switcher is still open.
    showWork_ = machine().scheduler().after(platform::seconds(firstShowDelay),
                                            [self = QPointer<AltTabController>(this)] {
                                                if (self)
                                                    self->showPanel();
                                            });
    if (prefs.thumbnails)
        loadThumbnails();
}

QList<WindowItem> AltTabController::onlyOnPointerDisplay(const QList<WindowItem>& items) const
{
    const std::optional<platform::Display> target =
        Coords::screenContainingAX(machine().pointer().location());
    // When no display contains the pointer, the list stays whole rather than becoming empty.
    if (!target)
        return items;
    const quint32 targetID = Coords::displayID(*target);
    QList<WindowItem> kept;
    for (const WindowItem& item : items) {
        // The frame comes from the window itself for the shell's own windows, from accessibility
        // for others on this space, and from the snapshot's bounds for those on another space. An
        // item without a frame, such as an own window already destroyed, is dropped.
        std::optional<QRectF> frame;
        if (!item.ownWindow.isNull() || item.id.startsWith(QLatin1String("own-"))) {
            if (item.ownWindow)
                frame = QRectF(item.ownWindow->frameGeometry());
        } else if (!item.isOtherSpace) {
            frame = AX::frame(item.element);
        } else {
            frame = item.bounds;
        }
        if (!frame)
            continue;
        const std::optional<platform::Display> screen = Coords::screenForAX(*frame);
        if (screen && Coords::displayID(*screen) == targetID)
            kept.append(item);
    }
    return kept;
}

void AltTabController::loadThumbnails()
{
    // Each load takes a new number, and an answer carrying an older one is dropped, so pictures
    // asked for by an earlier opening cannot touch the present lists.
    const quint64 generation = ++thumbGeneration_;
    QList<quint32> numbers;
    for (const WindowItem& item : std::as_const(items_)) {
        if (item.windowID)
            numbers.append(*item.windowID);
    }
    auto done = [this, generation](QHash<quint32, QImage> pictures) {
        if (generation != thumbGeneration_ || pictures.isEmpty())
            return;
        const auto patch = [&pictures](QList<WindowItem>& list) {
            for (WindowItem& item : list) {
                if (item.windowID && pictures.contains(*item.windowID))
                    item.thumbnail = pictures.value(*item.windowID);
            }
        };
        // Both lists hold their own copies of the items. If `allItems_` were left out, the
        // pictures would vanish as soon as `applyQuery` refilled `items_` from it.
        patch(items_);
        patch(allItems_);
        emit itemsChanged();
    };
    if (source_.loadThumbnails)
        source_.loadThumbnails(numbers, thumbnailMaxSide, this, std::move(done));
    else
        WindowList::loadThumbnails(numbers, thumbnailMaxSide, this, std::move(done));
}

// The panel

AltTabController::Layout AltTabController::layout(const platform::Display& screen, int count)
{
    const double width = screen.visibleFrame.width();
    const double height = screen.visibleFrame.height();
    // The number of whole columns that fit in the usable part of the width once the fixed extra is
    // taken off. It can come out as 0 or less on a narrow screen, hence the lower bound of 1
    // below.
    const int maxColumns =
        int(std::floor((width * usableWidthFraction - horizontalExtra) / columnPitch));
    const int cols = count == 0 ? 0 : std::min(std::max(maxColumns, 1), count);
    // Division rounded up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows. With no items `cols` is
    // 0, so the divisor is held at 1 and the height still allows for one row.
    const int rows = (count + std::max(cols, 1) - 1) / std::max(cols, 1);
    const double panelHeight =
        std::min(height * maximumHeightFraction, std::max(rows, 1) * rowPitch + verticalExtra);
    const double panelWidth = std::max(minimumWidth, cols * columnPitch + horizontalExtra);
    return {std::max(cols, 1), QSizeF(panelWidth, panelHeight)};
}

// Run by the timer or by `startSearch`. The flag check turns a timer that fires after the switcher
// has closed into nothing; the display is chosen by where the pointer is now, not where it was at
// the start.
void AltTabController::showPanel()
{
    if (!activeFlag().value())
        return;
    const std::optional<platform::Display> screen =
        Coords::screenContainingAX(machine().pointer().location());
    if (!screen)
        return;
    placePanel(*screen);
}

void AltTabController::placePanel(const platform::Display& screen)
{
    const Layout fit = layout(screen, int(items_.size()));
    columns_ = fit.columns;
    // Centred on the screen's whole frame, then turned into the top-left space.
    const QRectF centred(screen.frame.center().x() - fit.size.width() / 2,
                         screen.frame.center().y() - fit.size.height() / 2, fit.size.width(),
                         fit.size.height());
    panelFrame_ = Coords::toAX(centred);
    // The panel is presented at each placement, but the signal goes out just on the change from
    // hidden to shown. The state is kept even when no `panel_` is set.
    const bool wasShown = std::exchange(panelShown_, true);
    if (panel_)
        panel_->present(*this, panelFrame_, columns_, cardSize);
    if (!wasShown)
        emit panelShownChanged(true);
}

void AltTabController::resizePanel()
{
    if (!panelShown_)
        return;
    // Takes the display the panel already lies on, not the pointer's, so the panel does not jump
    // to another screen while the user types or closes windows.
    const std::optional<platform::Display> screen = Coords::screenForAX(panelFrame_);
    if (!screen)
        return;
    placePanel(*screen);
}

void AltTabController::hidePanel()
{
    if (!std::exchange(panelShown_, false))
        return;
    if (panel_)
        panel_->orderOut();
    emit panelShownChanged(false);
}

// Moving

void AltTabController::move(int by)
{
    if (items_.isEmpty())
        return;
    // Any move rules out a quick tap in `commit`, even one that wraps back to the same item.
    navigated_ = true;
    const int count = int(items_.size());
    // The remainder of a negative number is negative in C++, so the count is added and the
    // remainder taken again: from 0 by -1 among 5 items, -1 becomes 4.
    setSelected((((selected_ + by) % count) + count) % count);
}

void AltTabController::moveRow(int by)
{
    if (items_.isEmpty())
        return;
    navigated_ = true;
    const int count = int(items_.size());
    const int c = std::max(columns_, 1);
    const int rows = (count + c - 1) / c;
    if (rows < 2)
        return;
    const int column = ((selected_ % c) + c) % c;
    int row = selected_ / c;
    // Keeps the column and skips rows too short to have it. With 7 items in 3 columns, moving down
    // from index 5 tries row 2, where 8 does not exist, then wraps to row 0 and selects 2. The
    // loop is bounded by the number of rows.
    for (int step = 0; step < rows; ++step) {
        row = (((row + by) % rows) + rows) % rows;
        const int index = row * c + column;
        if (index < count) {
            setSelected(index);
            return;
        }
    }
}

// Committing and cancelling

void AltTabController::commit()
{
    const platform::TimePoint at = now();
    // Worked out before `dismiss`, which clears the query this test reads. A quick tap is a
    // release soon after a start, with the second window still selected, no move, no search and no
    // apps-only list.
    const bool quickTap = !navigated_ && !query_ && selected_ == 1 && quickTapAllowed_ &&
                          at - startedAt_ < platform::seconds(quickTapLimit);
    dismiss();
    if (!validIndex(selected_, items_.size()))
        return;

    // Copies, so that the target does not depend on the lists while windows are brought forward.
    const WindowItem item = items_.at(selected_);
    const WindowItem first = items_.first();
    WindowItem target = item;
    if (!quickTap) {
        lastQuickTap_.reset();
    } else {
        bool cycled = false;
        // A second quick tap soon after the first goes on through the windows of the program left
        // behind, instead of back to the same one. Say program A has windows 10, 12 and 15, and a
        // tap goes from 10 to B's 20. If the next snapshot lists 20 first, the next tap picks 12,
        // the window after 10, and records 12 as both the place reached and the place to go on
        // from; a third tap picks 15.
        if (PrefsStore::shared().config().altTab.doubleTapCyclesApp && lastQuickTap_ &&
            at - lastQuickTap_->time < platform::seconds(doubleTapLimit) &&
            first.windowID == lastQuickTap_->to) {
            if (const std::optional<WindowItem> next =
                    nextWindow(lastQuickTap_->fromPid, lastQuickTap_->cycleFrom)) {
                target = *next;
                lastQuickTap_ =
                    QuickTap{at, lastQuickTap_->fromPid, next->windowID, next->windowID};
                cycled = true;
            }
        }
        if (!cycled)
            lastQuickTap_ = QuickTap{at, first.pid, first.windowID, item.windowID};
    }
    bringForward(target);
    if (target.windowID)
        FocusHistory::shared().use(*target.windowID);
}

void AltTabController::commit(const WindowItem& item)
{
    const auto found = std::find_if(items_.cbegin(), items_.cend(),
                                    [&item](const WindowItem& each) { return each.id == item.id; });
    if (found != items_.cend())
        setSelected(int(found - items_.cbegin()));
    // Cleared here because `commit` and `dismiss` leave the active flag as it is.
    activeFlag().setValue(false);
    commit();
}

void AltTabController::bringForward(const WindowItem& target)
{
    if (!target.ownWindow.isNull()) {
        WindowFocus::bringOwnForward(*target.ownWindow);
        return;
    }
    // A window on another space is focused by its process and window number, without the
    // accessibility steps below.
    if (target.isOtherSpace && target.windowID) {
        WindowFocus::focus(target.pid, *target.windowID);
        return;
    }
    platform::Accessibility& ax = machine().accessibility();
    // A missing attribute counts as not minimised, so nothing is written to the window then.
    if (AX::attr<bool>(target.element, QStringLiteral("AXMinimized")).value_or(false))
        ax.setAttributeValue(target.element, QStringLiteral("AXMinimized"), false);
    platform::Workspace& workspace = machine().workspace();
    const QList<platform::RunningApplication> running = workspace.runningApplications();
    const bool runs = std::any_of(running.cbegin(), running.cend(), [&target](const auto& app) {
        return app.processId == target.pid;
    });
    if (runs) {
        if (workspace.isHidden(target.pid))
            workspace.unhide(target.pid);
        workspace.activateAllWindows(target.pid);
    }
    // These come after the program's activation, so that the chosen window ends up in front of the
    // program's others.
    ax.setAttributeValue(target.element, QStringLiteral("AXMain"), true);
    ax.performAction(target.element, QStringLiteral("AXRaise"));
    ax.setAttributeValue(AX::application(target.pid), QStringLiteral("AXFocusedWindow"),
                         QVariant::fromValue(target.element));
}

// Finds the window that follows `after` in the program, by ascending window number, so that the
// order holds while focus changes. It searches `allItems_`, since a search may have narrowed
// `items_`, and gives nothing for fewer than two usable windows.
std::optional<WindowItem> AltTabController::nextWindow(qint32 pid,
                                                       std::optional<quint32> after) const
{
    QList<WindowItem> candidates;
    for (const WindowItem& item : allItems_) {
        if (item.pid == pid && !item.isMinimized && item.windowID)
            candidates.append(item);
    }
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const WindowItem& a, const WindowItem& b) { return *a.windowID < *b.windowID; });
    if (candidates.size() < 2)
        return std::nullopt;
    // Without `after`, or when that window is gone, -1 makes the next position 0. After the last
    // window it wraps: position 2 of 3 gives 0.
    qsizetype position = -1;
    if (after) {
        for (qsizetype i = 0; i < candidates.size(); ++i) {
            if (*candidates[i].windowID == *after) {
                position = i;
                break;
            }
        }
    }
    return candidates.at((position + 1) % candidates.size());
}

void AltTabController::cancel()
{
    dismiss();
}

// Closes what is on screen and ends the search, but does not refill `items_` or move `selected_`,
// because `commit` reads both afterwards. The active flag is left to the callers.
void AltTabController::dismiss()
{
    machine().scheduler().cancel(showWork_);
    showWork_ = platform::TimerId::none;
    WindowPeek::shared().hide();
    hidePanel();
    searchingFlag().setValue(false);
    setQuery(std::nullopt);
}

// Acting on the selection

void AltTabController::quitSelected()
{
    if (!validIndex(selected_, items_.size()))
        return;
    const qint32 pid = items_.at(selected_).pid;
    // The shell never quits itself from here.
    if (pid == QCoreApplication::applicationPid())
        return;
    machine().workspace().terminate(pid);
    const auto ofProgram = [pid](const WindowItem& item) { return item.pid == pid; };
    // The items go at once, without waiting for the program to end. Removing them from `allItems_`
    // too keeps a later change of the query from bringing them back.
    allItems_.removeIf(ofProgram);
    items_.removeIf(ofProgram);
    emit itemsChanged();
    clamp();
}

void AltTabController::closeSelected()
{
    if (!validIndex(selected_, items_.size()))
        return;
    const WindowItem item = items_.at(selected_);
    if (!item.ownWindow.isNull()) {
        item.ownWindow->close();
    } else if (const std::optional<platform::AXElement> button =
                   AX::attr<platform::AXElement>(item.element, QStringLiteral("AXCloseButton"))) {
        machine().accessibility().performAction(*button, QStringLiteral("AXPress"));
    }
    // Matched by id, because `selected_` is a position in `items_` and may point to another window
    // in the full list.
    allItems_.removeIf([&item](const WindowItem& each) { return each.id == item.id; });
    items_.removeAt(selected_);
    emit itemsChanged();
    clamp();
}

void AltTabController::minimizeSelected()
{
    if (!validIndex(selected_, items_.size()))
        return;
    // The item stays in both lists and the selection does not move, unlike after closing or
    // quitting.
    const WindowItem& item = items_.at(selected_);
    if (!item.ownWindow.isNull())
        WindowFocus::minimiseOwn(*item.ownWindow);
    else
        machine().accessibility().setAttributeValue(item.element, QStringLiteral("AXMinimized"),
                                                    true);
}

void AltTabController::clamp()
{
    // Closes the switcher when nothing is left. An open search with no match left stays open while
    // other windows remain, as the user can still change the query. The query must be tested
    // before `cancel` clears it.
    if (allItems_.isEmpty() || (items_.isEmpty() && !query_)) {
        cancel();
        activeFlag().setValue(false);
        return;
    }
    // Closing the last of 5 items turns index 4 into 3; an index still in range stays, and now
    // names the item that followed.
    setSelected(std::min(int(items_.size()) - 1, selected_));
    resizePanel();
}

// Search

void AltTabController::startSearch()
{
    // The tap set the flag as it sent this; a start it sent before (S typed before the start
    // ran) cleared it again. Without it the letters typed next would reach the switcher's table
    // and quit, close or minimise windows, so it is set again while the switcher is open.
    if (activeFlag().value())
        searchingFlag().setValue(true);
    // An empty query, not an absent one: it marks the search as open, which also keeps `commit`
    // from treating the release as a quick tap.
    setQuery(QString());
    // The panel is shown at once below, so the delayed show is no longer needed.
    machine().scheduler().cancel(showWork_);
    showWork_ = platform::TimerId::none;
    if (!panelShown_)
        showPanel();
}

void AltTabController::type(const QString& text)
{
    setQuery(query_.value_or(QString()) + text);
    applyQuery();
}

void AltTabController::backspace()
{
    // With nothing left to delete, the search stays open with its empty query.
    if (!query_ || query_->isEmpty())
        return;
    // The last character as a reader sees it: a base letter with its marks, a pair of halves.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, *query_);
    finder.toEnd();
    const qsizetype cut = finder.toPreviousBoundary();
    setQuery(query_->left(std::max<qsizetype>(cut, 0)));
    applyQuery();
}

QString AltTabController::folded(const QString& text)
{
    // Decomposing splits an accented letter into its base and its marks, which the loop then
    // drops, so that "ete" finds "Été". `applyQuery` must fold the query and the names alike for
    // them to meet.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining &&
            category != QChar::Mark_Enclosing)
            bare.append(c);
    }
    return bare.toCaseFolded();
}

void AltTabController::applyQuery()
{
    // Only the filter uses the trimmed text; `query_` keeps its blanks, so a space typed between
    // two words is not lost.
    const QString q = folded(trimmedOnTheLine(query_.value_or(QString())));
    if (q.isEmpty()) {
        setItems(allItems_);
    } else {
        QList<WindowItem> matching;
        // Filters the full list each time rather than the last result, so deleting a letter brings
        // items back.
        for (const WindowItem& item : std::as_const(allItems_)) {
            if (folded(item.title).contains(q) || folded(item.appName).contains(q))
                matching.append(item);
        }
        setItems(std::move(matching));
    }
    // The best guess after a change is the first item, and the old index may lie outside the new
    // list.
    selected_ = 0;
    emit selectedChanged();
    resizePanel();
}
