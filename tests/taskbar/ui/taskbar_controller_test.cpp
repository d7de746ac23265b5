// The bar panels per screen: which screens get one, their keys and frames, the floating bar's
// sizing, and the panels going away with the taskbar.
#include "platform/displays.h"
#include "platform/sim/sim_panel_windows.h"
#include "taskbar/taskbar_test_support.h"
#include "taskbar/ui/taskbar_controller.h"

#include <QImage>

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
    // The second screen is taller, its bottom edge level with the first's: in the windows' space
    // (y down from the primary's top) its top is above the primary's.
    EXPECT_EQ(panelFrames(), QList<QRect>({QRect(0, 852, 1440, 48), QRect(1440, 852, 1920, 48)}));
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

// The bars' own strips narrow the screens' visible frames: that alone must not build them again,
// or each new bar's reservation would call for the next one.
TEST_F(TaskbarControllerTest, VisibleFramesNarrowingLeaveTheBarsInPlace)
{
    controller.apply();
    const QList<QWidget*> before = controller.panels();
    ASSERT_EQ(before.size(), 2);
    int rebuilds = 0;
    QObject::connect(&controller, &TaskbarController::panelsChanged, [&rebuilds] { ++rebuilds; });
    platform::Display first = screenAt(QRectF(0, 0, 1440, 900), 1);
    platform::Display second = screenAt(QRectF(1440, 0, 1920, 1080), 2);
    first.visibleFrame = QRectF(0, 48, 1440, 852);
    second.visibleFrame = QRectF(1440, 48, 1920, 1032);
    desktop().displays().setScreens({first, second});
    EXPECT_EQ(rebuilds, 0);
    EXPECT_EQ(controller.panels(), before);
}

// The default glass look lets the desktop show through only where something blends the bar's
// translucent parts; elsewhere they would show black, so it is drawn opaque.
TEST_F(TaskbarControllerTest, TheGlassLookIsTranslucentOnlyWhereTheDesktopBlendsIt)
{
    desktop().displays().setScreens({screenAt(QRectF(0, 0, 1440, 900), 1)});
    for (const bool blends : {false, true}) {
        desktop().panelWindows().setBlendsTranslucency(blends);
        controller.apply();
        ASSERT_EQ(controller.panels().size(), 1);
        QWidget* panel = controller.panels().first();
        QImage picture(panel->size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        panel->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        // A spot of the background between the start button and the entries' far end.
        const QColor spot = picture.pixelColor(panel->width() - 5, panel->height() / 2);
        EXPECT_EQ(spot.alpha() < 255, blends) << "alpha " << spot.alpha();
    }
}

TEST_F(TaskbarControllerTest, AScreenWithoutAreaGetsNoBar)
{
    // Listed after the primary: the screen space counts from the primary's bottom edge.
    desktop().displays().setScreens(
        {screenAt(QRectF(0, 0, 1440, 900), 2), screenAt(QRectF(0, 0, 0, 0), 1)});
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

// What each bar asks of the window manager: a panel of its own, and a band counted from the
// bottom edge of the whole desktop over its own screen's columns only.
TEST_F(TaskbarControllerTest, EachBarReservesItsStripOverItsOwnScreen)
{
    // Screen 2 stands 100 points higher than screen 1's bottom edge; screen 3 lies above
    // screen 1, so that a band below screen 3 would swallow screen 1: it reserves nothing.
    desktop().displays().setScreens({screenAt(QRectF(0, 0, 1440, 900), 1),
                                     screenAt(QRectF(1440, 100, 1920, 1080), 2),
                                     screenAt(QRectF(0, 900, 1440, 900), 3)});
    struct BandCase {
        bool floating;
        QList<std::optional<int>> bottoms;
    };
    const BandCase cases[] = {
        {false, {48, 148, std::nullopt}},
        {true, {58, 158, std::nullopt}},
    };
    platform::SimPanelWindows& panelWindows = desktop().panelWindows();
    for (const BandCase& c : cases) {
        setBar([&c](BarPrefs& bar) { bar.floating = c.floating; });
        controller.apply();
        const QList<QWidget*> panels = controller.panels();
        ASSERT_EQ(panels.size(), 3);
        EXPECT_EQ(panelWindows.reservingCount(), 2) << c.floating;
        const int columns[][2] = {{0, 1439}, {1440, 3359}, {0, 1439}};
        for (int i = 0; i < panels.size(); ++i) {
            const quint32 window = quint32(panels.at(i)->winId());
            EXPECT_TRUE(panelWindows.isPanel(window));
            const std::optional<platform::PanelStrut> strut = panelWindows.strut(window);
            EXPECT_EQ(strut.has_value(), c.bottoms.at(i).has_value()) << c.floating << " " << i;
            if (!strut || !c.bottoms.at(i))
                continue;
            EXPECT_EQ(strut->bottom, *c.bottoms.at(i)) << c.floating << " " << i;
            EXPECT_EQ(strut->bottomStartX, columns[i][0]);
            EXPECT_EQ(strut->bottomEndX, columns[i][1]);
        }
    }
    // Bars going away give their bands back.
    PrefsStore::shared().update([](AppPrefs& prefs) { prefs.pcMode = false; });
    controller.apply();
    EXPECT_EQ(panelWindows.reservingCount(), 0);
    PrefsStore::shared().update([](AppPrefs& prefs) { prefs.pcMode = true; });
}

} // namespace
