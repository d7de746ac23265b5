#include "app/app_delegate.h"
#include "app/url_routes.h"
#include "apps/common/program.h"
#include "brand/brand_icon.h"
#include "brand/scroll_wheel_guard.h"
#include "core/app_language.h"
#include "core/app_role.h"
#include "core/app_startup.h"
#include "core/capture_key_channel.h"
#include "core/log.h"
#include "core/shell.h"
#include "input/finder_reveal.h"
#include "media/media_samples.h"
#include "platform/application_policy.h"
#include "recorder/recorder.h"

#include <QApplication>
#include <QUrl>
#include <QWidget>
#include <QWindow>

namespace {

// Whether the user sees a top-level window: shown, not minimised, not a passing menu or tip nor
// the status item's icon (a top-level widget to Qt, which the tray embeds in its own window),
// and with its native window on the screen. A window the window manager minimised or withdrew
// still says it is visible, yet shows nothing: its native window is not exposed.
bool seenByTheUser(const QWidget& widget)
{
    if (!widget.isVisible() || widget.isMinimized() || widget.windowType() == Qt::Popup ||
        widget.windowType() == Qt::ToolTip || widget.inherits("QSystemTrayIconSys"))
        return false;
    const QWindow* window = widget.windowHandle();
    return window && window->isExposed();
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread starts: the recorder's and the editor's threads hand large pictures to
    // one another.
    media::setUpAllocator();
    Program program(argc, argv, {.options = {}, .operands = QStringLiteral("URL or file...")});
    if (const std::optional<int> status = program.finished())
        return *status;
    QApplication application(argc, argv);
    QApplication::setWindowIcon(BrandIcon::icon());
    // A wheel over a panel that scrolls scrolls it, not the control under the pointer.
    ScrollWheelGuard::install();
    platform::Platform& platform = program.installPlatform();
    // Qt's messages and the platform layer's (a shortcut another program holds...) reach the
    // journal too.
    Log::captureQtMessages();
    // One instance per role: a later launch hands its URLs to the running one and ends.
    if (const std::optional<int> handedOver = program.handOver())
        return *handedOver;

    // Settings first, so everything after (the interface language included) sees them: the
    // previous edition's settings taken over once, and in the capture role the shell's
    // language.
    AppStartup::prepareDefaults(platform.defaults(), platform.bundle().identifier());
    AppLanguage::setRunning(AppLanguage::current());
    program.installTranslator(application, QStringLiteral("tavelin"),
                              AppLanguage::localeName(AppLanguage::running()));

    const AppRole::Value role = AppRole::current();
    Log::info(QStringLiteral("Tavelin: running in the %1 role (%2)")
                  .arg(QString::fromLatin1(AppRole::name(role)),
                       platform.bundle().identifier().value_or(QStringLiteral("none"))));
    AppStartup::applyRole(platform.applicationPolicy(), role);
    AppDelegate delegate;
    delegate.didFinishLaunching();
    program.receiveUrls([&delegate](const QStringList& urls, bool) {
        if (urls.isEmpty()) {
            // Opened again while running.
            const QWidgetList windows = QApplication::topLevelWidgets();
            delegate.shouldHandleReopen(std::any_of(windows.begin(), windows.end(),
                                                    [](QWidget* w) { return seenByTheUser(*w); }));
            return;
        }
        delegate.openUrls(urls);
    });
    // A termination signal or the session's end stops and saves a running recording before
    // the program ends.
    program.holdsQuitBack = [] {
        return Recorder::shared().systemTerminateReply() != Recorder::TerminateReply::now;
    };
    QObject::connect(&application, &QCoreApplication::aboutToQuit,
                     [&delegate] { delegate.willTerminate(); });
    const int status = program.exec(application);
    // What runs on threads of its own and reaches the platform ends here, before the platform
    // goes with `program`.
    CaptureKeyChannel::stop();
    Shell::drain();
    FinderReveal::drain();
    return status;
}
