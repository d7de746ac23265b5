// The taskbar's guard: which windows are shortened to end at the bar's top, which displays hold
// a full-screen window, and the check acting on the simulated desktop's windows.
#include "platform/displays.h"
#include "platform/input_event.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_pointer.h"
#include "taskbar/taskbar_guard.h"
#include "taskbar/taskbar_test_support.h"

namespace {

using Found = TaskbarGuard::Found;

// A 1440 x 900 screen with a 25-point menu bar and a 48-point bar: usable (0, 25, 1440, 827).
const QRectF screenAX(0, 0, 1440, 900);
const QRectF usable(0, 25, 1440, 827);

TEST(TaskbarGuardRules, TallWindowsReachingUnderTheBarAreShortened)
{
    const struct {
        QRectF window;
        bool menuBar;
        std::optional<QRectF> trimmed;
    } cases[] = {
        {{0, 25, 1440, 875}, true, QRectF(0, 25, 1440, 827)},
        {{0, 25, 1440, 852}, true, QRectF(0, 25, 1440, 827)},
        {{200, 25, 800, 852}, true, QRectF(200, 25, 800, 827)}, // keeps its left edge and width
        {{0, 10, 1440, 880}, true, QRectF(0, 25, 1440, 827)},   // starts under the menu bar
        {{0, 25, 1440, 700}, true, std::nullopt},               // below 0.85 of 827 = 702.95
        {{0, 25, 1440, 703}, false, std::nullopt},              // tall, but ends above the bar
        {{0, 70, 1440, 800}, true, std::nullopt},               // starts 45 below the top
        {{0, 25, 1440, 828}, true, std::nullopt},               // 1 point under the bar
        {{0, 25, 1440, 828.5}, true, QRectF(0, 25, 1440, 827)}, // 1.5 points under it
        // Covering the whole screen: over a menu bar it is left to the full-screen scan.
        {{0, 0, 1440, 900}, true, std::nullopt},
        {{0, 0, 1440, 900}, false, QRectF(0, 25, 1440, 827)},
    };
    for (const auto& test : cases)
        EXPECT_EQ(TaskbarGuard::trimmedFrame(test.window, screenAX, usable, test.menuBar),
                  test.trimmed)
            << test.window.y() << "+" << test.window.height() << (test.menuBar ? " menu" : "");
}

TEST(TaskbarGuardRules, FullScreenDisplays)
{
    const QList<TaskbarGuard::Screen> screens = {
        {QRectF(0, 0, 1440, 900), 1, 0, true},
        {QRectF(1440, 0, 1920, 1080), 2, 0, false},
        // A camera housing 32 points high.
        {QRectF(-1512, 0, 1512, 982), 3, 32, false},
    };
    const auto record = [](QRectF bounds, quint32 number) {
        return TaskbarGuard::Record{bounds, 40, number};
    };
    const struct {
        const char* name;
        QList<TaskbarGuard::Record> records;
        QHash<quint32, Found> found;
        QSet<quint32> displays;
    } cases[] = {
        {"covering under a menu bar", {record({0, 0, 1440, 900}, 1)}, {}, {1}},
        {"a point off", {record({0.5, 1.5, 1441.5, 898.5}, 1)}, {}, {1}},
        {"two points off", {record({0, 2, 1440, 898}, 1)}, {}, {}},
        {"maximised, no menu bar", {record({1440, 0, 1920, 1080}, 2)}, {{2, Found::standard}}, {}},
        {"in full screen", {record({1440, 0, 1920, 1080}, 2)}, {{2, Found::fullScreen}}, {2}},
        {"borderless", {record({1440, 0, 1920, 1080}, 2)}, {{2, Found::other}}, {2}},
        {"not found", {record({1440, 0, 1920, 1080}, 2)}, {{2, Found::none}}, {2}},
        {"a later covering window decides",
         {record({1440, 0, 1920, 1080}, 2), record({1440, 0, 1920, 1080}, 4)},
         {{2, Found::standard}, {4, Found::fullScreen}},
         {2}},
        {"below the housing, in full screen",
         {record({-1512, 32, 1512, 950}, 5)},
         {{5, Found::fullScreen}},
         {3}},
        {"below the housing, not in full screen",
         {record({-1512, 32, 1512, 950}, 5)},
         {{5, Found::standard}},
         {}},
    };
    for (const auto& test : cases) {
        const QSet<quint32> displays = TaskbarGuard::fullScreenDisplays(
            test.records, screens, [&](const TaskbarGuard::Record& r) {
                return test.found.value(r.number, Found::none);
            });
        EXPECT_EQ(displays, test.displays) << test.name;
    }
}

class TaskbarGuardTest : public TaskbarModelTest {
public:
    TaskbarGuardTest()
    {
        platform::Display screen;
        screen.frame = QRectF(0, 0, 1440, 900);
        // Screen space, y up: the menu bar takes the top 25 points.
        screen.visibleFrame = QRectF(0, 0, 1440, 875);
        screen.number = 1;
        desktop().displays().setScreens({screen});
        guard.onFullScreen = [this](const QSet<quint32>& displays) { reported.append(displays); };
        run(30, QStringLiteral("org.example.Editor"), QStringLiteral("Editor"));
    }
    ~TaskbarGuardTest() override { guard.setActive(false); }
    std::optional<QRectF> frameOf(quint32 number)
    {
        const std::optional<platform::SimWindow> window = windows().window(number);
        return window ? std::optional(window->frame) : std::nullopt;
    }

    TaskbarGuard guard;
    QList<QSet<quint32>> reported;
};

TEST_F(TaskbarGuardTest, TheFrontWindowIsShortenedUnlessAButtonIsHeld)
{
    const quint32 tall = open(30, QStringLiteral("Tall"), QStringLiteral("AXStandardWindow"),
                              false, QRectF(0, 25, 1440, 875));
    workspace().activate(30);
    desktop().pointer().follow(platform::InputEvent::mouse(
        nullptr, platform::InputEventType::leftMouseDown, QPointF(10, 10), 0));
    guard.check();
    EXPECT_EQ(frameOf(tall), QRectF(0, 25, 1440, 875));
    desktop().pointer().follow(platform::InputEvent::mouse(
        nullptr, platform::InputEventType::leftMouseUp, QPointF(10, 10), 0));
    guard.check();
    EXPECT_EQ(frameOf(tall), QRectF(0, 25, 1440, 827));
    EXPECT_EQ(reported.size(), 2);
}

// A window its manager keeps maximised is the manager's to fit, though its borders reach under
// the bar (a manager may hide them off the screen).
TEST_F(TaskbarGuardTest, AWindowTheManagerKeepsMaximisedIsLeftAlone)
{
    const QRectF maximised(-4, 21, 1448, 883);
    const quint32 tall =
        open(30, QStringLiteral("Tall"), QStringLiteral("AXStandardWindow"), false, maximised);
    windows().changeWindow(tall, [](platform::SimWindow& w) { w.zoomed = true; });
    workspace().activate(30);
    guard.check();
    EXPECT_EQ(frameOf(tall), maximised);
    EXPECT_TRUE(windows().window(tall)->zoomed);
}

TEST_F(TaskbarGuardTest, ActivationChecksAtOnceAndOnceMoreLater)
{
    guard.setActive(true);
    guard.setActive(true);
    ASSERT_EQ(reported.size(), 1);
    // A full-screen window of another program: its display's bar goes.
    open(30, QStringLiteral("Film"), QStringLiteral("AXStandardWindow"), false,
         QRectF(0, 0, 1440, 900));
    workspace().activate(30);
    ASSERT_EQ(reported.size(), 2);
    EXPECT_EQ(reported.last(), QSet<quint32>{1});
    advance(TaskbarGuard::settleDelay);
    EXPECT_EQ(reported.size(), 3);
    advance(TaskbarGuard::checkInterval - TaskbarGuard::settleDelay);
    EXPECT_EQ(reported.size(), 4);
    // A switch of desktops (the displays' work areas change with it) checks the same way.
    desktop().displays().setScreens(desktop().displays().screens());
    EXPECT_EQ(reported.size(), 5);
    advance(TaskbarGuard::settleDelay);
    EXPECT_EQ(reported.size(), 6);
    guard.setActive(false);
    advance(TaskbarGuard::checkInterval * 3);
    workspace().activate(30);
    desktop().displays().setScreens(desktop().displays().screens());
    EXPECT_EQ(reported.size(), 6);
}

} // namespace
