/*
 * Builds and handles the taskbar entries that stand for windows of this very process, and keeps
 * the explorer's chosen picture. The windows are gathered afresh for each entry and each click, so
 * a click works on the windows open at that moment and takes only the active flag from the entry.
 * The editor and the shell differ in which windows they gather and in the name and icon they pass
 * on; building and clicking go through shared helpers. A change among the editor's windows leads
 * to a refresh of the shared model on a later turn of the event loop.
 */
#include "taskbar/taskbar_own_entries.h"

#include "core/app_icon_file.h"
#include "platform/platform.h"
#include "platform/suite.h"
#include "platform/workspace.h"
#include "taskbar/taskbar_model.h"
#include "windows/coords.h"
#include "windows/markup_window.h"
#include "windows/snap_icon.h"
#include "windows/window_focus.h"
#include "windows/window_list.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QTimer>
#include <QWindow>

TaskbarOwnEntries::TaskbarOwnEntries() : explorer_(platform::Suite::explorerIdentifier()) {}

std::optional<QImage> TaskbarOwnEntries::chosenIcon(const std::optional<QString>& bundleIdentifier)
{
    // A missing identifier or another program's leaves the stored picture, date and version alone
    // and costs no file access.
    if (!bundleIdentifier || *bundleIdentifier != explorer_)
        return std::nullopt;
    const QFileInfo file(AppIcon::filePath());
    const std::optional<QDateTime> date =
        file.exists() ? std::optional<QDateTime>(file.lastModified()) : std::nullopt;
    // A missing file counts as no date, and two empty optionals compare equal: with no file from
    // the start nothing is read and the version stays 0. A file that appears, changes or goes
    // makes them differ once.
    if (date == explorerIconDate_)
        return explorerIcon_;
    explorerIconDate_ = date;
    // The old picture goes first, so a file that has vanished or cannot be decoded yields none.
    // Its date is already stored by then, so an unreadable file is not tried again until the date
    // moves.
    explorerIcon_.reset();
    if (date) {
        const QImage picture(file.filePath());
        if (!picture.isNull())
            explorerIcon_ = picture;
    }
    ++explorerIconVersion_;
    return explorerIcon_;
}

QList<QWindow*> TaskbarOwnEntries::editorWindows()
{
    QList<QWindow*> windows;
    // The window list belongs to the GUI application; with a plain core application, or none yet,
    // the answer is an empty list.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return windows;
    for (QWindow* window : QGuiApplication::allWindows()) {
        const bool open = window->isVisible() || (window->windowStates() & Qt::WindowMinimized);
        if (MarkupWindow::isMarkupWindow(*window) && open)
            windows.append(window);
    }
    return windows;
}

namespace {

// The one of the windows that has the focus; none when it is minimised (the focus may stay
// with a window the window manager minimised).
QWindow* keyWindowOf(const QList<QWindow*>& windows)
{
    QWindow* key = QGuiApplication::focusWindow();
    if (!key || !windows.contains(key) || key->windowStates().testFlag(Qt::WindowMinimized))
        return nullptr;
    return key;
}

// The entry of some of the shell's own windows.
std::optional<TaskbarApp> ownEntry(const QList<QWindow*>& windows, const QString& id,
                                   const QString& name, const QImage& icon, bool trackDisplays)
{
    if (windows.isEmpty())
        return std::nullopt;
    TaskbarApp entry;
    entry.id = id;
    entry.name = name;
    entry.icon = icon;
    platform::RunningApplication shell;
    shell.processId = QCoreApplication::applicationPid();
    shell.bundleIdentifier = platform::Suite::shellIdentifier();
    shell.name = QCoreApplication::applicationName();
    entry.running = shell;
    // The focus must be on one of the windows passed in: while an editor window has it, the
    // shell's entry is not active.
    entry.isActive = keyWindowOf(windows) != nullptr;
    entry.windowCount = windows.size();
    if (trackDisplays) {
        for (QWindow* window : windows) {
            // An entry whose windows are all minimised has no displays, though windowCount still
            // counts them.
            if (window->windowStates() & Qt::WindowMinimized)
                continue;
            // The program's own windows are placed in the same top-left space as other windows.
            if (const auto screen = Coords::screenForAX(QRectF(window->frameGeometry())))
                entry.displays.insert(Coords::displayID(*screen));
        }
    }
    return entry;
}

// A click on the entry of those windows.
void clickOwn(const QList<QWindow*>& windows, const TaskbarApp& app, BarClickAction action)
{
    QWindow* key = keyWindowOf(windows);
    // The flag dates from when the entry was built, the key window from now. If the focus has left
    // these windows since, the click falls through and brings them forward instead.
    if (app.isActive && action == BarClickAction::minimizeIfActive && key) {
        WindowFocus::minimiseOwn(*key);
        return;
    }
    if (windows.isEmpty())
        return;
    // Back in the state each had (a maximised window comes back maximised), the front one last.
    QWindow* front = key ? key : windows.last();
    // With windows A, B, C and B key, A and C come up in that order, then B; without a key window
    // C is last. Skipping the front one here leaves it to the call after the loop, so nothing is
    // raised over it.
    for (QWindow* window : windows) {
        if (window == front)
            continue;
        if (window->windowStates().testFlag(Qt::WindowMinimized))
            WindowFocus::bringOwnForward(*window);
        else
            window->raise();
    }
    WindowFocus::bringOwnForward(*front);
}

} // namespace

std::optional<TaskbarApp> TaskbarOwnEntries::snapEntry(bool trackDisplays)
{
    return ownEntry(editorWindows(), platform::Suite::snapIdentifier(),
                    QStringLiteral("Tavelin Snap"), SnapIcon::image(), trackDisplays);
}

void TaskbarOwnEntries::clickSnap(const TaskbarApp& app, BarClickAction action)
{
    clickOwn(editorWindows(), app, action);
}

QList<QWindow*> TaskbarOwnEntries::shellWindows()
{
    QList<QWindow*> windows;
    for (const WindowItem& item : WindowList::ownWindows(true)) {
        QWindow* window = item.ownWindow.data();
        if (window && !window->transientParent() && !MarkupWindow::isMarkupWindow(*window))
            windows.append(window);
    }
    return windows;
}

std::optional<TaskbarApp> TaskbarOwnEntries::shellEntry(bool trackDisplays)
{
    const QList<QWindow*> windows = shellWindows();
    // ownEntry makes the same test, but leaving here spares making the icon.
    if (windows.isEmpty())
        return std::nullopt;
    const platform::Platform& system = platform::Platform::current();
    QImage icon;
    // An icon that is set may still give no pixels, so the image is tested again before the
    // generic icon steps in.
    if (const QIcon own = QGuiApplication::windowIcon(); !own.isNull())
        icon = own.pixmap(SnapIcon::side).toImage();
    if (icon.isNull())
        icon = system.workspace().genericApplicationIcon();
    return ownEntry(windows, platform::Suite::shellIdentifier(), system.bundle().name(), icon,
                    trackDisplays);
}

bool TaskbarOwnEntries::isShellEntry(const TaskbarApp& app)
{
    // The identifier alone would also match another process that carries it; the process id ties
    // the entry to this one.
    return app.id == platform::Suite::shellIdentifier() && app.running &&
           app.running->processId == QCoreApplication::applicationPid();
}

void TaskbarOwnEntries::clickShell(const TaskbarApp& app, BarClickAction action)
{
    clickOwn(shellWindows(), app, action);
}

void SnapWindowsRefresh::changed()
{
    // The application as context drops the call if it is destroyed first. The model is looked up
    // when the timer fires, so one installed in the meantime is the one refreshed.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { TaskbarModel::shared().refresh(); });
}
