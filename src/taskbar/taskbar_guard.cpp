/*
 * Keeps the focused window from reaching under the taskbar and reports which displays a
 * full-screen window covers. While active, a repeating timer, changes of the front window,
 * application activations and display changes all lead to check(). It first trims the focused
 * window and then scans the window list, leaving out the window it has just shortened. The two
 * geometric decisions, trimmedFrame() and fullScreenDisplays(), work on plain rectangles with y
 * growing downwards, while the platform's display frames have y growing upwards and are converted
 * first.
 */
#include "taskbar/taskbar_guard.h"

#include "platform/displays.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "platform/user_defaults.h"
#include "platform/window_server.h"
#include "platform/workspace.h"
#include "windows/ax.h"
#include "windows/coords.h"
#include "windows/filled_window_memory.h"
#include "windows/plist_numbers.h"
#include "windows/window_events.h"
#include "windows/window_mover.h"

#include <QCoreApplication>

#include <cmath>

namespace {

bool menuBarAutoHidden()
{
    const std::optional<QVariantMap> global =
        platform::Platform::current().defaults().persistentDomain(QStringLiteral("NSGlobalDomain"));
    if (!global)
        return false;
    const QVariant value = global->value(QStringLiteral("_HIHideMenuBar"));
    // Only a stored boolean counts; a number or a string under this key reads as not hidden, as
    // does a missing value.
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// Whether a menu bar stands at the top of the screen: not auto-hidden, and the visible frame
// leaves room for it (screen space: y up, so the top is the bottom() of the rectangle).
bool hasMenuBar(const platform::Display& screen, bool autoHidden)
{
    // The margin of 1 absorbs rounding: with the screen's top at 900, a visible frame ending at
    // 876 leaves room for a menu bar, one ending at 899.5 does not.
    return !autoHidden && screen.visibleFrame.bottom() < screen.frame.bottom() - 1;
}

bool near(double a, double b)
{
    return std::abs(a - b) < 2;
}

} // namespace

TaskbarGuard::~TaskbarGuard()
{
    // The timers, the callback and the connections all capture this object, so they must be gone
    // before it is.
    setActive(false);
}

void TaskbarGuard::setActive(bool active)
{
    // A repeated call must do nothing: a second activation would overwrite the timer id and the
    // connections, and the first ones could no longer be stopped.
    if (active == isActive())
        return;
    if (!active) {
        // The guard may outlive the platform at shutdown; its scheduler and the window events are
        // touched only while it is installed. The ids and connections below are cleared in either
        // case.
        if (platform::Platform::isInstalled()) {
            platform::Scheduler& scheduler = platform::Platform::current().scheduler();
            scheduler.cancel(timer_);
            scheduler.cancel(settle_);
            WindowEvents::shared().onFrontWindowChanged = nullptr;
        }
        settle_ = platform::TimerId::none;
        timer_ = platform::TimerId::none;
        QObject::disconnect(activation_);
        QObject::disconnect(desktopSwitch_);
        return;
    }
    platform::Platform& platform = platform::Platform::current();
    timer_ = platform.scheduler().every(checkInterval, [this] { check(); });
    WindowEvents::shared().onFrontWindowChanged = [this] { check(); };
    // An activation or a switch of desktops: a check now, and once more when the windows have
    // settled (a newer one replaces it). The desktop's switches reach the displays as a change of
    // their work areas.
    const auto checkTwice = [this] {
        check();
        platform::Scheduler& scheduler = platform::Platform::current().scheduler();
        // Three switches in quick succession give three immediate checks but a single late one,
        // counted from the last switch.
        scheduler.cancel(settle_);
        settle_ = scheduler.after(settleDelay, [this] {
            settle_ = platform::TimerId::none;
            check();
        });
    };
    // The context objects are the workspace and the displays, not the guard, so destroying the
    // guard does not end these connections by itself; the disconnects above have to.
    activation_ = QObject::connect(&platform.workspace(), &platform::Workspace::applicationActivated,
                                   &platform.workspace(),
                                   [checkTwice](const platform::RunningApplication&) { checkTwice(); });
    desktopSwitch_ = QObject::connect(&platform.displays(), &platform::Displays::screensChanged,
                                      &platform.displays(), checkTwice);
    check();
}

void TaskbarGuard::check()
{
    // Trimming runs first, and its result goes into the scan: a window just shortened must not
    // count as full screen, even if the window list still gives its old bounds.
    const QSet<quint32> displays = scan(trimFocusedWindow());
    // Called at every check, also with an unchanged or empty set; an empty set tells the receiver
    // that no display is covered.
    if (onFullScreen)
        onFullScreen(displays);
}

std::optional<QRectF> TaskbarGuard::trimmedFrame(const QRectF& window, const QRectF& screen,
                                                 const QRectF& usable, bool menuBar)
{
    // Under a menu bar, a window that fills the whole height of the screen is taken for full
    // screen and left alone. Without a menu bar, an ordinary window can be that tall, so it goes
    // on to the tests below.
    if (menuBar && window.top() <= screen.top() + 2 && window.height() >= screen.height() - 2)
        return std::nullopt;
    // All three must hold, so a small window merely placed over the bar stays as it is. With a
    // usable area from 24 to 860, a window from 24 to 900 is 876 high, more than the 710.6
    // required, and ends below 861: it is cut to a height of 836.
    const bool tall = window.height() >= 0.85 * usable.height();
    const bool nearTop = window.top() <= usable.top() + 40;
    const bool underBar = window.bottom() > usable.bottom() + 1;
    if (!tall || !nearTop || !underBar)
        return std::nullopt;
    // A top edge above the usable area is pulled down to it; the left edge and the width stay. The
    // result ends exactly at the usable bottom, so it fails the underBar test at the next check
    // and is not trimmed again.
    const double top = std::max(window.top(), usable.top());
    return QRectF(window.left(), top, window.width(), usable.bottom() - top);
}

QSet<quint32> TaskbarGuard::fullScreenDisplays(const QList<Record>& records,
                                               const QList<Screen>& screens,
                                               const std::function<Found(const Record&)>& find)
{
    QSet<quint32> result;
    for (const Screen& screen : screens) {
        const QRectF& s = screen.frame;
        bool full = false;
        for (const Record& record : records) {
            const QRectF& r = record.bounds;
            if (!near(r.left(), s.left()) || !near(r.top(), s.top()) ||
                !near(r.width(), s.width()) || !near(r.height(), s.height()))
                continue;
            // With a menu bar on the screen, covering all of it is proof enough, and the window
            // need not be looked up.
            if (screen.menuBar) {
                full = true;
                break;
            }
            // Without a menu bar, a standard window may cover the screen merely by being enlarged,
            // so it does not count and the search goes on. A window that the lookup cannot find
            // does count.
            const Found found = find(record);
            if (found != Found::standard) {
                full = true;
                break;
            }
        }
        // A full-screen window may also start below a strip at the top. With the screen's top at 0
        // and an inset of 32, a top edge above 2 and up to 34 fits. The lookup comes last in the
        // condition, so it runs only for windows whose frame matches.
        if (!full && screen.topInset > 0) {
            for (const Record& record : records) {
                const QRectF& r = record.bounds;
                if (near(r.left(), s.left()) && near(r.width(), s.width()) &&
                    near(r.bottom(), s.bottom()) && r.top() > s.top() + 2 &&
                    r.top() <= s.top() + screen.topInset + 2 &&
                    find(record) == Found::fullScreen) {
                    full = true;
                    break;
                }
            }
        }
        if (full)
            result.insert(screen.display);
    }
    return result;
}

std::optional<quint32> TaskbarGuard::trimFocusedWindow()
{
    platform::Platform& platform = platform::Platform::current();
    // A window may be in the middle of a move or a resize.
    if (platform.pointer().pressedButtons() != 0)
        return std::nullopt;
    const std::optional<platform::RunningApplication> front =
        platform.workspace().frontmostApplication();
    // The program's own windows are never trimmed.
    if (!front || front->processId == QCoreApplication::applicationPid())
        return std::nullopt;
    const std::optional<platform::AXElement> window = AX::focusedWindow(front->processId);
    // A window its manager keeps maximised or full screen is the manager's to fit: a maximised
    // frame may reach past the work area with its borders off the screen.
    if (!window || !AX::isStandard(*window) ||
        AX::attr<bool>(*window, QStringLiteral("AXFullScreen")).value_or(false) ||
        WindowMover::zoomed(*window))
        return std::nullopt;
    const std::optional<QRectF> frame = AX::frame(*window);
    if (!frame)
        return std::nullopt;
    const std::optional<platform::Display> screen = Coords::screenForAX(*frame);
    if (!screen)
        return std::nullopt;
    // The window's frame is already in accessibility coordinates, so the screen's frame has to be
    // converted before the two are compared.
    const std::optional<QRectF> trimmed =
        trimmedFrame(*frame, Coords::toAX(screen->frame), WindowMover::usableFrame(*screen),
                     hasMenuBar(*screen, menuBarAutoHidden()));
    if (!trimmed)
        return std::nullopt;
    AX::setFrame(*window, *trimmed);
    const std::optional<quint32> number = AX::windowNumber(*window);
    if (!number)
        return std::nullopt;
    // The frame is read back because the window may have taken another size than the one asked
    // for, such as its minimum. The memory gets the real frame, or the requested one when reading
    // fails.
    FilledWindowMemory::shared().didShorten(*number, AX::frame(*window).value_or(*trimmed),
                                            platform.clock().now());
    return number;
}

QSet<quint32> TaskbarGuard::scan(std::optional<quint32> skip)
{
    platform::Platform& platform = platform::Platform::current();
    const qint64 own = QCoreApplication::applicationPid();
    QList<Record> records;
    for (const QVariantMap& entry : platform.windowServer().copyWindowInfo(true)) {
        // Only layer 0 is kept; an entry whose layer cannot be read is dropped too, since an empty
        // value also differs from 0.
        if (PlistNumbers::integer(entry.value(QStringLiteral("kCGWindowLayer"))) != 0)
            continue;
        const std::optional<qint64> pid =
            PlistNumbers::integer(entry.value(QStringLiteral("kCGWindowOwnerPID")));
        const std::optional<quint32> number =
            PlistNumbers::unsigned32(entry.value(QStringLiteral("kCGWindowNumber")));
        const std::optional<QRectF> bounds = platform::WindowServer::rectFromDictionary(
            entry.value(QStringLiteral("kCGWindowBounds")));
        // Leaving out the own process keeps the taskbar's windows from being taken for something
        // that covers the display. Entries lacking a process, a number or bounds cannot be matched
        // and are dropped.
        if (!pid || *pid == own || !number || (skip && *number == *skip) || !bounds)
            continue;
        records.append({*bounds, qint32(*pid), *number});
    }
    const bool autoHidden = menuBarAutoHidden();
    QList<Screen> screens;
    for (const platform::Display& display : platform.displays().screens())
        screens.append({Coords::toAX(display.frame), Coords::displayID(display), 0,
                        hasMenuBar(display, autoHidden)});
    // The lookup is passed as a function because it queries another application through
    // accessibility; it runs only for records whose geometry leaves the question open.
    return fullScreenDisplays(records, screens, [](const Record& record) {
        const std::optional<QList<platform::AXElement>> windows =
            AX::attr<QList<platform::AXElement>>(AX::application(record.pid),
                                                QStringLiteral("AXWindows"));
        for (const platform::AXElement& window : windows.value_or(QList<platform::AXElement>())) {
            if (AX::windowNumber(window) != record.number)
                continue;
            // The full-screen attribute is asked first: such a window may be a standard one as
            // well, and would otherwise be reported as standard and not count.
            if (AX::attr<bool>(window, QStringLiteral("AXFullScreen")).value_or(false))
                return Found::fullScreen;
            return AX::isStandard(window) ? Found::standard : Found::other;
        }
        // Also reached when the application gives no window list, which is treated like an empty
        // one.
        return Found::none;
    });
}
