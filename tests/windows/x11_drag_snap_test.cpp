// Drag snapping of a real window: the snapper on the X11 backend, against an X server (Xvfb) and
// a window manager of the test's own, with a panel that reserves a band at the bottom
// of the screen. The window belongs to a helper process, since the snapper leaves this program's
// own windows alone.
#include "platform/linux/x11_pointer.h"
#include "platform/manual_scheduler.h"
#include "windows/snap_test_support.h"
#include "windows/window_mover.h"
#include "windows/window_snapper.h"
#include "windows/x11_panel_session.h"

#include <QProcess>
#include <QStandardPaths>

namespace snap_testing {
namespace {

using x11_panel_testing::X11PanelSession;
constexpr int dragScreenHeight = x11_panel_testing::screenHeight;
constexpr int bottomPanel = 40;

class X11DragSnapTest : public X11PanelSession {
protected:
    void SetUp() override
    {
        X11PanelSession::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Without the taskbar's band, zones end on the panel's strut.
        moverPrefs().update([](AppPrefs& p) { p.taskbar.enabled = false; });
        WindowMover::install(&mover_);

        // The owner the window claims: a process that waits until the test ends it.
        const QString sleeper = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        ASSERT_FALSE(sleeper.isEmpty());
        owner_.start(sleeper, {QStringLiteral("600")});
        ASSERT_TRUE(owner_.waitForStarted());
    }

    void TearDown() override
    {
        WindowMover::install(nullptr);
        X11PanelSession::TearDown();
        if (owner_.state() != QProcess::NotRunning) {
            owner_.kill();
            owner_.waitForFinished();
        }
    }

    void openPanel() { X11PanelSession::openPanel(Edge::bottom, bottomPanel); }

    // A window that says the helper process owns it, managed with its decorations.
    xcb_window_t openWindow()
    {
        const char wmClass[] = "dragged\0Dragged\0";
        const xcb_window_t window =
            makeWindow("Dragged", QByteArray(wmClass, sizeof wmClass - 1), owner_.processId());
        EXPECT_TRUE(mapUntil(window, [&] {
            return testing_support::isManaged(connection_, window) && frame(window).height() > 400;
        })) << "the window was not managed";
        // The manager may place it more than once.
        EXPECT_TRUE(settles(owner_.processId(), window,
                            [](const QRectF& frame) { return frame.height() > 400; }));
        return window;
    }

    QRectF frame(xcb_window_t window) { return X11PanelSession::frame(owner_.processId(), window); }

    // Presses in the window's title band, moves it by `by` as the manager does under the user's
    // drag, drags on to `to`, where `zone` is chosen, and lets go there.
    void dragAndRelease(WindowSnapper& snapper, xcb_window_t window, QPointF by, QPointF to,
                        LayoutZone zone)
    {
        const QRectF before = frame(window);
        const platform::AXElement element{owner_.processId(),
                                          platform::X11Windows::windowHandle(window), 0};
        const QPointF grab(before.left() + 100, before.top() + 10);
        snapper.mouseDown(grab);
        ASSERT_TRUE(snapper.armed()) << "the press in the title band arms the drag";
        AX::setFrame(element, before.translated(by));
        ASSERT_TRUE(
            testing_support::waitUntil([&] { return frame(window).topLeft() != before.topLeft(); },
                                       testing_support::managerBound));
        snapper.mouseDragged(grab + by);
        ASSERT_TRUE(snapper.moving());
        snapper.mouseDragged(to);
        ASSERT_TRUE(snapper.pending());
        EXPECT_EQ(snapper.pending()->first, zone);
        snapper.mouseUp(to);
    }

    QProcess owner_;
    WindowMover mover_;
};

TEST_F(X11DragSnapTest, ADragToTheLeftEdgeLandsTheWindowInTheHalfAboveThePanel)
{
    if (session().manager().manager == testing_support::WindowManager::icewm)
        GTEST_SKIP() << "a press in icewm's title bar does not arm the drag: icewm's title band "
                        "is not where the snapper looks for it";
    openPanel();
    // Above the panel (and whatever band the manager's own bars keep).
    const QRectF usable = managerArea();
    EXPECT_EQ(usable.bottom(), dragScreenHeight - bottomPanel);
    EXPECT_EQ(WindowMover::usableFrame(screen()), usable);
    const xcb_window_t window = openWindow();
    const QRectF before = frame(window);
    ASSERT_FALSE(WindowMover::currentRegion(before, screen()));
    const platform::AXElement element{owner_.processId(),
                                      platform::X11Windows::windowHandle(window), 0};

    OfferLog offers;
    WindowSnapper snapper;
    dragAndRelease(snapper, window, QPointF(-150, 40), QPointF(2, 500), LayoutZone::leftHalf);
    if (HasFatalFailure())
        return;

    const QRectF half(usable.x(), usable.y(), usable.width() / 2, usable.height());
    EXPECT_TRUE(
        settles(owner_.processId(), window, [&](const QRectF& frame) { return frame == half; }))
        << testing::PrintToString(frame(window)) << " instead of " << testing::PrintToString(half);
    EXPECT_LE(frame(window).bottom(), dragScreenHeight - bottomPanel);
    EXPECT_EQ(mover_.restoreFrames().value(WindowMover::key(element, owner_.processId())), before);
}

// A drag to the top asks the manager to maximise the window, and the looks after the release
// leave it so; Win+Down ends the state and puts back the frame from before the drag.
TEST_F(X11DragSnapTest, ADragToTheTopMaximisesTheWindowThroughTheManager)
{
    if (session().manager().manager == testing_support::WindowManager::icewm)
        GTEST_SKIP() << "a press in icewm's title bar does not arm the drag: icewm's title band "
                        "is not where the snapper looks for it";
    openPanel();
    const xcb_window_t window = openWindow();
    const qint64 pid = owner_.processId();
    const QRectF before = frame(window);
    const platform::AXElement element{pid, platform::X11Windows::windowHandle(window), 0};

    WindowSnapper snapper;
    dragAndRelease(snapper, window, QPointF(60, 40), QPointF(600, 3), LayoutZone::maximize);
    if (HasFatalFailure())
        return;

    EXPECT_TRUE(staysMaximised(pid, window, true)) << testing::PrintToString(frame(window));
    EXPECT_TRUE(frame(window).contains(QRectF(managerArea())))
        << testing::PrintToString(frame(window));
    // The looks after the release find it maximised and leave it.
    desktop_->manualScheduler().advance(WindowSnapper::settleDelay * WindowSnapper::settleLooks);
    EXPECT_TRUE(staysMaximised(pid, window, true)) << testing::PrintToString(frame(window));
    EXPECT_EQ(WindowMover::currentRegion(element, frame(window), screen()), LayoutZone::maximize);

    mover_.snapFocused(Action::snapDown);
    EXPECT_TRUE(staysMaximised(pid, window, false));
    EXPECT_TRUE(settles(pid, window, [&](const QRectF& frame) { return frame == before; }))
        << testing::PrintToString(frame(window)) << " instead of "
        << testing::PrintToString(before);
}

// The manager moves the window after a pointer that makes no raw event (a warp, a synthetic
// move): the armed drag follows the pointer itself and shows the zone's frame in the preview
// while the button is still down, and the release gives the window that frame.
TEST_F(X11DragSnapTest, ThePreviewFollowsAPointerThatMovesWithoutDragEvents)
{
    if (session().manager().manager == testing_support::WindowManager::icewm)
        GTEST_SKIP() << "a press in icewm's title bar does not arm the drag: icewm's title band "
                        "is not where the snapper looks for it";
    openPanel();
    const xcb_window_t window = openWindow();
    const qint64 pid = owner_.processId();
    const QRectF before = frame(window);
    const platform::AXElement element{pid, platform::X11Windows::windowHandle(window), 0};
    // The pointer is the X server's.
    platform::Platform::Services services = x11WindowServices(*desktop_, windows_);
    services.displays = std::make_shared<x11_panel_testing::WorkAreaDisplays>(windows_);
    auto pointer = std::make_shared<platform::X11Pointer>(session().display());
    services.pointer = pointer;
    platform::Platform withPointer(std::move(services));
    platform::ScopedPlatform installed(withPointer);

    const QPointF grab(before.left() + 100, before.top() + 10);
    pointer->warp(grab);
    WindowSnapper snapper;
    snapper.mouseDown(grab);
    ASSERT_TRUE(snapper.armed());
    // Moved as the manager moves it under the user's drag, with no drag handed over.
    AX::setFrame(element, before.translated(-150, 40));
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return frame(window).topLeft() != before.topLeft(); },
                                   testing_support::managerBound));
    const QPointF edge(2, 500);
    pointer->warp(edge);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            desktop_->manualScheduler().advance(WindowSnapper::followInterval);
            return snapper.pending().has_value();
        },
        testing_support::managerBound))
        << "the drag never saw the pointer at the edge";
    EXPECT_EQ(snapper.pending()->first, LayoutZone::leftHalf);
    const QRectF usable = managerArea();
    const QRectF half(usable.x(), usable.y(), usable.width() / 2, usable.height());
    const double inset = SnapPreview::inset;
    EXPECT_EQ(snapper.preview().shown(), half.adjusted(inset, inset, -inset, -inset));

    snapper.mouseUp(edge);
    EXPECT_FALSE(snapper.preview().shown());
    EXPECT_TRUE(settles(pid, window, [&](const QRectF& frame) { return frame == half; }))
        << testing::PrintToString(frame(window)) << " instead of " << testing::PrintToString(half);
}

} // namespace
} // namespace snap_testing
