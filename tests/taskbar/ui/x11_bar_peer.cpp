// The taskbar's bars on a real X11 display, for the tests labelled x11: the simulated desktop's
// programs in the bar, Qt's screens and the X11 panel service. Arguments: the display, then
// "floating" for the floating bar. Prints "bars" and the bars' X11 windows each time they are
// built, "released" once a mouse button release a bar received was handled, and runs until it is
// ended.
#include "platform/linux/qt_displays.h"
#include "platform/linux/x11_panel_windows.h"
#include "platform/linux/x11_windows.h"
#include "platform/sim/sim_desktop.h"
#include "settings/prefs_store.h"
#include "taskbar/ui/taskbar_controller.h"

#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// Tells each mouse button release that reached one of the program's windows, on the turn after
// its handling.
class ReleaseTeller final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && watched->isWindowType())
            QTimer::singleShot(0, this, [] {
                std::printf("released\n");
                std::fflush(stdout);
            });
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: x11_bar_peer <display> [floating]\n");
        return 2;
    }
    const QByteArray display = argv[1];
    const bool floating = argc > 2 && qstrcmp(argv[2], "floating") == 0;
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    platform::SimDesktop desktop(folder.path(), platform::SimDesktop::Time::real);
    platform::Platform::Services services =
        desktop.services(platform::Bundle::forProgramName(QStringLiteral("x11_bar_peer")));
    auto windows = std::make_shared<platform::X11Windows>(display);
    services.displays = std::make_shared<platform::QtDisplays>(
        [windows](const QRect& screen) { return windows->workArea(screen); });
    services.panelWindows = std::make_shared<platform::X11PanelWindows>(display);
    platform::Platform platform(std::move(services));
    platform::ScopedPlatform installation(platform);

    PrefsStore::shared().update([floating](AppPrefs& prefs) {
        prefs.pcMode = true;
        prefs.taskbar.enabled = true;
        prefs.taskbar.floating = floating;
    });
    TaskbarController& controller = TaskbarController::shared();
    const auto tell = [&controller] {
        QByteArray line = "bars";
        for (QWidget* panel : controller.panels())
            line += ' ' + QByteArray::number(quint64(panel->winId()));
        std::printf("%s\n", line.constData());
        std::fflush(stdout);
    };
    QObject::connect(&controller, &TaskbarController::panelsChanged, &controller, tell);
    ReleaseTeller releases;
    application.installEventFilter(&releases);
    controller.apply();
    const int status = application.exec();
    controller.teardown();
    return status;
}
