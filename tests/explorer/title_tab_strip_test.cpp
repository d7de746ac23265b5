/*
 * Drives a tab strip over a live window state and checks that the two stay in step. A test opens
 * tabs through the fixture, puts the strip on screen, and then acts as a user would: with clicks,
 * enter and leave events, dropped text or menu entries. Results are read from both sides, the tabs
 * of the state and the chips of the strip. Steps within a test build on each other, so an index
 * means whatever tab the steps before it left there.
 */
#include "explorer/view_fixture.h"
#include "explorer/views/hover_button.h"
#include "explorer/views/title_tab_strip.h"
#include "explorer/window/tab_state.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>

using namespace explorer_testing;

namespace {

// Tests compare chip n of the strip with tab n of the state, both counted from zero.
class TitleTabStripTest : public ViewTest {
protected:
    // A window state on "a" with tabs on "b" and "c" after it, the first selected, and its strip
    // shown.
    std::unique_ptr<WindowState> openThreeTabs()
    {
        makeFolder("a");
        makeFolder("b");
        makeFolder("c");
        auto state = openWindow("a");
        state->newTab(path("b"));
        state->newTab(path("c"));
        // selectTab counts from one, unlike selectedIndex and chips(): 1 selects the tab on "a",
        // which is chip 0. The call is needed because each newTab selects the tab it adds, which
        // would leave "c" selected.
        state->selectTab(1);
        return state;
    }
    TitleTabStrip& showStrip(WindowState& state, int width = 900)
    {
        auto strip = std::make_unique<TitleTabStrip>(state);
        // Taken before the move, because the unique_ptr is null once host has it. The caller gets
        // a plain reference and must not delete the strip.
        TitleTabStrip& made = *strip;
        host(std::move(strip), state, {width, TitleTabStrip::stripHeight});
        return made;
    }
    static QStringList titles(const TitleTabStrip& strip)
    {
        QStringList shown;
        for (const TabChip* chip : strip.chips())
            shown.append(chip->title());
        return shown;
    }
    // Sends the events straight to the widget, so the result does not depend on where the real
    // pointer is. sendEvent returns after the widget has handled the event, so the effect can be
    // checked on the next line.
    static void hover(QWidget* widget, bool in)
    {
        if (in) {
            QEnterEvent enter(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)),
                              widget->mapToGlobal(QPointF(5, 5)));
            QApplication::sendEvent(widget, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(widget, &leave);
        }
    }
};

// The tabs go from a, b, c to a, a, b, c with the new tab, and to a, a, b with the close. The last
// part then works on chip 2 alone.
TEST_F(TitleTabStripTest, ChipsFollowTheTabs)
{
    const auto state = openThreeTabs();
    TitleTabStrip& strip = showStrip(*state);
    EXPECT_EQ(titles(strip), QStringList({"a", "b", "c"}));
    EXPECT_TRUE(strip.chips()[0]->isSelected());

    // New tab: after the selected one, on its folder, selected.
    strip.newTabButton()->click();
    EXPECT_EQ(titles(strip), QStringList({"a", "a", "b", "c"}));
    EXPECT_EQ(selectedIndex(*state), 1);
    EXPECT_TRUE(strip.chips()[1]->isSelected());
    EXPECT_FALSE(strip.chips()[0]->isSelected());

    // A click on a chip selects its tab.
    click(strip.chips()[3], QPoint(40, 10));
    EXPECT_EQ(selectedIndex(*state), 3);

    // The close button closes that tab; the chip of a tab that stays is the same chip.
    TabChip* kept = strip.chips()[0];
    // Tab 3 is the selected one here, so closing it must also move the selection, to index 2, the
    // new last tab.
    strip.chips()[3]->closeButton()->click();
    EXPECT_EQ(titles(strip), QStringList({"a", "a", "b"}));
    // The same pointer, not just the same title: chips are kept while their tab lives. The steps
    // below rely on this, as they hold one chip through several changes.
    EXPECT_EQ(strip.chips()[0], kept);
    EXPECT_EQ(selectedIndex(*state), 2);

    // The title follows the active pane's folder, and a two-pane tab wears a mark.
    TabChip* chip = strip.chips()[2];
    waitForListing(*state->activePane(), [&] { state->activePane()->navigate(path("c")); });
    EXPECT_EQ(chip->title(), "c");
    EXPECT_FALSE(chip->showsDualPaneMark());
    state->currentTab().toggleDualPane();
    // The second pane has to finish its own first listing before it is sent elsewhere.
    waitListed(*state->currentTab().right());
    EXPECT_TRUE(chip->showsDualPaneMark());
    waitForListing(*state->currentTab().right(),
                   [&] { state->currentTab().right()->navigate(path("a")); });
    // The left pane is still on "c" and the right one already lists "a", so the title now has to
    // come from the right pane.
    state->currentTab().setActiveSide(PaneSide::right);
    EXPECT_EQ(chip->title(), "a");
    waitForListing(*state->activePane(),
                   [&] { state->activePane()->navigate(PaneState::recentsURL()); });
    EXPECT_EQ(chip->title(), "Recents");
}

// The close button shows on the selected chip, and on another only under the pointer.
TEST_F(TitleTabStripTest, TheCloseButtonShowsWhenSelectedOrHovered)
{
    const auto state = openThreeTabs();
    TitleTabStrip& strip = showStrip(*state);
    TabChip* selected = strip.chips()[0];
    TabChip* other = strip.chips()[1];
    // isVisibleTo asks whether the button would show if the chip did, so the check is about the
    // button's own state and not about the window being on screen.
    EXPECT_TRUE(selected->closeButton()->isVisibleTo(selected));
    EXPECT_FALSE(other->closeButton()->isVisibleTo(other));
    hover(other, true);
    EXPECT_TRUE(other->isHovering());
    EXPECT_TRUE(other->closeButton()->isVisibleTo(other));
    hover(other, false);
    EXPECT_FALSE(other->closeButton()->isVisibleTo(other));
}

// A chip dropped on another goes before it; anything else dropped changes nothing.
TEST_F(TitleTabStripTest, DroppingAChipOnAnotherPutsItsTabBefore)
{
    const auto state = openThreeTabs();
    TitleTabStrip& strip = showStrip(*state);
    // Looks the id up at the time of the call, since the tab at an index changes from case to
    // case.
    const auto id = [&](int index) {
        return state->tabs()[index]->id().toString(QUuid::WithoutBraces);
    };
    // Finds a chip by title because drops reorder the chips. The three titles differ, so there is
    // one match at most.
    const auto chipOf = [&](const QString& title) {
        for (TabChip* chip : strip.chips()) {
            if (chip->title() == title)
                return chip;
        }
        // The cast gives both returns the type TabChip*, which a lambda with a deduced return type
        // needs.
        return static_cast<TabChip*>(nullptr);
    };
    // The cases run in order on one window, each starting from the order the last one left. From
    // a, b, c the first drop gives c, a, b; the second then moves "c", now at index 0, before "b",
    // giving a, c, b. The next three leave that alone, and the last moves "b" from index 2 before
    // "a". Adding or moving a case changes what the later ones expect.
    const struct {
        const char* name;
        std::function<QString()> dropped;
        const char* onto;
        QStringList after;
    } cases[] = {
        {"the third onto the first", [&] { return id(2); }, "a", {"c", "a", "b"}},
        {"the first onto the third", [&] { return id(0); }, "b", {"a", "c", "b"}},
        {"a chip onto itself", [&] { return id(1); }, "c", {"a", "c", "b"}},
        {"a tab of no window here",
         [] { return QUuid::createUuid().toString(); },
         "a",
         {"a", "c", "b"}},
        {"plain text", [] { return QStringLiteral("Documents"); }, "a", {"a", "c", "b"}},
        {"an id in braces and upper case",
         [&] { return id(2).toUpper().prepend('{').append('}'); },
         "a",
         {"b", "a", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString dropped = c.dropped();
        TabChip* onto = chipOf(c.onto);
        ASSERT_NE(onto, nullptr);
        onto->dropText(dropped);
        // The state and the strip are checked separately, so a reorder that reaches only one of
        // them fails.
        EXPECT_EQ(tabFolders(*state), c.after);
        EXPECT_EQ(titles(strip), c.after);
    }
}

// Each block makes a new menu from the chips as they are by then, and the unique_ptr deletes it at
// the end of the block.
TEST_F(TitleTabStripTest, TheChipMenuActsOnItsTab)
{
    const auto state = openThreeTabs();
    TitleTabStrip& strip = showStrip(*state);
    // Turns a menu into a list of strings, so that order, separators and disabled entries are
    // compared in one go.
    const auto entries = [](QMenu& menu) {
        QStringList shown;
        for (const QAction* action : menu.actions())
            shown.append(action->isSeparator()
                             ? QStringLiteral("-")
                             : action->text() + (action->isEnabled() ? "" : " (off)"));
        return shown;
    };
    // A title that matches no entry triggers nothing, and QAction ignores trigger() while
    // disabled; either shows up only in the checks that follow.
    const auto trigger = [](QMenu& menu, const QString& title) {
        for (QAction* action : menu.actions()) {
            if (action->text() == title)
                action->trigger();
        }
    };
    {
        std::unique_ptr<QMenu> menu(strip.chips()[2]->makeMenu(nullptr));
        EXPECT_EQ(entries(*menu),
                  QStringList({"New Tab", "Duplicate Tab", "-", "Close Tab", "Close Other Tabs"}));
        // Duplicate: the chip's folder, after the selected tab.
        trigger(*menu, "Duplicate Tab");
        // The copy of "c" lands at index 1, after the selected "a", and not beside the chip whose
        // menu was used.
        EXPECT_EQ(tabFolders(*state), QStringList({"a", "c", "b", "c"}));
        EXPECT_EQ(selectedIndex(*state), 1);
    }
    {
        std::unique_ptr<QMenu> menu(strip.chips()[3]->makeMenu(nullptr));
        trigger(*menu, "Close Tab");
        EXPECT_EQ(tabFolders(*state), QStringList({"a", "c", "b"}));
    }
    {
        // Chip 2 is on "b", so "b" is the tab that stays, although the tab selected last was the
        // copy of "c".
        std::unique_ptr<QMenu> menu(strip.chips()[2]->makeMenu(nullptr));
        trigger(*menu, "Close Other Tabs");
        EXPECT_EQ(tabFolders(*state), QStringList({"b"}));
        EXPECT_EQ(titles(strip), QStringList({"b"}));
    }
    {
        // One tab: its chip is selected, with its close button; Close Other Tabs is off.
        std::unique_ptr<QMenu> menu(strip.chips()[0]->makeMenu(nullptr));
        EXPECT_EQ(entries(*menu), QStringList({"New Tab", "Duplicate Tab", "-", "Close Tab",
                                               "Close Other Tabs (off)"}));
        EXPECT_TRUE(strip.chips()[0]->isSelected());
        EXPECT_TRUE(strip.chips()[0]->closeButton()->isVisibleTo(strip.chips()[0]));
        trigger(*menu, "New Tab");
        EXPECT_EQ(tabFolders(*state), QStringList({"b", "b"}));
    }
}

// Chips shrink from their ideal width as tabs are added, never below the least.
TEST_F(TitleTabStripTest, ChipsShrinkWithinTheirWidths)
{
    makeFolder("a");
    const auto state = openWindow("a");
    TitleTabStrip& strip = showStrip(*state, 1000);
    // Each pass measures the strip with count tabs and then adds one for the next pass.
    for (int count = 1; count <= 8; ++count) {
        SCOPED_TRACE(count);
        // Lets pending layout requests run; without this the widths could be those from before the
        // last tab was added.
        QApplication::processEvents();
        for (const TabChip* chip : strip.chips()) {
            EXPECT_GE(chip->width(), TabChip::minimumWidth);
            EXPECT_LE(chip->width(), TabChip::maximumWidth);
            EXPECT_GE(chip->height(), TabChip::minimumHeight);
            // Up to three chips get the full ideal width in 1000 pixels, and from six on they must
            // be narrower. Four and five are held only to the general limits.
            if (count <= 3) {
                EXPECT_EQ(chip->width(), TabChip::idealWidth);
            }
        }
        if (count >= 6) {
            EXPECT_LT(strip.chips()[0]->width(), TabChip::idealWidth);
        }
        state->newTab();
    }
}

// A double-click on the free room zooms the window; one on a chip only selects its tab.
TEST_F(TitleTabStripTest, ADoubleClickOnTheFreeRoomZooms)
{
    const auto state = openThreeTabs();
    TitleTabStrip& strip = showStrip(*state);
    QWidget* window = strip.window();
    EXPECT_FALSE(window->isMaximized());
    doubleClick(strip.chips()[1], QPoint(40, 10));
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(selectedIndex(*state), 1);
    // Measured from the right edge, so the point must lie past the last chip. The first
    // double-click here maximizes the window and the second restores it.
    doubleClick(&strip, QPoint(strip.width() - 10, 20));
    EXPECT_TRUE(window->isMaximized());
    doubleClick(&strip, QPoint(strip.width() - 10, 20));
    EXPECT_FALSE(window->isMaximized());
}

} // namespace
