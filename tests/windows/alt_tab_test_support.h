#pragma once

#include "platform/accessibility.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "windows/alt_tab_controller.h"
#include "windows/window_item.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>

// The simulated desktop as the switcher sees it: one program per name with its windows, and the
// window list read front to back from the simulated window server (a committed window is raised
// there, so the stacking order is also the order of recent use).
namespace alt_tab_testing {

// A square program icon of one colour with the program's initial on it.
inline QImage programIcon(const QString& name, QColor color, int side = 64)
{
    QImage icon(side, side, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(2, 2, side - 4, side - 4), side * 0.22, side * 0.22);
    QFont font;
    font.setPixelSize(side / 2);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, name.left(1));
    return icon;
}

// Adds a running program with the given pid and name (the desktop lists it as running).
inline void addProgram(platform::SimDesktop& desktop, qint64 pid, const QString& name)
{
    platform::SimApplication application;
    application.pid = pid;
    application.name = name;
    desktop.windows().addApplication(application);
}

// Adds a window in front; its number.
inline quint32 addWindow(platform::SimDesktop& desktop, qint64 pid, const QString& title,
                         QRectF frame = QRectF(100, 100, 800, 600))
{
    platform::SimWindow window;
    window.pid = pid;
    window.title = title;
    window.frame = frame;
    return desktop.windows().addWindow(window);
}

// The desktop's standard windows, front to back, as window items.
inline QList<WindowItem> snapshot(const platform::SimDesktop& desktop, bool showsMinimized = true)
{
    QList<WindowItem> items;
    const platform::SimWindows& windows = desktop.windows();
    for (const quint32 number : windows.order()) {
        const std::optional<platform::SimWindow> window = windows.window(number);
        if (!window || (window->minimized && !showsMinimized))
            continue;
        const std::optional<platform::SimApplication> program = windows.application(window->pid);
        WindowItem item;
        item.id = QStringLiteral("%1-%2-%3").arg(window->pid).arg(number).arg(items.size());
        item.windowID = number;
        item.pid = qint32(window->pid);
        item.element =
            platform::AXElement{window->pid, platform::SimWindows::windowHandle(number), 0};
        item.appName = program ? program->name : QString();
        item.title = window->title.isEmpty() ? item.appName : window->title;
        item.isMinimized = window->minimized;
        items.append(item);
    }
    return items;
}

// A window source on the desktop's windows; pictures are never found.
inline AltTabController::WindowSource source(const platform::SimDesktop& desktop)
{
    AltTabController::WindowSource made;
    made.snapshot = [&desktop](bool showsMinimized, bool, bool) {
        return snapshot(desktop, showsMinimized);
    };
    made.loadThumbnails = [](const QList<quint32>&, double, const QObject*,
                             std::function<void(QHash<quint32, QImage>)>) {};
    return made;
}

} // namespace alt_tab_testing
