/*
 * Holds the steps around a snap and the Escape key filter. The functions keep no state of their
 * own: the free frame goes into WindowMover's restore frames, and the offer of the remaining space
 * goes to FillSuggest by way of the scheduler. rememberFreeFrame() belongs before a move, the
 * other two after it.
 */
#include "windows/snap_steps.h"

#include "platform/platform.h"
#include "platform/scheduler.h"
#include "platform/workspace.h"
#include "settings/prefs_store.h"
#include "windows/ax.h"
#include "windows/coords.h"
#include "windows/fill_suggest.h"
#include "windows/window_mover.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace SnapSteps {

void rememberFreeFrame(const platform::AXElement& window, qint64 pid)
{
    const std::optional<QRectF> frame = AX::frame(window);
    if (!frame)
        return;
    const std::optional<platform::Display> screen = Coords::screenForAX(*frame);
    // A window already in a zone keeps the frame stored earlier; storing the zone's frame would
    // lose the size to go back to.
    if (!screen || WindowMover::currentRegion(window, *frame, *screen))
        return;
    WindowMover::shared().restoreFrames().insert(WindowMover::key(window, pid), *frame);
}

void offerRest(LayoutZone zone, const platform::Display& screen, const platform::AXElement& window)
{
    if (!PrefsStore::shared().config().snapping.fillSuggestions)
        return;
    const std::optional<LayoutZone> rest = LayoutZones::complement(zone);
    if (!rest)
        return;
    // Read now, while the window is at hand; the later task carries only copies, since the
    // caller's references may be gone when it runs.
    const std::optional<quint32> number = AX::windowNumber(window);
    platform::Platform::current().scheduler().after(
        platform::Duration::zero(),
        [rest = *rest, screen, number] { FillSuggest::shared().offer(rest, screen, number); });
}

void bringForward(const platform::AXElement& window, qint64 pid)
{
    platform::Platform& platform = platform::Platform::current();
    platform::Accessibility& accessibility = platform.accessibility();
    // An attribute that can't be read counts as not minimised, and nothing is written.
    if (AX::attr<bool>(window, QStringLiteral("AXMinimized")).value_or(false))
        accessibility.setAttributeValue(window, QStringLiteral("AXMinimized"), false);
    platform::Workspace& workspace = platform.workspace();
    if (workspace.isHidden(pid))
        workspace.unhide(pid);
    // All the program's windows come forward first; the raise below then puts this one above its
    // siblings.
    workspace.activateAllWindows(pid);
    accessibility.setAttributeValue(window, QStringLiteral("AXMain"), true);
    accessibility.performAction(window, QStringLiteral("AXRaise"));
    accessibility.setAttributeValue(AX::application(pid), QStringLiteral("AXFocusedWindow"),
                                    QVariant::fromValue(window));
}

} // namespace SnapSteps

// A filter on the application object sees events before the widgets they are meant for. With no
// application object the monitor stays idle.
EscapeMonitor::EscapeMonitor(std::function<void()> escape) : escape_(std::move(escape))
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

EscapeMonitor::~EscapeMonitor()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool EscapeMonitor::eventFilter(QObject* watched, QEvent* event)
{
    // The type test must come first: only these events may be cast to QKeyEvent. Modifiers aren't
    // looked at, so Shift+Escape counts too.
    const bool escapeKey =
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    // An accepted override makes Qt deliver the key as a normal press, which passes through here
    // again and runs the callback then, so one press runs it once.
    if (escapeKey && event->type() == QEvent::ShortcutOverride) {
        // Claimed here, so that no shortcut of a window takes it before the key press.
        event->accept();
        return true;
    }
    if (escapeKey) {
        // The callback may end this monitor: keep what it needs on the stack.
        const std::function<void()> escape = escape_;
        // This object may be gone after the call, so no member is touched from here on.
        escape();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
