#pragma once

#include "settings/coding_fwd.h"
#include "settings/enum_names.h"

#include <QList>
#include <QMap>
#include <QString>

// Scrolling direction of a device.
enum class WheelDirection { classic, natural };

template <> struct EnumNames<WheelDirection> {
    static constexpr std::array table{
        std::pair{WheelDirection::classic, "classic"},
        std::pair{WheelDirection::natural, "natural"},
    };
};

// Stepped scrolling or one of three smooth motions.
enum class ScrollStyle { steps, smooth, fluid, glide };

template <> struct EnumNames<ScrollStyle> {
    static constexpr std::array table{
        std::pair{ScrollStyle::steps, "steps"},
        std::pair{ScrollStyle::smooth, "smooth"},
        std::pair{ScrollStyle::fluid, "fluid"},
        std::pair{ScrollStyle::glide, "glide"},
    };
};

// Whether a smooth notch moves lines or pixels.
enum class ScrollDistance { lines, pixels };

template <> struct EnumNames<ScrollDistance> {
    static constexpr std::array table{
        std::pair{ScrollDistance::lines, "lines"},
        std::pair{ScrollDistance::pixels, "pixels"},
    };
};

// The pointer acceleration curve of mice.
enum class MouseSpeedCurve { macOS, windows, none };

template <> struct EnumNames<MouseSpeedCurve> {
    static constexpr std::array table{
        std::pair{MouseSpeedCurve::macOS, "macOS"},
        std::pair{MouseSpeedCurve::windows, "windows"},
        std::pair{MouseSpeedCurve::none, "none"},
    };
};

// What the wheel does while one modifier key is held.
enum class WheelModifierAction { system, horizontal, zoom, faster, slower };

template <> struct EnumNames<WheelModifierAction> {
    static constexpr std::array table{
        std::pair{WheelModifierAction::system, "system"},
        std::pair{WheelModifierAction::horizontal, "horizontal"},
        std::pair{WheelModifierAction::zoom, "zoom"},
        std::pair{WheelModifierAction::faster, "faster"},
        std::pair{WheelModifierAction::slower, "slower"},
    };
};

// The scrolling of one kind of device. Defaults are those of mice.
struct DeviceScroll {
    WheelDirection wheelDirection = WheelDirection::classic;
    bool lineByLineScroll = true;
    qint64 linesPerNotch = 3;
    bool horizontalReversed = false;
    ScrollStyle style = ScrollStyle::steps;
    ScrollDistance distance = ScrollDistance::lines;
    qint64 pixelsPerNotch = 60;
    double speed = 1.0;
    bool acceleration = false;

    // The defaults of the trackpad and other continuous scroll sources.
    static DeviceScroll trackpadDefaults();

    friend bool operator==(const DeviceScroll&, const DeviceScroll&) = default;
};

// One action per modifier key held alone with the wheel.
struct WheelModifiers {
    WheelModifierAction shift = WheelModifierAction::system;
    WheelModifierAction control = WheelModifierAction::zoom;
    WheelModifierAction option = WheelModifierAction::system;
    WheelModifierAction command = WheelModifierAction::system;

    friend bool operator==(const WheelModifiers&, const WheelModifiers&) = default;
};

// The settings of one mouse, keyed by its device key ("vendor:product").
struct MouseProfile {
    QString name;
    DeviceScroll scroll;
    bool swapButtons = false;
    double pointerSpeed = 1.0;

    friend bool operator==(const MouseProfile&, const MouseProfile&) = default;
};

// The treatment of the mouse in one application, identified by its bundle identifier.
struct AppMouseRule {
    QString bundleID;
    QString name;
    bool leaveAlone = false;
    double scrollSpeed = 1.0;

    friend bool operator==(const AppMouseRule&, const AppMouseRule&) = default;
};

// Wheel scrolling, trackpad direction, pointer speed and acceleration of mice, modifier
// actions of the wheel, autoscroll, per-mouse profiles and per-application rules. Stored under
// "wheel".
struct WheelPrefs {
    bool enabled = true;
    DeviceScroll mouse;
    DeviceScroll trackpad = DeviceScroll::trackpadDefaults();
    MouseSpeedCurve acceleration = MouseSpeedCurve::macOS;
    double pointerSpeed = 1.0;
    WheelModifiers modifiers;
    bool autoscroll = false;
    QMap<QString, MouseProfile> perMouse;
    QList<AppMouseRule> appRules;

    // The first rule for the application (exact, case-sensitive), if any.
    const AppMouseRule* ruleFor(const QString& bundleID) const;
};

TAVELIN_DECLARE_CODING(DeviceScroll);
TAVELIN_DECLARE_CODING(WheelModifiers);
TAVELIN_DECLARE_CODING(MouseProfile);
TAVELIN_DECLARE_CODING(AppMouseRule);
TAVELIN_DECLARE_CODING(WheelPrefs);
