// Fill suggestions on the simulated desktop: which windows are offered over which frame, the
// Escape key and Skip, and what a pick does to the chosen window and its restore frame.
#include "platform/key_codes.h"
#include "platform/sim/sim_desktop.h"
#include "windows/ax.h"
#include "windows/snap_test_support.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <functional>

namespace snap_testing {
namespace {

constexpr qint64 snappedPid = 50;
constexpr qint64 mailPid = 51;
constexpr qint64 notesPid = 52;

// The title repeats the number, so a whole list of windows can be compared as plain strings; a
// window without a number reads "none".
WindowItem itemNumbered(std::optional<quint32> number)
{
    WindowItem item;
    item.windowID = number;
    item.title = number ? QString::number(*number) : QStringLiteral("none");
    return item;
}

QStringList titles(const QList<WindowItem>& items)
{
    QStringList made;
    for (const WindowItem& item : items)
        made << item.title;
    return made;
}

// Calls the candidate filter directly on hand-made lists, with no desktop or panel involved.
TEST(FillSuggestCandidatesTest, LeavesOutTheSnappedWindowAndKeepsTheFirstNine)
{
    QList<WindowItem> twelve;
    for (quint32 number = 1; number <= 12; ++number)
        twelve << itemNumbered(number);
    const QList<WindowItem> withUnnumbered = {itemNumbered(1), itemNumbered(std::nullopt),
                                              itemNumbered(2)};
    // The snapped window is dropped before the list is cut to nine: leaving 3 out of twelve still
    // gives nine, 1, 2 and 4 to 10, where cutting first would give eight. Numbers are compared as
    // optionals, so an exclusion without a number matches the item without one and leaves 1 and 2.
    const struct {
        const char* name;
        QList<WindowItem> windows;
        std::optional<quint32> excluding;
        QStringList kept;
    } cases[] = {
        {"twelve: the first nine", twelve, 99, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {"the snapped one left out", twelve, 3, {"1", "2", "4", "5", "6", "7", "8", "9", "10"}},
        {"a window without a number stays", withUnnumbered, 1, {"none", "2"}},
        {"unless the snapped one has none either", withUnnumbered, std::nullopt, {"1", "2"}},
        {"only the snapped one", {itemNumbered(7)}, 7, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(titles(FillSuggest::candidates(c.windows, c.excluding)), c.kept) << c.name;
}

// Opens windows of three programs on the simulated desktop, offers a zone through `suggest` and
// reads what the panel was asked to do from `panels`. The log is declared before the suggester, so
// it is destroyed after it and is still there for a late dismissal.
class FillSuggestTest : public SnapTest {
protected:
    FillSuggestTest()
    {
        addProgram(snappedPid, QStringLiteral("Editor"));
        addProgram(mailPid, QStringLiteral("Mail"));
        addProgram(notesPid, QStringLiteral("Notes"));
    }
    // Closes a panel that a test left open while the log and the simulated desktop still exist;
    // the members and the base go after this body.
    ~FillSuggestTest() override { suggest.dismiss(); }

    QRectF right() { return WindowMover::rect(LayoutZone::rightHalf, primary()); }
    // Offers the right half without `excluding` and waits for the panel.
    bool offerRight(std::optional<quint32> excluding)
    {
        // The offer alone does not put the panel up: due work has to run first, and the panel may
        // still need events after that. The result is false when nothing shows within two seconds,
        // so callers assert it before they look at the panel.
        suggest.offer(LayoutZone::rightHalf, primary(), excluding);
        runDue();
        return testing_support::waitUntil([this] { return suggest.isShown(); },
                                          std::chrono::seconds(2));
    }
    // Sends the key to a bare QObject, which handles no keys itself. A true result therefore means
    // that something watching the application's events took the key before it reached its target.
    static bool press(Qt::Key key)
    {
        QObject target;
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        return QCoreApplication::sendEvent(&target, &event);
    }

    PanelLog panels;
    FillSuggest suggest;
};

TEST_F(FillSuggestTest, TheOtherWindowsShowOverTheRestOfTheDisplay)
{
    const quint32 snapped =
        open(snappedPid, WindowMover::rect(LayoutZone::leftHalf, primary()), "Draft");
    open(mailPid, QRectF(300, 200, 600, 400), "Inbox");
    open(notesPid, QRectF(400, 250, 500, 400), "Groceries");
    // Draft was opened first and would lie at the back; now it is in front, as a window just
    // snapped would be. It is still missing from the list below, where the other two stand front
    // to back, the later opened Groceries first.
    windows().bringToFront(snapped);
    ASSERT_TRUE(offerRight(snapped));
    EXPECT_EQ(panels.take(), QStringList{"fill " + describe(right()) + " [Groceries, Inbox]"});
    EXPECT_EQ(suggest.shownFrame(), right());
}

// The one open window is the excluded one, so the list of candidates comes out empty.
TEST_F(FillSuggestTest, NothingShowsWithoutAnotherWindow)
{
    const quint32 snapped = open(snappedPid, QRectF(0, 25, 720, 827), "Draft");
    suggest.offer(LayoutZone::rightHalf, primary(), snapped);
    runDue();
    // Gives a queued answer the chance to arrive; without it the checks below could pass just
    // because they ran too early.
    QCoreApplication::processEvents();
    EXPECT_FALSE(suggest.isShown());
    EXPECT_TRUE(panels.calls.isEmpty());
}

TEST_F(FillSuggestTest, ALaterOfferReplacesThePanel)
{
    open(mailPid, QRectF(300, 200, 600, 400), "Inbox");
    ASSERT_TRUE(offerRight(std::nullopt));
    suggest.offer(LayoutZone::rightTwoThirds, primary(), std::nullopt);
    runDue();
    // Waiting for isShown() would prove nothing here, since the first panel already makes it true.
    // Three calls are the first showing, its dismissal and the second showing.
    ASSERT_TRUE(testing_support::waitUntil([this] { return panels.calls.size() == 3; },
                                           std::chrono::seconds(2)));
    // Skips the first showing and fixes the order: the old panel is reported closed before the new
    // one appears over the wider frame.
    EXPECT_EQ(
        panels.calls.mid(1),
        (QStringList{"fill dismissed",
                     "fill " + describe(WindowMover::rect(LayoutZone::rightTwoThirds, primary())) +
                         " [Inbox]"}));
}

TEST_F(FillSuggestTest, EscapeClosesThePanelAndGoesNoFurther)
{
    open(mailPid, QRectF(300, 200, 600, 400), "Inbox");
    ASSERT_TRUE(offerRight(std::nullopt));
    // Empties the log, so that the dismissal is the one entry left to find after Escape.
    panels.take();
    EXPECT_FALSE(press(Qt::Key_A)) << "other keys pass";
    EXPECT_TRUE(suggest.isShown());
    EXPECT_TRUE(press(Qt::Key_Escape)) << "swallowed";
    EXPECT_FALSE(suggest.isShown());
    EXPECT_EQ(panels.take(), QStringList{"fill dismissed"});
    EXPECT_FALSE(press(Qt::Key_Escape)) << "no monitor once closed";
}

// The panel closes at Escape wherever the key goes; a click elsewhere, closing a window and
// showing the desktop leave it waiting for its answer.
TEST(FillSuggestKeysTest, EscapeAloneClosesThePanelWhereverItGoes)
{
    namespace key = platform::key_code;
    // The modifiers have to match as well as the key: Escape with Shift does not close the panel,
    // so a test of the key code alone would fail the second case.
    const struct {
        int code;
        Mods mods;
        bool closes;
    } cases[] = {
        {key::escape, Mods(), true}, {key::escape, Mods::shift, false},
        {key::f4, Mods::alt, false}, {key::d, Mods::win, false},
        {key::a, Mods(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FillSuggest::closingKey(c.code, c.mods), c.closes)
            << c.code << " " << c.mods.rawValue();
}

TEST_F(FillSuggestTest, SkipLeavesEveryWindowAlone)
{
    open(mailPid, QRectF(300, 200, 600, 400), "Inbox");
    ASSERT_TRUE(offerRight(std::nullopt));
    // Clears what was logged while the window was opened and offered, so that a write found below
    // can come only from the answer.
    windows().clearWrites();
    // A pick without a window stands for Skip.
    panels.pickWindow(std::nullopt);
    EXPECT_FALSE(suggest.isShown());
    EXPECT_TRUE(windows().writes().isEmpty())
        << windows().writes().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(mover.restoreFrames().isEmpty());
}

TEST_F(FillSuggestTest, APickedFreeWindowFillsTheZoneComesForwardAndCanGoBack)
{
    const QRectF free(300, 200, 600, 400);
    const quint32 inbox = open(mailPid, free, "Inbox");
    const quint32 draft = open(snappedPid, QRectF(0, 25, 720, 827), "Draft");
    // Draft is excluded, which leaves Inbox as the single item, and Inbox starts behind Draft
    // because it was opened first. The order checked at the end therefore shows that the pick
    // itself raised it.
    ASSERT_TRUE(offerRight(draft));
    ASSERT_EQ(titles(panels.fillItems), QStringList{"Inbox"});
    panels.pickWindow(panels.fillItems.first());
    EXPECT_FALSE(suggest.isShown());
    EXPECT_EQ(frameOf(inbox), right());
    // The frame kept for going back is the one from before the fill, 600 x 400 at (300, 200), not
    // the right half the window now has.
    EXPECT_EQ(mover.restoreFrames().value(keyOf(mailPid, inbox)), free);
    EXPECT_EQ(desktop().workspace().frontmostApplication()->processId, mailPid);
    EXPECT_EQ(windows().order().first(), inbox);
}

TEST_F(FillSuggestTest, APickedWindowInAZoneKeepsItsRestoreFrame)
{
    const QRectF earlier(100, 100, 500, 500);
    const quint32 inbox = open(mailPid, WindowMover::rect(LayoutZone::topLeft, primary()), "Inbox");
    // Stands for an earlier snap: the window already sits in the top left zone and has a frame to
    // go back to. Were the pick to store the current frame, this entry would turn into the quarter
    // and the user's own frame would be lost.
    mover.restoreFrames().insert(keyOf(mailPid, inbox), earlier);
    ASSERT_TRUE(offerRight(std::nullopt));
    panels.pickWindow(panels.fillItems.first());
    EXPECT_EQ(frameOf(inbox), right());
    EXPECT_EQ(mover.restoreFrames().value(keyOf(mailPid, inbox)), earlier);
}

// The panel offers the space beside the snapped window: it closes once the window is gone,
// minimised or over that space, and stays while the window moves elsewhere beside it.
TEST_F(FillSuggestTest, ThePanelClosesOnceTheSpaceItOffersIsGone)
{
    const auto setMinimized = [](const platform::AXElement& snapped, quint32, quint32) {
        platform::Platform::current().accessibility().setAttributeValue(
            snapped, QStringLiteral("AXMinimized"), true);
    };
    const auto close = [this](const platform::AXElement&, quint32 snapped, quint32) {
        windows().removeWindow(snapped);
    };
    // The zone is captured by value because the returned function runs after this call has ended.
    const auto moveTo = [this](LayoutZone zone) {
        return [this, zone](const platform::AXElement& snapped, quint32, quint32) {
            AX::setFrame(snapped, WindowMover::rect(zone, primary()));
        };
    };
    const auto closeOther = [this](const platform::AXElement&, quint32, quint32 other) {
        windows().removeWindow(other);
    };
    const struct {
        const char* name;
        // Each change gets the snapped window's element and number and the other window's number,
        // and uses what it needs.
        std::function<void(const platform::AXElement&, quint32 snapped, quint32 other)> change;
        bool closes;
    } cases[] = {
        {"minimised", setMinimized, true},
        {"closed", close, true},
        {"filling the screen", moveTo(LayoutZone::maximize), true},
        {"to the top left quarter", moveTo(LayoutZone::topLeft), false},
        {"another window closed", closeOther, false},
    };
    // The right half is on offer each time. Maximizing Draft covers it, so the panel closes; the
    // top left quarter leaves it free, so the panel stays. Closing Inbox does not touch the
    // snapped window and has no effect either.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const quint32 inbox = open(mailPid, QRectF(300, 200, 600, 400), "Inbox");
        open(notesPid, QRectF(400, 250, 500, 400), "Groceries");
        const quint32 draft =
            open(snappedPid, WindowMover::rect(LayoutZone::leftHalf, primary()), "Draft");
        ASSERT_TRUE(offerRight(draft));
        panels.take();
        c.change(element(snappedPid, draft), draft, inbox);
        if (c.closes) {
            EXPECT_TRUE(testing_support::waitUntil([this] { return !suggest.isShown(); },
                                                   std::chrono::seconds(2)));
            EXPECT_EQ(panels.take(), QStringList{"fill dismissed"});
        } else {
            // A panel that stays gives nothing to wait for, so a few rounds of events let a
            // mistaken dismissal come through before the check.
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            EXPECT_TRUE(suggest.isShown());
        }
        // Starts the next case clean: a leftover panel would satisfy the wait in offerRight() at
        // once, and leftover windows would join the next list.
        suggest.dismiss();
        panels.take();
        for (const quint32 window : windows().order())
            windows().removeWindow(window);
    }
}

TEST_F(FillSuggestTest, AGoneSuggesterTakesNoLateList)
{
    open(mailPid, QRectF(300, 200, 600, 400), "Inbox");
    {
        // This suggester is destroyed at the end of the block with its offer still pending. The
        // due work runs only after that, so a callback that still used the object would reach
        // freed memory.
        FillSuggest shortLived;
        shortLived.offer(LayoutZone::rightHalf, primary(), std::nullopt);
    }
    runDue();
    QCoreApplication::processEvents();
    // Empty means that neither a panel nor a dismissal was reported.
    EXPECT_TRUE(panels.calls.isEmpty());
}

} // namespace
} // namespace snap_testing
