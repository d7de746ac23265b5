// The bar panels per screen: which screens get one, their keys and frames, the floating bar's
// sizing, the panels going away with the taskbar, auto-hide over ticks of the manual clock and
// the bars of full-screen displays.
#include "core/shell.h"
#include "platform/displays.h"
#include "platform/sim/sim_panel_windows.h"
#include "platform/sim/sim_pointer.h"
#include "taskbar/bar_hover_card.h"
#include "taskbar/hover_tracking.h"
#include "taskbar/taskbar_test_support.h"
#include "taskbar/ui/taskbar_controller.h"
#include "tray/notification_feed.h"

#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

using namespace std::chrono_literals;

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
    ~TaskbarControllerTest() override
    {
        controller.teardown();
        // Dock hiding runs its tools on the shell's queue.
        Shell::drain();
    }
    // Whether every panel reached the frame it is going to (slides run on real time).
    bool settled() const
    {
        const QList<QWidget*> shown = controller.panels();
        for (int i = 0; i < shown.size(); ++i)
            if (shown.at(i)->geometry() != controller.targetFrame(i)->toAlignedRect())
                return false;
        return true;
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
    // Counted while the count lives: the teardown builds the panels away after the test.
    const QObject counting;
    QObject::connect(&controller, &TaskbarController::panelsChanged, &counting,
                     [&rebuilds] { ++rebuilds; });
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

// A compositing manager that starts or stops after the bars were built turns their glass looks
// translucent or opaque in place, without building them again.
TEST_F(TaskbarControllerTest, TheGlassLookFollowsACompositingManagerComingAndGoing)
{
    desktop().displays().setScreens({screenAt(QRectF(0, 0, 1440, 900), 1)});
    desktop().panelWindows().setBlendsTranslucency(false);
    controller.apply();
    ASSERT_EQ(controller.panels().size(), 1);
    QWidget* panel = controller.panels().first();
    QSignalSpy rebuilt(&controller, &TaskbarController::panelsChanged);
    const auto spotAlpha = [panel] {
        QImage picture(panel->size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        panel->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        return picture.pixelColor(panel->width() - 5, panel->height() / 2).alpha();
    };
    EXPECT_EQ(spotAlpha(), 255);
    for (const bool blends : {true, false, true}) {
        desktop().panelWindows().setBlendsTranslucency(blends);
        EXPECT_EQ(spotAlpha() < 255, blends) << blends;
    }
    EXPECT_EQ(rebuilt.size(), 0);
    ASSERT_EQ(controller.panels().size(), 1);
    EXPECT_EQ(controller.panels().first(), panel);
}

TEST_F(TaskbarControllerTest, AChangedWorkAreaLeavesTheBarsStanding)
{
    // An auto-hidden bar gives its strip back, and the desktop's work area changes with it: the
    // bars must not be built again (and hidden again, and so on).
    setBar([](BarPrefs& bar) { bar.autoHide = true; });
    controller.apply();
    const QList<QWidget*> built = controller.panels();
    QSignalSpy rebuilt(&controller, &TaskbarController::panelsChanged);
    platform::Display first = screenAt(QRectF(0, 0, 1440, 900), 1);
    first.visibleFrame = QRectF(0, 48, 1440, 852);
    desktop().displays().setScreens({first, screenAt(QRectF(1440, 0, 1920, 1080), 2)});
    EXPECT_EQ(controller.panels(), built);
    EXPECT_EQ(rebuilt.count(), 0);
    // A screen that moved is another matter.
    desktop().displays().setScreens(
        {first, screenAt(QRectF(1440, 0, 1920, 1200), 2)});
    EXPECT_EQ(rebuilt.count(), 1);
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

TEST_F(TaskbarControllerTest, TheNotificationFeedRunsWithTheTaskbar)
{
    NotificationFeed feed;
    NotificationFeed::install(&feed);
    struct Case {
        const char* name;
        bool pcMode, notifications;
        bool started, keepsList;
    };
    const Case cases[] = {
        {"taskbar on, notifications on", true, true, true, true},
        {"taskbar off, notifications on", false, true, false, true},
        {"taskbar off, notifications off", false, false, false, false},
        {"taskbar on, notifications off", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        feed.start();
        feed.showDemo(QDateTime::currentDateTime());
        ASSERT_FALSE(feed.list().items.isEmpty());
        PrefsStore::shared().update([&c](AppPrefs& prefs) {
            prefs.pcMode = c.pcMode;
            prefs.tray.notifications = c.notifications;
        });
        controller.apply();
        EXPECT_EQ(feed.isStarted(), c.started);
        EXPECT_EQ(!feed.list().items.isEmpty(), c.keepsList);
    }
    PrefsStore::shared().update([](AppPrefs& prefs) {
        prefs.pcMode = true;
        prefs.tray.notifications = true;
    });
    controller.teardown();
    NotificationFeed::install(nullptr);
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

TEST_F(TaskbarControllerTest, AutoHiddenBarsComeUpAtTheEdgeAndGoDownAfterThePointerLeft)
{
    setBar([](BarPrefs& bar) { bar.autoHide = true; });
    desktop().pointer().warp(QPointF(700, 400));
    controller.apply();
    // They start hidden, at once: 2 points of each on its screen.
    EXPECT_EQ(panelFrames(),
              QList<QRect>({QRect(0, 898, 1440, 48), QRect(1440, 898, 1920, 48)}));
    // Hidden, they reserve nothing: maximised windows take the whole screen.
    EXPECT_EQ(desktop().panelWindows().reservingCount(), 0);
    // 2.5 points above the first screen's bottom edge: nothing.
    desktop().pointer().warp(QPointF(700, 897.5));
    advance(BarAutoHide::tickInterval);
    EXPECT_TRUE(controller.isHidden(0));
    desktop().pointer().warp(QPointF(700, 898));
    advance(BarAutoHide::tickInterval);
    EXPECT_FALSE(controller.isHidden(0));
    EXPECT_TRUE(controller.isHidden(1));
    EXPECT_EQ(controller.targetFrame(0), QRectF(0, 852, 1440, 48));
    EXPECT_EQ(desktop().panelWindows().strut(quint32(controller.panels().at(0)->winId()))->bottom,
              48);
    EXPECT_EQ(desktop().panelWindows().reservingCount(), 1);
    EXPECT_TRUE(testing_support::waitUntil([&] { return settled(); }));
    // Onto the bar, then away: down again once more than 0.6 s passed.
    desktop().pointer().warp(QPointF(700, 870));
    advance(BarAutoHide::tickInterval);
    desktop().pointer().warp(QPointF(700, 400));
    advance(BarAutoHide::hideDelay);
    EXPECT_FALSE(controller.isHidden(0));
    advance(BarAutoHide::tickInterval);
    EXPECT_TRUE(controller.isHidden(0));
    EXPECT_TRUE(testing_support::waitUntil([&] { return settled(); }));
    EXPECT_EQ(panelFrames().value(0), QRect(0, 898, 1440, 48));
    EXPECT_EQ(desktop().panelWindows().reservingCount(), 0);
}

TEST_F(TaskbarControllerTest, AnOpenMenuKeepsTheBarsUp)
{
    setBar([](BarPrefs& bar) { bar.autoHide = true; });
    desktop().pointer().warp(QPointF(700, 400));
    controller.apply();
    controller.reveal();
    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(testing_support::waitUntil([&] { return menu.isVisible(); }));
    advance(2s);
    EXPECT_FALSE(controller.isHidden(0));
    menu.hide();
    advance(BarAutoHide::hideDelay + BarAutoHide::tickInterval);
    EXPECT_TRUE(controller.isHidden(0));

    // A panel the bar cannot see as a menu (the start menu) keeps them up through its hook.
    bool startMenuOpen = true;
    controller.setKeepsBarsUp([&startMenuOpen] { return startMenuOpen; });
    controller.reveal();
    advance(2s);
    EXPECT_FALSE(controller.isHidden(0));
    startMenuOpen = false;
    advance(BarAutoHide::hideDelay + BarAutoHide::tickInterval);
    EXPECT_TRUE(controller.isHidden(0));
    controller.setKeepsBarsUp({});
}

// While the hover card shows, auto-hidden bars stay up; a window going full screen takes the
// card down, unless the pointer is on it.
TEST_F(TaskbarControllerTest, TheHoverCardKeepsBarsUpAndGoesForAFullScreenWindow)
{
    const QString editor = QStringLiteral("org.example.Editor");
    install(editor, "Editor");
    setBar([&](BarPrefs& bar) {
        bar.pinnedApps = {editor};
        bar.autoHide = true;
    });
    BarMiddleClick middle(model_, HoverTracker::shared());
    BarHoverCard card(model_, middle);
    RecordedSurface* surface = nullptr;
    card.setSurfaceFactory([&surface](BarHoverCard&) {
        auto made = std::make_unique<RecordedSurface>();
        surface = made.get();
        return made;
    });
    TaskbarController bars(model_, &card);
    desktop().pointer().warp(QPointF(700, 400));
    bars.apply();
    bars.reveal();
    model_.refresh();
    card.hoverBegan(*model_.entry(editor));
    advance(1s);
    ASSERT_TRUE(surface && surface->visible);
    advance(2s);
    EXPECT_FALSE(bars.isHidden(0)) << "the card keeps the bars up";

    desktop().pointer().warp(surface->frame_.center());
    bars.setFullScreen({2});
    EXPECT_TRUE(surface->visible) << "the pointer is on the card";
    desktop().pointer().warp(QPointF(700, 400));
    bars.setFullScreen({2});
    EXPECT_TRUE(surface->visible) << "the same displays again";
    bars.setFullScreen({});
    EXPECT_TRUE(surface->visible) << "no full-screen window left";
    bars.setFullScreen({1});
    EXPECT_FALSE(surface->visible);
    advance(BarAutoHide::hideDelay + BarAutoHide::tickInterval);
    EXPECT_TRUE(bars.isHidden(0));
    bars.teardown();
}

// A floating bar that auto-hide holds down stays down when its content changes width.
TEST_F(TaskbarControllerTest, AHiddenFloatingBarStaysDownAtANewWidth)
{
    desktop().displays().setScreens({screenAt(QRectF(0, 0, 1440, 900), 1)});
    setBar([](BarPrefs& bar) {
        bar.floating = true;
        bar.centered = false;
        bar.autoHide = true;
    });
    desktop().pointer().warp(QPointF(700, 400));
    controller.apply();
    ASSERT_TRUE(controller.isHidden(0));
    controller.setContentWidth(600.3, QStringLiteral("0"));
    EXPECT_EQ(controller.shownFrames(), QList<QRectF>({QRectF(8, 834, 601, 64)}));
    EXPECT_TRUE(controller.isHidden(0));
    EXPECT_EQ(panelFrames(), QList<QRect>({QRect(8, 898, 601, 64)}));
    advance(1s);
    EXPECT_EQ(panelFrames(), QList<QRect>({QRect(8, 898, 601, 64)}));
}

TEST_F(TaskbarControllerTest, RevealShowsHiddenBarsOnlyWithAutoHideOn)
{
    controller.apply();
    controller.reveal();
    EXPECT_FALSE(controller.isHidden(0));
    EXPECT_EQ(panelFrames().value(0), QRect(0, 852, 1440, 48));

    setBar([](BarPrefs& bar) { bar.autoHide = true; });
    desktop().pointer().warp(QPointF(700, 400));
    controller.apply();
    ASSERT_TRUE(controller.isHidden(0) && controller.isHidden(1));
    controller.reveal();
    EXPECT_FALSE(controller.isHidden(0));
    EXPECT_FALSE(controller.isHidden(1));
    EXPECT_TRUE(testing_support::waitUntil([&] { return settled(); }));
    // Revealed, they stay up for the hide delay even with the pointer away.
    advance(BarAutoHide::hideDelay);
    EXPECT_FALSE(controller.isHidden(0));

    // Auto-hide off again: no tick moves the bars any more.
    setBar([](BarPrefs& bar) { bar.autoHide = false; });
    controller.apply();
    advance(5s);
    EXPECT_FALSE(controller.isHidden(0));
    EXPECT_EQ(panelFrames().value(0), QRect(0, 852, 1440, 48));
}

TEST_F(TaskbarControllerTest, BarsOfFullScreenDisplaysAreTransparentAndLetClicksThrough)
{
    controller.apply();
    const auto looks = [&] {
        QList<std::pair<double, bool>> result;
        for (QWidget* panel : controller.panels())
            result.append({panel->windowOpacity(),
                           panel->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput)});
        return result;
    };
    const QList<std::pair<double, bool>> clear = {{1.0, false}, {1.0, false}};
    EXPECT_EQ(looks(), clear);
    controller.setFullScreen({2});
    EXPECT_EQ(looks(), (QList<std::pair<double, bool>>{{1.0, false}, {0.0, true}}));
    // Still a panel, whatever the toolkit made of the window's flags.
    for (QWidget* panel : controller.panels())
        EXPECT_TRUE(desktop().panelWindows().isPanel(quint32(panel->winId())));
    controller.setFullScreen({2});
    EXPECT_EQ(looks(), (QList<std::pair<double, bool>>{{1.0, false}, {0.0, true}}));
    // Rebuilt bars take the current state.
    desktop().pointer().warp(QPointF(700, 400));
    setBar([](BarPrefs& bar) { bar.autoHide = true; });
    controller.apply();
    EXPECT_EQ(looks(), (QList<std::pair<double, bool>>{{1.0, false}, {0.0, true}}));
    // Hidden for full screen and auto-hidden at once: it still comes up at the edge.
    desktop().pointer().warp(QPointF(2000, 899));
    advance(BarAutoHide::tickInterval);
    EXPECT_FALSE(controller.isHidden(1));
    controller.setFullScreen({});
    EXPECT_EQ(looks(), clear);
    for (QWidget* panel : controller.panels())
        EXPECT_TRUE(panel->isVisible());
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
