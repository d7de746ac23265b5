// The bars with their tray and its flyouts on a real X11 display, for the tests labelled x11:
// the simulated desktop's programs, Qt's screens, the X11 panel service and pointer. Argument:
// the display. Prints "bars" and the bars' X11 windows each time they are built, then
// "opened x y width height" and "closed" as the flyouts open and close; runs until it is ended.
#include "platform/linux/qt_displays.h"
#include "platform/linux/x11_panel_windows.h"
#include "platform/linux/x11_pointer.h"
#include "platform/linux/x11_windows.h"
#include "platform/sim/sim_desktop.h"
#include "settings/prefs_store.h"
#include "taskbar/ui/taskbar_controller.h"
#include "tray/notification_feed.h"
#include "tray/notification_swipe.h"
#include "tray/ui/flyout_manager.h"
#include "tray/ui/flyout_panel.h"

#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

void say(const QByteArray& line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

QByteArray describeRect(const QRect& rect)
{
    return QByteArray::number(rect.x()) + ' ' + QByteArray::number(rect.y()) + ' ' +
           QByteArray::number(rect.width()) + ' ' + QByteArray::number(rect.height());
}

// Says "active" each time a watched window becomes the active one.
class ActiveWatch : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ActivationChange) {
            if (auto* window = qobject_cast<QWidget*>(watched); window && window->isActiveWindow())
                say("active");
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: x11_tray_peer <display>\n");
        return 2;
    }
    const QByteArray display = argv[1];
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    platform::SimDesktop desktop(folder.path(), platform::SimDesktop::Time::real);
    platform::Platform::Services services =
        desktop.services(platform::Bundle::forProgramName(QStringLiteral("x11_tray_peer")));
    auto windows = std::make_shared<platform::X11Windows>(display);
    services.displays = std::make_shared<platform::QtDisplays>(
        [windows](const QRect& screen) { return windows->workArea(screen); });
    services.panelWindows = std::make_shared<platform::X11PanelWindows>(display);
    services.pointer = std::make_shared<platform::X11Pointer>(display);
    platform::Platform platform(std::move(services));
    platform::ScopedPlatform installation(platform);

    PrefsStore::shared().update([](AppPrefs& prefs) {
        prefs.pcMode = true;
        prefs.taskbar.enabled = true;
    });
    NotificationSwipe swipe(platform.scheduler());
    FlyoutManager flyouts(platform, PrefsStore::shared(), NotificationFeed::shared(), swipe);
    Flyouts::install(&flyouts);
    ActiveWatch activeWatch;
    QObject::connect(&flyouts, &FlyoutManager::opened, &flyouts, [&flyouts, &activeWatch] {
        // Told once the panel stands where the window manager put it.
        QTimer::singleShot(0, &flyouts, [&flyouts, &activeWatch] {
            if (FlyoutPanel* panel = flyouts.panel()) {
                say("opened " + describeRect(panel->frameGeometry()));
                // Then "active" once the toolkit counts the panel as the active window, which
                // is what its closing on a click elsewhere follows.
                panel->installEventFilter(&activeWatch);
                if (panel->isActiveWindow())
                    say("active");
            }
        });
    });
    QObject::connect(&flyouts, &FlyoutManager::closed, &flyouts, [] { say("closed"); });

    TaskbarController& controller = TaskbarController::shared();
    const auto tell = [&controller] {
        QByteArray line = "bars";
        for (QWidget* panel : controller.panels())
            line += ' ' + QByteArray::number(quint64(panel->winId()));
        say(line);
    };
    QObject::connect(&controller, &TaskbarController::panelsChanged, &controller, tell);
    controller.apply();
    const int status = application.exec();
    Flyouts::install(nullptr);
    controller.teardown();
    return status;
}
