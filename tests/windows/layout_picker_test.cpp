// What the layout picker lists for the screens attached now, where its panel goes, and what
// its entries restore.
#include "platform/sim/sim_windows.h"
#include "support/test_support.h"
#include "windows/layout_picker.h"
#include "windows/layout_store.h"
#include "windows/window_layouts.h"

#include <gtest/gtest.h>

namespace {

// Takes the place of the real layouts for as long as it lives and notes each restore as text, in
// call order. A test can then compare one list and see a missing, extra or swapped call.
class PickedRestores final : public WindowLayouts {
public:
    PickedRestores() { install(this); }
    // Instances are locals of a test, so the pointer is withdrawn here before the object goes
    // away.
    ~PickedRestores() override { install(nullptr); }
    Q_DISABLE_COPY_MOVE(PickedRestores)

    void restoreAll(bool quiet) override
    {
        calls << QStringLiteral("restoreAll(%1)").arg(quiet ? "true" : "false");
    }
    void restoreNamed(const WindowLayout& layout) override
    {
        // Only the name is kept; the id, date, set-up and windows of the layout play no part in
        // the comparison.
        calls << QStringLiteral("restoreNamed(") + layout.name + QLatin1Char(')');
    }

    QStringList calls;
};

platform::Display pickerScreen(quint32 number, const QRectF& frame, const QRectF& visible)
{
    platform::Display display;
    display.frame = frame;
    display.visibleFrame = visible;
    display.number = number;
    display.name = QStringLiteral("Screen %1").arg(number);
    return display;
}

// Each call makes a new id and takes the current time, so a test builds a layout once and uses
// that same value for both the store and the expected entries.
WindowLayout layoutNamed(const QString& name, const QString& setup)
{
    return {QUuid::createUuid(), name, QDateTime::currentDateTimeUtc(), setup, {}};
}

class LayoutPickerTest : public testing_support::SimDesktopTest {
protected:
    LayoutPickerTest() : store_(root() + QStringLiteral("/Ostrevin"), platform().clock()) {}

    LayoutStore store_;
};

TEST_F(LayoutPickerTest, TheEntriesAreTheseScreensMainLayoutAndTheirNamedLayoutsOnly)
{
    // The simulated desktop's one display is "display-1".
    const QString here = QStringLiteral("display-1");
    // This id begins with the id of the single screen, so matching by prefix or substring would
    // wrongly list "Desk only" for "display-1".
    const QString elsewhere = QStringLiteral("display-1|display-2");
    const WindowLayout main = layoutNamed(QStringLiteral("Built-in Display"), here);
    const LayoutProfile withMain{here, QStringLiteral("Built-in Display"), main};
    const LayoutProfile withoutMain{here, QStringLiteral("Built-in Display"), std::nullopt};
    const LayoutProfile other{elsewhere, QStringLiteral("Desk"), layoutNamed("Desk", elsewhere)};
    const WindowLayout reading = layoutNamed(QStringLiteral("Reading"), here);
    const WindowLayout coding = layoutNamed(QStringLiteral("Coding"), here);
    const WindowLayout deskOnly = layoutNamed(QStringLiteral("Desk only"), elsewhere);

    // In the last case two profiles share the id "display-1". The first has no main layout and
    // ends the lookup, so the main entry is empty although the second profile has one; "Coding" is
    // still listed.
    const struct {
        const char* what;
        QList<LayoutProfile> profiles;
        QList<WindowLayout> layouts;
        LayoutPicker::Entries entries;
    } cases[] = {
        {"nothing saved", {}, {}, {}},
        {"a profile without a main layout", {other, withoutMain}, {deskOnly}, {}},
        {"a main layout, no named layouts", {withMain}, {}, {withMain, {}}},
        {"named layouts in store order, other screens' left out",
         {other, withMain},
         {reading, deskOnly, coding},
         {withMain, {reading, coding}}},
        {"only the first profile of the set-up counts",
         {withoutMain, withMain},
         {coding},
         {std::nullopt, {coding}}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        // Both lists are replaced on each turn, so the shared store carries nothing from one case
        // to the next.
        store_.setProfiles(each.profiles);
        store_.setLayouts(each.layouts);
        EXPECT_EQ(LayoutPicker::entries(store_), each.entries);
        // Looking makes no profile.
        EXPECT_EQ(store_.profiles(), each.profiles);
    }
}

TEST_F(LayoutPickerTest, ThePanelIsCentredOnTheVisibleFrameOfTheScreenWithTheKeyWindow)
{
    const platform::Display left =
        pickerScreen(1, QRectF(0, 0, 1440, 900), QRectF(0, 40, 1440, 835));
    const platform::Display right =
        pickerScreen(2, QRectF(1440, -200, 1920, 1200), QRectF(1440, -200, 1920, 1175));
    // The last argument is an index into the list, not a display number: 0 picks the screen
    // numbered 1, and 1 below picks number 2.
    desktop().displays().setScreens({left, right}, 0);
    ASSERT_TRUE(LayoutPicker::screen());
    EXPECT_EQ(LayoutPicker::screen()->number, 1u);
    // Visible frame (0, 40, 1440, 835) is (0, 25, 1440, 835) in the flipped space.
    EXPECT_EQ(LayoutPicker::panelFrame(left), QRectF(560, 262.5, 320, 360));

    desktop().displays().setScreens({left, right}, 1);
    ASSERT_TRUE(LayoutPicker::screen());
    // The flip uses the first screen's height of 900, not this screen's 1200: 900 + 200 - 1175 =
    // -75. Centring then gives x = 1440 + (1920 - 320) / 2 = 2240 and y = -75 + (1175 - 360) / 2 =
    // 332.5.
    EXPECT_EQ(LayoutPicker::screen()->number, 2u);
    // (1440, -200, 1920, 1175) flips to (1440, -75, 1920, 1175).
    EXPECT_EQ(LayoutPicker::panelFrame(right), QRectF(2240, 332.5, 320, 360));

    // With no screen attached there is nothing to centre on, so the result is empty and must be
    // tested before use.
    desktop().displays().setScreens({});
    EXPECT_FALSE(LayoutPicker::screen());
}

TEST_F(LayoutPickerTest, TheEntriesRestoreTheMainLayoutWithItsToastOrTheNamedOne)
{
    PickedRestores restores;
    LayoutPicker::restoreCurrent();
    // The set-up "x" is not that of the simulated screen, yet the restore is passed on: this call
    // does not filter by set-up.
    LayoutPicker::restoreNamed(layoutNamed(QStringLiteral("Reading"), QStringLiteral("x")));
    EXPECT_EQ(restores.calls, (QStringList{QStringLiteral("restoreAll(false)"),
                                           QStringLiteral("restoreNamed(Reading)")}));
}

} // namespace
