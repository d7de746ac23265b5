// The layouts over a zoom button on the simulated desktop, whose windows get a zoom button in
// their title bar here: the pointer's throttle, the probe, the cover, the popover's timing and
// place, the area that keeps it open, a late probe, the cover's press and the popover's pick.
#include "platform/input_event.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_pointer.h"
#include "windows/green_button_layouts.h"
#include "windows/snap_test_support.h"

#include <QCoreApplication>

#include <future>
#include <mutex>

namespace snap_testing {
namespace {

using platform::seconds;

constexpr qint64 browserPid = 71;

// The simulated desktop's accessibility, with a zoom button 14 points square, 48 points in
// from each window's left edge and 6 below its top.
class ZoomButtonAccessibility final : public platform::Accessibility {
public:
    // Marks a handle as that of a zoom button. The low 32 bits carry the number of its window, so
    // window 5 has the button handle buttonBit | 5. This needs the simulation's own handles to
    // leave bit 62 clear.
    static constexpr quint64 buttonBit = quint64(1) << 62;

    explicit ZoomButtonAccessibility(platform::SimWindows& sim) : sim_(sim) {}

    // A window at (300, 200), as the fixture opens it, has its button at (348, 206) with its
    // centre at (355, 213). The tables in the tests below use the same numbers.
    static QRectF buttonOf(const QRectF& window)
    {
        return QRectF(window.left() + 48, window.top() + 6, 14, 14);
    }

    bool isProcessTrusted() const override { return sim_.isProcessTrusted(); }
    platform::AXValueResult copyAttributeValue(const platform::AXElement& element,
                                               const QString& attribute) override
    {
        // Elements without the mark belong to the simulation and are answered there; the rest of
        // this method speaks for the button alone.
        if (!(element.handle & buttonBit))
            return sim_.copyAttributeValue(element, attribute);
        const quint32 number = quint32(element.handle & 0xFFFFFFFF);
        const std::optional<platform::SimWindow> window = sim_.window(number);
        // A button has no life of its own: once its window is gone, its handle is answered as
        // invalid. Its frame is worked out from the window's present frame at each call, so it
        // follows a moved window.
        if (!window)
            return {platform::AXError::invalidElement, {}};
        const QRectF button = buttonOf(window->frame);
        if (attribute == QLatin1String("AXSubrole"))
            return {platform::AXError::success, subrole};
        if (attribute == QLatin1String("AXPosition"))
            return {platform::AXError::success, button.topLeft()};
        if (attribute == QLatin1String("AXSize"))
            return {platform::AXError::success, button.size()};
        // The way from the button back to its window, given as an ordinary handle of the
        // simulation, so that further calls on it are served there.
        if (attribute == QLatin1String("AXWindow"))
            return {platform::AXError::success,
                    QVariant::fromValue(platform::AXElement{
                        element.pid, platform::SimWindows::windowHandle(number), 0})};
        return {platform::AXError::attributeUnsupported, {}};
    }
    platform::AXError setAttributeValue(const platform::AXElement& element,
                                        const QString& attribute, const QVariant& value) override
    {
        return sim_.setAttributeValue(element, attribute, value);
    }
    platform::AXError performAction(const platform::AXElement& element,
                                    const QString& action) override
    {
        if (!(element.handle & buttonBit))
            return sim_.performAction(element, action);
        // Presses on a button are logged instead of carried out, as the action and the window's
        // number, such as "AXPress 5". The window itself does not change.
        std::lock_guard hold(lock_);
        pressed << QStringLiteral("%1 %2").arg(action).arg(element.handle & 0xFFFFFFFF);
        return platform::AXError::success;
    }
    platform::AXError copyElementAtPosition(const platform::AXElement& application, float x,
                                            float y, platform::AXElement* element) override
    {
        // The hook is copied under the lock and called outside it. A hook that blocks, as in
        // ALateProbeIsDropped, would otherwise hold lock_ and stall the main thread when it sets a
        // hook or a press is logged.
        std::function<void()> wait;
        {
            std::lock_guard hold(lock_);
            wait = beforeHit;
        }
        if (wait)
            wait();
        const QPointF point(x, y);
        for (const quint32 number : sim_.order()) {
            const std::optional<platform::SimWindow> window = sim_.window(number);
            if (!window || !window->frame.contains(point))
                continue;
            // A hit needs the window to belong to the program asked about, as well as the point to
            // lie on its button.
            if (window->pid == application.pid && buttonOf(window->frame).contains(point)) {
                *element = {window->pid, buttonBit | number, 0};
                return platform::AXError::success;
            }
            // The first window in the order that contains the point decides. Without this stop,
            // the button of a window covered by another could be hit through it.
            break;
        }
        return sim_.copyElementAtPosition(application, x, y, element);
    }
    platform::AXError getWindow(const platform::AXElement& element, quint32* number) override
    {
        return sim_.getWindow(element, number);
    }
    std::unique_ptr<platform::AXObserver> createObserver(qint64 pid) override
    {
        return sim_.createObserver(pid);
    }

    // What the button reports as its subrole. It is read without lock_, so change it only while no
    // probe is running.
    QString subrole = QStringLiteral("AXZoomButton");
    // Guards `beforeHit` and the additions to `pressed`, which the probe's thread and the main
    // thread may reach at once.
    std::mutex lock_;
    // Runs on the probe's thread before each hit test.
    std::function<void()> beforeHit;
    QStringList pressed;

private:
    platform::SimWindows& sim_;
};

class GreenButtonLayoutsTest : public SnapTest {
protected:
    // The zoom button's accessibility has to be in the services before they are moved into the
    // platform. `layouts` is already made by its member initializer when this body runs; the
    // program and its window are added once the platform is in place.
    GreenButtonLayoutsTest()
    {
        platform::Platform::Services services = desktop().services(platform::Bundle::main());
        accessibility_ = std::make_shared<ZoomButtonAccessibility>(desktop().windows());
        services.accessibility = accessibility_;
        zoomed_ = std::make_unique<platform::Platform>(std::move(services));
        installation_ = std::make_unique<platform::ScopedPlatform>(*zoomed_);
        addProgram(browserPid, QStringLiteral("Browser"));
        window = open(browserPid, QRectF(300, 200, 800, 500), "Start page");
    }
    ~GreenButtonLayoutsTest() override
    {
        {
            // Takes the hook away first, so that a hit test starting during the teardown does not
            // run it.
            std::lock_guard hold(accessibility_->lock_);
            accessibility_->beforeHit = {};
        }
        // The layouts go while their platform is still installed, and that platform is uninstalled
        // before zoomed_ is destroyed.
        layouts.reset();
        installation_.reset();
    }

    QRectF button() { return ZoomButtonAccessibility::buttonOf(frameOf(window)); }
    // The pointer moves to `point` a moment after its last move; waits for the probe when one
    // starts.
    void moveTo(QPointF point)
    {
        // 60 ms is longer than the 50 ms throttle, so the move below is handed on and not
        // swallowed by the one before.
        advance(seconds(0.06));
        layouts->pointerMoved(point);
        // Runs the move that pointerMoved() queued for the main thread. Until then no probe has
        // started, and waiting for probing() to become false would end at once.
        QCoreApplication::processEvents();
        ASSERT_TRUE(testing_support::waitUntil([this] { return !layouts->probing(); }));
    }
    void restOnButton()
    {
        moveTo(button().center());
        // The end of the probe and the setting of the target are waited for separately, so callers
        // can read target() straight away.
        ASSERT_TRUE(testing_support::waitUntil([this] { return layouts->target().has_value(); }));
    }

    std::shared_ptr<ZoomButtonAccessibility> accessibility_;
    std::unique_ptr<platform::Platform> zoomed_;
    std::unique_ptr<platform::ScopedPlatform> installation_;
    PanelLog panels;
    OfferLog offers;
    std::unique_ptr<GreenButtonLayouts> layouts = std::make_unique<GreenButtonLayouts>();
    quint32 window = 0;
};

TEST_F(GreenButtonLayoutsTest, PointerMovesReachTheMainThreadAtMostEveryFiftieth)
{
    const platform::TimePoint start = platform().clock().now();
    const struct {
        double at;
        double handedAt;
    } steps[] = {{0, 0}, {0.03, 0}, {0.05, 0}, {0.0501, 0.0501}, {0.1, 0.0501}, {0.11, 0.11}};
    // The `at` values count from the start, so each step advances the clock by the difference to
    // the one before.
    platform::Duration now{};
    for (const auto& step : steps) {
        advance(seconds(step.at) - now);
        now = seconds(step.at);
        layouts->pointerMoved(QPointF(10, 10));
        // lastMove() tells when a move was last handed on. The move at 0.05 comes exactly at the
        // limit and is held back; 0.0501 passes. From there 0.1 is just 0.0499 later and is held
        // back, while 0.11 passes.
        ASSERT_TRUE(layouts->lastMove());
        EXPECT_EQ(*layouts->lastMove() - start, seconds(step.handedAt)) << "at " << step.at;
    }
}

// A move handed to the main thread under one platform is dropped when that platform has been
// taken down or replaced before it runs: it would read a desktop that is not there.
TEST_F(GreenButtonLayoutsTest, AMoveOutlivingItsPlatformIsDropped)
{
    const struct {
        const char* name;
        platform::Platform* meanwhile;
    } cases[] = {{"another platform", &platform()}, {"none", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gets past the throttle, so that the move is really queued in each case. A throttled move
        // would make the checks below pass without testing anything.
        advance(seconds(0.06));
        layouts->pointerMoved(button().center());
        // install() returns the platform it replaces, which is kept to be put back further down.
        platform::Platform* const before = platform::Platform::install(c.meanwhile);
        // The queued move runs here, under the wrong platform or none.
        QCoreApplication::processEvents();
        EXPECT_FALSE(layouts->probing());
        platform::Platform::install(before);
        // With the right platform back, a second round shows that the move was dropped for good
        // and not put off.
        QCoreApplication::processEvents();
        EXPECT_FALSE(layouts->target().has_value());
    }
    // Under its own platform the next move is tracked.
    restOnButton();
    EXPECT_EQ(layouts->target()->frame, button());
}

TEST_F(GreenButtonLayoutsTest, RestingOnTheButtonCoversItThenOpensTheLayoutsBelow)
{
    restOnButton();
    EXPECT_EQ(layouts->target()->frame, button());
    EXPECT_EQ(layouts->target()->pid, browserPid);
    EXPECT_EQ(panels.take(), QStringList{"cover " + describe(button())});
    // The cover comes at once, the popover 0.35 seconds later: nothing new at 0.34, then one call
    // at 0.35.
    advance(seconds(0.34));
    EXPECT_TRUE(panels.calls.isEmpty());
    advance(seconds(0.01));
    const QRectF b = button();
    // For the button at (348, 206) this is (330, 226): 18 to the left of it and 6 below its lower
    // edge at 220.
    EXPECT_EQ(panels.take(),
              QStringList{"popover " + describe(QRectF(b.left() - 18, b.bottom() + 6, 420, 200))});
}

TEST_F(GreenButtonLayoutsTest, ThePopoverStaysInsideTheVisibleFrame)
{
    // The 1440 x 900 display: visible from 25 down to 900.
    const struct {
        const char* name;
        QRectF button;
        QPointF popover;
    } cases[] = {
        {"below, 18 to the left", {348, 206, 14, 14}, {330, 226}},
        {"near the left edge", {10, 206, 14, 14}, {6, 226}},
        {"near the right edge", {1400, 206, 14, 14}, {1014, 226}},
        {"near the bottom: above", {348, 690, 14, 14}, {330, 484}},
        {"just fits below", {348, 674, 14, 14}, {330, 694}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GreenButtonLayouts::popoverFrame(c.button), QRectF(c.popover, QSizeF(420, 200)))
            << c.name;
}

// The button keeps it open with 4 points around it, so to x = 366 and y = 224. The popover does so
// with 6 points around it, so to x = 756 and y = 432, edges included. Its upper margin begins at y
// = 220, the button's lower edge, so the corridor between the two leaves no gap for the pointer to
// fall through.
TEST_F(GreenButtonLayoutsTest, TheButtonThePopoverAndTheCorridorKeepItOpen)
{
    const QRectF b(348, 206, 14, 14);
    const QRectF p(330, 226, 420, 200);
    const struct {
        const char* name;
        QPointF point;
        bool withPopover;
        bool keeps;
    } cases[] = {
        {"on the button", {355, 213}, false, true},
        {"4 points off the button", {366, 213}, false, true},
        {"5 points off the button", {367, 213}, false, false},
        {"4 points below the button", {355, 224}, false, true},
        {"5 points below, no popover yet", {355, 225}, false, false},
        {"the corridor", {700, 222}, true, true},
        {"6 points around the popover", {756, 300}, true, true},
        {"7 points beside it", {757, 300}, true, false},
        {"below the popover", {500, 433}, true, false},
        {"above the button's row", {700, 200}, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GreenButtonLayouts::keepsOpen(c.point, b,
                                                c.withPopover ? std::optional(p) : std::nullopt),
                  c.keeps)
            << c.name;
}

TEST_F(GreenButtonLayoutsTest, LeavingForLessThanTheHideDelayKeepsEverything)
{
    restOnButton();
    // Past the 0.35 seconds of the popover, so both panels are showing; take() then empties the
    // log so that later calls stand out.
    advance(seconds(0.4));
    panels.take();
    // track() is called directly, which skips the throttle and the hand-over to the main thread;
    // the timing below is then that of the hide delay alone.
    layouts->track(QPointF(50, 50));
    EXPECT_TRUE(layouts->hidePending());
    advance(seconds(0.1));
    layouts->track(button().center());
    EXPECT_FALSE(layouts->hidePending());
    // Longer than the 0.2 seconds of the hide delay, to show that coming back cancelled the hiding
    // and did not just postpone it.
    advance(seconds(0.5));
    EXPECT_TRUE(layouts->target());
    EXPECT_TRUE(panels.calls.isEmpty());

    layouts->track(QPointF(50, 50));
    advance(seconds(0.19));
    EXPECT_TRUE(layouts->target());
    advance(seconds(0.01));
    EXPECT_FALSE(layouts->target());
    EXPECT_EQ(panels.take(), (QStringList{"cover hidden", "popover hidden"}));
}

TEST_F(GreenButtonLayoutsTest, LeavingBeforeThePopoverCancelsIt)
{
    restOnButton();
    advance(seconds(0.1));
    // The pointer leaves at 0.1 seconds, so hiding is due at 0.3, just before the popover at 0.35.
    // The further second below would bring out a popover whose timer was left running.
    layouts->track(QPointF(50, 50));
    advance(seconds(0.2));
    EXPECT_FALSE(layouts->target());
    advance(seconds(1));
    EXPECT_EQ(panels.take(), (QStringList{"cover " + describe(button()), "cover hidden"}));
}

TEST_F(GreenButtonLayoutsTest, NoProbeWhileAButtonIsHeld)
{
    // The press is far from the zoom button: what counts is that a mouse button is down, not
    // where. After the release, the same spot is probed again.
    desktop().pointer().follow(platform::InputEvent::mouse(
        nullptr, platform::InputEventType::leftMouseDown, QPointF(20, 20), 0));
    moveTo(button().center());
    QCoreApplication::processEvents();
    EXPECT_FALSE(layouts->probing());
    EXPECT_FALSE(layouts->target());
    desktop().pointer().follow(platform::InputEvent::mouse(
        nullptr, platform::InputEventType::leftMouseUp, QPointF(20, 20), 0));
    restOnButton();
}

TEST_F(GreenButtonLayoutsTest, OnlyZoomButtonsOfOtherProgramsCount)
{
    const QList<QVariantMap> list = platform().windowServer().copyWindowInfo(true);
    EXPECT_TRUE(GreenButtonLayouts::button(button().center(), list));
    // 30 points below the centre is y = 243, past the button's lower edge at 220 but still inside
    // the window.
    EXPECT_FALSE(GreenButtonLayouts::button(button().center() + QPointF(0, 30), list))
        << "the window's body";
    accessibility_->subrole = QStringLiteral("AXFullScreenButton");
    EXPECT_TRUE(GreenButtonLayouts::button(button().center(), list));
    accessibility_->subrole = QStringLiteral("AXCloseButton");
    EXPECT_FALSE(GreenButtonLayouts::button(button().center(), list));

    accessibility_->subrole = QStringLiteral("AXZoomButton");
    addProgram(QCoreApplication::applicationPid(), QStringLiteral("Tavelin"));
    // The own window overlaps the browser's, but its button, centred at (655, 113), lies above the
    // browser's top edge at 200. No button of another program is under that point to be found
    // instead.
    const quint32 own = open(QCoreApplication::applicationPid(), QRectF(600, 100, 400, 300));
    const QPointF onOwn = ZoomButtonAccessibility::buttonOf(frameOf(own)).center();
    // The window list is read afresh, since `list` was taken before this window was opened.
    EXPECT_FALSE(GreenButtonLayouts::button(onOwn, platform().windowServer().copyWindowInfo(true)));
}

TEST_F(GreenButtonLayoutsTest, ALateProbeIsDropped)
{
    std::promise<void> release;
    // Shared, because std::function needs a copyable closure and a plain future cannot be copied.
    // Waiting again after the release returns at once. If an assertion ends the test early,
    // destroying the promise also makes the future ready, so the probe's thread is not left
    // waiting.
    std::shared_future<void> released = release.get_future().share();
    {
        std::lock_guard hold(accessibility_->lock_);
        accessibility_->beforeHit = [released] { released.wait(); };
    }
    advance(seconds(0.06));
    layouts->pointerMoved(button().center());
    ASSERT_TRUE(testing_support::waitUntil([this] { return layouts->probing(); }));
    // Meanwhile another button got covered.
    GreenButtonLayouts::Target other;
    other.frame = QRectF(10, 40, 14, 14);
    other.pid = browserPid;
    // Sets the target while the probe is held inside its hit test, so the probe's answer, the
    // browser's own button, arrives after the state it was asked for has changed.
    layouts->hover(other);
    release.set_value();
    ASSERT_TRUE(testing_support::waitUntil([this] { return !layouts->probing(); }));
    EXPECT_EQ(layouts->target()->frame, other.frame);
    // Just one cover: the late answer neither covered its button nor hid the present cover.
    EXPECT_EQ(panels.take(), QStringList{"cover " + describe(other.frame)});
}

TEST_F(GreenButtonLayoutsTest, ClickingTheCoverClosesAndPressesTheButton)
{
    restOnButton();
    advance(seconds(0.35));
    panels.take();
    // Stands for a click on the cover. It has to close both panels and pass the press on to the
    // real button underneath, which the log of the accessibility shows with the window's number.
    panels.coverPressed();
    EXPECT_FALSE(layouts->target());
    EXPECT_EQ(panels.take(), (QStringList{"cover hidden", "popover hidden"}));
    EXPECT_EQ(accessibility_->pressed, QStringList{QStringLiteral("AXPress %1").arg(window)});
}

TEST_F(GreenButtonLayoutsTest, APickMovesTheWindowAndOffersTheRest)
{
    // Read before the pick moves the window, for the comparison with the frame kept for restoring
    // it.
    const QRectF free = frameOf(window);
    restOnButton();
    advance(seconds(0.35));
    ASSERT_TRUE(panels.popoverPick);
    panels.popoverPick(LayoutZone::leftHalf);
    EXPECT_FALSE(layouts->target());
    EXPECT_EQ(frameOf(window), WindowMover::rect(LayoutZone::leftHalf, primary()));
    EXPECT_EQ(mover.restoreFrames().value(keyOf(browserPid, window)), free);
    // The offer for the other half is not made within the pick itself but by work that is due
    // afterwards. It names the free half and the display, and leaves out the window just placed.
    runDue();
    EXPECT_EQ(offers.offers, QStringList{QStringLiteral("rightHalf on 1 without %1").arg(window)});
}

} // namespace
} // namespace snap_testing
