// The tap's wheel and media keys: the wheel's own direction, lines, speed and acceleration, per
// mouse and per application, the modifier keys' wheel actions (sideways, zoom, faster,
// slower), smooth scrolling handed to the glide, and the volume keys with the shell's overlay.
// Tap thread only; an ordinary wheel notch allocates nothing.
#include "input/event_tap.h"
#include "input/front_app.h"
#include "input/mouse_actions.h"
#include "input/mouse_devices.h"
#include "input/smooth_scroller.h"
#include "input/wheel_zoom.h"
#include "platform/input_event.h"
#include "platform/platform.h"
#include "platform/user_defaults.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"

#include <cmath>

using platform::EventField;
using platform::InputEvent;

namespace {

namespace wheelFlag = platform::event_flags;

// The fields of one wheel: lines, fixed-point lines, pixels.
struct WheelFields {
    EventField lines;
    EventField fixed;
    EventField pixels;
};
constexpr WheelFields verticalWheel{EventField::scrollWheelEventDeltaAxis1,
                                    EventField::scrollWheelEventFixedPtDeltaAxis1,
                                    EventField::scrollWheelEventPointDeltaAxis1};
constexpr WheelFields horizontalWheel{EventField::scrollWheelEventDeltaAxis2,
                                      EventField::scrollWheelEventFixedPtDeltaAxis2,
                                      EventField::scrollWheelEventPointDeltaAxis2};

// A wheel event further than this many lines on an axis is not a wheel's: it passes as it is.
constexpr std::int64_t largestWheelDelta = 1000;
// The most lines one notch becomes, whatever the speed.
constexpr double mostLinesPerNotch = 10'000;
// The pixels a line of a rewritten notch stands for, and a smooth line's.
constexpr std::int64_t pointsPerWrittenLine = 16;
constexpr double pixelsPerSmoothLine = 12;
// The most the wheel speeds up, and by how much each quick notch.
constexpr double wheelSpeedUpLimit = 4;
constexpr double wheelSpeedUpStep = 1.3;
// The speed factors of the faster and slower modifier actions.
constexpr double fasterFactor = 3;
constexpr double slowerFactor = 0.3;

// Media keys in a system-defined event: the auxiliary control buttons' subtype, the keys, and
// the state of a press.
constexpr int auxiliaryButtonsSubtype = 8;
constexpr std::int64_t soundUpKey = 0;
constexpr std::int64_t soundDownKey = 1;
constexpr std::int64_t muteKey = 7;
constexpr std::int64_t keyDownState = 10;

constexpr std::uint64_t wheelModifierFlags =
    wheelFlag::shift | wheelFlag::control | wheelFlag::alternate | wheelFlag::command;

Mods wheelModsOf(std::uint64_t flags)
{
    Mods mods;
    if (flags & wheelFlag::command)
        mods.insert(Mods::win);
    if (flags & wheelFlag::alternate)
        mods.insert(Mods::alt);
    if (flags & wheelFlag::control)
        mods.insert(Mods::ctrl);
    if (flags & wheelFlag::shift)
        mods.insert(Mods::shift);
    return mods;
}

// Whether the wanted direction differs from the system's: the switch on (or not set) means
// the system scrolls naturally.
bool invertsScrolling(const DeviceScroll& settings, bool systemNatural)
{
    return systemNatural != (settings.wheelDirection == WheelDirection::natural);
}

void negateWheel(InputEvent& event, const WheelFields& wheel)
{
    if (event.hasField(wheel.lines))
        event.setIntegerField(wheel.lines, -event.integerField(wheel.lines));
    if (event.hasField(wheel.fixed))
        event.setDoubleField(wheel.fixed, -event.doubleField(wheel.fixed));
    if (event.hasField(wheel.pixels))
        event.setIntegerField(wheel.pixels, -event.integerField(wheel.pixels));
}

void invertBoth(InputEvent& event, bool horizontal)
{
    negateWheel(event, verticalWheel);
    if (horizontal)
        negateWheel(event, horizontalWheel);
}

// The two wheels trade places, in every kind of delta.
void swapWheels(InputEvent& event)
{
    const std::int64_t lines = event.integerField(verticalWheel.lines);
    const double fixed = event.doubleField(verticalWheel.fixed);
    const std::int64_t pixels = event.integerField(verticalWheel.pixels);
    event.setIntegerField(verticalWheel.lines, event.integerField(horizontalWheel.lines));
    event.setDoubleField(verticalWheel.fixed, event.doubleField(horizontalWheel.fixed));
    event.setIntegerField(verticalWheel.pixels, event.integerField(horizontalWheel.pixels));
    event.setIntegerField(horizontalWheel.lines, lines);
    event.setDoubleField(horizontalWheel.fixed, fixed);
    event.setIntegerField(horizontalWheel.pixels, pixels);
}

// The wheel's three deltas for whole lines. A wheel that does not move and reads 0 in all three
// already (the other wheel of most notches) is left as it is: writing would change nothing.
// The wheel is a constant of each call, and the writes are inlined, so that its fields' places
// are looked up as constants.
template <const WheelFields& wheel>
[[gnu::flatten]] void writeLines(InputEvent& event, std::int64_t lines)
{
    if (lines == 0 && event.integerField(wheel.lines) == 0 && event.doubleField(wheel.fixed) == 0 &&
        event.doubleField(wheel.pixels) == 0)
        return;
    // Whole lines are exact as reals: the fixed-point delta is written as the integer it is.
    event.setIntegerField(wheel.lines, lines);
    event.setIntegerField(wheel.fixed, lines);
    event.setIntegerField(wheel.pixels, lines * pointsPerWrittenLine);
}

// `value` (0 or more, and at most mostLinesPerNotch) rounded to the nearest whole number, halves
// away from zero, as std::llround does, without the call into the maths library.
std::int64_t roundedLines(double value)
{
    const auto whole = std::int64_t(value);
    return value - double(whole) >= 0.5 ? whole + 1 : whole;
}

// The whole lines a notch of `delta` lines scrolls: the settings' lines per notch, or the
// delta's own size, times `multiplier`, at least one, in the delta's direction.
std::int64_t notchLines(std::int64_t delta, const DeviceScroll& settings, double multiplier)
{
    if (delta == 0)
        return 0;
    if (multiplier == 1) {
        // Whole lines at their own speed: nothing to round.
        const std::int64_t lines = std::clamp<std::int64_t>(
            settings.lineByLineScroll ? settings.linesPerNotch : std::abs(delta), 1,
            std::int64_t(mostLinesPerNotch));
        return delta < 0 ? -lines : lines;
    }
    const double base =
        settings.lineByLineScroll ? double(settings.linesPerNotch) : double(std::abs(delta));
    const double wanted = std::clamp(base * multiplier, 0.0, mostLinesPerNotch);
    const std::int64_t lines = std::max<std::int64_t>(roundedLines(wanted), 1);
    return delta < 0 ? -lines : lines;
}

// The per-mouse settings of the mouse used last, when it has a profile.
const MouseProfile* activeMouseProfile(const WheelPrefs& wheel)
{
    if (wheel.perMouse.isEmpty())
        return nullptr;
    const std::optional<MouseDevices::Device> device = MouseDevices::shared().active();
    if (!device)
        return nullptr;
    const auto found = wheel.perMouse.constFind(device->id);
    return found == wheel.perMouse.constEnd() ? nullptr : &*found;
}

const QString globalDefaultsDomain = QStringLiteral("NSGlobalDomain");

std::optional<bool> naturalScrollingIn(const platform::UserDefaults& defaults)
{
    const std::optional<QVariantMap> global = defaults.persistentDomain(globalDefaultsDomain);
    if (!global)
        return std::nullopt;
    const QVariant value = global->value(QStringLiteral("com.apple.swipescrolldirection"));
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
        return value.toLongLong() != 0;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<bool> EventTap::systemNaturalScrolling()
{
    const platform::Platform* platform = platform::Platform::currentIfInstalled();
    return platform ? naturalScrollingIn(platform->defaults()) : std::nullopt;
}

std::optional<bool> EventTap::keptSystemNaturalScrolling()
{
    const platform::Platform* platform = platform::Platform::currentIfInstalled();
    if (!platform) {
        systemSwitch_ = {};
        return std::nullopt;
    }
    const platform::UserDefaults& defaults = platform->defaults();
    // The stamp is taken before the read: a change during the read shows at the next notch.
    const std::uint64_t stamp = defaults.domainStamp(globalDefaultsDomain);
    if (systemSwitch_.defaults != &defaults || systemSwitch_.stamp != stamp)
        systemSwitch_ = {&defaults, stamp, naturalScrollingIn(defaults)};
    return systemSwitch_.value;
}

const AppPrefs& EventTap::keptWheelPrefs()
{
    if (!prefsStore_)
        prefsStore_ = &PrefsStore::shared();
    const PrefsStore& store = *prefsStore_;
    // The stamp is taken before the snapshot: a newer one in between is taken next time.
    const std::uint64_t stamp = store.snapshotStamp();
    if (!wheelPrefs_ || stamp != wheelPrefsStamp_) {
        wheelPrefs_ = store.snapshot();
        wheelPrefsStamp_ = stamp;
    }
    return *wheelPrefs_;
}

const std::shared_ptr<const AppPrefs>& EventTap::keptSnapshot()
{
    keptWheelPrefs();
    return wheelPrefs_;
}

InputEvent* EventTap::scrollWheel(InputEvent& event)
{
    const AppPrefs& cfg = keptWheelPrefs();
    if (!cfg.pcMode)
        return &event;
    const WheelPrefs& wheel = cfg.pointer;
    const std::optional<bool> systemSwitch = keptSystemNaturalScrolling();
    const bool systemNatural = systemSwitch.value_or(true);

    // A trackpad (or another continuous source) only gets its direction.
    if (event.integerField(EventField::scrollWheelEventIsContinuous) != 0) {
        if (wheel.enabled && invertsScrolling(wheel.trackpad, systemNatural))
            invertBoth(event, wheel.trackpad.horizontalReversed);
        return &event;
    }

    // The program in front is asked only when a setting depends on it: a notch asks nothing
    // more of the desktop than the settings and the system's switch.
    const Mods mods = wheelModsOf(event.flags());
    const bool controlZooms = mods == Mods::ctrl && cfg.mouse.controlWheelZooms;
    const QString front = !wheel.appRules.isEmpty() || controlZooms
                              ? FrontApp::shared().bundleID()
                              : QString();
    double speedFactor = 1;
    if (const AppMouseRule* rule = wheel.appRules.isEmpty() ? nullptr : wheel.ruleFor(front)) {
        if (rule->leaveAlone)
            return &event;
        speedFactor = rule->scrollSpeed;
    }

    // The action of the one modifier held, if any.
    std::optional<WheelModifierAction> action;
    if (mods == Mods::shift)
        action = wheel.modifiers.shift;
    else if (mods == Mods::win)
        action = wheel.modifiers.command;
    else if (mods == Mods::alt)
        action = wheel.modifiers.option;
    else if (controlZooms && !cfg.keyboard.nativeCtrlApps.contains(front))
        action = wheel.modifiers.control;

    bool swapped = false;
    if (action && *action != WheelModifierAction::system) {
        if (*action == WheelModifierAction::zoom) {
            if (const std::int64_t delta = event.integerField(verticalWheel.lines); delta != 0) {
                // Rolled away from the user, under either setting of the system's switch.
                const bool classicSystem = systemSwitch == false;
                WheelZoom::shared().step(classicSystem ? delta > 0 : delta < 0);
            }
            return nullptr;
        }
        // The application never sees the modifier that chose the action.
        event.setFlags(event.flags() & ~wheelModifierFlags);
        if (!wheel.enabled) {
            if (*action == WheelModifierAction::horizontal)
                swapWheels(event);
            return &event;
        }
        swapped = *action == WheelModifierAction::horizontal;
        if (*action == WheelModifierAction::faster)
            speedFactor = fasterFactor;
        else if (*action == WheelModifierAction::slower)
            speedFactor = slowerFactor;
    }
    if (!wheel.enabled)
        return &event;

    const MouseProfile* profile = activeMouseProfile(wheel);
    const DeviceScroll& settings = profile ? profile->scroll : wheel.mouse;
    std::int64_t dy = event.integerField(verticalWheel.lines);
    std::int64_t dx = event.integerField(horizontalWheel.lines);
    if (dy == 0 && dx == 0)
        return &event;
    if (std::abs(dy) > largestWheelDelta || std::abs(dx) > largestWheelDelta)
        return &event;
    const bool inverted = invertsScrolling(settings, systemNatural);
    if (inverted) {
        dy = -dy;
        if (settings.horizontalReversed)
            dx = -dx;
    }

    // Quick notches speed the wheel up, by the events' own time.
    std::uint64_t now = event.timestamp();
    if (now == 0)
        now = std::uint64_t(std::max<std::int64_t>(
            platform::Platform::current().clock().now().time_since_epoch().count(), 1));
    double speedUp = 1;
    if (settings.acceleration) {
        const bool quick =
            lastNotch_ != 0 && now >= lastNotch_ && now - lastNotch_ < wheelNotchGapNs;
        wheelSpeedUp_ = quick ? std::min(wheelSpeedUp_ * wheelSpeedUpStep, wheelSpeedUpLimit) : 1;
        speedUp = wheelSpeedUp_;
    }
    lastNotch_ = now;

    const double multiplier = speedFactor * settings.speed * speedUp;
    if (!std::isfinite(multiplier))
        return &event;

    if (settings.style != ScrollStyle::steps) {
        const double perNotch = settings.distance == ScrollDistance::pixels
                                    ? double(settings.pixelsPerNotch)
                                    : double(settings.linesPerNotch) * pixelsPerSmoothLine;
        const double vertical = double(dy) * perNotch * multiplier;
        const double horizontal = double(dx) * perNotch * multiplier;
        if (swapped)
            SmoothScroller::shared().add(horizontal, vertical, settings.style);
        else
            SmoothScroller::shared().add(vertical, horizontal, settings.style);
        return nullptr;
    }

    if (!inverted && multiplier == 1 && !swapped && !settings.lineByLineScroll)
        return &event;
    const std::int64_t vertical = notchLines(dy, settings, multiplier);
    const std::int64_t horizontal = notchLines(dx, settings, multiplier);
    writeLines<verticalWheel>(event, swapped ? horizontal : vertical);
    writeLines<horizontalWheel>(event, swapped ? vertical : horizontal);
    return &event;
}

InputEvent* EventTap::systemDefined(InputEvent& event)
{
    const std::shared_ptr<const AppPrefs> snapshot = PrefsStore::shared().snapshot();
    if (!snapshot->pcMode || !snapshot->tray.volumeOverlay)
        return &event;
    if (event.subtype() != auxiliaryButtonsSubtype)
        return &event;
    const std::int64_t key = (event.data1() >> 16) & 0xFFFF;
    if (key != soundUpKey && key != soundDownKey && key != muteKey)
        return &event;
    // The release of a volume key never reaches the system either.
    if (((event.data1() >> 8) & 0xFF) != keyDownState)
        return nullptr;
    MouseAction action;
    action.kind = key == soundUpKey     ? MouseActionKind::volumeUp
                  : key == soundDownKey ? MouseActionKind::volumeDown
                                        : MouseActionKind::mute;
    main([action] { MouseActions::perform(action); });
    return nullptr;
}
