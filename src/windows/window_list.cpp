/*
 * Builds the list of windows to switch to from three sources: the accessibility lists of the
 * regular programs, the window server's entries for other desktops, and this program's own Qt
 * windows. `snapshot` collects them in turn, keeping the numbers already taken so that the window
 * server's entries don't repeat a window, and then sorts the whole list by recent use or by
 * stacking. Items start out with whatever picture the cache holds. `current` takes such a snapshot
 * of the current desktop and, when asked, waits for fresh pictures before it hands the list on.
 */
#include "windows/window_list.h"

#include "platform/platform.h"
#include "platform/window_server.h"
#include "platform/workspace.h"
#include "windows/ax.h"
#include "windows/focus_history.h"
#include "windows/markup_window.h"
#include "windows/plist_numbers.h"
#include "windows/snap_icon.h"
#include "windows/window_focus.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

const QString ownName = QStringLiteral("Tavelin");

// A program's icon, else the desktop's icon for applications.
QImage iconOf(const platform::Workspace& workspace, qint64 pid)
{
    // A null image is how a missing icon shows itself, so the generic one steps in.
    const QImage own = workspace.applicationIcon(pid);
    return own.isNull() ? workspace.genericApplicationIcon() : own;
}

// The main thread is taken to be the one the application object lives on. Before that object
// exists the answer is false.
bool onMainThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

// Tool windows, pop-ups, tooltips, splash screens and drawers: the program's panels.
bool isPanel(const QWindow& window)
{
    // The whole type value is compared, not single bits. `Qt::Tool` and `Qt::Popup` share bits
    // with ordinary windows and dialogs, so a bit test would also catch a plain `Qt::Dialog`,
    // which belongs in the list.
    switch (window.type()) {
    case Qt::Tool:
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Drawer:
    case Qt::Desktop:
        return true;
    default:
        return false;
    }
}

// The other-desktop window-list entry of the program `pid` that passes the tests, in their order
// (the desktop lookup, the costly one, last).
bool listedOnOtherDesktop(const QVariantMap& entry, qint64 pid, const QSet<quint32>& collected)
{
    if (PlistNumbers::integer(entry.value(QStringLiteral("kCGWindowOwnerPID"))) != pid)
        return false;
    if (PlistNumbers::integer(entry.value(QStringLiteral("kCGWindowLayer"))) != 0)
        return false;
    // Only a true boolean drops the entry; a missing key passes, and the desktop test at the end
    // then decides.
    const QVariant onScreen = entry.value(QStringLiteral("kCGWindowIsOnscreen"));
    if (onScreen.typeId() == QMetaType::Bool && onScreen.toBool())
        return false;
    // An entry without an alpha value counts as visible, while one with alpha 0 is dropped.
    if (const std::optional<double> alpha =
            PlistNumbers::real(entry.value(QStringLiteral("kCGWindowAlpha")));
        alpha && !(*alpha > 0))
        return false;
    const std::optional<quint32> number =
        PlistNumbers::unsigned32(entry.value(QStringLiteral("kCGWindowNumber")));
    // `collected` already holds the windows from the program's own list, so this is what keeps a
    // window from showing up twice.
    if (!number || collected.contains(*number))
        return false;
    // The name becomes the item's title in `snapshot`, which has no fallback for these entries, so
    // nameless ones are dropped here.
    const QVariant name = entry.value(QStringLiteral("kCGWindowName"));
    if (name.typeId() != QMetaType::QString || name.toString().isEmpty())
        return false;
    const std::optional<QRectF> bounds =
        platform::WindowServer::rectFromDictionary(entry.value(QStringLiteral("kCGWindowBounds")));
    // Both sides must exceed 120: 121 by 121 passes, 400 by 120 does not.
    if (!bounds || !(bounds->width() > 120) || !(bounds->height() > 120))
        return false;
    // A window whose desktop is unknown is left out, as is one that is on the current desktop
    // after all.
    const std::optional<DesktopPosition> desktop = WindowFocus::desktop(*number);
    return desktop && desktop->index != desktop->current;
}

// The window in front now: this program's active window, else the front program's focused one.
std::optional<quint32> frontWindow(const QList<WindowItem>& items,
                                   const platform::Workspace& workspace, qint64 ownPid)
{
    // Own windows are asked directly through Qt. If this program is in front but none of its
    // listed windows is active, the result is empty and no window is put first.
    for (const WindowItem& item : items) {
        if (item.ownWindow && item.ownWindow->isActive())
            return item.windowID;
    }
    const std::optional<platform::RunningApplication> front = workspace.frontmostApplication();
    if (!front || front->processId == ownPid)
        return std::nullopt;
    const std::optional<AX::AXElement> window = AX::focusedWindow(front->processId);
    return window ? AX::windowNumber(*window) : std::nullopt;
}

// Orders the list: with recent use, the window in front first (the history may not have heard
// of it yet, and never hears of this program's own), then the windows of the focus history in
// its order; then front to back; the rest (no number, not on screen) in the order collected.
// Each item's ranks are looked up once.
void sortByUse(QList<WindowItem>& items, const QHash<quint32, int>& stacking, bool byRecentUse,
               std::optional<quint32> front)
{
    // The largest integer stands for "not found", so such items sort behind all that have a rank.
    constexpr int absent = std::numeric_limits<int>::max();
    QHash<quint32, int> history;
    if (byRecentUse) {
        const QList<quint32>& order = FocusHistory::shared().order();
        history.reserve(order.size() + 1);
        // Going backwards lets the later `insert` overwrite the earlier one. For the order 7, 9, 7
        // the number 7 is first given 2 and finally 0.
        for (int i = int(order.size()) - 1; i >= 0; --i)
            history.insert(order[i], i); // the first occurrence wins
        // Overwrites any place the window had in the history; -1 comes ahead of the first entry's
        // 0.
        if (front)
            history.insert(*front, -1);
    }
    struct Rank {
        int history;
        int stacking; // only when not in the history
    };
    QList<Rank> ranks;
    ranks.reserve(items.size());
    for (const WindowItem& item : std::as_const(items)) {
        const int inHistory = item.windowID ? history.value(*item.windowID, absent) : absent;
        const int inStack = item.windowID ? stacking.value(*item.windowID, absent) : absent;
        // Without recent use the history is empty, so every item ties on `absent` and stacking
        // alone decides.
        ranks.append({inHistory, inHistory == absent ? inStack : 0});
    }
    QList<int> positions(items.size());
    std::iota(positions.begin(), positions.end(), 0);
    // Sorts positions instead of the items, so each item is moved just once afterwards. The sort
    // must be stable: items with neither rank compare equal and rely on it to stay in the order
    // collected.
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        if (ranks[a].history != ranks[b].history)
            return ranks[a].history < ranks[b].history;
        return ranks[a].stacking < ranks[b].stacking;
    });
    QList<WindowItem> sorted;
    sorted.reserve(items.size());
    for (const int position : std::as_const(positions))
        sorted.append(std::move(items[position]));
    items = std::move(sorted);
}

} // namespace

QList<WindowItem> WindowList::snapshot(bool showsMinimized, bool includeHidden,
                                       std::optional<qint32> pid, bool allSpaces, bool byRecentUse)
{
    const platform::Platform& platform = platform::Platform::current();
    platform::WindowServer& server = platform.windowServer();
    const platform::Workspace& workspace = platform.workspace();
    const qint64 ownPid = QCoreApplication::applicationPid();

    // Fetched once for all programs, and left empty when other desktops aren't wanted.
    const QList<QVariantMap> everyWindow =
        allSpaces ? server.copyWindowInfo(false) : QList<QVariantMap>();
    QHash<quint32, int> stacking;
    {
        // The index in the on-screen list serves as the stacking rank, a lower one being nearer
        // the front. Windows that are not on screen get no entry.
        const QList<QVariantMap> onScreen = server.copyWindowInfo(true);
        stacking.reserve(onScreen.size());
        for (int i = 0; i < onScreen.size(); ++i) {
            if (const auto number =
                    PlistNumbers::unsigned32(onScreen[i].value(QStringLiteral("kCGWindowNumber"))))
                stacking.insert(*number, i);
        }
    }

    QList<WindowItem> items;
    QSet<quint32> collected; // the window numbers of every item so far
    // Keeps `collected` in step with `items`. Items added in the program loop must go through
    // here, or the other-desktop pass could list a window again.
    const auto append = [&](WindowItem item) {
        if (item.windowID)
            collected.insert(*item.windowID);
        items.append(std::move(item));
    };

    const QList<platform::RunningApplication> running = workspace.runningApplications();
    for (const platform::RunningApplication& application : running) {
        // This program is skipped here because its windows come from `ownWindows` further down.
        if (application.activationPolicy != platform::ActivationPolicy::regular ||
            application.processId == ownPid || (pid && application.processId != *pid))
            continue;
        const bool hidden = workspace.isHidden(application.processId);
        if (hidden && !includeHidden)
            continue;
        const QImage icon = iconOf(workspace, application.processId);
        const QString bundleID = application.bundleIdentifier.value_or(QString());

        const QList<AX::AXElement> windows =
            AX::attr<QList<AX::AXElement>>(AX::application(application.processId),
                                           QStringLiteral("AXWindows"))
                .value_or(QList<AX::AXElement>());
        for (const AX::AXElement& window : windows) {
            const std::optional<QString> subrole =
                AX::attr<QString>(window, QStringLiteral("AXSubrole"));
            if (subrole != QLatin1String("AXStandardWindow") &&
                subrole != QLatin1String("AXDialog"))
                continue;
            const bool minimized =
                AX::attr<bool>(window, QStringLiteral("AXMinimized")).value_or(false);
            if (minimized && !showsMinimized)
                continue;
            WindowItem item;
            item.windowID = AX::windowNumber(window);
            // The running item count keeps ids apart when windows have no number. With process
            // 512, no number and four items so far the id is "512-0-4". Because of that count an
            // id holds within one snapshot only; the same window may get another id in the next.
            item.id = QStringLiteral("%1-%2-%3")
                          .arg(application.processId)
                          .arg(item.windowID.value_or(0))
                          .arg(items.size());
            item.pid = qint32(application.processId);
            item.element = window;
            item.title = AX::attr<QString>(window, QStringLiteral("AXTitle")).value_or(QString());
            // An untitled window shows the program's name, so the list has no blank row for it.
            if (item.title.isEmpty())
                item.title = application.name;
            item.appName = application.name;
            item.bundleID = bundleID;
            item.icon = icon;
            item.isMinimized = minimized;
            item.isHidden = hidden;
            if (item.windowID)
                item.thumbnail = cachedThumbnail(item.windowID);
            append(std::move(item));
        }

        if (!allSpaces)
            continue;
        // Has to follow the loop over the program's own windows, whose numbers
        // `listedOnOtherDesktop` checks against.
        for (const QVariantMap& entry : everyWindow) {
            if (!listedOnOtherDesktop(entry, application.processId, collected))
                continue;
            WindowItem item;
            item.windowID =
                PlistNumbers::unsigned32(entry.value(QStringLiteral("kCGWindowNumber")));
            // The number can be read without a test because `listedOnOtherDesktop` refuses entries
            // that have none.
            item.id = QStringLiteral("%1-%2-space").arg(application.processId).arg(*item.windowID);
            item.pid = qint32(application.processId);
            // No element for the window itself is at hand here, so the program's element stands
            // in. `isOtherSpace` tells such items apart, and `bounds` keeps the frame the window
            // server reported.
            item.element = AX::application(application.processId);
            item.title = entry.value(QStringLiteral("kCGWindowName")).toString();
            item.appName = application.name;
            item.bundleID = bundleID;
            item.icon = icon;
            item.thumbnail = cachedThumbnail(item.windowID);
            item.isOtherSpace = true;
            item.bounds = platform::WindowServer::rectFromDictionary(
                entry.value(QStringLiteral("kCGWindowBounds")));
            append(std::move(item));
        }
    }

    // These items bypass `append`, as nothing consults `collected` any more.
    if (!pid || *pid == ownPid) {
        for (WindowItem& own : ownWindows(showsMinimized))
            items.append(std::move(own));
    }

    // The window in front is looked up only for recent use, which spares the accessibility calls
    // otherwise.
    sortByUse(items, stacking, byRecentUse,
              byRecentUse ? frontWindow(items, workspace, ownPid) : std::nullopt);
    return items;
}

// Without pictures to load, `done` runs before this method returns and `context` plays no part.
// Otherwise it runs later from `loadThumbnails`, so callers must cope with both.
void WindowList::current(bool showsMinimized, bool includeHidden, bool thumbnails,
                         const QObject* context, std::function<void(QList<WindowItem>)> done)
{
    QList<WindowItem> items = snapshot(showsMinimized, includeHidden, std::nullopt, false, false);
    QList<quint32> numbers;
    for (const WindowItem& item : std::as_const(items)) {
        if (item.windowID)
            numbers.append(*item.windowID);
    }
    if (!thumbnails || items.isEmpty() || numbers.isEmpty()) {
        done(std::move(items));
        return;
    }
    // The list travels inside the callback, which is `mutable` so that it can move the list on to
    // `done`. It therefore has items to give for one run only.
    loadThumbnails(numbers, 480, context,
                   [items = std::move(items),
                    done = std::move(done)](const QHash<quint32, QImage>& pictures) mutable {
                       for (WindowItem& item : items) {
                           if (!item.windowID)
                               continue;
                           const auto picture = pictures.constFind(*item.windowID);
                           // A window that yielded no picture keeps the cached one it got in
                           // `snapshot`.
                           if (picture != pictures.constEnd())
                               item.thumbnail = *picture;
                       }
                       done(std::move(items));
                   });
}

QList<WindowItem> WindowList::ownWindows(bool showsMinimized)
{
    // Qt's windows may be touched on the main thread only, and without a GUI application there are
    // none to ask. In either case the list is simply empty.
    if (!onMainThread() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    const qint64 ownPid = QCoreApplication::applicationPid();
    QImage icon;
    if (const QIcon own = QGuiApplication::windowIcon(); !own.isNull())
        icon = own.pixmap(SnapIcon::side).toImage();
    // Reached when no window icon is set or when it gives an empty pixmap; the workspace's icon
    // for this process is used then.
    if (icon.isNull())
        icon = iconOf(platform::Platform::current().workspace(), ownPid);
    const QString bundleID =
        platform::Platform::current().bundle().identifier().value_or(QString());

    QList<WindowItem> items;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        if (isPanel(*window) || window->flags().testFlag(Qt::FramelessWindowHint))
            continue;
        const bool minimized = window->windowStates().testFlag(Qt::WindowMinimized);
        if (!window->isVisible() || (minimized && !showsMinimized))
            continue;
        // `WId` can be wider than the 32-bit window numbers used elsewhere. A larger value is
        // skipped, because cutting it down could yield another window's number.
        const WId number = window->winId();
        if (number > std::numeric_limits<quint32>::max())
            continue;
        WindowItem item;
        item.id = QStringLiteral("own-%1").arg(number);
        item.windowID = quint32(number);
        item.pid = qint32(ownPid);
        item.element = AX::application(ownPid);
        item.title = window->title().isEmpty() ? ownName : window->title();
        item.appName = ownName;
        item.bundleID = bundleID;
        item.icon = MarkupWindow::isMarkupWindow(*window) ? SnapIcon::image() : icon;
        item.isMinimized = minimized;
        item.thumbnail = cachedThumbnail(item.windowID);
        // This pointer is how `frontWindow` recognises an own window and asks it whether it is
        // active.
        item.ownWindow = window;
        items.append(std::move(item));
    }
    return items;
}
