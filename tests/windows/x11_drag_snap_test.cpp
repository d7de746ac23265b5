// Drag snapping of a real window: the snapper on the X11 backend, against an X server (Xvfb) and
// a window manager of the test's own, with a panel that reserves a band at the bottom
// of the screen. The window belongs to a helper process, since the snapper leaves this program's
// own windows alone.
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
    const QPointF grab(before.left() + 100, before.top() + 10);
    snapper.mouseDown(grab);
    ASSERT_TRUE(snapper.armed()) << "the press in the title band arms the drag";

    // The user drags: the manager moves the window with the pointer.
    const QPointF moved(grab.x() - 150, grab.y() + 40);
    AX::setFrame(element, before.translated(moved - grab));
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return frame(window).topLeft() != before.topLeft(); },
                                   testing_support::managerBound));
    snapper.mouseDragged(moved);
    ASSERT_TRUE(snapper.moving());
    const QPointF edge(2, 500);
    snapper.mouseDragged(edge);
    ASSERT_TRUE(snapper.pending());
    EXPECT_EQ(snapper.pending()->first, LayoutZone::leftHalf);
    snapper.mouseUp(edge);

    const QRectF half(usable.x(), usable.y(), usable.width() / 2, usable.height());
    EXPECT_TRUE(
        settles(owner_.processId(), window, [&](const QRectF& frame) { return frame == half; }))
        << testing::PrintToString(frame(window)) << " instead of " << testing::PrintToString(half);
    EXPECT_LE(frame(window).bottom(), dragScreenHeight - bottomPanel);
    EXPECT_EQ(mover_.restoreFrames().value(WindowMover::key(element, owner_.processId())), before);
}

} // namespace
} // namespace snap_testing
