#include "recorder/recording_own_window.h"
#include "recorder/recording_privacy.h"
#include "support/test_support.h"

#include <QGuiApplication>
#include <QWindow>

#include <future>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// What a thread other than the main one reads of the program's own controls.
bool containedElsewhere(QPointF at)
{
    return std::async(std::launch::async, [at] { return RecordingOwnControls::contain(at); }).get();
}

bool keyboardElsewhere()
{
    return std::async(std::launch::async, [] { return RecordingOwnControls::haveKeyboard(); }).get();
}

// The facts follow the register of windows hidden from capture, their moves and showing, and
// the focus, as the main thread learns of them.
TEST(RecordingOwnControlsTest, TheFactsOfTheOwnControlsFollowTheirWindowsForOtherThreads)
{
    RecordingOwnControls::watch();
    QWindow window;
    window.setFlags(Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 200, 50);
    window.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return window.handle() && window.isVisible(); }));
    const QPointF inside(150, 120);
    const QPointF moved(450, 120);
    EXPECT_FALSE(containedElsewhere(inside)) << "not hidden from capture yet";
    RecordingPrivacy::hide(&window);
    EXPECT_TRUE(containedElsewhere(inside));
    EXPECT_FALSE(containedElsewhere(moved));

    // Each change is published once the main thread's event loop has taken it in.
    window.setPosition(400, 100);
    ASSERT_TRUE(testing_support::waitUntil([&] { return containedElsewhere(moved); }));
    EXPECT_FALSE(containedElsewhere(inside));

    window.requestActivate();
    ASSERT_TRUE(testing_support::waitUntil([&] { return keyboardElsewhere(); }));
    EXPECT_EQ(QGuiApplication::focusWindow(), &window);

    window.hide();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !containedElsewhere(moved); }))
        << "a hidden window covers nothing";
    window.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return containedElsewhere(moved); }));

    RecordingPrivacy::unhide(&window);
    EXPECT_FALSE(containedElsewhere(moved));
    EXPECT_FALSE(keyboardElsewhere());
}

} // namespace
