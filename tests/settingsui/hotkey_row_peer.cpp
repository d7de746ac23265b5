// The shell's side of the X11 recording test, as a program of its own on the test's display:
// the event tap on the X11 stream with Show desktop on Ctrl+Alt+T, and a settings window with
// that shortcut's row. It tells on its output, one line each:
//   ready X Y WINDOW       the window is active; its button's centre (root pixels) and its id
//   recording R flag F     the row started (1) or stopped (0) recording; the tap's flag
//   recorded LABEL         the row recorded a shortcut
//   action NAME            the shell carried an action out
// Usage: hotkey_row_peer FOLDER (a folder of its own), with DISPLAY set.
#include "core/action_sink.h"
#include "input/event_tap.h"
#include "platform/key_codes.h"
#include "platform/keyboard_tables.h"
#include "platform/linux/x11_event_stream.h"
#include "platform/linux/xkb_keyboard_layouts.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "settings/app_prefs.h"
#include "settings/key_layout.h"
#include "settings/prefs_store.h"
#include "brand/window_title.h"
#include "settingsui/hotkey_row.h"

#include <QApplication>
#include <QBoxLayout>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The shell's dispatcher: it only tells.
class ToldActions final : public ActionSink {
public:
    ToldActions() { install(this); }
    ~ToldActions() override { install(nullptr); }

protected:
    void carryOut(const Action& action) override
    {
        say(QStringLiteral("action ") + QString::fromLatin1(actionName(action.kind())));
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    // The test ends the program; a closed window is part of what it looks at.
    application.setQuitOnLastWindowClosed(false);
    if (argc < 2)
        return 2;
    const QByteArray display = qgetenv("DISPLAY");

    platform::SimDesktop desktop(QString::fromLocal8Bit(argv[1]));
    platform::Platform::Services services = desktop.services(platform::Bundle::main());
    auto stream = std::make_shared<platform::X11EventStream>(display);
    if (!stream->isAvailable())
        return 3;
    services.eventStream = stream;
    services.keyboardLayouts = std::make_shared<platform::XkbKeyboardLayouts>(
        display, QString::fromLatin1(platform::keyboard_tables::usAnsi));
    platform::Platform shell(std::move(services));
    platform::ScopedPlatform installed(shell);
    KeyLayout::rebuild();

    const HotKey chord{platform::key_code::t, Mods{Mods::ctrl, Mods::alt}, QStringLiteral("t")};
    PrefsStore::shared().update([&](AppPrefs& cfg) { cfg.winKeys.showDesktop = chord; });
    ToldActions actions;
    EventTap::shared().start();
    if (!EventTap::shared().isInstalled())
        return 4;

    // Titled as the shell's settings window, whose title names the program already.
    application.setApplicationDisplayName(QStringLiteral("Tavelin"));
    QWidget window;
    WindowTitle::setExactly(window, QStringLiteral("Tavelin Taskbar"));
    auto* layout = new QVBoxLayout(&window);
    auto* row = new HotKeyRow(QStringLiteral("Show desktop"), chord, &window);
    layout->addWidget(row);
    QObject::connect(row, &HotKeyRow::recordingChanged, [](bool recording) {
        say(QStringLiteral("recording %1 flag %2")
                .arg(int(recording))
                .arg(int(EventTap::shared().recordingHotKey.value())));
    });
    QObject::connect(row, &HotKeyRow::recorded,
                     [](const HotKey& hotKey) { say(QStringLiteral("recorded ") + hotKey.label()); });
    window.setGeometry(200, 200, 420, 80);
    window.show();
    window.activateWindow();

    // Ready once the window is active and placed: the button's centre does not move any more.
    QTimer placed;
    QPoint last(-1, -1);
    QObject::connect(&placed, &QTimer::timeout, [&] {
        auto* button = row->findChild<QPushButton*>(QStringLiteral("shortcut"));
        const QPoint centre = button->mapToGlobal(button->rect().center());
        if (window.isActiveWindow() && centre == last) {
            placed.stop();
            say(QStringLiteral("ready %1 %2 %3").arg(centre.x()).arg(centre.y()).arg(window.winId()));
        }
        last = centre;
    });
    placed.start(50);

    const int status = application.exec();
    EventTap::shared().stop();
    return status;
}
