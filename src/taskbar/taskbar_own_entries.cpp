#include "taskbar/taskbar_own_entries.h"

#include "core/app_icon_file.h"
#include "platform/suite.h"
#include "taskbar/taskbar_model.h"
#include "windows/coords.h"
#include "windows/markup_window.h"
#include "windows/snap_icon.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

TaskbarOwnEntries::TaskbarOwnEntries() : explorer_(platform::Suite::explorerIdentifier()) {}

std::optional<QImage> TaskbarOwnEntries::chosenIcon(const std::optional<QString>& bundleIdentifier)
{
    if (!bundleIdentifier || *bundleIdentifier != explorer_)
        return std::nullopt;
    const QFileInfo file(AppIcon::filePath());
    const std::optional<QDateTime> date =
        file.exists() ? std::optional<QDateTime>(file.lastModified()) : std::nullopt;
    if (date == explorerIconDate_)
        return explorerIcon_;
    explorerIconDate_ = date;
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
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return windows;
    for (QWindow* window : QGuiApplication::allWindows()) {
        const bool open = window->isVisible() || (window->windowStates() & Qt::WindowMinimized);
        if (MarkupWindow::isMarkupWindow(*window) && open)
            windows.append(window);
    }
    return windows;
}

std::optional<TaskbarApp> TaskbarOwnEntries::snapEntry(bool trackDisplays)
{
    const QList<QWindow*> windows = editorWindows();
    if (windows.isEmpty())
        return std::nullopt;
    TaskbarApp entry;
    entry.id = platform::Suite::snapIdentifier();
    entry.name = QStringLiteral("Tavelin Snap");
    entry.icon = SnapIcon::image();
    platform::RunningApplication shell;
    shell.processId = QCoreApplication::applicationPid();
    shell.bundleIdentifier = platform::Suite::shellIdentifier();
    shell.name = QCoreApplication::applicationName();
    entry.running = shell;
    QWindow* key = QGuiApplication::focusWindow();
    entry.isActive = key && windows.contains(key);
    entry.windowCount = windows.size();
    if (trackDisplays) {
        for (QWindow* window : windows) {
            if (window->windowStates() & Qt::WindowMinimized)
                continue;
            // The program's own windows are placed in the same top-left space as other windows.
            if (const auto screen = Coords::screenForAX(QRectF(window->frameGeometry())))
                entry.displays.insert(Coords::displayID(*screen));
        }
    }
    return entry;
}

void TaskbarOwnEntries::clickSnap(const TaskbarApp& app, BarClickAction action)
{
    const QList<QWindow*> windows = editorWindows();
    QWindow* key = QGuiApplication::focusWindow();
    if (!windows.contains(key))
        key = nullptr;
    if (app.isActive && action == BarClickAction::minimizeIfActive && key) {
        key->showMinimized();
        return;
    }
    if (windows.isEmpty())
        return;
    for (QWindow* window : windows) {
        if (window->windowStates() & Qt::WindowMinimized)
            window->showNormal();
        window->raise();
    }
    QWindow* front = key ? key : windows.last();
    front->raise();
    front->requestActivate();
}

void SnapWindowsRefresh::changed()
{
    QTimer::singleShot(0, QCoreApplication::instance(), [] { TaskbarModel::shared().refresh(); });
}
