// Which entry the pointer is over, told to the card only on changes, and the middle clicks on
// the bars and the card.
#include "taskbar/taskbar_test_support.h"

#include "platform/sim/sim_command_runner.h"
#include "platform/sim/sim_pointer.h"
#include "taskbar/hover_tracking.h"

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace {

const QString hoverEditor = QStringLiteral("org.example.Editor");
const QString hoverViewer = QStringLiteral("org.example.Viewer");
const QString hoverPlayer = QStringLiteral("org.example.Player");

// What the card heard, in order.
class HeardCalls final : public HoverListener {
public:
    void hoverBegan(const TaskbarApp& app) override { calls << "began " + app.id; }
    void hoverEnded(const TaskbarApp& app) override { calls << "ended " + app.id; }
    void closeIfMouseLeft() override { calls << QStringLiteral("left"); }
    void setHoveredDisplay(std::optional<quint32> display) override { displays << display; }
    QStringList take() { return std::exchange(calls, {}); }

    QStringList calls;
    QList<std::optional<quint32>> displays;
};

// A bar 1440 x 48 at the bottom of a 900-point screen with three buttons of 48 x 40: the editor
// at x 12, the viewer at 62, the player at 112.
class HoverTrackingTest : public TaskbarModelTest {
public:
    HoverTrackingTest()
    {
        install(hoverEditor, "Editor");
        install(hoverViewer, "Viewer");
        install(hoverPlayer, "Player");
        setBar([](BarPrefs& bar) { bar.pinnedApps = {hoverEditor, hoverViewer, hoverPlayer}; });
        run(10, hoverEditor, "Editor");
        model_.refresh();
        tracker_.setListener(&heard_);
        tracker_.registerPanel(QStringLiteral("0"), [this] { return bar_; });
        button(hoverEditor, 12);
        button(hoverViewer, 62);
        button(hoverPlayer, 112);
    }

    void button(const QString& id, double x, const QString& key = QStringLiteral("0"))
    {
        tracker_.setFrame(QRectF(x, 4, 48, 40), id, key);
    }
    // Puts the pointer at (x, y) of the bar's own coordinates and lets one tick run.
    void pointAt(double x, double y = 20)
    {
        desktop().pointer().warp(bar_.frame.topLeft() + QPointF(x, y));
        advance(HoverTracker::tickInterval);
    }

    HoverTracker::PanelState bar_{QRectF(0, 852, 1440, 48), true, 1};
    HoverTracker tracker_{model_};
    HeardCalls heard_;
};

TEST_F(HoverTrackingTest, TellsTheCardOnceForEachChangeOfTheHoveredEntry)
{
    struct Case {
        const char* name;
        std::function<void(HoverTrackingTest&)> moves;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"resting on a button", [](HoverTrackingTest& t) { t.pointAt(20); t.pointAt(22); t.pointAt(30); },
         {"began " + hoverEditor}},
        {"straight to the next button",
         [](HoverTrackingTest& t) { t.pointAt(20); t.pointAt(70); },
         {"began " + hoverEditor, "ended " + hoverEditor, "began " + hoverViewer}},
        {"leaving the bar",
         [](HoverTrackingTest& t) { t.pointAt(20); t.pointAt(20, -100); t.pointAt(20, -200); },
         {"began " + hoverEditor, "left", "ended " + hoverEditor, "left"}},
        {"between two buttons", [](HoverTrackingTest& t) { t.pointAt(61); }, {"left"}},
        {"a bar that is not shown",
         [](HoverTrackingTest& t) { t.bar_.visible = false; t.pointAt(20); }, {"left"}},
        {"an auto-hidden bar", [](HoverTrackingTest& t) { t.bar_.opacity = 0; t.pointAt(20); },
         {"left"}},
        {"a button the bar no longer shows",
         [](HoverTrackingTest& t) {
             t.tracker_.setShown(QStringLiteral("0"), {hoverViewer});
             t.pointAt(20);
             t.pointAt(70);
         },
         {"left", "began " + hoverViewer}},
        {"a bar that shows nothing",
         [](HoverTrackingTest& t) { t.tracker_.setShown(QStringLiteral("0"), {}); t.pointAt(70); },
         {"left"}},
        {"a button of an entry the model lost",
         [](HoverTrackingTest& t) {
             t.button(QStringLiteral("org.example.Gone"), 200);
             t.pointAt(210);
             t.pointAt(20);
             t.pointAt(210);
         },
         {"began " + hoverEditor, "ended " + hoverEditor}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        HoverTrackingTest& self = *this;
        tracker_.reset();
        tracker_.setShown(QStringLiteral("0"), {hoverEditor, hoverViewer, hoverPlayer,
                                                QStringLiteral("org.example.Gone")});
        bar_ = {QRectF(0, 852, 1440, 48), true, 1};
        tracker_.registerPanel(QStringLiteral("0"), [this] { return bar_; });
        button(hoverEditor, 12);
        button(hoverViewer, 62);
        button(hoverPlayer, 112);
        pointAt(20, -300);
        heard_.take();
        each.moves(self);
        EXPECT_EQ(heard_.take(), each.expected);
    }
}

TEST_F(HoverTrackingTest, ResetForgetsTheHoveredEntryWithoutTellingTheCard)
{
    pointAt(20);
    ASSERT_EQ(tracker_.current(), hoverEditor);
    heard_.take();
    tracker_.reset();
    EXPECT_FALSE(tracker_.current());
    advance(HoverTracker::tickInterval);
    // Without bars every tick has the pointer over none.
    EXPECT_EQ(heard_.take(), QStringList{"left"});
}

TEST_F(HoverTrackingTest, ShownFramesKeepOnlyTheButtonsTheBarShows)
{
    EXPECT_EQ(tracker_.shownFrames(QStringLiteral("0")).size(), 3);
    tracker_.setShown(QStringLiteral("0"), {hoverViewer});
    EXPECT_EQ(tracker_.shownFrames(QStringLiteral("0")).keys(), QStringList{hoverViewer});
    EXPECT_TRUE(tracker_.shownFrames(QStringLiteral("7")).isEmpty());
}

// With each bar listing its own display's entries: the second screen's bar takes a pinned entry
// and the entries with a window on its display; an entry with no placed window only counts on
// the first bar.
TEST_F(HoverTrackingTest, PerDisplayBarsCountOnlyTheirOwnEntries)
{
    platform::Display left;
    left.frame = QRectF(0, 0, 1440, 900);
    left.visibleFrame = left.frame;
    left.number = 1;
    platform::Display right = left;
    right.frame = QRectF(1440, 0, 1440, 900);
    right.visibleFrame = right.frame;
    right.number = 2;
    desktop().displays().setScreens({left, right});
    setBar([](BarPrefs& bar) {
        bar.onlyThisDisplayApps = true;
        bar.pinnedApps = {hoverEditor};
    });
    const QString browser = QStringLiteral("org.example.Browser");
    const QString notes = QStringLiteral("org.example.Notes");
    install(browser, "Browser");
    install(notes, "Notes");
    run(20, browser, "Browser");
    open(20, "Page", "AXStandardWindow", false, QRectF(1600, 100, 400, 300));
    run(30, notes, "Notes");
    model_.refresh();

    tracker_.reset();
    tracker_.setDisplayOf([](const QString& key) {
        return key == QLatin1String("1") ? std::optional<quint32>(2) : std::optional<quint32>(1);
    });
    HoverTracker::PanelState second{QRectF(1440, 852, 1440, 48), true, 1};
    tracker_.registerPanel(QStringLiteral("1"), [&second] { return second; });
    tracker_.setFrame(QRectF(12, 4, 48, 40), hoverEditor, QStringLiteral("1"));
    tracker_.setFrame(QRectF(62, 4, 48, 40), browser, QStringLiteral("1"));
    tracker_.setFrame(QRectF(112, 4, 48, 40), notes, QStringLiteral("1"));
    const auto at = [&](double x) {
        desktop().pointer().warp(QPointF(1440 + x, 870));
        advance(HoverTracker::tickInterval);
        return tracker_.current().value_or(QStringLiteral("none"));
    };
    EXPECT_EQ(at(20), hoverEditor);
    EXPECT_EQ(at(70), browser);
    EXPECT_EQ(at(120), QStringLiteral("none"));
    EXPECT_EQ(heard_.displays.last(), std::optional<quint32>(2));
}

// The poll starts with the first bar and never stops: away from the bars, with a card shown or
// not, and after the bars were torn down, every tick over no button tells the card.
TEST_F(HoverTrackingTest, ThePollRunsForGoodFromTheFirstBar)
{
    HoverTracker fresh{model_};
    EXPECT_FALSE(fresh.isPolling());
    fresh.registerPanel(QStringLiteral("0"), [this] { return bar_; });
    EXPECT_TRUE(fresh.isPolling());

    pointAt(20);
    pointAt(20, -300);
    EXPECT_EQ(heard_.take(), (QStringList{"began " + hoverEditor, "left", "ended " + hoverEditor}));
    advance(10 * HoverTracker::tickInterval);
    EXPECT_TRUE(tracker_.isPolling());
    EXPECT_EQ(heard_.take(), QStringList(10, QStringLiteral("left")));

    tracker_.reset();
    advance(3 * HoverTracker::tickInterval);
    EXPECT_TRUE(tracker_.isPolling());
    EXPECT_EQ(heard_.take(), QStringList(3, QStringLiteral("left")));
    // Bars built again are looked at by the same poll.
    tracker_.registerPanel(QStringLiteral("0"), [this] { return bar_; });
    button(hoverViewer, 62);
    pointAt(70);
    EXPECT_EQ(heard_.take(), QStringList{"began " + hoverViewer});
}

// The middle clicks: what the tap's thread is told, and what the click then does.
class MiddleClickTest : public HoverTrackingTest, public MiddleClickCard {
public:
    std::optional<QRectF> shownFrame() const override { return cardFrame; }
    bool closeItemAt(QPointF point) override
    {
        seen << QStringLiteral("close row at %1, %2").arg(point.x()).arg(point.y());
        return true;
    }
    void hideNow() override { seen << QStringLiteral("hide card"); }

    std::optional<QRectF> cardFrame;
    QStringList seen;
    BarMiddleClick click_{model_, tracker_};
};

TEST_F(MiddleClickTest, TheTapTakesOnlyPressesOnABarOrTheShownCard)
{
    EXPECT_FALSE(click_.handles(QPointF(20, 20)));
    click_.setBarFrames({QRectF(0, 0, 1440, 48)});
    EXPECT_TRUE(click_.handles(QPointF(20, 20)));
    EXPECT_FALSE(click_.handles(QPointF(20, 300)));
    click_.setPreviewFrame(QRectF(0, 280, 252, 190));
    EXPECT_TRUE(click_.handles(QPointF(20, 300)));
    click_.setPreviewFrame(std::nullopt);
    click_.setBarFrames({});
    EXPECT_FALSE(click_.handles(QPointF(20, 20)));
}

// The tap's thread asks while the main thread replaces the frames: every list it can see holds
// the point, so every answer is yes.
TEST_F(MiddleClickTest, AnswersWholeListsWhileTheBarsChange)
{
    std::atomic<bool> stop = false;
    std::atomic<int> answers = 0;
    std::atomic<int> wrong = 0;
    // The bars are there before the tap's thread asks first.
    click_.setBarFrames({QRectF(0, 0, 1440, 48)});
    std::thread tap([&] {
        while (!stop.load()) {
            if (!click_.handles(QPointF(700, 20)))
                ++wrong;
            ++answers;
        }
    });
    for (int i = 0; i < 20000; ++i) {
        QList<QRectF> frames;
        for (int bar = 0; bar <= i % 4; ++bar)
            frames.append(QRectF(0, 0, 1440, 48).translated(0, -bar * 900));
        click_.setBarFrames(frames);
        click_.setPreviewFrame(i % 2 ? std::optional<QRectF>(QRectF(0, 60, 300, 200))
                                     : std::nullopt);
    }
    while (answers.load() < 1000)
        std::this_thread::yield();
    stop = true;
    tap.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(MiddleClickTest, ClicksCloseARowOpenAWindowOrLaunch)
{
    click_.setCard(this);
    click_.setBarFrames({QRectF(0, 0, 1440, 48)});
    // The card over the bar in Qt's space, y 656 to 846: y 150 of the screen space is on it.
    cardFrame = QRectF(0, 656, 252, 190);
    click_.perform(QPointF(20, 150));
    EXPECT_EQ(std::exchange(seen, {}), QStringList{"close row at 20, 750"});

    // A press on a bar where no button is under the pointer: nothing.
    cardFrame.reset();
    pointAt(600);
    click_.perform(QPointF(600, 20));
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(workspace().launches().isEmpty());

    // The player is pinned and does not run: it launches.
    pointAt(120);
    click_.perform(QPointF(120, 20));
    EXPECT_EQ(std::exchange(seen, {}), QStringList{"hide card"});
    ASSERT_EQ(workspace().launches().size(), 1);
    EXPECT_EQ(workspace().launches().first().bundleIdentifier, hoverPlayer);

    // The editor runs: it comes forward, and its new-window keys follow.
    pointAt(20);
    click_.perform(QPointF(20, 20));
    EXPECT_EQ(std::exchange(seen, {}), QStringList{"hide card"});
    EXPECT_EQ(workspace().launches().size(), 1);
    ASSERT_TRUE(workspace().frontmostApplication());
    EXPECT_EQ(workspace().frontmostApplication()->processId, 10);
}

// A program without an identifier that told its command is started again by it.
TEST_F(MiddleClickTest, AClickOnAProgramKnownByItsCommandStartsItAgain)
{
    const QStringList clock{"/usr/bin/xclock", "-display", ":140"};
    run(40, std::nullopt, "XClock", std::nullopt, clock);
    open(40, "xclock");
    model_.refresh();
    click_.setCard(this);
    click_.setBarFrames({QRectF(0, 0, 1440, 48)});
    button(QStringLiteral("pid:40"), 162);
    pointAt(170);
    click_.perform(QPointF(170, 20));
    EXPECT_EQ(seen, QStringList{"hide card"});
    const QList<platform::SimCommandRunner::Call> launches = desktop().commands().launches();
    ASSERT_EQ(launches.size(), 1);
    EXPECT_EQ(QStringList{launches.first().path} + launches.first().arguments, clock);
    EXPECT_TRUE(workspace().launches().isEmpty());
}

// A busy shell hears the press before its poll has seen the pointer reach the button: the press
// goes to the button it landed on, not to the one the poll saw last, nor to none.
TEST_F(MiddleClickTest, APressBeforeThePollActsOnTheButtonUnderIt)
{
    click_.setCard(this);
    click_.setBarFrames({QRectF(0, 0, 1440, 48)});
    pointAt(20);
    ASSERT_EQ(tracker_.current(), hoverEditor);
    click_.perform(QPointF(120, 20));
    ASSERT_EQ(workspace().launches().size(), 1);
    EXPECT_EQ(workspace().launches().first().bundleIdentifier, hoverPlayer);

    pointAt(20, -300);
    ASSERT_FALSE(tracker_.current());
    click_.perform(QPointF(20, 20));
    ASSERT_TRUE(workspace().frontmostApplication());
    EXPECT_EQ(workspace().frontmostApplication()->processId, 10);
    EXPECT_EQ(seen, QStringList({"hide card", "hide card"}));
}

} // namespace
