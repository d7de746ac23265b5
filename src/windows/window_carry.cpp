// Carrying a window to another desktop: the window is held by its title bar with synthetic
// mouse events while synthetic Control+arrow presses switch the desktop, then let go.
#include "core/synthetic_keys.h"
#include "platform/event_stream.h"
#include "platform/input_event.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "platform/scheduler.h"
#include "platform/window_server.h"
#include "windows/ax.h"
#include "windows/plist_numbers.h"
#include "windows/window_mover.h"

#include <QCoreApplication>
#include <QLineF>
#include <QVariantMap>

#include <array>
#include <cstdlib>

namespace {

using std::chrono::milliseconds;

// The roles under which a point of a title bar can be pressed and dragged.
constexpr std::array carryGrabRoles{"AXWindow",   "AXToolbar", "AXGroup",
                                    "AXTabGroup", "AXUnknown", "AXStaticText"};

constexpr int carryLeftArrowKey = 123;
constexpr int carryRightArrowKey = 124;

// The waits between the carry's events.
constexpr milliseconds carryAfterMove{10};
constexpr milliseconds carryAfterPress{30};
constexpr milliseconds carryAfterDrag{50};
constexpr milliseconds carryAfterSwitch{450};
constexpr milliseconds carryAfterRelease{30};

// How far the pointer may be from where the carry put it before it counts as the user's.
constexpr double carryPointerSlack = 0.5;

// One mouse event of the carry: the left button, no flags, marked as the program's own.
void postCarryMouse(platform::InputEventType type, QPointF location)
{
    platform::Platform* platform = platform::Platform::currentIfInstalled();
    if (!platform)
        return;
    platform::InputEvent event =
        platform::InputEvent::mouse(nullptr, type, location, platform::mouse_button::left);
    event.setFlags(0);
    event.setIntegerField(platform::EventField::eventSourceUserData, SyntheticKeys::ownEventMarker);
    platform->eventStream().post(event, platform::EventTapLocation::hid);
}

// One press of the desktop-switch key, as the keyboard itself would send it.
void postCarrySwitchKey(int keyCode)
{
    platform::Platform* platform = platform::Platform::currentIfInstalled();
    if (!platform)
        return;
    namespace flag = platform::event_flags;
    const platform::EventSource source{.state = platform::EventSourceState::hidSystem,
                                       .userData = SyntheticKeys::ownEventMarker};
    for (const bool down : {true, false}) {
        platform::InputEvent event = platform::InputEvent::keyboard(&source, keyCode, down);
        event.setFlags(flag::control | flag::numericPad | flag::secondaryFn);
        event.setIntegerField(platform::EventField::eventSourceUserData,
                              SyntheticKeys::ownEventMarker);
        platform->eventStream().post(event, platform::EventTapLocation::hid);
    }
}

// The owner of the window with that number, from the window server's list.
std::optional<qint64> carriedWindowOwner(quint32 number)
{
    const QList<QVariantMap> windows =
        platform::Platform::current().windowServer().copyWindowInfo(false);
    for (const QVariantMap& entry : windows) {
        if (PlistNumbers::integer(entry.value(QStringLiteral("kCGWindowNumber"))) == qint64(number))
            return PlistNumbers::integer(entry.value(QStringLiteral("kCGWindowOwnerPID")));
    }
    return std::nullopt;
}

} // namespace

// The state of the carry in progress.
struct WindowMover::Carry {
    quint64 serial = 0;
    QPointF grab;
    QPointF dragged;
    QPointF pointerBefore;
    // Where the carry last put the pointer.
    QPointF expected;
    int keyCode = 0;
    int switchesLeft = 0;
    bool buttonHeld = false;
    std::function<void()> done;
};

std::optional<QPointF> WindowMover::titleBarGrabPoint(const platform::AXElement& window,
                                                      const QRectF& frame)
{
    if (window.pid == QCoreApplication::applicationPid())
        return std::nullopt;
    const platform::AXElement application = AX::application(window.pid);
    platform::Accessibility& accessibility = platform::Platform::current().accessibility();
    for (const double rowOffset : {10.0, 20.0}) {
        const double y = frame.top() + rowOffset;
        for (double x = frame.left() + 80; x < frame.right() - 40; x += 24) {
            platform::AXElement hit;
            if (accessibility.copyElementAtPosition(application, float(x), float(y), &hit) !=
                platform::AXError::success)
                continue;
            const std::optional<QString> role = AX::attr<QString>(hit, QStringLiteral("AXRole"));
            if (!role)
                continue;
            for (const char* grabRole : carryGrabRoles) {
                if (*role == QLatin1String(grabRole))
                    return QPointF(x, y);
            }
        }
    }
    return std::nullopt;
}

bool WindowMover::carry(qint64 window, int desktops, std::function<void()> done)
{
    // Two carries would mix their presses and drags.
    if (carry_ || desktops == 0 || window <= 0 || window > 0xFFFFFFFF)
        return false;
    platform::Platform* platform = platform::Platform::currentIfInstalled();
    // A carry is a held button: where posted presses reach nobody, it cannot start.
    if (!platform || !platform->eventStream().postsPointerEvents())
        return false;
    const auto number = quint32(window);
    const std::optional<qint64> pid = carriedWindowOwner(number);
    if (!pid || *pid == QCoreApplication::applicationPid())
        return false;
    const std::optional<platform::AXElement> element = AX::windowOnAnySpace(*pid, number);
    if (!element || !AX::isStandard(*element))
        return false;
    const std::optional<QRectF> frame = AX::frame(*element);
    if (!frame)
        return false;
    const std::optional<QPointF> grab = titleBarGrabPoint(*element, *frame);
    if (!grab)
        return false;

    static quint64 serials = 0;
    carry_ = std::make_shared<Carry>();
    Carry& run = *carry_;
    run.serial = ++serials;
    run.grab = *grab;
    run.dragged = *grab + QPointF(3, 0);
    run.pointerBefore = platform->pointer().location();
    run.keyCode = desktops < 0 ? carryLeftArrowKey : carryRightArrowKey;
    run.switchesLeft = std::abs(desktops);
    run.done = std::move(done);

    postCarryMouse(platform::InputEventType::mouseMoved, run.grab);
    run.expected = run.grab;
    carryStep(carryAfterMove, [this](Carry& c) {
        postCarryMouse(platform::InputEventType::leftMouseDown, c.grab);
        c.buttonHeld = true;
        carryStep(carryAfterPress, [this](Carry& held) {
            postCarryMouse(platform::InputEventType::leftMouseDragged, held.dragged);
            held.expected = held.dragged;
            carryStep(carryAfterDrag, [this](Carry&) { carrySwitches(); });
        });
    });
    return true;
}

void WindowMover::carrySwitches()
{
    Carry& c = *carry_;
    if (c.switchesLeft > 0) {
        --c.switchesLeft;
        postCarrySwitchKey(c.keyCode);
        carryStep(carryAfterSwitch, [this](Carry&) { carrySwitches(); });
        return;
    }
    postCarryMouse(platform::InputEventType::leftMouseUp, c.dragged);
    c.buttonHeld = false;
    carryStep(carryAfterRelease, [this](Carry& last) {
        postCarryMouse(platform::InputEventType::mouseMoved, last.pointerBefore);
        endCarry(true);
    });
}

void WindowMover::carryStep(milliseconds delay, std::function<void(Carry&)> step)
{
    if (!carry_)
        return;
    const std::weak_ptr<char> alive = alive_;
    const quint64 serial = carry_->serial;
    platform::Platform::current().scheduler().after(
        delay, [this, alive, serial, step = std::move(step)] {
            if (alive.expired() || !carry_ || carry_->serial != serial)
                return;
            // The user took the pointer: the carry stops where it is.
            const QPointF now = platform::Platform::current().pointer().location();
            if (QLineF(now, carry_->expected).length() > carryPointerSlack)
                return endCarry(true);
            step(*carry_);
        });
}

void WindowMover::endCarry(bool finish)
{
    if (!carry_)
        return;
    const std::shared_ptr<Carry> ended = std::move(carry_);
    if (ended->buttonHeld) {
        // Let go where the pointer is, so the pointer stays where the user put it.
        platform::Platform* platform = platform::Platform::currentIfInstalled();
        postCarryMouse(platform::InputEventType::leftMouseUp,
                       platform ? platform->pointer().location() : ended->dragged);
    }
    if (finish && ended->done)
        ended->done();
}
