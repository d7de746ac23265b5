// The set-up panel's controller on the manual clock: where the panel opens and how it widens for
// the window picker, Return and Escape, and the focus given back when it closes.
#include "recorder/recording_panel_controller.h"

#include "platform/clock.h"
#include "platform/manual_scheduler.h"

#include <gtest/gtest.h>

namespace {

using Page = RecordingPanelPage;
using Key = RecordingPanelController::Key;

// One setFrame call as the fake window received it. The list keeps the calls in order, so a test
// can check each step of a move and whether it was animated.
struct FrameSet {
    QRectF frame;
    bool animated;
};

class FakePanelWindow final : public RecordingPanelWindow {
public:
    // The list and the counter belong to the desk and are held by reference, so they must outlive
    // the window.
    explicit FakePanelWindow(QList<FrameSet>& frames, int& forward)
        : frames_(frames), forward_(forward)
    {
    }
    bool isVisible() const override { return visible; }
    QRectF frame() const override { return frame_; }
    void setFrame(const QRectF& frame, bool animated) override
    {
        frame_ = frame;
        frames_.append({frame, animated});
    }
    void bringForward() override
    {
        visible = true;
        ++forward_;
    }
    void orderOut() override { visible = false; }
    void hideFromCapture() override { hidden = true; }

    bool visible = false;
    bool hidden = false;

private:
    QRectF frame_;
    QList<FrameSet>& frames_;
    int& forward_;
};

// The callbacks made here hold a pointer to the desk, so a test declares the desk before the
// controller and it is destroyed after it. They read the fields when they are called, so a value
// changed between two controller calls takes effect at the next question.
class PanelDesk {
public:
    PanelDesk() : scheduler(clock) { screen.visibleFrame = {0, 0, 1440, 875}; }

    std::unique_ptr<RecordingPanelController> make()
    {
        RecordingPanelController::Services s;
        s.scheduler = &scheduler;
        s.makeWindow = [this](RecordingPanelModel&) {
            auto made = std::make_unique<FakePanelWindow>(frames, forward);
            // Noted before ownership leaves with the return. The pointer does not own the window:
            // it is null until the controller asks for one and is good only while the controller
            // keeps it.
            window = made.get();
            return made;
        };
        s.screenUnderPointer = [this] { return std::optional<platform::Display>(screen); };
        // The frame is ignored because the desk has a single display, so both screen lookups give
        // the same answer.
        s.screenOf = [this](const QRectF&) { return std::optional<platform::Display>(screen); };
        s.frontmostProcess = [this] { return front; };
        s.activate = [this](qint64 pid) { activated.append(pid); };
        s.ownPID = ownPID;
        s.isRecording = [this] { return recording; };
        s.source = [] { return RecordingKind::window; };
        s.panelSource = [this](RecordingKind kind) { sources.append(kind); };
        // Only the scheduler and the screen access are filled in. The pickers can be opened for
        // their frames and keys, but no window or display list is supplied.
        RecordingPanelModel::Services m;
        m.scheduler = &scheduler;
        m.screenAccess = [this] { return std::optional<bool>(screenGranted); };
        return std::make_unique<RecordingPanelController>(std::move(s), std::move(m));
    }

    static constexpr qint64 ownPID = 10;
    // The scheduler is built from the clock, and members are initialized in the order they are
    // declared, so the clock has to come first.
    platform::ManualClock clock;
    platform::ManualScheduler scheduler;
    platform::Display screen;
    QList<FrameSet> frames;
    int forward = 0;
    FakePanelWindow* window = nullptr;
    std::optional<qint64> front = 77;
    QList<qint64> activated;
    bool recording = false;
    bool screenGranted = true;
    QList<RecordingKind> sources;
};

TEST(RecordingPanelControllerTest, ThePanelOpensAtTheTopRightAndFitsSmallScreens)
{
    struct Case {
        QRectF visible;
        QRectF placed;
    };
    // The y axis points up, and 12 is kept free at the right and the top. On the first screen x =
    // 1440 - 12 - 360 = 1068 and y = 875 - 12 - 500 = 363. The second has its right edge at 3360
    // and its top at 1180, which gives 2988 and 668. The third is smaller than 360 x 500, so the
    // panel fills it without a margin.
    for (const Case& c : {Case{{0, 0, 1440, 875}, {1068, 363, 360, 500}},
                          Case{{1440, 100, 1920, 1080}, {2988, 668, 360, 500}},
                          Case{{0, 0, 300, 400}, {0, 0, 300, 400}}})
        EXPECT_EQ(RecordingPanelController::placement(c.visible), c.placed)
            << c.visible.width() << " x " << c.visible.height();
}

TEST(RecordingPanelControllerTest, TheWindowPickerWidensThePanelTowardsTheLeft)
{
    PanelDesk desk;
    auto controller = desk.make();
    controller->show(Page::windows);
    // Opening straight on a picker takes two steps: the panel is placed at its normal width
    // without animation, then widened for the page.
    ASSERT_EQ(desk.frames.size(), 2);
    EXPECT_EQ(desk.frames[0].frame, QRectF(1068, 363, 360, 500));
    EXPECT_FALSE(desk.frames[0].animated);
    // The right edge stays at 1068 + 360 = 1428, so the extra 220 comes off x: 1428 - 580 = 848.
    EXPECT_EQ(desk.frames[1].frame, QRectF(848, 363, 580, 500));
    EXPECT_TRUE(desk.frames[1].animated);
    EXPECT_TRUE(desk.window->hidden);

    // Shown again on the main page: no new place, narrowed keeping the right edge.
    desk.window->setFrame({600, 200, 580, 500}, false);
    // The move just made was recorded too, so the list is emptied to leave only what show does.
    desk.frames.clear();
    controller->show(Page::main);
    ASSERT_EQ(desk.frames.size(), 1);
    // The right edge was 600 + 580 = 1180, so x becomes 1180 - 360 = 820 and y stays 200. A fresh
    // placement would have given 1068 and 363.
    EXPECT_EQ(desk.frames[0].frame, QRectF(820, 200, 360, 500));
}

TEST(RecordingPanelControllerTest, EscapeGoesBackFromAPickerAndClosesTheMainPage)
{
    PanelDesk desk;
    auto controller = desk.make();
    controller->show(Page::screens);
    EXPECT_TRUE(controller->keyPressed(Key::escape));
    EXPECT_EQ(controller->model().page(), Page::main);
    EXPECT_TRUE(controller->isShown());

    EXPECT_TRUE(controller->keyPressed(Key::escape));
    // Closed on the next turn, after the key has been swallowed.
    EXPECT_TRUE(controller->isShown());
    // The program in front is read when the queued close runs, not when the key is pressed. Had it
    // still been 77 then, nothing would have been activated.
    desk.front = PanelDesk::ownPID;
    desk.scheduler.runPending();
    EXPECT_FALSE(controller->isShown());
    EXPECT_EQ(desk.activated, QList<qint64>{77});
    // Hidden, the panel takes no more keys.
    EXPECT_FALSE(controller->keyPressed(Key::escape));
}

TEST(RecordingPanelControllerTest, ReturnGoesOnWithTheSourceOnlyWhenTheMainPageMayRecord)
{
    struct Case {
        const char* what;
        Page page;
        bool recording;
        bool granted;
        bool taken;
    };
    for (const Case& c : {Case{"main page", Page::main, false, true, true},
                          Case{"window picker", Page::windows, false, true, false},
                          Case{"display picker", Page::screens, false, true, false},
                          Case{"while recording", Page::main, true, true, false},
                          Case{"without screen access", Page::main, false, false, false}}) {
        PanelDesk desk;
        desk.recording = c.recording;
        desk.screenGranted = c.granted;
        auto controller = desk.make();
        controller->show(c.page);
        EXPECT_EQ(controller->keyPressed(Key::enter), c.taken) << c.what;
        // A taken Return only queues the work: the source is handed over when the scheduler runs
        // its next turn.
        EXPECT_TRUE(desk.sources.isEmpty()) << c.what;
        desk.scheduler.runPending();
        EXPECT_EQ(desk.sources, c.taken ? QList<RecordingKind>{RecordingKind::window}
                                        : QList<RecordingKind>{})
            << c.what;
        EXPECT_FALSE(controller->keyPressed(Key::other)) << c.what;
    }
}

TEST(RecordingPanelControllerTest, FocusGoesBackOnceAndOnlyWhileThisProgramIsInFront)
{
    PanelDesk desk;
    auto controller = desk.make();
    controller->show(Page::main);
    EXPECT_EQ(controller->frontApp, 77);
    // Shown again while this program is in front: the remembered program stays.
    desk.front = PanelDesk::ownPID;
    controller->show(Page::main);
    EXPECT_EQ(controller->frontApp, 77);

    controller->close(true);
    // The first close used up the remembered program, so the second has nothing to activate and
    // the list still holds a single 77.
    controller->close(true);
    EXPECT_EQ(desk.activated, QList<qint64>{77});

    // The user went to another program meanwhile: the focus is left there.
    desk.front = 55;
    controller->show(Page::main);
    desk.front = 66;
    controller->close(true);
    // The one entry is the 77 from before. Even when the focus is not given back, closing forgets
    // the remembered program, here 55.
    EXPECT_TRUE(desk.activated.size() == 1);
    EXPECT_FALSE(controller->frontApp);
}

TEST(RecordingPanelControllerTest, HidingKeepsThePageAndShowingAHiddenPanelResetsIt)
{
    PanelDesk desk;
    auto controller = desk.make();
    controller->show(Page::windows);
    controller->model().setQuery(QStringLiteral("term"));
    // Unlike close, hide leaves the remembered program in place along with the page and the
    // search.
    controller->hide();
    EXPECT_FALSE(controller->isShown());
    EXPECT_EQ(controller->model().page(), Page::windows);
    EXPECT_EQ(controller->model().query(), QStringLiteral("term"));
    EXPECT_EQ(controller->frontApp, 77);

    desk.frames.clear();
    controller->show(Page::main);
    EXPECT_EQ(controller->model().page(), Page::main);
    ASSERT_FALSE(desk.frames.isEmpty());
    // The panel was 580 wide when it was hidden. It ends up at the normal width in the top right
    // corner again, as on a first opening.
    EXPECT_EQ(desk.frames.last().frame, QRectF(1068, 363, 360, 500));
}

} // namespace
