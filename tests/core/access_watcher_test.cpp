#include "core/access_watcher.h"
#include "platform/manual_scheduler.h"
#include "platform/sim/sim_privacy.h"
#include "support/test_support.h"

namespace {

using namespace std::chrono_literals;
using platform::PrivacyAccess;

class AccessWatcherTest : public testing_support::SimDesktopTest {
protected:
    platform::SimPrivacy& privacy() { return desktop().privacy(); }
};

TEST_F(AccessWatcherTest, FirstFillHoldsEveryPermissionAndCallsNothing)
{
    privacy().setGranted(PrivacyAccess::inputMonitoring, true);
    AccessWatcher watcher;
    int published = 0;
    QObject::connect(&watcher, &AccessWatcher::grantedChanged, [&] { ++published; });
    int changes = 0;
    watcher.setOnChange([&] { ++changes; });

    const AccessWatcher::Granted expected{{Permission::accessibility, false},
                                          {Permission::inputMonitoring, true},
                                          {Permission::screenRecording, false}};
    EXPECT_EQ(watcher.granted(), expected);
    advance(10s);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(published, 0);
}

TEST_F(AccessWatcherTest, GrantingOrRevokingIsReportedOnceAtTheNextPoll)
{
    AccessWatcher watcher;
    int published = 0;
    QObject::connect(&watcher, &AccessWatcher::grantedChanged, [&] { ++published; });
    int changes = 0;
    watcher.setOnChange([&] {
        ++changes;
        EXPECT_EQ(published, changes) << "observers learn first, then the callback";
    });

    privacy().setGranted(PrivacyAccess::accessibility, true);
    advance(1999ms);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(watcher.granted().value(Permission::accessibility));
    advance(1ms);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(watcher.granted().value(Permission::accessibility));
    advance(20s);
    EXPECT_EQ(changes, 1);

    privacy().setGranted(PrivacyAccess::accessibility, false);
    advance(2s);
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(watcher.granted().value(Permission::accessibility));
    EXPECT_EQ(published, 2);
}

TEST_F(AccessWatcherTest, RefreshPollsAtOnce)
{
    AccessWatcher watcher;
    int changes = 0;
    watcher.setOnChange([&] { ++changes; });
    privacy().setGranted(PrivacyAccess::screenRecording, true);
    watcher.refresh();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(watcher.granted().value(Permission::screenRecording));
    watcher.refresh();
    EXPECT_EQ(changes, 1);
}

TEST_F(AccessWatcherTest, AllGrantedNeedsAccessibilityAndInputMonitoringOnly)
{
    struct Case {
        bool accessibility, inputMonitoring, screenRecording, allGranted;
    };
    const Case cases[] = {
        {true, true, false, true},  {true, true, true, true},     {true, false, true, false},
        {false, true, true, false}, {false, false, false, false},
    };
    for (const Case& c : cases) {
        privacy().setGranted(PrivacyAccess::accessibility, c.accessibility);
        privacy().setGranted(PrivacyAccess::inputMonitoring, c.inputMonitoring);
        privacy().setGranted(PrivacyAccess::screenRecording, c.screenRecording);
        AccessWatcher watcher;
        EXPECT_EQ(watcher.allGranted(), c.allGranted)
            << c.accessibility << c.inputMonitoring << c.screenRecording;
    }
}

TEST_F(AccessWatcherTest, PollingStopsWithTheWatcher)
{
    auto watcher = std::make_unique<AccessWatcher>();
    int changes = 0;
    watcher->setOnChange([&] { ++changes; });
    watcher.reset();
    privacy().setGranted(PrivacyAccess::accessibility, true);
    advance(4s);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(desktop().manualScheduler().pendingCount(), 0u);
}

} // namespace
