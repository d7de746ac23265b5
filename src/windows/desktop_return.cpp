// Carrying restored windows back to their saved desktops one after another, then showing the
// desktop the user was on again.
#include "core/instant_desktop.h"
#include "core/synthetic_keys.h"
#include "platform/input_event.h"
#include "platform/platform.h"
#include "platform/scheduler.h"
#include "platform/workspace.h"
#include "settings/prefs_store.h"
#include "windows/ax.h"
#include "windows/window_focus.h"
#include "windows/window_layouts.h"
#include "windows/window_mover.h"

#include <chrono>
#include <cstdlib>

using namespace std::chrono_literals;

namespace {

// Focusing a window walks the desktops first: this much per desktop crossed, then this much
// more before the carry starts.
constexpr auto returnFocusPerDesktop = 150ms;
constexpr auto returnFocusSettle = 900ms;
// After a carry, before the next window.
constexpr auto returnAfterCarry = 300ms;
// Between the switches back to the start desktop.
constexpr auto returnSwitchInterval = 150ms;

constexpr int returnLeftArrowKey = 123;
constexpr int returnRightArrowKey = 124;
// The numeric-pad and secondary-function flags the system's arrow keys carry.
constexpr std::uint64_t returnArrowFlags = 0xA00000;

using Moves = QList<WindowLayouts::DesktopMove>;

platform::Scheduler* returnScheduler()
{
    platform::Platform* platform = platform::Platform::currentIfInstalled();
    return platform ? &platform->scheduler() : nullptr;
}

// One switch to the neighbouring desktop: +1 right, -1 left.
void switchDesktopOnce(int direction)
{
    if (!platform::Platform::currentIfInstalled())
        return;
    if (PrefsStore::shared().snapshot()->snapping.instantDesktopSwitch) {
        InstantDesktop::shared().post(1, 0, 0);
        InstantDesktop::shared().post(4, 2.0 * direction, 400.0 * direction);
        return;
    }
    SyntheticKeys::post(direction > 0 ? returnRightArrowKey : returnLeftArrowKey,
                        platform::event_flags::control | returnArrowFlags,
                        platform::EventTapLocation::hid);
}

// Shows the start desktop again on the display of the focused window in front.
void returnToStartDesktop(std::optional<int> startDesktop)
{
    platform::Platform* platform = platform::Platform::currentIfInstalled();
    if (!startDesktop || !platform)
        return;
    const std::optional<platform::RunningApplication> front =
        platform->workspace().frontmostApplication();
    if (!front)
        return;
    const std::optional<platform::AXElement> window = AX::focusedWindow(front->processId);
    const std::optional<quint32> number = window ? AX::windowNumber(*window) : std::nullopt;
    const std::optional<DesktopPosition> position =
        number ? WindowFocus::desktop(*number) : std::nullopt;
    if (!position || position->current == *startDesktop)
        return;
    const int direction = *startDesktop > position->current ? 1 : -1;
    const int steps = std::abs(*startDesktop - position->current);
    for (int k = 0; k < steps; ++k)
        platform->scheduler().after(k * returnSwitchInterval,
                                    [direction] { switchDesktopOnce(direction); });
}

void carryNext(Moves moves, std::optional<int> startDesktop)
{
    platform::Scheduler* scheduler = returnScheduler();
    if (!scheduler)
        return;
    if (moves.isEmpty()) {
        returnToStartDesktop(startDesktop);
        return;
    }
    const WindowLayouts::DesktopMove move = moves.takeFirst();
    const std::optional<quint32> number = AX::windowNumber(move.window);
    const std::optional<DesktopPosition> position =
        number ? WindowFocus::desktop(*number) : std::nullopt;
    if (!position) {
        // The rest is left where it is.
        returnToStartDesktop(startDesktop);
        return;
    }
    if (!startDesktop)
        startDesktop = position->current;
    WindowFocus::focus(move.pid, *number);
    const auto wait =
        std::abs(position->index - position->current) * returnFocusPerDesktop + returnFocusSettle;
    scheduler->after(wait, [move, window = *number, rest = std::move(moves), startDesktop] {
        const auto next = [rest, startDesktop] { carryNext(rest, startDesktop); };
        const bool started = WindowMover::shared().carry(window, move.desktops, [next] {
            if (platform::Scheduler* later = returnScheduler())
                later->after(returnAfterCarry, next);
        });
        if (!started)
            next();
    });
}

} // namespace

void WindowLayouts::carryBack(QList<DesktopMove> moves, std::optional<int> startDesktop)
{
    if (platform::Scheduler* scheduler = returnScheduler())
        scheduler->after(
            0ms, [moves = std::move(moves), startDesktop] { carryNext(moves, startDesktop); });
}
