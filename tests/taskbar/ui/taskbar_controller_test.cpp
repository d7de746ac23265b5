// The bar panels per screen: which screens get one, their keys and frames, the floating bar's
// sizing, and the panels going away with the taskbar.
#include "platform/displays.h"
#include "taskbar/taskbar_test_support.h"
#include "taskbar/ui/taskbar_controller.h"

namespace {

platform::Display screenAt(const QRectF& frame, quint32 number)
{
    platform::Display display;
    display.frame = frame;
    display.visibleFrame = frame;
    display.number = number;
    return display;
}

class TaskbarControllerTest : public TaskbarModelTest {
public:
    TaskbarControllerTest()
    {
        desktop().displays().setScreens(
            {screenAt(QRectF(0, 0, 1440, 900), 1), screenAt(QRectF(1440, 0, 1920, 1080), 2)});
    }
    QList<QRect> panelFrames() const
    {
        QList<QRect> frames;
        for (QWidget* panel : controller.panels())
            frames.append(panel->geometry());
        return frames;
    }
    TaskbarController controller{model_};
};

TEST_F(TaskbarControllerTest, OnePanelPerScreenAlongItsBottomEdge)
{
    controller.apply();
    EXPECT_EQ(panelFrames(), QList<QRect>({QRect(0, 852, 1440, 48), QRect(1440, 1032, 1920, 48)}));
    EXPECT_EQ(controller.panelDisplays(), QList<quint32>({1, 2}));
    EXPECT_EQ(controller.display(QStringLiteral("0")), 1u);
    EXPECT_EQ(controller.display(QStringLiteral("1")), 2u);
    EXPECT_EQ(controller.display(QStringLiteral("2")), std::nullopt);
    EXPECT_EQ(controller.display(QStringLiteral("one")), std::nullopt);
    for (QWidget* panel : controller.panels()) {
        EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        EXPECT_TRUE(panel->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(panel->isVisible());
    }

    setBar([](BarPrefs& bar) { bar.allDisplays = false; });
    controller.apply();
    EXPECT_EQ(panelFrames(), QList<QRect>({QRect(0, 852, 1440, 48)}));
}

TEST_F(TaskbarControllerTest, ScreensChangingBuildThePanelsAgain)
{
    controller.apply();
    desktop().displays().setScreens({screenAt(QRectF(0, 0, 1280, 800), 7)});
    EXPECT_EQ(panelFrames(), QList<QRect>({QRect(0, 752, 1280, 48)}));
    EXPECT_EQ(controller.panelDisplays(), QList<quint32>({7}));
}

TEST_F(TaskbarControllerTest, AScreenWithoutAreaGetsNoBar)
{
    desktop().displays().setScreens(
        {screenAt(QRectF(0, 0, 0, 0), 1), screenAt(QRectF(0, 0, 1440, 900), 2)});
    controller.apply();
    EXPECT_EQ(panelFrames(), QList<QRect>({QRect(0, 852, 1440, 48)}));
    EXPECT_EQ(controller.panelDisplays(), QList<quint32>({2}));
}

TEST_F(TaskbarControllerTest, TurningTheTaskbarOffRemovesTheBarsForGood)
{
    controller.apply();
    ASSERT_EQ(controller.panels().size(), 2);
    PrefsStore::shared().update([](AppPrefs& prefs) { prefs.pcMode = false; });
    controller.apply();
    EXPECT_TRUE(controller.panels().isEmpty());
    desktop().displays().setScreens({screenAt(QRectF(0, 0, 1440, 900), 1)});
    EXPECT_TRUE(controller.panels().isEmpty());
    PrefsStore::shared().update([](AppPrefs& prefs) { prefs.pcMode = true; });
}

// A floating bar on a 1440 x 900 screen: built full width, then sized to its content.
TEST_F(TaskbarControllerTest, FloatingPanelTakesItsContentsWidth)
{
    desktop().displays().setScreens({screenAt(QRectF(0, 0, 1440, 900), 1)});
    setBar([](BarPrefs& bar) {
        bar.floating = true;
        bar.centered = false;
    });
    controller.apply();
    ASSERT_EQ(controller.panels().size(), 1);
    struct WidthCase {
        bool centered;
        double width;
        QRectF frame;
    };
    const WidthCase cases[] = {
        {false, 600.3, QRectF(8, 834, 601, 64)},
        {true, 600.3, QRectF(419.5, 834, 601, 64)},
        {true, 2000, QRectF(8, 834, 1424, 64)},
    };
    for (const WidthCase& c : cases) {
        setBar([&c](BarPrefs& bar) { bar.centered = c.centered; });
        controller.apply();
        controller.setContentWidth(c.width, QStringLiteral("0"));
        EXPECT_EQ(controller.shownFrames(), QList<QRectF>({c.frame}))
            << c.centered << " " << c.width;
        EXPECT_EQ(controller.panels().first()->geometry(), c.frame.toAlignedRect());
    }
    // Widths not above 0 and keys naming no panel change nothing.
    controller.setContentWidth(0, QStringLiteral("0"));
    controller.setContentWidth(-3, QStringLiteral("0"));
    controller.setContentWidth(300, QStringLiteral("1"));
    controller.setContentWidth(300, QStringLiteral("x"));
    EXPECT_EQ(controller.shownFrames(), QList<QRectF>({QRectF(8, 834, 1424, 64)}));
}

} // namespace
