/*
 * Checks the event value that the platform code passes around: a type, a bounded set of numbered
 * fields, a short typed text, a location and flags. The first tests write and read single events
 * to pin down conversion, capacity and equality. The later ones build events through the static
 * makers for keys, mouse, system and scroll events, then read back the fields those filled in.
 * Each test makes its own events and shares nothing with the others.
 */
#include "platform/input_event.h"
#include "platform/key_codes.h"

#include <QString>

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(InputEvent, FieldsReadAsIntegerOrReal)
{
    InputEvent event(InputEventType::scrollWheel);
    // An unset field reads as 0, so only hasField() tells it from a field set to 0.
    EXPECT_EQ(event.integerField(EventField::scrollWheelEventDeltaAxis1), 0);
    EXPECT_FALSE(event.hasField(EventField::scrollWheelEventDeltaAxis1));

    event.setIntegerField(EventField::scrollWheelEventDeltaAxis1, -3);
    EXPECT_EQ(event.doubleField(EventField::scrollWheelEventDeltaAxis1), -3.0);
    event.setDoubleField(EventField::scrollWheelEventFixedPtDeltaAxis1, -2.75);
    // Conversion cuts towards zero: -2.75 gives -2, where rounding down would give -3.
    EXPECT_EQ(event.integerField(EventField::scrollWheelEventFixedPtDeltaAxis1), -2);
    // The last write wins, in either form.
    event.setDoubleField(EventField::scrollWheelEventDeltaAxis1, 1.5);
    EXPECT_EQ(event.integerField(EventField::scrollWheelEventDeltaAxis1), 1);
    // A real out of the integers' range reads as 0, not as garbage.
    event.setDoubleField(EventField(132), 1e300);
    EXPECT_EQ(event.integerField(EventField(132)), 0);
    // The real itself is kept; only its reading as an integer gives 0.
    EXPECT_EQ(event.doubleField(EventField(132)), 1e300);
}

TEST(InputEvent, HoldsAsManyFieldsAsItsCapacity)
{
    InputEvent event(InputEventType::systemDefined);
    // The values start at 1, so a field that was dropped, and so reads 0, cannot pass for the
    // first one.
    for (int i = 0; i < InputEvent::fieldCapacity; ++i)
        event.setIntegerField(EventField(100 + i), i + 1);
    for (int i = 0; i < InputEvent::fieldCapacity; ++i)
        EXPECT_EQ(event.integerField(EventField(100 + i)), i + 1) << i;
    // Rewriting a field takes no new place.
    event.setIntegerField(EventField(100), 42);
    // Every place is taken by now, so this holds only if the existing entry is found and
    // overwritten.
    EXPECT_EQ(event.integerField(EventField(100)), 42);
}

TEST(InputEvent, TypedTextIsCutAtItsCapacity)
{
    InputEvent event(InputEventType::keyDown);
    event.setTypedText(u"é");
    EXPECT_EQ(event.typedText(), u"é");
    // Five characters too many: the text is cut to the capacity, not refused.
    const QString longText(InputEvent::typedTextCapacity + 5, QLatin1Char('x'));
    event.setTypedText(longText);
    EXPECT_EQ(event.typedText().size(), InputEvent::typedTextCapacity);
    // An empty text replaces the former one rather than leaving it in place.
    event.setTypedText(u"");
    EXPECT_TRUE(event.typedText().isEmpty());
}

TEST(InputEvent, EqualityIgnoresTheOrderFieldsWereWritten)
{
    InputEvent one(InputEventType::keyDown);
    one.setIntegerField(EventField::keyboardEventKeycode, key_code::a);
    one.setIntegerField(EventField::eventSourceUserData, 7);
    InputEvent other(InputEventType::keyDown);
    other.setIntegerField(EventField::eventSourceUserData, 7);
    other.setIntegerField(EventField::keyboardEventKeycode, key_code::a);
    EXPECT_EQ(one, other);

    other.setIntegerField(EventField::eventSourceUserData, 8);
    EXPECT_FALSE(one == other);
    InputEvent extra = one;
    // Autorepeat reads 0 in both events, yet they differ: a field written as 0 is not the same as
    // one never written.
    extra.setIntegerField(EventField::keyboardEventAutorepeat, 0);
    EXPECT_FALSE(one == extra);
    InputEvent typed = one;
    typed.setTypedText(u"a");
    EXPECT_FALSE(one == typed);
}

TEST(InputEvent, EventsMadeFromASourceCarryItsUserDataAndState)
{
    const EventSource source{.state = EventSourceState::hidSystem, .userData = 0x1234};
    const InputEvent down = InputEvent::keyboard(&source, key_code::q, true);
    EXPECT_EQ(down.type(), InputEventType::keyDown);
    EXPECT_EQ(down.integerField(EventField::keyboardEventKeycode), key_code::q);
    EXPECT_EQ(down.integerField(EventField::eventSourceUserData), 0x1234);
    // The source's state is stored as its number, 1 for hidSystem.
    EXPECT_EQ(down.integerField(EventField::eventSourceStateID), 1);

    const InputEvent up = InputEvent::keyboard(nullptr, key_code::q, false);
    EXPECT_EQ(up.type(), InputEventType::keyUp);
    // Without a source the field is absent, not 0.
    EXPECT_FALSE(up.hasField(EventField::eventSourceUserData));

    const InputEvent click =
        InputEvent::mouse(nullptr, InputEventType::otherMouseDown, QPointF(10, 20), 3);
    EXPECT_EQ(click.location(), QPointF(10, 20));
    EXPECT_EQ(click.integerField(EventField::mouseEventButtonNumber), 3);

    // Location, flags, subtype and the two data values, in that order. The flags and data1 are
    // both 0xa00 here, and the -1 checks that data2 keeps its sign.
    const InputEvent media = InputEvent::systemDefined(QPointF(), 0xa00, 8, (0 << 16) | 0xa00, -1);
    EXPECT_EQ(media.subtype(), 8);
    EXPECT_EQ(media.data1(), 0xa00);
    EXPECT_EQ(media.data2(), -1);
    EXPECT_EQ(media.flags(), 0xa00u);
}

TEST(InputEvent, ScrollEventsFillEveryDeltaOfEachWheel)
{
    // The two wheel values given, then what each must become as lines, as fixed-point lines and as
    // pixels.
    struct Case {
        ScrollEventUnit unit;
        int wheel1, wheel2;
        std::int64_t lines1, lines2;
        double fixed1;
        std::int64_t pixels1, pixels2;
    };
    // One line counts as ten pixels. Three lines back give -30 pixels; 25 pixels give 2.5 lines,
    // stored whole as 2 in the integer field and exactly in the fixed-point one.
    const Case cases[] = {
        {ScrollEventUnit::line, -3, 1, -3, 1, -3.0, -30, 10},
        {ScrollEventUnit::pixel, 25, -40, 2, -4, 2.5, 25, -40},
    };
    for (const Case& c : cases) {
        // The count is 2, so the 99 given for a third wheel must leave no trace.
        const InputEvent event =
            InputEvent::scrollWheel(nullptr, c.unit, 2, c.wheel1, c.wheel2, 99);
        EXPECT_EQ(event.integerField(EventField::scrollWheelEventDeltaAxis1), c.lines1);
        EXPECT_EQ(event.integerField(EventField::scrollWheelEventDeltaAxis2), c.lines2);
        EXPECT_EQ(event.doubleField(EventField::scrollWheelEventFixedPtDeltaAxis1), c.fixed1);
        EXPECT_EQ(event.integerField(EventField::scrollWheelEventPointDeltaAxis1), c.pixels1);
        EXPECT_EQ(event.integerField(EventField::scrollWheelEventPointDeltaAxis2), c.pixels2);
        // Only the wheels counted are written.
        EXPECT_FALSE(event.hasField(EventField::scrollWheelEventDeltaAxis3));
    }
}

TEST(InputEvent, MaskBitsFollowTheTypeNumbers)
{
    // The bit is 1 shifted by the type's own number: 1, 14 and 27 in these three.
    EXPECT_EQ(eventMaskBit(InputEventType::leftMouseDown), EventMask{1} << 1);
    EXPECT_EQ(eventMaskBit(InputEventType::systemDefined), EventMask{1} << 14);
    EXPECT_EQ(eventMaskBit(InputEventType::otherMouseDragged), EventMask{1} << 27);
    // The notices of a disabled tap are no events: no bit.
    EXPECT_EQ(eventMaskBit(InputEventType::tapDisabledByTimeout), 0u);
}

} // namespace
