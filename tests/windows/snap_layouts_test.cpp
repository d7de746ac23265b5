// The snap layouts picker on the simulated desktop: its six layouts, the hit test of a
// thumbnail, where the panel goes, and what a pick, a second toggle or Escape do.
#include "platform/sim/sim_desktop.h"
#include "windows/snap_layouts.h"
#include "windows/snap_test_support.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace snap_testing {
namespace {

// The program that owns the windows opened in these tests; restore keys start with it, as in
// "61-5" for window 5.
constexpr qint64 frontPid = 61;

using Z = LayoutZone;

TEST(SnapLayoutsGridTest, SixLayoutsInOrder)
{
    // The order is part of the contract: the hit test below picks its layouts by index.
    const std::array<QList<LayoutZone>, 6> expected{{
        {Z::leftHalf, Z::rightHalf},
        {Z::leftTwoThirds, Z::rightThird},
        {Z::leftThird, Z::centerThird, Z::rightThird},
        {Z::leftHalf, Z::topRight, Z::bottomRight},
        {Z::topLeft, Z::topRight, Z::bottomLeft, Z::bottomRight},
        {Z::maximize},
    }};
    EXPECT_EQ(SnapLayouts::layouts(), expected);
}

TEST(SnapLayoutsGridTest, TheHitTestClampsToTheLastZones)
{
    const QSizeF cell(120, 62);
    const struct {
        int layout;
        QPointF at; // as fractions of the cell
        std::optional<LayoutZone> zone;
    } cases[] = {
        {0, {0, 0}, Z::leftHalf},       {0, {0.4999, 0.5}, Z::leftHalf},
        {0, {0.5, 0.5}, Z::rightHalf},  {0, {1, 1}, Z::rightHalf}, // the far corner counts as 0.999
        {0, {1.5, 0.5}, Z::rightHalf},  {0, {-0.2, -3}, Z::leftHalf},
        {1, {1, 0.5}, Z::rightThird},   {1, {0.6, 0.5}, Z::leftTwoThirds},
        {2, {1, 1}, Z::rightThird},     {2, {0.5, 0}, Z::centerThird},
        {3, {0.75, 0.25}, Z::topRight}, {3, {0.25, 0.75}, Z::leftHalf},
        {3, {0.75, 1}, Z::bottomRight}, {4, {0, 1}, Z::bottomLeft},
        {5, {0.3, 0.9}, Z::maximize},
    };
    for (const auto& c : cases) {
        // Fractions become points of the cell: 0.75, 0.25 is the point 90, 15.5 in a cell of 120 x
        // 62.
        const QPointF point(c.at.x() * cell.width(), c.at.y() * cell.height());
        // Points outside the cell are pulled back into it, so 1.5 across still gives the right
        // half and -0.2 the left one.
        EXPECT_EQ(SnapLayouts::zoneAt(SnapLayouts::layouts()[size_t(c.layout)], point, cell),
                  c.zone)
            << "layout " << c.layout << " at " << c.at.x() << ", " << c.at.y();
    }
    // A cell without a positive width and height has no zones to hit, and neither has an empty
    // layout; the answer is then no zone.
    EXPECT_FALSE(SnapLayouts::zoneAt(SnapLayouts::layouts()[0], QPointF(1, 1), QSizeF(0, 62)));
    EXPECT_FALSE(SnapLayouts::zoneAt(SnapLayouts::layouts()[0], QPointF(1, 1), QSizeF(120, -1)));
    EXPECT_FALSE(SnapLayouts::zoneAt({}, QPointF(1, 1), cell));
}

class SnapLayoutsTest : public SnapTest {
protected:
    SnapLayoutsTest() { addProgram(frontPid, QStringLiteral("Writer")); }
    // Dismisses the picker while the panels it talks to are still installed; the members are
    // destroyed only after this body.
    ~SnapLayoutsTest() override { picker.dismiss(); }

    // Declared before the picker, so the recorders are installed when it is made and outlive it.
    PanelLog panels;
    OfferLog offers;
    SnapLayouts picker;
};

TEST_F(SnapLayoutsTest, ThePickerStandsUnderTheWindowsTopInsideTheScreen)
{
    // The 1440 x 900 display, its visible frame below a 25-point menu bar.
    const struct {
        const char* name;
        QRectF window;
        QRectF panel;
    } cases[] = {
        {"centred, 10 below the top", {400, 200, 600, 400}, {490, 210, 420, 200}},
        {"near the left edge", {-100, 200, 300, 400}, {8, 210, 420, 200}},
        {"near the right edge", {1300, 200, 300, 400}, {1012, 210, 420, 200}},
        {"under the menu bar", {400, 0, 600, 400}, {490, 33, 420, 200}},
        {"low on the screen: no lower bound", {400, 850, 600, 400}, {490, 860, 420, 200}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SnapLayouts::placement(c.window, primary()), c.panel) << c.name;
}

TEST_F(SnapLayoutsTest, ToggleOpensForTheFrontWindowAndClosesWithoutMoving)
{
    const QRectF free(400, 200, 600, 400);
    const quint32 window = open(frontPid, free, "Report");
    picker.toggle();
    ASSERT_TRUE(picker.isShown());
    // `take` also empties the log, so the next check sees only what the second toggle did.
    EXPECT_EQ(panels.take(), QStringList{"picker 490,210 420x200"});
    picker.toggle();
    EXPECT_FALSE(picker.isShown());
    EXPECT_EQ(panels.take(), QStringList{"picker dismissed"});
    EXPECT_EQ(frameOf(window), free);

    // Escape does the same, and goes no further.
    picker.toggle();
    QObject target;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // A plain QObject handles no keys, so a true result means the key was taken before it reached
    // the target.
    EXPECT_TRUE(QCoreApplication::sendEvent(&target, &escape));
    EXPECT_FALSE(picker.isShown());
    EXPECT_EQ(frameOf(window), free);
    // Opening and closing the picker moves nothing, so there is no frame to go back to.
    EXPECT_TRUE(mover.restoreFrames().isEmpty());
}

TEST_F(SnapLayoutsTest, NothingOpensWithoutAFrontWindow)
{
    // The fixture's program is running but has no window, and so the panel is never asked to show.
    picker.toggle();
    EXPECT_FALSE(picker.isShown());
    EXPECT_TRUE(panels.calls.isEmpty());
}

TEST_F(SnapLayoutsTest, APickMovesTheWindowAndOffersTheRest)
{
    // `%1` stands for the window's number, known only once it is open. A half or a third offers
    // the remaining zone; a quarter and the whole screen offer nothing, nor does any zone with
    // suggestions off.
    const struct {
        LayoutZone zone;
        bool fill;
        QStringList offers;
    } cases[] = {
        {Z::rightThird, true, {"leftTwoThirds on 1 without %1"}},
        {Z::leftHalf, true, {"rightHalf on 1 without %1"}},
        {Z::leftHalf, false, {}},
        {Z::maximize, true, {}},
        {Z::topRight, true, {}},
    };
    const QRectF free(400, 200, 600, 400);
    for (const auto& c : cases) {
        SCOPED_TRACE(LayoutZones::rawValue(c.zone).toStdString());
        prefs([&c](AppPrefs& p) { p.snapping.fillSuggestions = c.fill; });
        // One fixture serves all the cases, so what the last one recorded is cleared first.
        offers.offers.clear();
        mover.restoreFrames().clear();
        const quint32 window = open(frontPid, free, "Report");
        picker.toggle();
        // The panel log keeps the action the picker passed to it; calling it is the test's way of
        // clicking a zone.
        ASSERT_TRUE(panels.pickZone);
        panels.pickZone(c.zone);
        EXPECT_FALSE(picker.isShown());
        EXPECT_EQ(frameOf(window), WindowMover::rect(c.zone, primary()));
        // The frame from before the move is kept for a later restore.
        EXPECT_EQ(mover.restoreFrames().value(keyOf(frontPid, window)), free);
        runDue();
        QStringList expected;
        for (const QString& offer : c.offers)
            expected << offer.arg(window);
        EXPECT_EQ(offers.offers, expected);
        // Removed so that the next case starts without a leftover window in a zone.
        windows().removeWindow(window);
    }
}

TEST_F(SnapLayoutsTest, APickOfAWindowAlreadyInAZoneKeepsItsRestoreFrame)
{
    const QRectF earlier(100, 100, 500, 500);
    const quint32 window = open(frontPid, WindowMover::rect(Z::leftHalf, primary()), "Report");
    // Stands for an earlier snap. Going from zone to zone must not overwrite it with the left
    // half, or a restore would lead back to that half and not to the free frame.
    mover.restoreFrames().insert(keyOf(frontPid, window), earlier);
    picker.toggle();
    panels.pickZone(Z::rightHalf);
    EXPECT_EQ(frameOf(window), WindowMover::rect(Z::rightHalf, primary()));
    EXPECT_EQ(mover.restoreFrames().value(keyOf(frontPid, window)), earlier);
}

} // namespace
} // namespace snap_testing
