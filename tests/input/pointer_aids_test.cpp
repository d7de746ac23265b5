/*
 * Checks the two pointer aids, hiding the cursor and showing where it is, against a simulated
 * pointer and a simulated clock. PointerHider and PointerLocator are used through static calls and
 * keep their state between them, so their fixtures reset them before and after each test. A shown
 * locator opens a click-through panel around the pointer whose LocatorRing child shrinks and
 * fades, and the panel goes away shortly after the ring has finished. The ring is also tested
 * alone in a host widget, by the pixels it paints and the window mask it sets.
 */
#include "brand/brand.h"
#include "input/locator_ring.h"
#include "input/pointer_aids.h"
#include "platform/sim/sim_pointer.h"
#include "support/test_support.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

using namespace platform;

namespace {

class PointerHiderTest : public testing_support::SimDesktopTest {
protected:
    PointerHiderTest() { PointerHider::reset(); }
    ~PointerHiderTest() override { PointerHider::reset(); }

    SimPointer& pointer() { return desktop().pointer(); }
};

// The cursor's hide calls nest, so a second hide() that reached the system would need two shows to
// undo. PointerHider remembers that it has hidden the cursor and passes on only the first call of
// each kind.
TEST_F(PointerHiderTest, HidesOnceAndShowsAgainOnce)
{
    PointerHider::hide();
    PointerHider::hide();
    EXPECT_TRUE(PointerHider::hidden());
    EXPECT_EQ(pointer().hideDepth(), 1);
    EXPECT_TRUE(pointer().cursorInBackground());

    PointerHider::showAgain();
    PointerHider::showAgain();
    EXPECT_FALSE(PointerHider::hidden());
    EXPECT_EQ(pointer().hideDepth(), 0);
    EXPECT_FALSE(pointer().isCursorHidden());

    // And again after that.
    PointerHider::hide();
    EXPECT_EQ(pointer().hideDepth(), 1);
    PointerHider::showAgain();
}

TEST_F(PointerHiderTest, ShowingWhatItDidNotHideLeavesTheCursorAlone)
{
    pointer().hideCursor(); // someone else's hide
    // PointerHider did not hide the cursor, so it must not take back the other hide: the depth
    // stays at 1.
    PointerHider::showAgain();
    EXPECT_EQ(pointer().hideDepth(), 1);
    // Balances the hide made by the test itself.
    pointer().showCursor();
}

TEST_F(PointerHiderTest, ADesktopThatCannotHideBehindOthersIsAskedOnceAndNeverHides)
{
    // Has to come before the first hide(), because that is when the desktop is asked and the
    // answer is then kept.
    pointer().setCursorInBackgroundAvailable(false);
    PointerHider::hide();
    EXPECT_FALSE(PointerHider::hidden());
    EXPECT_EQ(pointer().hideDepth(), 0);

    // The refusal is final for the process.
    pointer().setCursorInBackgroundAvailable(true);
    PointerHider::hide();
    EXPECT_FALSE(PointerHider::hidden());
    EXPECT_EQ(pointer().hideDepth(), 0);
    EXPECT_FALSE(pointer().cursorInBackground());
}

class PointerLocatorTest : public testing_support::SimDesktopTest {
protected:
    PointerLocatorTest() { PointerLocator::reset(); }
    ~PointerLocatorTest() override { PointerLocator::reset(); }

    // Looks the ring up afresh on each call, because a new show() replaces it. Returns null as
    // long as no panel has been made.
    static LocatorRing* ring()
    {
        return PointerLocator::panel() ? PointerLocator::panel()->findChild<LocatorRing*>()
                                       : nullptr;
    }
};

TEST_F(PointerLocatorTest, ThePanelIsAClickThroughSquareCentredOnThePointer)
{
    // The panel is created by the first show(), not earlier.
    EXPECT_EQ(PointerLocator::panel(), nullptr);
    desktop().pointer().warp(QPointF(300, 200));
    PointerLocator::show();

    QWidget* panel = PointerLocator::panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // The side is 160, so the corner lies 80 before the pointer on both axes: 300 - 80 = 220 and
    // 200 - 80 = 120.
    EXPECT_EQ(panel->geometry(), QRect(220, 120, 160, 160));
    const Qt::WindowFlags flags = panel->windowFlags();
    for (const Qt::WindowType flag :
         {Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowTransparentForInput,
          Qt::WindowDoesNotAcceptFocus}) {
        EXPECT_TRUE(flags.testFlag(flag)) << flag;
    }
    EXPECT_TRUE(panel->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    ASSERT_NE(ring(), nullptr);
    EXPECT_EQ(ring()->geometry(), QRect(0, 0, 160, 160));
}

TEST_F(PointerLocatorTest, TheRingShrinksAndFadesEasingInThenThePanelGoes)
{
    PointerLocator::show();
    LocatorRing* shown = ring();
    ASSERT_NE(shown, nullptr);
    // closed() tells where the ring is heading, not how it looks. It is already true here while
    // the scale and opacity are still at their start.
    EXPECT_TRUE(shown->closed());
    EXPECT_DOUBLE_EQ(shown->ringScale(), 1);
    EXPECT_DOUBLE_EQ(shown->ringOpacity(), 1);

    // Half the time: less than half the way, as an ease-in goes.
    advance(seconds(0.3));
    // The midpoints are (1 + 0.12) / 2 = 0.56 for the scale and (1 + 0.2) / 2 = 0.6 for the
    // opacity. Staying above them at half time tells an ease-in from a linear run.
    EXPECT_GT(shown->ringScale(), (1 + LocatorRing::closedScale) / 2);
    EXPECT_LT(shown->ringScale(), 1);
    EXPECT_GT(shown->ringOpacity(), (1 + LocatorRing::closedOpacity) / 2);

    advance(seconds(0.3));
    EXPECT_DOUBLE_EQ(shown->ringScale(), 0.12);
    EXPECT_DOUBLE_EQ(shown->ringOpacity(), 0.2);
    // The ring has finished after 0.6 s, but the panel stays for another 0.1 s. The two steps
    // below reach 0.699 s and then 0.7 s.
    EXPECT_TRUE(PointerLocator::panel()->isVisible());

    advance(seconds(0.099));
    EXPECT_TRUE(PointerLocator::panel()->isVisible());
    advance(seconds(0.001));
    EXPECT_FALSE(PointerLocator::panel()->isVisible());
}

TEST_F(PointerLocatorTest, ASecondShowStartsANewRingWhereThePointerIsNow)
{
    desktop().pointer().warp(QPointF(100, 100));
    PointerLocator::show();
    advance(seconds(0.4));

    desktop().pointer().warp(QPointF(500, 400));
    PointerLocator::show();
    LocatorRing* second = ring();
    ASSERT_NE(second, nullptr);
    // The first ring has to be gone, or two rings would be drawn in the same panel.
    EXPECT_EQ(PointerLocator::panel()->findChildren<LocatorRing*>().size(), 1);
    EXPECT_DOUBLE_EQ(second->ringScale(), 1);
    EXPECT_EQ(PointerLocator::panel()->geometry(), QRect(420, 320, 160, 160));

    // The first show's order-out still comes 0.7 s after it.
    advance(seconds(0.3));
    EXPECT_FALSE(PointerLocator::panel()->isVisible());

    // A later show brings the same panel back.
    PointerLocator::show();
    EXPECT_TRUE(PointerLocator::panel()->isVisible());
}

// The ring as it paints: the accent on its edge while open, a faint small circle at the end.
class LocatorRingTest : public testing_support::SimDesktopTest {
protected:
    static QImage picture(QWidget& ring)
    {
        QImage image(ring.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Leaving out DrawWindowBackground keeps each pixel the ring does not paint at alpha 0,
        // which the checks for the hollow and the corners depend on.
        ring.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image.convertToFormat(QImage::Format_ARGB32);
    }
};

TEST_F(LocatorRingTest, PaintsTheAccentRingThatShrinksAndFades)
{
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.resize(160, 160);
    auto* ring = new LocatorRing(&host);
    ring->setGeometry(0, 0, 160, 160);
    // Showing the host is what starts the ring closing. The first picture is taken before the
    // clock moves, so it still shows the full size.
    host.show();
    ASSERT_TRUE(ring->closed());

    const QColor accent = Brand::accent();
    QImage open = picture(*ring);
    // On the stroke, 2 points in from the left edge at mid-height: the opaque accent.
    const QColor edge = open.pixelColor(2, 80);
    EXPECT_EQ(edge.alpha(), 255);
    EXPECT_EQ(edge.rgb(), accent.rgb());
    EXPECT_EQ(open.pixelColor(80, 80).alpha(), 0); // hollow
    EXPECT_EQ(open.pixelColor(0, 0).alpha(), 0);   // round

    advance(LocatorRing::closingTime);
    QImage closed = picture(*ring);
    EXPECT_EQ(closed.pixelColor(2, 80).alpha(), 0);
    // The stroke (scaled with the ring) now lies 78 x 0.12 = 9.4 points from the centre, at
    // most a fifth opaque.
    int strongest = 0;
    // The stroke lies near x = 80 - 9.4 = 70.6, between pixels and with soft edges. The strongest
    // alpha over a few pixels is therefore taken, not the value of one.
    for (int x = 66; x <= 74; ++x)
        strongest = std::max(strongest, closed.pixelColor(x, 80).alpha());
    EXPECT_GT(strongest, 0);
    EXPECT_LE(strongest, qRound(0.2 * 255));
    EXPECT_EQ(closed.pixelColor(80, 80).alpha(), 0);
}

TEST_F(LocatorRingTest, ShapesItsWindowToTheRingAsItShrinks)
{
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.resize(200, 200);
    auto* ring = new LocatorRing(&host);
    // The offset of 20 tells host coordinates from ring coordinates. The mask belongs to the host,
    // where the ring's centre is (100, 100) and its left edge is at x = 20.
    ring->setGeometry(20, 20, 160, 160);
    host.show();

    // The whole stroke and its soft edges, nothing of the hollow or the corners.
    EXPECT_TRUE(host.mask().contains(QPoint(20, 100)));
    EXPECT_TRUE(host.mask().contains(QPoint(100, 23)));
    EXPECT_FALSE(host.mask().contains(QPoint(100, 100)));
    EXPECT_FALSE(host.mask().contains(QPoint(22, 22)));

    advance(LocatorRing::closingTime);
    EXPECT_FALSE(host.mask().contains(QPoint(20, 100)));
    EXPECT_TRUE(host.mask().contains(QPoint(100 - 10, 100)));
    EXPECT_FALSE(host.mask().isEmpty());
}

} // namespace
