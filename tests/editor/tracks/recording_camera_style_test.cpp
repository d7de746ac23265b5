/*
 * Checks the camera bubble's style from stored JSON to what the painter draws. Most tests go
 * through read(), which parses a JSON text into a style and reports a failure if none comes out.
 * Reading both fills in defaults and limits numbers, so a style that has been read is already
 * within its ranges; cleaned() is tested on its own with a NaN set directly in the struct. The
 * final test hands toJson() output to the painter, so the two must agree on the stored names and
 * colour coding.
 */
#include "editor/tracks/camera/recording_camera_painter.h"
#include "editor/recording_camera_style.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Wraps the text in an array because QJsonDocument takes only an array or object at the top level,
// then picks out the single element. A failed read is recorded with its text, and the default
// style is returned so the caller can carry on without dereferencing an empty optional.
RecordingCameraStyle read(const char* json)
{
    const QJsonValue value = QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
    const std::optional<RecordingCameraStyle> style = RecordingCameraStyle::fromJson(value);
    EXPECT_TRUE(style) << json;
    return style.value_or(RecordingCameraStyle());
}

TEST(RecordingCameraStyle, emptyObjectGivesEveryDefault)
{
    const RecordingCameraStyle style = read("{}");
    EXPECT_TRUE(style.shown);
    EXPECT_EQ(style.position, RecordingCameraStyle::Position::free);
    EXPECT_EQ(style.shape, RecordingCameraShape::circle);
    EXPECT_EQ(style.size, 0.2);
    EXPECT_EQ(style.centreX, 0.15);
    EXPECT_EQ(style.centreY, 0.8);
    EXPECT_EQ(style.corner, 0.22);
    EXPECT_EQ(style.shadow, 0);
    EXPECT_FALSE(style.border);
    EXPECT_EQ(style.borderWidth, 3);
    EXPECT_EQ(style.borderColour, (RecordingColour{1, 1, 1, 1}));
    EXPECT_FALSE(style.mirror);
    EXPECT_EQ(style.effect, RecordingCameraEffect::none);
    EXPECT_TRUE(style.shrinkDuringZooms);
    EXPECT_EQ(style, RecordingCameraStyle());
}

TEST(RecordingCameraStyle, numbersAreBroughtIntoTheirRanges)
{
    // Each number lies outside its range and comes back as the nearest limit: size 0.01 becomes
    // 0.05, and a border width of 0 becomes 1, so a zero width does not turn the border off.
    const RecordingCameraStyle style = read(
        R"({"size": 0.01, "corner": 0.9, "borderWidth": 0, "centreX": -1, "centreY": 3,
            "shadow": 2})");
    EXPECT_EQ(style.size, 0.05);
    EXPECT_EQ(style.corner, 0.45);
    EXPECT_EQ(style.borderWidth, 1);
    EXPECT_EQ(style.centreX, 0);
    EXPECT_EQ(style.centreY, 1);
    EXPECT_EQ(style.shadow, 1);
    EXPECT_EQ(read(R"({"size": 5, "borderWidth": 50})").size, 1);
    EXPECT_EQ(read(R"({"borderWidth": 50})").borderWidth, 20);
}

TEST(RecordingCameraStyle, unreadableFieldsTakeTheirDefaultsAlone)
{
    // Wrong names, wrong types and a null are mixed with one readable value, mirror, which has to
    // survive its neighbours.
    const RecordingCameraStyle style = read(
        R"({"position": "middle", "shape": "hexagon", "effect": "sparkles", "size": "big",
            "shown": "yes", "borderColour": "white", "mirror": true, "border": null})");
    EXPECT_EQ(style.position, RecordingCameraStyle::Position::free);
    EXPECT_EQ(style.shape, RecordingCameraShape::circle);
    EXPECT_EQ(style.effect, RecordingCameraEffect::none);
    EXPECT_EQ(style.size, 0.2);
    EXPECT_TRUE(style.shown);
    EXPECT_EQ(style.borderColour, (RecordingColour{1, 1, 1, 1}));
    EXPECT_TRUE(style.mirror);
    EXPECT_FALSE(style.border);
    // Only an object can be a style; an array or a number gives an empty optional rather than
    // defaults.
    EXPECT_FALSE(RecordingCameraStyle::fromJson(QJsonArray{1, 2}));
    EXPECT_FALSE(RecordingCameraStyle::fromJson(QJsonValue(3)));
}

TEST(RecordingCameraStyle, roundTripsAndComparesEveryField)
{
    // Every field differs from its default, so one that is not written or not read shows up as a
    // difference. The numbers also lie within their ranges, since reading would otherwise change
    // them.
    RecordingCameraStyle style;
    style.shown = false;
    style.position = RecordingCameraStyle::Position::bottomRight;
    style.shape = RecordingCameraShape::roundedSquare;
    style.size = 0.33;
    style.centreX = 0.4;
    style.centreY = 0.6;
    style.corner = 0.3;
    style.shadow = 0.5;
    style.border = true;
    style.borderWidth = 7;
    style.borderColour = {0.1, 0.2, 0.3, 0.4};
    style.mirror = true;
    style.effect = RecordingCameraEffect::strongBlur;
    style.shrinkDuringZooms = false;
    const QJsonObject stored = style.toJson();
    // A new field needs a key of its own, and this count raised with it.
    EXPECT_EQ(stored.size(), 14);
    EXPECT_EQ(stored.value("shape").toString(), "roundedSquare");
    EXPECT_TRUE(stored.value("borderColour").isObject());
    EXPECT_EQ(RecordingCameraStyle::fromJson(stored), style);

    RecordingCameraStyle alpha = style;
    // The nested colour takes part in the comparison down to its alpha.
    alpha.borderColour.alpha = 0.5;
    EXPECT_NE(alpha, style);
    RecordingCameraStyle notANumber = style;
    notANumber.size = std::numeric_limits<double>::quiet_NaN();
    // NaN equals nothing, itself included, so a style holding one is unequal even to itself and
    // would look changed at each comparison until it is cleaned.
    EXPECT_NE(notANumber, notANumber);
    const RecordingCameraStyle cleaned = notANumber.cleaned();
    EXPECT_EQ(cleaned.size, 0.2);
    // Cleaning replaces the NaN with the default 0.2 and leaves the other fields as they were.
    RecordingCameraStyle expected = style;
    expected.size = 0.2;
    EXPECT_EQ(cleaned, expected);
}

TEST(RecordingCameraStyle, positionsSayTheirSides)
{
    using P = RecordingCameraStyle::Position;
    // The free position is neither left nor top and so gives the same two answers as bottomRight;
    // a caller that needs to tell them apart must compare the position itself.
    const struct {
        P position;
        bool left, top;
        const char* stored;
        const char* label;
    } cases[] = {{P::topLeft, true, true, "topLeft", "Top left"},
                 {P::topRight, false, true, "topRight", "Top right"},
                 {P::bottomLeft, true, false, "bottomLeft", "Bottom left"},
                 {P::bottomRight, false, false, "bottomRight", "Bottom right"},
                 {P::free, false, false, "free", "Free"}};
    for (const auto& c : cases) {
        EXPECT_EQ(RecordingCameraStyle::isLeft(c.position), c.left) << c.stored;
        EXPECT_EQ(RecordingCameraStyle::isTop(c.position), c.top) << c.stored;
        EXPECT_EQ(rawValue(c.position), c.stored);
        EXPECT_EQ(RecordingCameraStyle::label(c.position), c.label);
    }
    // Fails when a position is added, as a reminder to give it a row above.
    EXPECT_EQ(allCases<P>().size(), 5u);
}

// A take stores the rounded square as "roundedSquare" and its border colour in the canvas's
// coding; the editor's painter draws both.
TEST(RecordingCameraStyle, painterReadsTheStoredShapeAndColour)
{
    RecordingCameraStyle style;
    style.shape = RecordingCameraShape::roundedSquare;
    style.corner = 0.25;
    style.border = true;
    style.borderColour = {1, 0, 0, 1};
    const RecordingCameraPainter painter(style.toJson(), QSize(1000, 500), 1, nullptr);
    const RecordingCameraPainter::Look look = painter.bubbleLook(100);
    // The corner is a fraction of the length passed in: 0.25 * 100 = 25.
    EXPECT_DOUBLE_EQ(look.radius, 25);
    EXPECT_EQ(look.borderColour, QColor(Qt::red));
    // The width was not set above, so this is the default of 3, carried through the JSON.
    EXPECT_DOUBLE_EQ(look.borderWidth, 3);
}

} // namespace
