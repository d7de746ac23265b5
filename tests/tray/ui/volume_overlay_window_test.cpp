#include "core/osd.h"
#include "platform/sim/sim_panel_windows.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "tray/ui/volume_overlay_window.h"
#include "tray/volume_overlay.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class VolumeOverlayWindowTest : public testing_support::SimDesktopTest {
protected:
    VolumeOverlayWindowTest() { OSD::install(&overlay_); }

    VolumeOverlay overlay_{platform()};
};

TEST_F(VolumeOverlayWindowTest, ThePanelIsShownPlacedAndHiddenAsTheOverlaySays)
{
    VolumeOverlayWindow window(overlay_);
    EXPECT_EQ(window.panel(), nullptr);
    OSD::shared().showVolume();
    ASSERT_NE(window.panel(), nullptr);
    EXPECT_TRUE(window.panel()->isVisible());
    // The overlay's 220 x 52 at its place, in the middle of its shadow's room.
    const int room = VolumeOverlayWindow::shadowMargin;
    EXPECT_EQ(window.panel()->geometry(),
              QRect(610 - room, 760 - room, 220 + 2 * room, 52 + 2 * room));
    ASSERT_NE(window.view(), nullptr);
    EXPECT_EQ(window.view()->geometry(), QRect(room, room, 220, 52));
    EXPECT_TRUE(window.panel()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(window.panel()->windowFlags().testFlag(Qt::WindowTransparentForInput));
    advance(1850ms);
    EXPECT_FALSE(window.panel()->isVisible());
    QWidget* first = window.panel();
    OSD::shared().showVolume();
    EXPECT_EQ(window.panel(), first); // one panel, reused
    EXPECT_TRUE(window.panel()->isVisible());
}

// The panel casts a soft shadow round the overlay where translucent windows blend; where they do
// not, the window is the rounded panel alone. No edge is drawn round the panel.
TEST_F(VolumeOverlayWindowTest, ThePanelCastsAShadowWhereWindowsBlend)
{
    for (const bool blends : {true, false}) {
        SCOPED_TRACE(blends);
        desktop().panelWindows().setBlendsTranslucency(blends);
        VolumeOverlayWindow window(overlay_);
        OSD::shared().showVolume();
        ASSERT_NE(window.panel(), nullptr);
        QWidget& panel = *window.panel();
        QImage picture(panel.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        panel.render(&picture, QPoint(), QRegion(),
                     QWidget::DrawWindowBackground | QWidget::DrawChildren);
        picture = picture.convertToFormat(QImage::Format_ARGB32);
        const int room = VolumeOverlayWindow::shadowMargin;
        const QPoint below(panel.width() / 2, room + 52 + 4);
        if (blends) {
            EXPECT_GT(picture.pixelColor(below).alpha(), 10);
            EXPECT_TRUE(panel.mask().isEmpty());
        } else {
            EXPECT_EQ(picture.pixelColor(below).alpha(), 0);
            EXPECT_FALSE(panel.mask().contains(below));
            EXPECT_TRUE(panel.mask().contains(QPoint(room + 110, room + 26)));
        }
        // The plate's edge is its fill: nothing stroked round it.
        const QColor edge = picture.pixelColor(room + 110, room);
        const QColor inside = picture.pixelColor(room + 110, room + 3);
        EXPECT_LE(std::abs(edge.red() - inside.red()) + std::abs(edge.green() - inside.green()) +
                      std::abs(edge.blue() - inside.blue()),
                  6);
        window.panel()->hide();
    }
}

// Pictures of the overlay at a few levels, to look at; the bar's fill is measured.
TEST(VolumeOverlayPictures, TheBarFillsWithTheLevelInTheAccent)
{
    struct Case {
        double level;
        bool muted;
        const char* file;
    };
    const Case cases[] = {
        {0, false, "volume_overlay_0.png"},      {0.3, false, "volume_overlay_30.png"},
        {0.7, false, "volume_overlay_70.png"},   {1, false, "volume_overlay_100.png"},
        {0.7, true, "volume_overlay_muted.png"},
    };
    const QDir folder(testing_support::buildPath(u"screenshots"));
    folder.mkpath(QStringLiteral("."));
    for (const Case& c : cases) {
        VolumeOverlayView view;
        view.resize(VolumeOverlay::panelSize.toSize());
        view.setState(c.level, c.muted);
        QImage picture(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(2);
        picture.fill(QColor(90, 120, 160));
        view.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        ASSERT_TRUE(picture.save(folder.filePath(c.file)));

        // Along the bar's middle row, count the accent's pixels.
        const int row = picture.height() / 2;
        int accent = 0;
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, row);
            if (std::abs(pixel.red() - 115) + std::abs(pixel.green() - 77) +
                    std::abs(pixel.blue() - 250) <
                40)
                ++accent;
        }
        // The bar runs from 16 + 22 + 12 to 220 - 16 - 30 - 12 points: 112 points, 224 pixels.
        const double expected = 224 * (c.muted ? 0 : c.level);
        EXPECT_NEAR(accent, expected, 6) << c.file;
    }
}

} // namespace
