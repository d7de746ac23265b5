#include "apps/common/program.h"
#include "brand/scroll_wheel_guard.h"
#include "explorer/app_icon.h"
#include "explorer/explorer_app.h"
#include "explorer/explorer_main_window.h"
#include "explorer/old_settings.h"
#include "platform/character_locale.h"
#include "platform/instance_channel.h"

#include <QApplication>
#include <QPointer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    Program program(argc, argv, {.options = {}, .operands = QStringLiteral("folder or file...")});
    if (const std::optional<int> status = program.finished())
        return *status;
    QApplication application(argc, argv);
    // Archive entry names decode as UTF-8 only under a UTF-8 character locale; set once here,
    // after the application took the user's locale and before any worker thread starts.
    platform::useUtf8CharacterLocale();
    // Its own icon, the one its desktop entry names, for its windows too.
    QApplication::setWindowIcon(AppIcon::comesWith());
    // A wheel over a panel that scrolls scrolls it, not the control under the pointer.
    ScrollWheelGuard::install();
    platform::Platform& platform = program.installPlatform();
    // One explorer per user: a later launch hands its folders and files to the running one
    // (which opens them in tabs) and ends.
    if (const std::optional<int> handedOver = program.handOver())
        return *handedOver;
    program.installTranslator(application, QStringLiteral("explorer"));
    // Before the settings are first read.
    OldSettings::takeOver();

    ExplorerApp app;
    // Items given to this launch wait for the first window, which opens at them.
    if (!program.arguments().isEmpty())
        app.openUrls(program.urls());
    ExplorerMainWindow::openWindow();
    app.didFinishLaunching();
    app.listen(platform.instanceChannel());
    QObject::connect(&platform.instanceChannel(), &platform::InstanceChannel::urlsReceived, &app,
                     [&program](const QStringList& urls, bool) {
                         program.announce(
                             QStringLiteral("Explorer: %1 item(s) handed over by another launch")
                                 .arg(urls.size()));
                     });
    app.finishWorkBeforeQuitting();
    program.announce(QStringLiteral("Explorer: running"));
    const int status = program.exec(application);
    // Done as the quit began (see finishWorkBeforeQuitting) unless the loop ended otherwise:
    // nothing runs on another thread when the platform goes.
    const bool settled = ExplorerApp::finishWork();
    // The windows still open go while the platform is there (each keeps its size for the next
    // launch as it closes).
    QList<QPointer<ExplorerMainWindow>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* explorer = qobject_cast<ExplorerMainWindow*>(window))
            windows << explorer;
    }
    for (const QPointer<ExplorerMainWindow>& window : windows) {
        if (window)
            window->close();
    }
    for (const QPointer<ExplorerMainWindow>& window : windows)
        delete window.data();
    if (!settled) {
        // A copying thread is still held in the kernel: the process ends without taking down
        // the platform it uses. What it left is noted for the next start.
        program.announce(QStringLiteral("Explorer: a copy did not stop in time; ending without "
                                        "waiting for it"));
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
