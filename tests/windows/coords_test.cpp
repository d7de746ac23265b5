#include "platform/sim/sim_windows.h"
#include "support/test_support.h"
#include "windows/coords.h"

using platform::Display;

namespace {

Display screen(QRectF frame, std::optional<quint32> number)
{
    Display display;
    display.frame = frame;
    display.visibleFrame = frame;
    display.number = number;
    return display;
}

class CoordsTest : public testing_support::SimDesktopTest {
protected:
    void setScreens(QList<Display> screens, int main = 0)
    {
        desktop().displays().setScreens(std::move(screens), main);
    }
};

TEST_F(CoordsTest, FlipsAboutThePrimaryDisplayBothWays)
{
    // The desktop starts with one 1440 x 900 display.
    EXPECT_EQ(Coords::toAX(QRectF(0, 0, 100, 50)), QRectF(0, 850, 100, 50));
    EXPECT_EQ(Coords::toNS(QRectF(0, 850, 100, 50)), QRectF(0, 0, 100, 50));
    // A display above the primary one lies at negative y in the accessibility space.
    setScreens({screen({0, 0, 1440, 900}, 1), screen({0, 900, 1920, 1080}, 2)});
    EXPECT_EQ(Coords::toAX(QRectF(10, 900, 1920, 1080)), QRectF(10, -1080, 1920, 1080));
    EXPECT_EQ(Coords::toNS(Coords::toAX(QRectF(3, 7, 11, 13))), QRectF(3, 7, 11, 13));
}

TEST_F(CoordsTest, WithoutScreensTheHeightIsZero)
{
    setScreens({});
    EXPECT_EQ(Coords::primaryHeight(), 0);
    EXPECT_EQ(Coords::toAX(QRectF(0, 10, 5, 5)), QRectF(0, -15, 5, 5));
    EXPECT_FALSE(Coords::screenForAX(QRectF(0, 0, 10, 10)));
    EXPECT_FALSE(Coords::screenContainingAX(QPointF(1, 1)));
}

TEST_F(CoordsTest, TheScreenOfAPoint)
{
    // Primary 1440 x 900; a second one to its right, lower by 100; the second is the main one.
    setScreens({screen({0, 0, 1440, 900}, 1), screen({1540, -100, 1000, 800}, 2)}, 1);
    struct Case {
        QPointF point;
        std::optional<quint32> number;
    } cases[] = {
        {{0, 0}, 1},      // top-left corner: the top edge belongs to the screen
        {{1439, 899}, 1}, //
        {{0, 900}, 2},    // the bottom edge does not: the main screen answers
        {{1440, 10}, 2},  // nor does the right edge
        {{1500, 300}, 2}, // the gap between the displays: the main screen
        {{1540, 999}, 2}, // inside the second display, by its bottom edge
        {{1600, 200}, 2},
    };
    for (const Case& c : cases) {
        const std::optional<Display> found = Coords::screenContainingAX(c.point);
        ASSERT_TRUE(found) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(found->number, c.number) << c.point.x() << "," << c.point.y();
    }
}

TEST_F(CoordsTest, TheScreenOfAWindowHoldsTheLargerPartAndTiesGoFirst)
{
    setScreens({screen({0, 0, 1440, 900}, 1), screen({1440, 0, 1440, 900}, 2)});
    struct Case {
        QRectF window;
        quint32 number;
    } cases[] = {
        {{1300, 100, 400, 300}, 2}, // more on the second
        {{1200, 100, 400, 300}, 1}, // more on the first
        {{1240, 100, 400, 300}, 1}, // exactly half each: the earlier screen
        {{1640, 100, 400, 300}, 2}, {{5000, 5000, 10, 10}, 1}, // on no screen: the first
    };
    for (const Case& c : cases) {
        const std::optional<Display> found = Coords::screenForAX(c.window);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->number, c.number) << c.window.x();
    }
}

TEST_F(CoordsTest, DisplayIdentifierFallsBackOnTheMainDisplay)
{
    desktop().displays().setMainDisplayID(69);
    EXPECT_EQ(Coords::displayID(screen({0, 0, 10, 10}, 5)), 5u);
    EXPECT_EQ(Coords::displayID(screen({0, 0, 10, 10}, std::nullopt)), 69u);
}

} // namespace
