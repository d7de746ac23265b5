// The taskbar's guard on real windows: an X server (Xvfb) and a window manager of the test's
// own, a panel that reserves the bar's band at the bottom, and a window that a helper process
// owns (the guard leaves this program's own windows alone).
#include "taskbar/taskbar_guard.h"
#include "windows/x11_panel_session.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

using x11_panel_testing::X11PanelSession;
constexpr int barHeight = 48;

class X11GuardTest : public X11PanelSession {
protected:
    using X11PanelSession::frame;

    void SetUp() override
    {
        X11PanelSession::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString sleeper = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        ASSERT_FALSE(sleeper.isEmpty());
        owner_.start(sleeper, {QStringLiteral("600")});
        ASSERT_TRUE(owner_.waitForStarted());
        guard_.onFullScreen = [this](const QSet<quint32>& displays) { reported_ = displays; };
    }

    void TearDown() override
    {
        guard_.setActive(false);
        X11PanelSession::TearDown();
        if (owner_.state() != QProcess::NotRunning) {
            owner_.kill();
            owner_.waitForFinished();
        }
    }

    // The helper's window, managed, in front.
    platform::AXElement openWindow()
    {
        const char wmClass[] = "guarded\0Guarded\0";
        window_ = makeWindow("Guarded", QByteArray(wmClass, sizeof wmClass - 1),
                             owner_.processId());
        EXPECT_TRUE(mapUntil(window_, [&] {
            return testing_support::isManaged(connection_, window_) &&
                   frame(owner_.processId(), window_).height() > 300;
        })) << "the window was not managed";
        EXPECT_TRUE(windows_->activate(owner_.processId()));
        EXPECT_TRUE(testing_support::waitUntil(
            [&] { return windows_->activePid() == owner_.processId(); },
            testing_support::managerBound));
        return {owner_.processId(), platform::X11Windows::windowHandle(window_), 0};
    }
    QRectF frame() { return X11PanelSession::frame(owner_.processId(), window_); }

    QProcess owner_;
    TaskbarGuard guard_;
    xcb_window_t window_ = 0;
    std::optional<QSet<quint32>> reported_;
};

TEST_F(X11GuardTest, AWindowDraggedUnderTheBarIsShortenedToItsTop)
{
    openPanel(Edge::bottom, barHeight);
    const QRectF usable = managerArea();
    const platform::AXElement window = openWindow();
    // The user drags the window's bottom edge under the bar.
    const QRectF dragged(usable.left() + 40, usable.top(), 700, usable.height() + 30);
    AX::setFrame(window, dragged);
    if (!settles(owner_.processId(), window_,
                 [&](const QRectF& now) { return now.bottom() > usable.bottom() + 1; }))
        GTEST_SKIP() << "the manager keeps the window out of the panel's band itself: "
                     << testing::PrintToString(frame());
    const QRectF before = frame();
    guard_.check();
    EXPECT_TRUE(settles(owner_.processId(), window_, [&](const QRectF& now) {
        return std::abs(now.bottom() - usable.bottom()) <= 1 && now.left() == before.left();
    })) << testing::PrintToString(frame()) << " does not end at " << usable.bottom();
    // Ending above the bar, it is left alone.
    const QRectF shortened = frame();
    guard_.check();
    EXPECT_EQ(settledFrame(owner_.processId(), window_), shortened);
    EXPECT_EQ(reported_, QSet<quint32>());
}

TEST_F(X11GuardTest, AFullScreenWindowHidesTheBarOfItsDisplayAMaximisedOneDoesNot)
{
    openPanel(Edge::bottom, barHeight);
    const platform::AXElement window = openWindow();
    // Covering the whole screen as an ordinary window: no full screen. The check waits for the
    // manager to have acted on the request (else the window is shortened only later, and leaves
    // full screen as tall as the screen).
    const QRectF opened = frame();
    const QRectF whole(0, 0, x11_panel_testing::screenWidth, x11_panel_testing::screenHeight);
    AX::setFrame(window, whole);
    EXPECT_TRUE(settles(owner_.processId(), window_,
                        [&](const QRectF& now) { return now != opened || opened == whole; }))
        << testing::PrintToString(frame());
    guard_.check();
    EXPECT_EQ(reported_, QSet<quint32>());
    // It stands above the bar (by the manager's doing or the guard's) before it goes full screen:
    // the manager brings it back to where it stood then when it leaves full screen.
    EXPECT_TRUE(settles(owner_.processId(), window_, [](const QRectF& now) {
        return now.height() < x11_panel_testing::screenHeight;
    })) << testing::PrintToString(frame());
    ASSERT_EQ(windows_->setAttributeValue(window, QStringLiteral("AXFullScreen"), true),
              platform::AXError::success);
    ASSERT_TRUE(settles(owner_.processId(), window_, [](const QRectF& now) {
        return now == QRectF(0, 0, x11_panel_testing::screenWidth, x11_panel_testing::screenHeight);
    })) << testing::PrintToString(frame());
    // The manager may write the window's state after its frame: checked until it has.
    const auto reportsUntil = [&](const QSet<quint32>& displays) {
        return testing_support::waitUntil(
            [&] {
                guard_.check();
                return reported_ == displays;
            },
            testing_support::managerBound);
    };
    EXPECT_TRUE(reportsUntil({1})) << testing::PrintToString(reported_);
    // Full screen, the window is not shortened under the bar.
    EXPECT_EQ(frame().bottom(), x11_panel_testing::screenHeight);
    ASSERT_EQ(windows_->setAttributeValue(window, QStringLiteral("AXFullScreen"), false),
              platform::AXError::success);
    ASSERT_TRUE(settles(owner_.processId(), window_, [](const QRectF& now) {
        return now.height() < x11_panel_testing::screenHeight;
    })) << testing::PrintToString(frame());
    EXPECT_TRUE(reportsUntil({})) << testing::PrintToString(reported_);
}

} // namespace
