// The display sizes offered for a real X server's screen (Xvfb, under the test's own window
// manager): the modes RandR lists for its output reach the picker.
#include "platform/linux/randr_display_modes.h"
#include "quicksettings/display_sizes.h"
#include "support/x11_session.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace {

class RandrSizesTest : public testing_support::X11SessionTest {
protected:
    // The display as the screen list names it under X11: the RandR output's name.
    platform::Display screenDisplay()
    {
        platform::Display display;
        display.number = 1;
        display.placement = QStringLiteral("1280x1024+0+0");
        int screenNumber = 0;
        xcb_connection_t* connection = xcb_connect(session().display().constData(), &screenNumber);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        auto* resources = xcb_randr_get_screen_resources_current_reply(
            connection, xcb_randr_get_screen_resources_current(connection, root), nullptr);
        if (resources) {
            const xcb_randr_output_t* outputs =
                xcb_randr_get_screen_resources_current_outputs(resources);
            if (xcb_randr_get_screen_resources_current_outputs_length(resources) > 0) {
                auto* info = xcb_randr_get_output_info_reply(
                    connection, xcb_randr_get_output_info(connection, outputs[0], XCB_CURRENT_TIME),
                    nullptr);
                if (info) {
                    display.name = QString::fromUtf8(
                        reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info)),
                        xcb_randr_get_output_info_name_length(info));
                    std::free(info);
                }
            }
            std::free(resources);
        }
        xcb_disconnect(connection);
        return display;
    }
};

TEST_F(RandrSizesTest, TheScreensModesAreOfferedAndTheCurrentOneIsMarked)
{
    platform::RandrDisplayModes randr(session().display());
    const platform::Display display = screenDisplay();
    ASSERT_FALSE(display.name.isEmpty());
    const QList<platform::DisplayMode> modes = randr.modes(display);
    ASSERT_FALSE(modes.isEmpty());
    const std::optional<platform::DisplayMode> current = randr.currentMode(display);
    ASSERT_TRUE(current);
    EXPECT_EQ(current->width, 1280);
    EXPECT_EQ(current->height, 1024);
    EXPECT_EQ(current->pixelWidth, 1280);
    EXPECT_TRUE(modes.contains(*current));

    const QList<DisplaySizes::Size> sizes = DisplaySizes::sizes(modes, current);
    ASSERT_FALSE(sizes.isEmpty());
    const bool offered = std::any_of(sizes.begin(), sizes.end(), [&](const auto& size) {
        return size.width == current->width && size.height == current->height;
    });
    EXPECT_TRUE(offered);
    EXPECT_EQ(DisplaySizes::currentText(current), "1280 × 1024");
    // The mode the screen is in can be set again.
    EXPECT_TRUE(randr.apply(display, *current));

    // Found by placement when the name does not match; nothing for a display that is not there.
    platform::Display byPlace = display;
    byPlace.name = QStringLiteral("elsewhere");
    EXPECT_EQ(randr.currentMode(byPlace), current);
    byPlace.placement = QStringLiteral("640x480+5000+0");
    EXPECT_EQ(randr.currentMode(byPlace), std::nullopt);
    EXPECT_TRUE(randr.modes(byPlace).isEmpty());
    EXPECT_FALSE(randr.apply(byPlace, *current));
    // A mode the output does not have is not set.
    platform::DisplayMode made = *current;
    made.id = 0xFFFFFF;
    EXPECT_FALSE(randr.apply(display, made));
}

TEST(RandrSizesAbsent, NoDisplayMeansNoModes)
{
    platform::RandrDisplayModes randr(":9999");
    platform::Display display;
    display.name = QStringLiteral("screen");
    EXPECT_TRUE(randr.modes(display).isEmpty());
    EXPECT_EQ(randr.currentMode(display), std::nullopt);
}

} // namespace
