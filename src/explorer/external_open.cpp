/*
 * Turns each path from outside into a request and routes it to a new tab of the front window, or
 * else into the waiting slot while the stored opener makes a window that collects it through
 * takePending. The slot, the opener and the activation order are static, unlocked and shared by
 * all explorer windows.
 */
#include "explorer/external_open.h"

#include "explorer/fileops/file_tree.h"
#include "explorer/panes/pane_state.h"
#include "explorer/window/window_state.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace {

std::optional<ExternalOpen::Request>& waiting()
{
    static std::optional<ExternalOpen::Request> request;
    return request;
}

ExternalOpen::OpenWindow& storedOpenWindow()
{
    static ExternalOpen::OpenWindow openWindow;
    return openWindow;
}

// Explorer windows, most recently active first.
QList<QPointer<QWidget>>& activationOrder()
{
    static QList<QPointer<QWidget>> order;
    return order;
}

bool isShown(const QWidget* window)
{
    return window && window->isVisible() && !window->isMinimized();
}

void bringToFront(QWidget* window)
{
    window->raise();
    window->activateWindow();
}

void openOne(const QString& path)
{
    const ExternalOpen::Request request = ExternalOpen::request(path);
    if (WindowState* state = ExternalOpen::frontState()) {
        state->newTab(request.folder);
        ExternalOpen::apply(*state, request);
        if (QWidget* window = state->window())
            bringToFront(window);
        return;
    }
    // Stored before the opener runs, since the new window's constructor takes it; without an
    // opener it stays waiting.
    waiting() = request;
    if (const ExternalOpen::OpenWindow& openWindow = storedOpenWindow())
        openWindow(WindowSeed{.path = request.folder});
}

} // namespace

ExternalOpen::Request ExternalOpen::request(const QString& path)
{
    // For example, "/home/u/a/../b.txt", where there is no folder of that name, gives the folder
    // "/home/u" and the selection "/home/u/b.txt".
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (FileTree::isFolder(clean))
        return {.folder = clean, .select = std::nullopt};
    return {.folder = QFileInfo(clean).path(), .select = clean};
}

void ExternalOpen::open(const QStringList& paths)
{
    // The front window is looked up again for each item.
    for (const QString& path : paths)
        openOne(path);
    if (WindowState* state = frontState(); state && state->window())
        bringToFront(state->window());
}

const std::optional<ExternalOpen::Request>& ExternalOpen::pending()
{
    return waiting();
}

std::optional<ExternalOpen::Request>
ExternalOpen::takePending(const std::optional<WindowSeed>& seed)
{
    if (!waiting() || (seed && waiting()->folder != seed->path))
        return std::nullopt;
    // Taking empties the slot, so a second window cannot open the same request.
    return std::exchange(waiting(), std::nullopt);
}

void ExternalOpen::apply(WindowState& state, const Request& request)
{
    if (!request.select)
        return;
    PaneState& pane = *state.activePane();
    // The selection is set first, so that the listing started by the reload can pick it up.
    pane.setPendingSelection(QDir::cleanPath(*request.select));
    pane.reload();
}

void ExternalOpen::setOpenWindow(OpenWindow openWindow)
{
    storedOpenWindow() = std::move(openWindow);
}

WindowState* ExternalOpen::frontState()
{
    // The list may hold nulls and the same window twice; isShown passes over the nulls, and the
    // first match wins.
    QList<QWidget*> candidates{QApplication::activeWindow()};
    for (const QPointer<QWidget>& window : activationOrder())
        candidates << window.data();
    candidates << QApplication::topLevelWidgets();
    for (QWidget* window : candidates) {
        if (!isShown(window))
            continue;
        if (WindowState* state = WindowState::state(window))
            return state;
    }
    return nullptr;
}

void ExternalOpen::noteActivated(QWidget* window)
{
    QList<QPointer<QWidget>>& order = activationOrder();
    // Drops windows that are gone and this window's older place, so it is listed once.
    order.removeIf([window](const QPointer<QWidget>& w) { return w.isNull() || w == window; });
    order.prepend(window);
}

void ExternalOpen::reset()
{
    waiting().reset();
    storedOpenWindow() = nullptr;
    activationOrder().clear();
}
