/*
 * Checks that FrontApp holds no program before start(), takes the one in front when started, and
 * then follows the activations of the simulated workspace. The programs and their windows have to
 * be in place before start(), because the first record is read from them. Program 8 has no bundle
 * identifier, which shows that the identifier of the program before it does not linger.
 */
#include "input/front_app.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_support.h"

namespace {

using FrontAppTest = testing_support::SimDesktopTest;

TEST_F(FrontAppTest, RecordsTheFrontProgramAndFollowsActivations)
{
    platform::SimWindows& windows = desktop().windows();
    for (const qint64 pid : {7, 8, 9}) {
        platform::SimApplication application;
        application.pid = pid;
        application.name = QStringLiteral("App %1").arg(pid);
        if (pid == 7)
            application.bundleIdentifier = QStringLiteral("com.example.seven");
        if (pid == 9)
            application.bundleIdentifier = QStringLiteral("com.example.nine");
        windows.addApplication(application);
        platform::SimWindow window;
        window.pid = pid;
        window.frame = QRectF(0, 0, 10, 10);
        windows.addWindow(window);
    }
    FrontApp front;
    EXPECT_EQ(front.pid(), std::nullopt) << "nothing before start";
    front.start();
    // No activation has happened yet: 9, the last one added, counts as the front program.
    EXPECT_EQ(front.pid(), 9);
    desktop().workspace().activate(8);
    EXPECT_EQ(front.pid(), 8);
    EXPECT_EQ(front.bundleID(), QString()) << "a program without an identifier";
    desktop().workspace().activate(7);
    EXPECT_EQ(front.pid(), 7);
    EXPECT_EQ(front.bundleID(), QStringLiteral("com.example.seven"));
    EXPECT_EQ(front.workspaceFrontmostPid(), 7);
    // Starting again follows once: one activation, one record.
    front.start();
    desktop().workspace().activate(8);
    EXPECT_EQ(front.pid(), 8);
    // Programs that come back to the front bring their own identifiers again.
    for (const auto& [pid, name] : {std::pair<qint64, const char*>{9, "com.example.nine"},
                                    {7, "com.example.seven"},
                                    {9, "com.example.nine"}}) {
        // Each round moves to a different program, and 9 comes twice, so an identifier kept from
        // the round before would fail.
        desktop().workspace().activate(pid);
        EXPECT_EQ(front.bundleID(), QLatin1String(name)) << pid;
    }
}

} // namespace
