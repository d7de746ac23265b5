/*
 * Checks the geometry of the square camera bubble, then the places remembered for it and its
 * rectangle in the recorded picture. Screen rectangles have y growing upwards here, so a QRectF's
 * y is the lower edge on screen, while the recorded picture counts y from its top and the
 * conversion turns it over. The side is limited to the area and the frame kept within it, for live
 * changes and stored places alike. Places pass through the user defaults as text relative to their
 * display, so the tests can plant damaged entries there.
 */
#include "platform/user_defaults.h"
#include "recorder/recording_bubble_geometry.h"
#include "support/test_support.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using RecordingBubbleGeometry::Corner;

// Its height gives 0.6 * 875 = 525 as the largest side of a bubble, a bound that comes back in
// several results below.
const QRectF laptop(0, 0, 1440, 875);
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(RecordingBubbleGeometryTest, SidesAreLimitedToTheArea)
{
    struct Case {
        const char* name;
        double wanted;
        QRectF area;
        double side;
    };
    // The upper bound is the smaller of 0.6 of the height and 640, and the least side of 100 wins
    // over it: a height of 150 gives 90, which is raised to 100. Values that are not finite fall
    // back to 200 instead of being limited, so infinity does not act like the finite 10000.
    const std::vector<Case> cases{
        {"0.6 of a laptop's height", 10000, laptop, 525},
        {"at most 640", 10000, QRectF(0, 0, 2560, 1415), 640},
        {"never under 100, even on a low area", 200, QRectF(0, 0, 1000, 150), 100},
        {"a small wish is raised", 50, laptop, 100},
        {"a wish that fits stays", 280, laptop, 280},
        {"not a number", nan, laptop, 200},
        {"infinite", std::numeric_limits<double>::infinity(), laptop, 200},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(RecordingBubbleGeometry::side(c.wanted, c.area), c.side) << c.name;
}

// In the area of 110 by 110 the side falls to 100, and a margin of 24 would put the frame at 110 -
// 24 - 100 = -14, so the frame is moved to 0 and gives up the margin.
TEST(RecordingBubbleGeometryTest, CornersKeepTheirMarginAndTiesGoToTheEarlierCorner)
{
    // With a side of 200 the far positions are 1440 - 24 - 200 = 1216 and 875 - 24 - 200 = 651.
    const std::vector<std::pair<Corner, QRectF>> corners{
        {Corner::bottomLeft, QRectF(24, 24, 200, 200)},
        {Corner::bottomRight, QRectF(1216, 24, 200, 200)},
        {Corner::topLeft, QRectF(24, 651, 200, 200)},
        {Corner::topRight, QRectF(1216, 651, 200, 200)},
    };
    for (const auto& [corner, frame] : corners) {
        EXPECT_EQ(RecordingBubbleGeometry::frame(200, corner, laptop), frame) << int(corner);
        // A frame dragged a little off its place, even into the margin, must still find the same
        // corner.
        EXPECT_EQ(RecordingBubbleGeometry::nearestCorner(frame.translated(30, -10), laptop), corner);
    }
    // Seen from the middle of a square area every corner is as far.
    const QRectF square(0, 0, 1000, 1000);
    EXPECT_EQ(RecordingBubbleGeometry::nearestCorner(QRectF(400, 400, 200, 200), square),
              Corner::bottomLeft);
    // One point to the right breaks the tie between left and right but not the one between bottom
    // and top, where the bottom corner comes earlier.
    EXPECT_EQ(RecordingBubbleGeometry::nearestCorner(QRectF(401, 400, 200, 200), square),
              Corner::bottomRight);
    // An area too small for the margin still holds the bubble.
    EXPECT_EQ(RecordingBubbleGeometry::frame(200, Corner::topRight, QRectF(0, 0, 110, 110)),
              QRectF(0, 0, 100, 100));
}

TEST(RecordingBubbleGeometryTest, SizeChangesDragsAndDrops)
{
    struct Case {
        const char* name;
        // A plain function pointer lets one table hold three operations: the lambdas below capture
        // nothing, as laptop has static storage, so they convert to it. Each ignores the arguments
        // it has no use for, which is why drags carry a side of 0 and size changes an empty
        // pointer.
        QRectF (*rule)(const QRectF&, double, QPointF);
        QRectF before;
        double side;
        QPointF pointer;
        QRectF after;
    };
    const auto withSide = [](const QRectF& frame, double side, QPointF) {
        // A frame resting in a corner keeps its margins: the right edge stays at 1416, so a side
        // of 280 puts x at 1136. Elsewhere the centre stays: (700, 400) with a side of 140 gives
        // (630, 330). If that would leave the area the frame is pushed back, as when a centre at x
        // 1330 asks for 1190 and gets 1440 - 280 = 1160.
        return RecordingBubbleGeometry::withSide(side, frame, laptop);
    };
    const auto resized = [](const QRectF& frame, double, QPointF pointer) {
        // The corner opposite the pointer stays fixed, and the longer of the two distances to it
        // gives the side: from (600, 300) to (900, 560) is 300 by 260, so 300. From (800, 500) to
        // (350, 100) is 450 by 400, so 450, and y falls to 50. The room up to the area's edge is a
        // limit too: 1440 - 1100 = 340.
        return RecordingBubbleGeometry::resized(frame, pointer, laptop);
    };
    const auto dropped = [](const QRectF& frame, double, QPointF) {
        // The side is limited and the frame moved inside before the corners are measured: (-50,
        // -50) becomes (0, 0), near enough to (24, 24) to snap. At (1240, 500) the top right place
        // (1216, 651) is 151 points away in y alone, so the frame stays.
        return RecordingBubbleGeometry::dropped(frame, laptop);
    };
    const std::vector<Case> cases{
        {"a bubble in a corner grows in it", withSide, QRectF(1216, 24, 200, 200), 280, {},
         QRectF(1136, 24, 280, 280)},
        {"half a point off the corner still rests in it", withSide, QRectF(1216.4, 24, 200, 200),
         140, {}, QRectF(1276, 24, 140, 140)},
        {"elsewhere it shrinks about its centre", withSide, QRectF(600, 300, 200, 200), 140, {},
         QRectF(630, 330, 140, 140)},
        {"growing about the centre stays inside", withSide, QRectF(1230, 300, 200, 200), 280, {},
         QRectF(1160, 260, 280, 280)},
        {"the size is limited", withSide, QRectF(600, 300, 200, 200), 5000, {},
         QRectF(437.5, 137.5, 525, 525)},
        {"dragging the top right edge keeps the bottom left corner", resized,
         QRectF(600, 300, 200, 200), 0, {900, 560}, QRectF(600, 300, 300, 300)},
        {"dragging far is limited by the area's size", resized, QRectF(600, 300, 200, 200), 0,
         {5000, 5000}, QRectF(600, 300, 525, 525)},
        {"and by the room up to the area's edge", resized, QRectF(1100, 500, 200, 200), 0,
         {1500, 900}, QRectF(1100, 500, 340, 340)},
        {"dragging the bottom right edge keeps the top left corner", resized,
         QRectF(600, 300, 200, 200), 0, {750, 350}, QRectF(600, 350, 150, 150)},
        {"dragging the bottom left edge keeps the top right corner", resized,
         QRectF(600, 300, 200, 200), 0, {350, 100}, QRectF(350, 50, 450, 450)},
        {"never under 100", resized, QRectF(1250, 300, 150, 150), 0, {1340, 380},
         QRectF(1250, 300, 100, 100)},
        {"a drop 96 points from a corner snaps", dropped, QRectF(120, 24, 200, 200), 0, {},
         QRectF(24, 24, 200, 200)},
        {"97 points stays", dropped, QRectF(121, 24, 200, 200), 0, {}, QRectF(121, 24, 200, 200)},
        {"a drop off the area comes inside, then snaps", dropped, QRectF(-50, -50, 200, 200), 0,
         {}, QRectF(24, 24, 200, 200)},
        {"a drop far from corners stays inside the area", dropped, QRectF(1300, 500, 200, 200), 0,
         {}, QRectF(1240, 500, 200, 200)},
        {"a drop keeps the side within its limits", dropped, QRectF(600, 100, 1000, 1000), 0, {},
         QRectF(600, 100, 525, 525)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rule(c.before, c.side, c.pointer), c.after) << c.name;
}

class RecordingBubblePlacesTest : public testing_support::SimDesktopTest {};

TEST_F(RecordingBubblePlacesTest, PlacesAreKeptPerDisplayRelativeToIt)
{
    platform::UserDefaults& defaults = platform().defaults();
    RecordingBubblePlaces places(defaults);
    const QRectF display(0, 0, 1440, 900);
    // The second argument is the whole display, whose origin the places are relative to; the third
    // is the area the result must fit in.
    EXPECT_EQ(places.frame(QStringLiteral("display-1"), display, laptop), std::nullopt);

    places.save(QRectF(100, 200, 200, 200), QStringLiteral("display-1"), display);
    places.save(QRectF(2000, 300, 140, 140), QStringLiteral("display-2"), QRectF(1440, 0, 1920, 1080));
    const QVariantMap stored = defaults.value(RecordingBubblePlaces::defaultsKey).toMap();
    EXPECT_EQ(stored.value(QStringLiteral("display-1")).toString(),
              QStringLiteral("{{100, 200}, {200, 200}}"));
    // 2000 - 1440 = 560: the text keeps the offset within the display and nothing of where the
    // display stood.
    EXPECT_EQ(stored.value(QStringLiteral("display-2")).toString(),
              QStringLiteral("{{560, 300}, {140, 140}}"));
    EXPECT_EQ(places.frame(QStringLiteral("display-1"), display, laptop), QRectF(100, 200, 200, 200));
    // The displays rearranged: the place moves with its display.
    EXPECT_EQ(places.frame(QStringLiteral("display-1"), display.translated(1920, 0),
                           laptop.translated(1920, 0)),
              QRectF(2020, 200, 200, 200));
    // A display that is gone leaves the others' places; a new one has none.
    EXPECT_EQ(places.frame(QStringLiteral("display-2"), QRectF(0, 0, 1920, 1080),
                           QRectF(0, 0, 1920, 1055)),
              QRectF(560, 300, 140, 140));
    EXPECT_EQ(places.frame(QStringLiteral("display-3"), display, laptop), std::nullopt);
}

TEST_F(RecordingBubblePlacesTest, StoredPlacesAreFittedOrIgnored)
{
    platform::UserDefaults& defaults = platform().defaults();
    const QRectF display(0, 0, 1440, 900);
    struct Case {
        const char* name;
        QVariant entry;
        QRectF area;
        std::optional<QRectF> frame;
    };
    // A stored rectangle with usable numbers is repaired, any other is ignored. A side of 600
    // falls to 525, and (2000, 1000) then moves to 1440 - 525 = 915 and 875 - 525 = 350. The text
    // 1e999 is beyond the range of a double, so that origin cannot be used and no place comes
    // back.
    const std::vector<Case> cases{
        {"too narrow comes back at 100", QStringLiteral("{{100, 200}, {50, 80}}"), laptop,
         QRectF(100, 200, 100, 100)},
        {"too wide comes back at the area's bound", QStringLiteral("{{100, 200}, {10000, 10}}"),
         laptop, QRectF(100, 200, 525, 525)},
        {"partly off screen moves in, its side kept", QStringLiteral("{{1400, 800}, {200, 200}}"),
         laptop, QRectF(1240, 675, 200, 200)},
        {"a display that shrank shrinks and moves it", QStringLiteral("{{2000, 1000}, {600, 600}}"),
         laptop, QRectF(915, 350, 525, 525)},
        {"no width", QStringLiteral("{{1, 2}, {0, 200}}"), laptop, std::nullopt},
        {"a negative height", QStringLiteral("{{1, 2}, {200, -1}}"), laptop, std::nullopt},
        {"an origin out of range", QStringLiteral("{{1e999, 2}, {200, 200}}"), laptop, std::nullopt},
        {"not a rectangle", QStringLiteral("{{1, 2}}"), laptop, std::nullopt},
        {"not text", QVariant(42), laptop, std::nullopt},
    };
    for (const Case& c : cases) {
        // One key holds the map for all displays, so each case replaces the whole map.
        defaults.setValue(RecordingBubblePlaces::defaultsKey,
                          QVariantMap{{QStringLiteral("display-1"), c.entry}});
        EXPECT_EQ(RecordingBubblePlaces(defaults).frame(QStringLiteral("display-1"), display, c.area),
                  c.frame)
            << c.name;
    }
    defaults.setValue(RecordingBubblePlaces::defaultsKey, QStringLiteral("not a dictionary"));
    RecordingBubblePlaces places(defaults);
    EXPECT_EQ(places.frame(QStringLiteral("display-1"), display, laptop), std::nullopt);
    // A value of the wrong type must not block later saves: this one puts a usable map in its
    // place.
    places.save(QRectF(10, 20, 200, 200), QStringLiteral("display-1"), display);
    EXPECT_EQ(places.frame(QStringLiteral("display-1"), display, laptop), QRectF(10, 20, 200, 200));
}

TEST(RecordingCameraPlacementTest, TheBubbleInTheRecordedPicture)
{
    const QRectF fullHD(0, 0, 1920, 1080);
    struct Case {
        const char* name;
        QRectF bubble;
        QRectF target;
        QSizeF video;
        std::optional<QRectF> rect;
    };
    // The scale is the picture's size over the target's, and y is measured from the target's top:
    // 1080 - 900 = 180, doubled to 360. A bubble wholly inside keeps its place even close to the
    // edge, as the one at x 1 does. One that sticks out is pulled in and may shrink: a target 100
    // high leaves 100 - 48 = 52 points, or 104 pixels. In 40 points the margin gives way to 16 to
    // keep a side of 8.
    const std::vector<Case> cases{
        {"inside: offset from the top and side doubled", QRectF(100, 700, 200, 200), fullHD,
         QSizeF(3840, 2160), QRectF(200, 360, 400, 400)},
        {"a target elsewhere on screen", QRectF(1100, 700, 200, 200), fullHD.translated(1000, 0),
         QSizeF(1920, 1080), QRectF(100, 180, 200, 200)},
        {"half off: pulled in 24 points", QRectF(-100, 24, 200, 200), fullHD, QSizeF(1920, 1080),
         QRectF(24, 856, 200, 200)},
        {"pulled in and shrunk to the target", QRectF(-100, 0, 200, 200), QRectF(0, 0, 300, 100),
         QSizeF(600, 200), QRectF(48, 48, 104, 104)},
        {"a small target keeps 8 points for the side", QRectF(-100, 0, 200, 200),
         QRectF(0, 0, 40, 40), QSizeF(40, 40), QRectF(16, 16, 8, 8)},
        {"a target under 4 points holds none", QRectF(-100, 0, 200, 200), QRectF(0, 0, 3, 3),
         QSizeF(40, 40), std::nullopt},
        {"halves round away from zero", QRectF(1, 49, 50, 50), QRectF(0, 0, 100, 100),
         QSizeF(150, 150), QRectF(2, 2, 75, 75)},
        {"a side under 4 pixels", QRectF(100, 100, 200, 200), QRectF(0, 0, 1000, 1000),
         QSizeF(10, 10), std::nullopt},
        {"an empty target", QRectF(0, 0, 200, 200), QRectF(0, 0, 0, 1080), QSizeF(1920, 1080),
         std::nullopt},
        {"an empty picture", QRectF(0, 0, 200, 200), fullHD, QSizeF(1920, 0), std::nullopt},
        {"an empty bubble", QRectF(0, 0, 0, 0), fullHD, QSizeF(1920, 1080), std::nullopt},
    };
    // The 24 is a margin in points, applied before scaling, so it makes 48 pixels in a picture of
    // double size. Rounding comes after scaling: 1 point at 1.5 is 1.5 pixels, so 2. The least
    // side in pixels is checked as well: 200 points at a scale of 10 / 1000 leave 2, so there is
    // no rectangle.
    for (const Case& c : cases)
        EXPECT_EQ(RecordingCameraPlacement::rect(c.bubble, c.target, c.video, 24), c.rect) << c.name;
}

} // namespace
