#pragma once

#include <QPointF>
#include <QStringView>

#include <array>
#include <cstdint>

namespace platform {

// The kinds of keyboard and pointer events, numbered as on the Mac. The last two are not events:
// they tell a tap's callback that the system disabled the tap.
enum class InputEventType : std::uint32_t {
    null = 0,
    leftMouseDown = 1,
    leftMouseUp = 2,
    rightMouseDown = 3,
    rightMouseUp = 4,
    mouseMoved = 5,
    leftMouseDragged = 6,
    rightMouseDragged = 7,
    keyDown = 10,
    keyUp = 11,
    flagsChanged = 12,
    systemDefined = 14, // media and special keys, with a subtype and two data words
    scrollWheel = 22,
    tabletPointer = 23,
    tabletProximity = 24,
    otherMouseDown = 25,
    otherMouseUp = 26,
    otherMouseDragged = 27,
    tapDisabledByTimeout = 0xFFFFFFFE,
    tapDisabledByUserInput = 0xFFFFFFFF,
};

// A set of event types: bit n stands for the type numbered n (types from 64 on have none).
using EventMask = std::uint64_t;

constexpr EventMask eventMaskBit(InputEventType type)
{
    const auto number = static_cast<std::uint32_t>(type);
    return number < 64 ? EventMask{1} << number : 0;
}

// Event flags as the Mac numbers them: the modifier state from bit 16 on, and in the low 16
// bits the device-dependent bits that tell the left key from the right one.
namespace event_flags {

inline constexpr std::uint64_t alphaShift = 0x00010000; // Caps Lock
inline constexpr std::uint64_t shift = 0x00020000;
inline constexpr std::uint64_t control = 0x00040000;
inline constexpr std::uint64_t alternate = 0x00080000; // Option
inline constexpr std::uint64_t command = 0x00100000;
inline constexpr std::uint64_t numericPad = 0x00200000;
inline constexpr std::uint64_t help = 0x00400000;
inline constexpr std::uint64_t secondaryFn = 0x00800000;
inline constexpr std::uint64_t nonCoalesced = 0x00000100;

inline constexpr std::uint64_t deviceLeftControl = 0x0001;
inline constexpr std::uint64_t deviceLeftShift = 0x0002;
inline constexpr std::uint64_t deviceRightShift = 0x0004;
inline constexpr std::uint64_t deviceLeftCommand = 0x0008;
inline constexpr std::uint64_t deviceRightCommand = 0x0010;
inline constexpr std::uint64_t deviceLeftAlternate = 0x0020;
inline constexpr std::uint64_t deviceRightAlternate = 0x0040;
inline constexpr std::uint64_t deviceAlphaShiftStateless = 0x0080;
inline constexpr std::uint64_t deviceRightControl = 0x2000;
// Every device-dependent bit.
inline constexpr std::uint64_t deviceMask = 0xFFFF;

} // namespace event_flags

// Mouse button numbers: 0 left, 1 right, 2 middle, 3 and up the extra buttons.
namespace mouse_button {
inline constexpr int left = 0;
inline constexpr int right = 1;
inline constexpr int center = 2;
} // namespace mouse_button

// The integer and real fields of an event, by the Mac's field numbers. Numbers not named here
// (private fields of gestures, for one) are written as EventField(number); any number below
// 256 can be stored.
enum class EventField : std::uint16_t {
    mouseEventNumber = 0,
    mouseEventClickState = 1,
    mouseEventPressure = 2,
    mouseEventButtonNumber = 3,
    mouseEventDeltaX = 4,
    mouseEventDeltaY = 5,
    mouseEventInstantMouser = 6,
    mouseEventSubtype = 7,
    keyboardEventAutorepeat = 8,
    keyboardEventKeycode = 9,
    keyboardEventKeyboardType = 10,
    scrollWheelEventDeltaAxis1 = 11, // lines, vertical
    scrollWheelEventDeltaAxis2 = 12, // lines, horizontal
    scrollWheelEventDeltaAxis3 = 13,
    scrollWheelEventInstantMouser = 14,
    eventTargetProcessSerialNumber = 39,
    eventTargetUnixProcessID = 40,
    eventSourceUnixProcessID = 41,
    eventSourceUserData = 42,
    eventSourceUserID = 43,
    eventSourceGroupID = 44,
    eventSourceStateID = 45,
    scrollWheelEventIsContinuous = 88,
    mouseEventWindowUnderMousePointer = 91,
    mouseEventWindowUnderMousePointerThatCanHandleThisEvent = 92,
    scrollWheelEventFixedPtDeltaAxis1 = 93,
    scrollWheelEventFixedPtDeltaAxis2 = 94,
    scrollWheelEventFixedPtDeltaAxis3 = 95,
    scrollWheelEventPointDeltaAxis1 = 96, // pixels, vertical
    scrollWheelEventPointDeltaAxis2 = 97, // pixels, horizontal
    scrollWheelEventPointDeltaAxis3 = 98,
    scrollWheelEventScrollPhase = 99,
    scrollWheelEventScrollCount = 100,
    scrollWheelEventMomentumPhase = 123,
    eventUnacceleratedPointerMovementX = 170,
    eventUnacceleratedPointerMovementY = 171,
};

// Whose key and button state an event source stands for.
enum class EventSourceState : std::int32_t {
    privateState = -1,
    combinedSession = 0, // everything posted in the user's session
    hidSystem = 1,       // the devices themselves
};

// What synthetic events are made from: a state and the user data every event made from it
// carries in its source user-data field (42).
struct EventSource {
    EventSourceState state = EventSourceState::combinedSession;
    std::int64_t userData = 0;
};

// The units of a synthetic scroll-wheel event.
enum class ScrollEventUnit : std::uint8_t { pixel, line };

// One keyboard or pointer event as it travels through the taps: a plain value with no heap
// storage, cheap to copy and safe to hand between threads. Location is in global coordinates
// (origin at the top left of the main display, y down), as the Mac's events carry it.
//
// A field holds one number, readable as an integer and as a real: writing either form sets the
// other (reals are truncated towards zero when read as integers). A field never written reads 0.
class InputEvent final {
public:
    // How many different fields one event can hold; more are dropped (asserted in debug builds).
    static constexpr int fieldCapacity = 24;
    // How many UTF-16 units of typed text one event holds; longer text is cut.
    static constexpr int typedTextCapacity = 20;
    // The pixels one line of scrolling stands for, where a synthetic scroll event needs both.
    static constexpr int pixelsPerLine = 10;

    InputEvent() = default;
    explicit InputEvent(InputEventType type) : type_(type) {}

    // A key press or release of a virtual key code, made from `source` when given.
    static InputEvent keyboard(const EventSource* source, int keyCode, bool down);
    // A button, move or drag event at `location`; `button` goes into the button-number field.
    static InputEvent mouse(const EventSource* source, InputEventType type, QPointF location,
                            int button);
    // A scroll of one to three wheels (vertical, horizontal, depth), in lines or pixels; fills
    // the line, fixed-point and pixel deltas of each wheel.
    static InputEvent scrollWheel(const EventSource* source, ScrollEventUnit unit, int wheelCount,
                                  int wheel1, int wheel2 = 0, int wheel3 = 0);
    // A system-defined event (media keys: subtype 8, the key and its state in data 1).
    static InputEvent systemDefined(QPointF location, std::uint64_t flags, int subtype,
                                    std::int64_t data1, std::int64_t data2);

    InputEventType type() const { return type_; }
    void setType(InputEventType type) { type_ = type; }
    std::uint64_t flags() const { return flags_; }
    void setFlags(std::uint64_t flags) { flags_ = flags; }
    QPointF location() const { return location_; }
    void setLocation(QPointF location) { location_ = location; }
    // Nanoseconds of the system's monotonic clock; 0 until the system stamps the event.
    std::uint64_t timestamp() const { return timestamp_; }
    void setTimestamp(std::uint64_t timestamp) { timestamp_ = timestamp; }

    std::int64_t integerField(EventField field) const
    {
        const int index = find(field);
        return index < 0 ? 0 : fields_[std::size_t(index)].integer;
    }
    void setIntegerField(EventField field, std::int64_t value)
    {
        if (Field* stored = slot(field)) {
            stored->integer = value;
            stored->real = double(value);
        }
    }
    double doubleField(EventField field) const
    {
        const int index = find(field);
        return index < 0 ? 0 : fields_[std::size_t(index)].real;
    }
    void setDoubleField(EventField field, double value)
    {
        if (Field* stored = slot(field)) {
            stored->real = value;
            // Out of range (or not a number) reads as 0 rather than as undefined behaviour.
            constexpr double limit = 9.2e18;
            stored->integer = (value > -limit && value < limit) ? std::int64_t(value) : 0;
        }
    }
    bool hasField(EventField field) const { return find(field) >= 0; }

    // The text a key event types (empty for other events).
    QStringView typedText() const { return QStringView(typed_.data(), typedLength_); }
    void setTypedText(QStringView text);

    // System-defined events only.
    int subtype() const { return subtype_; }
    std::int64_t data1() const { return data1_; }
    std::int64_t data2() const { return data2_; }
    void setSystemDefinedData(int subtype, std::int64_t data1, std::int64_t data2);

    bool operator==(const InputEvent& other) const;

private:
    struct Field {
        std::uint16_t number = 0;
        std::int64_t integer = 0;
        double real = 0;
    };

    // The field's index in fields_, or -1.
    int find(EventField field) const
    {
        const auto number = static_cast<std::uint16_t>(field);
        return number < places_.size() ? int(places_[number]) - 1 : -1;
    }
    // The field's storage, added when it was never written; null when it cannot be.
    Field* slot(EventField field)
    {
        const int index = find(field);
        return index >= 0 ? &fields_[std::size_t(index)] : added(field);
    }
    Field* added(EventField field);
    void applySource(const EventSource* source);

    InputEventType type_ = InputEventType::null;
    std::uint8_t fieldCount_ = 0;
    std::uint8_t typedLength_ = 0;
    std::int16_t subtype_ = 0;
    std::uint64_t flags_ = 0;
    std::uint64_t timestamp_ = 0;
    QPointF location_;
    std::int64_t data1_ = 0;
    std::int64_t data2_ = 0;
    // The fields in the order they were first written, and each field number's place among
    // them plus one (0: never written), so that a read looks nothing up.
    std::array<Field, fieldCapacity> fields_{};
    std::array<std::uint8_t, 256> places_{};
    std::array<char16_t, typedTextCapacity> typed_{};
};

} // namespace platform
