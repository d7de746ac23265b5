// The shell's side of the clipboard history's X11 test, as a program of its own on the test's
// display: the history (in memory) on the real pasteboard, with its picker, the X11 event stream
// and the X11 workspace. It tells on its output, one line each:
//   ready                     the history polls
//   entries N                 the history changed; N lines follow:
//   entry KIND SIZE PREVIEW   newest first: the kind, the text's length (the files' count, the
//                             picture's PNG size) and the first 40 characters of the preview,
//                             line breaks shown as "|"
//   opened / closed           the picker opened or closed
// and reads its input, one command a line:
//   pick N                    opens the picker, moves down N rows and presses Return
//   front                     tells "front ID": the program in front's identifier
//   native ID...              the programs where Ctrl stays native are those
// Usage: clipboard_peer FOLDER (a folder of its own), with DISPLAY set.
#include "clipboard/clipboard_history.h"
#include "clipboard/ui/clipboard_controller.h"
#include "platform/keyboard_tables.h"
#include "platform/linux/linux_workspace.h"
#include "platform/linux/qt_pasteboard.h"
#include "platform/linux/x11_event_stream.h"
#include "platform/linux/x11_windows.h"
#include "platform/linux/xkb_keyboard_layouts.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_system_info.h"
#include "settings/key_layout.h"
#include "settings/prefs_store.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

const char* kindName(ClipEntry::Kind kind)
{
    switch (kind) {
    case ClipEntry::Kind::text:
        return "text";
    case ClipEntry::Kind::image:
        return "image";
    case ClipEntry::Kind::files:
        return "files";
    }
    return "?";
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    if (argc < 2)
        return 2;
    const QByteArray display = qgetenv("DISPLAY");
    const QString folder = QString::fromLocal8Bit(argv[1]);

    platform::SimDesktop desktop(folder, platform::SimDesktop::Time::real);
    // A PC's desktop: its words and its paste keys.
    desktop.systemInfo().setMac(false);
    platform::Platform::Services services = desktop.services(platform::Bundle::main());
    auto stream = std::make_shared<platform::X11EventStream>(display);
    if (!stream->isAvailable())
        return 3;
    services.eventStream = stream;
    services.keyboardLayouts = std::make_shared<platform::XkbKeyboardLayouts>(
        display, QString::fromLatin1(platform::keyboard_tables::usAnsi));
    auto windows = std::make_shared<platform::X11Windows>(display);
    services.workspace = std::make_shared<platform::LinuxWorkspace>(folder, windows);
    services.pasteboard = std::make_shared<platform::QtPasteboard>();
    platform::Platform shell(std::move(services));
    platform::ScopedPlatform installed(shell);
    KeyLayout::rebuild();

    PrefsStore prefs(shell.scheduler());
    ClipboardHistory history(prefs);
    ClipboardController picker(history);
    QObject::connect(&history, &ClipboardHistory::entriesChanged, [&] {
        say(QStringLiteral("entries %1").arg(history.entries().size()));
        for (const ClipEntry& entry : history.entries()) {
            qsizetype size = 0;
            if (entry.text)
                size = entry.text->size();
            else if (entry.files)
                size = entry.files->size();
            else if (const auto png = history.imageData(entry))
                size = png->size();
            QString preview = entry.preview().left(40);
            preview.replace(QLatin1Char('\n'), QLatin1Char('|'));
            say(QStringLiteral("entry %1 %2 %3")
                    .arg(QString::fromLatin1(kindName(entry.kind)))
                    .arg(size)
                    .arg(preview));
        }
    });
    QObject::connect(&picker, &ClipboardController::opened, [] { say(QStringLiteral("opened")); });
    QObject::connect(&picker, &ClipboardController::closed, [] { say(QStringLiteral("closed")); });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            input.setEnabled(false);
            application.quit();
            return;
        }
        pending.append(buffer, count);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> words = pending.left(end).split(' ');
            pending.remove(0, end + 1);
            if (words.size() == 1 && words[0] == "front") {
                const auto front = shell.workspace().frontmostApplication();
                say(QStringLiteral("front %1")
                        .arg(front ? front->bundleIdentifier.value_or(QString()) : QString()));
            } else if (!words.isEmpty() && words[0] == "native") {
                QStringList ids;
                for (qsizetype i = 1; i < words.size(); ++i)
                    ids << QString::fromUtf8(words[i]);
                prefs.update([&ids](AppPrefs& config) { config.keyboard.nativeCtrlApps = ids; });
                say(QStringLiteral("native %1").arg(ids.join(QLatin1Char(' '))));
            }
            if (words.size() == 2 && words[0] == "pick") {
                picker.open();
                for (int step = 0; step < words[1].toInt(); ++step)
                    picker.handleKey(Qt::Key_Down);
                picker.handleKey(Qt::Key_Return);
            }
        }
    });

    history.start(QString());
    say(QStringLiteral("ready"));
    return application.exec();
}
