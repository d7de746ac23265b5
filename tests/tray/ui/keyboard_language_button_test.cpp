/*
 * Checks the tray's keyboard language button against fixed layouts: when it shows, what its menu
 * offers and what its entries do. Changes in the enabled sources reach the button through
 * KeyboardLanguages once the scheduler advances, and choosing a menu entry goes back the same way
 * to the current source and the tooltip.
 */
#include "platform/fixed_keyboard_layouts.h"
#include "platform/keyboard_tables.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_system_info.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_support.h"
#include "tray/keyboard_languages.h"
#include "tray/ui/keyboard_language_button.h"

#include <QMenu>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class KeyboardLanguageButtonTest : public testing_support::SimDesktopTest {
protected:
    platform::FixedKeyboardLayouts& layouts() { return desktop().keyboardLayouts(); }
    void enableUsAndFrench()
    {
        layouts().setEnabledSources(
            {platform::FixedKeyboardLayouts::sourceOf(platform::keyboard_tables::usAnsi),
             platform::FixedKeyboardLayouts::sourceOf(platform::keyboard_tables::french)});
    }
};

TEST_F(KeyboardLanguageButtonTest, TheButtonShowsWithTwoSourcesAndItsMenuEndsWithTheSettings)
{
    KeyboardLanguages keyboards(layouts(), platform().scheduler());
    QWidget tray;
    // The tray owns the button. It is declared after keyboards and so destroyed first, taking the
    // button with it while the languages still exist.
    KeyboardLanguageButton& button = *new KeyboardLanguageButton(keyboards, &tray);
    // A child counts as visible only if its parent is shown, so the checks below need this.
    tray.show();
    EXPECT_FALSE(button.isVisible()); // one source: no button
    enableUsAndFrench();
    // No time passes, but work already due on the scheduler runs, and with it the button learns of
    // the second source.
    advance(0ms);
    EXPECT_TRUE(button.isVisible());
    EXPECT_EQ(button.toolTip(), "U.S.");
    EXPECT_EQ(button.sizeHint().height(), 40);

    // The caller owns the menu, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(button.makeMenu());
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_FALSE(actions[1]->isChecked());
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->text(), "Keyboard Settings…");
    actions[1]->trigger();
    EXPECT_EQ(keyboards.current()->id, platform::keyboard_tables::french);
    EXPECT_EQ(button.toolTip(), "French");
    // On the Mac the system's keyboard settings; elsewhere the suite's keyboard page stands for
    // them.
    actions[3]->trigger();
    EXPECT_EQ(desktop().workspace().openedUrls(),
              QList<QUrl>{QUrl("x-apple.systempreferences:com.apple.Keyboard-Settings.extension")});
    desktop().systemInfo().setMac(false);
    // The same action now opens the other address, so the platform is looked up at the click and
    // not when the menu is built.
    actions[3]->trigger();
    EXPECT_EQ(desktop().workspace().openedUrls().last(), QUrl("tavelin://settings/keyboard"));
}

// The code's lines are 11.5 of the house's pixels (whole pixels), not typographic points that
// would grow with the screen's dots per inch.
TEST(KeyboardLanguageButtonFont, TheCodeIsInPixels)
{
    for (const int base : {9, 13, 30}) {
        // QFont takes its size here in points, and pixelSize() gives -1 for such a font. Getting
        // 12 for each base shows that the size was set in pixels.
        const QFont font = KeyboardLanguageButton::codeFont(QFont(QStringLiteral("Sans"), base));
        EXPECT_EQ(font.pixelSize(), 12) << base;
        EXPECT_EQ(font.weight(), QFont::Normal) << base;
    }
}

} // namespace
