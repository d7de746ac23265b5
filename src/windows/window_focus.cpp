#include "windows/window_focus.h"

#include "core/instant_desktop.h"
#include "core/synthetic_keys.h"
#include "platform/input_event.h"
#include "platform/platform.h"
#include "platform/scheduler.h"
#include "platform/window_server.h"
#include "platform/workspace.h"
#include "settings/prefs_store.h"
#include "windows/ax.h"
#include "windows/plist_numbers.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QWindow>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>

using namespace std::chrono_literals;
using platform::AXElement;

namespace {

// One desktop step, then the next; the raise waits for the last step's animation.
constexpr auto desktopStepInterval = 120ms;
constexpr auto raiseAfterSteps = 450ms;
// How long the front-process path has to bring the window on screen.
constexpr auto onScreenCheckDelay = 800ms;

constexpr int desktopLeftKey = 123;
constexpr int desktopRightKey = 124;
// The numeric-pad and secondary-function flags the system's arrow keys carry.
constexpr std::uint64_t desktopKeyFlags = 0xA00000;

// Every kind of desktop (user, full-screen, system).
constexpr int allSpacesMask = 7;
// Brings only the named window of the process to the front.
constexpr quint32 frontWindowOnly = 0x200;
constexpr int eventRecordSize = 248;

// One step towards the neighbouring desktop: +1 right, -1 left.
void stepDesktop(int direction)
{
    const bool instant = PrefsStore::shared().snapshot()->snapping.instantDesktopSwitch;
    if (!instant) {
        SyntheticKeys::post(direction > 0 ? desktopRightKey : desktopLeftKey,
                            platform::event_flags::control | desktopKeyFlags,
                            platform::EventTapLocation::hid);
        return;
    }
    InstantDesktop::shared().post(1, 0, 0);
    InstantDesktop::shared().post(4, 2.0 * direction, 400.0 * direction);
}

bool programRuns(qint64 pid)
{
    const QList<platform::RunningApplication> running =
        platform::Platform::current().workspace().runningApplications();
    return std::any_of(running.begin(), running.end(),
                       [pid](const auto& application) { return application.processId == pid; });
}

bool isPlistDictionary(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantMap;
}

// Where `space` and the shown desktop lie in one display's desktop list; nothing when that
// display's entry is malformed or does not hold the window's desktop.
std::optional<DesktopPosition> positionOn(const QVariantMap& display, qint64 space)
{
    const QVariant spaces = display.value(QStringLiteral("Spaces"));
    const QVariant current = display.value(QStringLiteral("Current Space"));
    if (spaces.typeId() != QMetaType::QVariantList || !isPlistDictionary(current))
        return std::nullopt;
    const std::optional<qint64> currentID =
        PlistNumbers::integer(current.toMap().value(QStringLiteral("ManagedSpaceID")));
    if (!currentID)
        return std::nullopt;
    QList<qint64> ids;
    for (const QVariant& entry : spaces.toList()) {
        if (!isPlistDictionary(entry))
            return std::nullopt;
        if (const std::optional<qint64> id =
                PlistNumbers::integer(entry.toMap().value(QStringLiteral("ManagedSpaceID"))))
            ids.append(*id);
    }
    const qsizetype index = ids.indexOf(space);
    const qsizetype shown = ids.indexOf(*currentID);
    if (index < 0 || shown < 0)
        return std::nullopt;
    return DesktopPosition{int(index), int(shown)};
}

QByteArray eventRecord(quint32 windowID)
{
    QByteArray record(eventRecordSize, '\0');
    record[0x04] = char(0xF8);
    record[0x08] = 1;
    std::fill(record.begin() + 0x20, record.begin() + 0x30, char(0xFF));
    record[0x3A] = 0x10;
    qToLittleEndian(windowID, record.data() + 0x3C);
    return record;
}

} // namespace

void WindowFocus::focus(qint32 pid, quint32 windowID)
{
    const std::optional<DesktopPosition> position = desktop(windowID);
    if (!position || position->index == position->current) {
        raiseVisible(pid, windowID);
        return;
    }
    const int diff = position->index - position->current;
    const int steps = std::abs(diff);
    const int direction = diff > 0 ? 1 : -1;
    platform::Scheduler& scheduler = platform::Platform::current().scheduler();
    // Steps and raise are never cancelled: a second focus meanwhile runs beside this one.
    for (int k = 0; k < steps; ++k)
        scheduler.after(k * desktopStepInterval, [direction] { stepDesktop(direction); });
    scheduler.after(steps * desktopStepInterval + raiseAfterSteps,
                    [pid, windowID] { raiseVisible(pid, windowID); });
}

std::optional<DesktopPosition> WindowFocus::desktop(quint32 windowID)
{
    platform::WindowServer::Spaces* spaces = platform::Platform::current().windowServer().spaces();
    if (!spaces)
        return std::nullopt;
    const int connection = spaces->mainConnectionID();
    const QList<qint64> windowSpaces =
        spaces->copySpacesForWindows(connection, allSpacesMask, {windowID});
    if (windowSpaces.isEmpty())
        return std::nullopt;
    const qint64 space = windowSpaces.first();
    const QVariantList displays = spaces->copyManagedDisplaySpaces(connection);
    if (!std::all_of(displays.begin(), displays.end(), isPlistDictionary))
        return std::nullopt;
    for (const QVariant& display : displays) {
        if (const std::optional<DesktopPosition> position = positionOn(display.toMap(), space))
            return position;
    }
    return std::nullopt;
}

void WindowFocus::raiseVisible(qint32 pid, quint32 windowID)
{
    platform::Platform& platform = platform::Platform::current();
    platform::Accessibility& accessibility = platform.accessibility();
    const QList<AXElement> windows =
        AX::attr<QList<AXElement>>(AX::application(pid), QStringLiteral("AXWindows"))
            .value_or(QList<AXElement>{});
    const auto found = std::find_if(windows.begin(), windows.end(), [windowID](const auto& w) {
        return AX::windowNumber(w) == windowID;
    });
    if (found == windows.end()) {
        skylightFocus(pid, windowID);
        return;
    }
    const AXElement window = *found;
    if (AX::attr<bool>(window, QStringLiteral("AXMinimized")).value_or(false))
        accessibility.setAttributeValue(window, QStringLiteral("AXMinimized"), false);
    if (programRuns(pid)) {
        platform::Workspace& workspace = platform.workspace();
        if (workspace.isHidden(pid))
            workspace.unhide(pid);
        workspace.activateAllWindows(pid);
    }
    accessibility.setAttributeValue(window, QStringLiteral("AXMain"), true);
    accessibility.performAction(window, QStringLiteral("AXRaise"));
    accessibility.setAttributeValue(AX::application(pid), QStringLiteral("AXFocusedWindow"),
                                    QVariant::fromValue(window));
}

void WindowFocus::skylightFocus(qint32 pid, quint32 windowID)
{
    platform::Platform& platform = platform::Platform::current();
    // Whatever the calls below achieve: a window still off screen then gets its program
    // activated instead.
    platform.scheduler().after(onScreenCheckDelay, [pid, windowID] {
        platform::Platform& now = platform::Platform::current();
        const QList<QVariantMap> shown = now.windowServer().copyWindowInfo(true);
        const bool onScreen = std::any_of(shown.begin(), shown.end(), [windowID](const auto& e) {
            return PlistNumbers::integer(e.value(QStringLiteral("kCGWindowNumber"))) ==
                   qint64(windowID);
        });
        if (!onScreen && programRuns(pid))
            now.workspace().activateAllWindows(pid);
    });
    platform::WindowServer::FrontProcess* front = platform.windowServer().frontProcess();
    if (!front)
        return;
    quint64 serialNumber = 0;
    if (front->getProcessForPID(pid, &serialNumber) != 0)
        return;
    front->setFrontProcessWithOptions(serialNumber, windowID, frontWindowOnly);
    QByteArray record = eventRecord(windowID);
    front->postEventRecordTo(serialNumber, record);
    record[0x08] = 2;
    front->postEventRecordTo(serialNumber, record);
}

namespace {

// Asks the accessibility interface to minimise one of the program's own windows or bring it back.
bool setOwnMinimised(QWindow& window, bool minimised)
{
    const WId number = window.winId();
    if (number > std::numeric_limits<quint32>::max())
        return false;
    const AXElement element{QCoreApplication::applicationPid(), quint64(number)};
    return platform::Platform::current().accessibility().setAttributeValue(
               element, QStringLiteral("AXMinimized"), minimised) == platform::AXError::success;
}

} // namespace

void WindowFocus::minimiseOwn(QWindow& window)
{
    // Qt's own minimise replaces the window's states with the minimised one alone, which ends a
    // maximised state.
    if (!setOwnMinimised(window, true))
        window.setWindowStates(window.windowStates() | Qt::WindowMinimized);
}

void WindowFocus::bringOwnForward(QWindow& window)
{
    if (window.windowStates().testFlag(Qt::WindowMinimized)) {
        // The manager maps, raises and focuses it. Qt's own raise and activation are left out:
        // an activation asked of a window that is not shown yet waits for its next showing,
        // which would take the focus again whenever that comes.
        if (setOwnMinimised(window, false))
            return;
        window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
    }
    window.raise();
    window.requestActivate();
}
