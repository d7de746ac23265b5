/*
 * Builds input events and manages the numbered fields they carry. The keyboard, mouse and scroll
 * factories create an event of the right type, stamp it with its source, then write their own
 * fields; systemDefined takes no source and fills dedicated members instead. Fields sit in a fixed
 * array in the order they were added, with places_ recording where each number went, so comparison
 * has to look them up by number.
 */
#include "platform/input_event.h"

#include <QtGlobal>

#include <algorithm>

namespace platform {

InputEvent InputEvent::keyboard(const EventSource* source, int keyCode, bool down)
{
    InputEvent event(down ? InputEventType::keyDown : InputEventType::keyUp);
    event.applySource(source);
    event.setIntegerField(EventField::keyboardEventKeycode, keyCode);
    return event;
}

InputEvent InputEvent::mouse(const EventSource* source, InputEventType type, QPointF location,
                             int button)
{
    InputEvent event(type);
    event.applySource(source);
    event.setLocation(location);
    event.setIntegerField(EventField::mouseEventButtonNumber, button);
    return event;
}

InputEvent InputEvent::scrollWheel(const EventSource* source, ScrollEventUnit unit, int wheelCount,
                                   int wheel1, int wheel2, int wheel3)
{
    // The three tables run in parallel: index i names the same axis in each, as a line count, a
    // fractional line count and a pixel count.
    static constexpr EventField lines[] = {EventField::scrollWheelEventDeltaAxis1,
                                           EventField::scrollWheelEventDeltaAxis2,
                                           EventField::scrollWheelEventDeltaAxis3};
    static constexpr EventField fixed[] = {EventField::scrollWheelEventFixedPtDeltaAxis1,
                                           EventField::scrollWheelEventFixedPtDeltaAxis2,
                                           EventField::scrollWheelEventFixedPtDeltaAxis3};
    static constexpr EventField pixels[] = {EventField::scrollWheelEventPointDeltaAxis1,
                                            EventField::scrollWheelEventPointDeltaAxis2,
                                            EventField::scrollWheelEventPointDeltaAxis3};
    InputEvent event(InputEventType::scrollWheel);
    event.applySource(source);
    const int wheels[] = {wheel1, wheel2, wheel3};
    // A count outside 0 to 3 is clamped: 5 uses all three wheels and -1 none, leaving the scroll
    // fields unwritten.
    for (int i = 0; i < std::clamp(wheelCount, 0, 3); ++i) {
        const int amount = wheels[i];
        if (unit == ScrollEventUnit::line) {
            event.setIntegerField(lines[i], amount);
            event.setDoubleField(fixed[i], amount);
            // Widened before multiplying, so a large line count doesn't overflow int.
            event.setIntegerField(pixels[i], std::int64_t{amount} * pixelsPerLine);
        } else {
            // Integer division drops the part of a line, which the fractional field keeps. If
            // pixelsPerLine were 10, 25 pixels would give 2 lines, 2.5 fractional lines and 25
            // pixels.
            event.setIntegerField(lines[i], amount / pixelsPerLine);
            event.setDoubleField(fixed[i], double(amount) / pixelsPerLine);
            event.setIntegerField(pixels[i], amount);
        }
    }
    return event;
}

InputEvent InputEvent::systemDefined(QPointF location, std::uint64_t flags, int subtype,
                                     std::int64_t data1, std::int64_t data2)
{
    InputEvent event(InputEventType::systemDefined);
    event.setLocation(location);
    event.setFlags(flags);
    event.setSystemDefinedData(subtype, data1, data2);
    return event;
}

void InputEvent::setTypedText(QStringView text)
{
    // Longer text is cut at the capacity, counted in UTF-16 units rather than characters. Units
    // beyond the new length keep their old values, so typedLength_ must be updated with every
    // copy.
    const auto length = std::min<qsizetype>(text.size(), typedTextCapacity);
    std::copy_n(text.utf16(), length, typed_.begin());
    typedLength_ = std::uint8_t(length);
}

void InputEvent::setSystemDefinedData(int subtype, std::int64_t data1, std::int64_t data2)
{
    // The subtype is kept in 16 bits, while both data values keep all 64.
    subtype_ = std::int16_t(subtype);
    data1_ = data1;
    data2_ = data2;
}

bool InputEvent::operator==(const InputEvent& other) const
{
    // The field counts must match before the loop: it only looks for this event's fields in the
    // other, and would miss extra ones there.
    if (type_ != other.type_ || flags_ != other.flags_ || timestamp_ != other.timestamp_ ||
        location_ != other.location_ || subtype_ != other.subtype_ || data1_ != other.data1_ ||
        data2_ != other.data2_ || typedText() != other.typedText() ||
        fieldCount_ != other.fieldCount_)
        return false;
    // The same fields, in whatever order they were written.
    for (int i = 0; i < fieldCount_; ++i) {
        const Field& mine = fields_[i];
        const int index = other.find(EventField(mine.number));
        // Both the integer and the real value of a field have to agree; a negative index means the
        // other event lacks it.
        if (index < 0 || other.fields_[index].integer != mine.integer ||
            !(other.fields_[index].real == mine.real))
            return false;
    }
    return true;
}

InputEvent::Field* InputEvent::added(EventField field)
{
    Q_ASSERT_X(static_cast<std::uint16_t>(field) < 256, "InputEvent", "field number out of range");
    Q_ASSERT_X(fieldCount_ < fieldCapacity, "InputEvent", "too many fields");
    // Repeats the assertions because release builds compile them out. Callers get null for a
    // number of 256 or more, or once the array is full, and nothing is changed.
    if (static_cast<std::uint16_t>(field) >= 256 || fieldCount_ >= fieldCapacity)
        return nullptr;
    // For a field not yet present: adding the same number twice would use a second entry and point
    // places_ at the later one.
    Field& added = fields_[fieldCount_++];
    added = Field{.number = static_cast<std::uint16_t>(field)};
    // Stored after the increment, so a place is the index plus one: the first field, at index 0,
    // gets place 1.
    places_[static_cast<std::uint16_t>(field)] = fieldCount_;
    return &added;
}

void InputEvent::applySource(const EventSource* source)
{
    // Without a source, neither source field is written here.
    if (!source)
        return;
    setIntegerField(EventField::eventSourceStateID, static_cast<std::int32_t>(source->state));
    setIntegerField(EventField::eventSourceUserData, source->userData);
}

} // namespace platform
