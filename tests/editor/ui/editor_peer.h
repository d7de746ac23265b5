#pragma once

#include "editor/ui/recording_editor_controller.h"
#include "editor/ui/recording_editor_window.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"

#include <QApplication>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <chrono>
#include <functional>

// The editor programs of the X11 rounds: "editor FOLDER PACKAGE" opens PACKAGE in an editor
// window over a simulated desktop in FOLDER and, every 200 ms once the window shows with its
// project loaded, lets the program tell what the round asks for, a line at a time.
namespace editor_peer {

inline void tell(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

inline QString point(QPointF at)
{
    return QStringLiteral("%1 %2").arg(qRound(at.x())).arg(qRound(at.y()));
}

inline QString centreOf(const QWidget* widget)
{
    return point(widget->mapToGlobal(QPointF(widget->rect().center())));
}

// The style's description of a slider as it stands, to find its handle and groove with.
inline QStyleOptionSlider sliderOption(const QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    return option;
}

// Scrolled into view in the panel that holds it, as a person would.
inline void scrolledTo(QWidget* widget)
{
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            scroll->ensureWidgetVisible(widget, 10, 40);
            return;
        }
}

// The program's exit code: 2 for wrong arguments, 3 when no window opens. `report` runs every
// `interval` while the window is shown.
inline int run(int argc, char** argv, const std::function<void(RecordingEditorWindow&)>& report,
               std::chrono::milliseconds interval = std::chrono::milliseconds(200))
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    if (argc < 4 || QByteArray(argv[1]) != "editor")
        return 2;
    platform::SimDesktop desktop(QString::fromLocal8Bit(argv[2]), platform::SimDesktop::Time::real);
    platform::Platform shell(desktop.services(platform::Bundle::main()));
    platform::ScopedPlatform installed(shell);

    const QString package = QString::fromLocal8Bit(argv[3]);
    RecordingEditorController controller;
    controller.open(QUrl::fromLocalFile(package), false);
    RecordingEditorWindow* window = controller.window(package);
    if (!window)
        return 3;
    window->setGeometry(20, 20, 1200, 900);
    window->show();

    QTimer timer;
    timer.setInterval(interval);
    QObject::connect(&timer, &QTimer::timeout, window, [window, &report] {
        if (window->windowHandle() && window->windowHandle()->isExposed() && window->model().isLoaded())
            report(*window);
    });
    timer.start();
    return application.exec();
}

} // namespace editor_peer
