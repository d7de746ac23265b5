// Automatic restore of the screens' main layout: after the displays settle on a new set-up, at
// launch, and when a program is launched, each on its own switch and its own delays, on the
// manual clock.
#include "mover_test_support.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_support.h"
#include "windows/layout_auto_restore.h"
#include "windows/layout_store.h"
#include "windows/screen_setup.h"
#include "windows/window_layouts.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The restores asked of the window layouts, instead of moving windows.
class RecordingRestores final : public WindowLayouts {
public:
    struct Call {
        QList<SavedWindow> windows;
        // Empty for a restore of the whole layout; otherwise the bundle identifier of the one
        // program to restore.
        std::optional<QString> app;
        bool desktops = false;
        bool operator==(const Call&) const = default;
    };

    // Installs itself as the window layouts in use, so that the restores asked for by the code
    // under test end up in `calls`. The destructor takes it out again before the object is gone.
    RecordingRestores() { install(this); }
    ~RecordingRestores() override { install(nullptr); }
    Q_DISABLE_COPY_MOVE(RecordingRestores)

    int restore(const QList<SavedWindow>& windows, const std::optional<QString>& app,
                bool desktops) override
    {
        calls << Call{windows, app, desktops};
        // Reports each window as restored, though none is moved.
        return int(windows.size());
    }

    QList<Call> calls;
};

// A display 900 points high with 25 of them not visible. The second display in the tests starts at
// x = 1440, right beside the first.
platform::Display autoScreen(quint32 number, double width = 1440, double x = 0)
{
    platform::Display display;
    display.frame = QRectF(x, 0, width, 900);
    display.visibleFrame = QRectF(x, 0, width, 875);
    display.number = number;
    display.name = QStringLiteral("Screen %1").arg(number);
    return display;
}

SavedWindow windowOf(const QString& app, double x)
{
    SavedWindow window;
    window.bundleID = app;
    window.title = app;
    window.frame = QRectF(x, 40, 600, 400);
    return window;
}

class LayoutAutoRestoreTest : public testing_support::SimDesktopTest {
protected:
    // The store keeps its files under the test's own root and reads the simulated clock. The
    // preferences are set to their defaults here and again in the destructor, so that no switch
    // set by one test reaches the next.
    LayoutAutoRestoreTest() : store_(root() + QStringLiteral("/Ostrevin"), platform().clock())
    {
        moverPrefs().setConfig(AppPrefs());
        LayoutStore::install(&store_);
    }
    ~LayoutAutoRestoreTest() override
    {
        // The destructor's body runs before the members are destroyed, so the store is uninstalled
        // while it still exists.
        LayoutStore::install(nullptr);
        moverPrefs().setConfig(AppPrefs());
    }

    void setScreens(QList<platform::Display> screens)
    {
        desktop().displays().setScreens(std::move(screens));
    }
    // Gives the set-up attached now a main layout of `windows`.
    void saveMain(const QList<SavedWindow>& windows)
    {
        // The profile is that of the displays attached at this moment, and the layout is filed
        // under its id. A test must therefore call setScreens() before saveMain(), once for each
        // set-up.
        const LayoutProfile profile = store_.currentProfile();
        store_.setMain(
            {QUuid::createUuid(), profile.name, platform().clock().wallNow(), profile.id, windows},
            profile.id);
    }
    template <class Change> void settings(Change&& change)
    {
        moverPrefs().update(std::forward<Change>(change));
    }
    void launch(const std::optional<QString>& app, qint64 pid = 4000)
    {
        platform::RunningApplication application;
        application.processId = pid;
        application.bundleIdentifier = app;
        application.name = QStringLiteral("Program");
        // Adds the program to the running ones, which is how the workspace tells of a launch. An
        // empty `app` stands for a program without a bundle identifier.
        desktop().workspace().addRunning(application);
    }

    LayoutStore store_;
    RecordingRestores restores_;
    // The one under test, made after the store and the fake it calls, gone before them.
    LayoutAutoRestore autoRestore_;
};

const QList<SavedWindow> oneScreenWindows = {windowOf(QStringLiteral("com.example.mail"), 10)};
const QList<SavedWindow> twoScreenWindows = {windowOf(QStringLiteral("com.example.mail"), 1500),
                                             windowOf(QStringLiteral("com.example.notes"), 20)};

TEST_F(LayoutAutoRestoreTest, ANewSetUpIsRestoredOnceTwoSecondsAfterTheLastScreenChange)
{
    saveMain(oneScreenWindows);
    setScreens({autoScreen(1), autoScreen(2, 1920, 1440)});
    saveMain(twoScreenWindows);
    // Both set-ups now have a layout. Going back to one display before start() makes that the
    // set-up later changes are compared with.
    setScreens({autoScreen(1)});
    autoRestore_.start();
    EXPECT_EQ(autoRestore_.lastSetup(), QStringLiteral("display-1"));

    // The second display arrives in three notifications, each restarting the wait.
    setScreens({autoScreen(1), autoScreen(2, 1920, 1440)});
    // The waits of 1500, 1999 and 1999 ms add up to 5498 ms without a restore, since each
    // notification starts the two seconds anew. The last one lists the displays in the other
    // order, and the set-up's id still comes out as display-1|display-2.
    advance(1500ms);
    setScreens({autoScreen(1), autoScreen(2, 1920, 1440)});
    advance(1999ms);
    setScreens({autoScreen(2, 1920, 1440), autoScreen(1)});
    advance(1999ms);
    EXPECT_TRUE(restores_.calls.isEmpty());
    advance(1ms);
    ASSERT_EQ(restores_.calls.size(), 1);
    EXPECT_EQ(restores_.calls[0], (RecordingRestores::Call{twoScreenWindows, std::nullopt, false}));
    EXPECT_EQ(autoRestore_.lastSetup(), QStringLiteral("display-1|display-2"));

    // Unplugged again: back to the first set-up's layout.
    setScreens({autoScreen(1)});
    advance(2s);
    ASSERT_EQ(restores_.calls.size(), 2);
    EXPECT_EQ(restores_.calls[1].windows, oneScreenWindows);
    // No further restore comes while the displays stay as they are.
    advance(10s);
    EXPECT_EQ(restores_.calls.size(), 2);
}

TEST_F(LayoutAutoRestoreTest, TheSameDisplaysInAnotherResolutionOrArrangementRestoreNothing)
{
    setScreens({autoScreen(1), autoScreen(2, 1920, 1440)});
    saveMain(twoScreenWindows);
    autoRestore_.start();
    // Sizes, positions and the order of the list change here, but the display numbers do not. The
    // set-up's id is made from the displays alone, so the check finds the same set-up and leaves
    // the windows where they are.
    setScreens({autoScreen(1, 1280), autoScreen(2, 2560, 1280)});
    setScreens({autoScreen(2, 2560, -2560), autoScreen(1, 1280)});
    advance(5s);
    EXPECT_TRUE(restores_.calls.isEmpty());
    EXPECT_EQ(autoRestore_.lastSetup(), QStringLiteral("display-1|display-2"));
}

TEST_F(LayoutAutoRestoreTest, ASetUpWithoutAMainLayoutGetsItsProfileAndMovesNothing)
{
    autoRestore_.start();
    setScreens({autoScreen(1), autoScreen(7, 1920, 1440)});
    advance(2s);
    EXPECT_TRUE(restores_.calls.isEmpty());
    // The check files a profile for the new set-up although there is nothing to restore. Its id
    // joins the displays' ids with "|" and its name joins their names with " + ".
    ASSERT_EQ(store_.profiles().size(), 1);
    EXPECT_EQ(store_.profiles()[0].id, QStringLiteral("display-1|display-7"));
    EXPECT_EQ(store_.profiles()[0].name, QStringLiteral("Screen 1 + Screen 7"));
    EXPECT_EQ(autoRestore_.lastSetup(), QStringLiteral("display-1|display-7"));
}

TEST_F(LayoutAutoRestoreTest, WithScreenChangesSwitchedOffTheSetUpIsStillFollowed)
{
    saveMain(oneScreenWindows);
    setScreens({autoScreen(1), autoScreen(2, 1920, 1440)});
    saveMain(twoScreenWindows);
    autoRestore_.start();
    settings([](AppPrefs& config) { config.layouts.restoreWhenScreensChange = false; });
    setScreens({autoScreen(1)});
    advance(2s);
    EXPECT_TRUE(restores_.calls.isEmpty());
    // The set-up is noted even when nothing is restored. If it stayed at display-1|display-2,
    // plugging the second display in again below would look like no change, and the restore
    // expected there would not come.
    EXPECT_EQ(autoRestore_.lastSetup(), QStringLiteral("display-1"));

    // Read when the check runs: switched on again, the next change restores.
    settings([](AppPrefs& config) { config.layouts.restoreWhenScreensChange = true; });
    setScreens({autoScreen(1), autoScreen(2, 1920, 1440)});
    advance(2s);
    ASSERT_EQ(restores_.calls.size(), 1);
    EXPECT_EQ(restores_.calls[0].windows, twoScreenWindows);
}

TEST_F(LayoutAutoRestoreTest, TheRestoreAtLaunchRunsTwoSecondsAfterStartWhenSwitchedOnThen)
{
    saveMain(oneScreenWindows);
    // The switch as it stood at start() decides: turning it off during the two seconds does not
    // stop the restore, and turning it on does not bring one about.
    const struct {
        bool atStart;
        bool afterStart;
        int restores;
    } cases[] = {{false, false, 0}, {true, true, 1}, {true, false, 1}, {false, true, 0}};
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << each.atStart << " then " << each.afterStart);
        restores_.calls.clear();
        settings([&](AppPrefs& config) { config.layouts.restoreAtLaunch = each.atStart; });
        // A fresh object for each case, since the restore at launch belongs to start(). The
        // fixture's autoRestore_ is not started in this test and so adds no calls.
        LayoutAutoRestore autoRestore;
        autoRestore.start();
        settings([&](AppPrefs& config) { config.layouts.restoreAtLaunch = each.afterStart; });
        advance(1999ms);
        EXPECT_TRUE(restores_.calls.isEmpty());
        advance(1ms);
        ASSERT_EQ(restores_.calls.size(), each.restores);
        if (each.restores) {
            EXPECT_EQ(restores_.calls[0],
                      (RecordingRestores::Call{oneScreenWindows, std::nullopt, false}));
        }
    }
}

TEST_F(LayoutAutoRestoreTest, ALaunchedProgramIsRestoredAtOneAndAtTwoAndAHalfSeconds)
{
    saveMain(oneScreenWindows);
    settings([](AppPrefs& config) {
        config.layouts.restoreWhenAppOpens = true;
        // Named programs are restored even when left alone by whole-layout restores.
        config.layouts.ignoredApps = {QStringLiteral("com.example.mail")};
    });
    autoRestore_.start();
    launch(QStringLiteral("com.example.mail"));
    advance(999ms);
    EXPECT_TRUE(restores_.calls.isEmpty());
    advance(1ms);
    // Each pass hands over the layout's whole window list together with the program's identifier;
    // picking that program's windows is left to restore().
    const RecordingRestores::Call pass{oneScreenWindows, QStringLiteral("com.example.mail"), false};
    ASSERT_EQ(restores_.calls.size(), 1);
    EXPECT_EQ(restores_.calls[0], pass);
    // Counted from the launch, this stops at 2499 ms; the second pass is due at 2500, not 2.5
    // seconds after the first.
    advance(1499ms);
    EXPECT_EQ(restores_.calls.size(), 1);
    advance(1ms);
    ASSERT_EQ(restores_.calls.size(), 2);
    EXPECT_EQ(restores_.calls[1], pass);
    advance(10s);
    EXPECT_EQ(restores_.calls.size(), 2);
}

TEST_F(LayoutAutoRestoreTest, LaunchesRestoreNothingWhenOffOrWithoutABundleIdentifier)
{
    saveMain(oneScreenWindows);
    autoRestore_.start();
    // Off (the default).
    launch(QStringLiteral("com.example.mail"), 4001);
    // Longer than the later pass at 2.5 seconds, so that either pass would have shown up.
    advance(3s);
    settings([](AppPrefs& config) { config.layouts.restoreWhenAppOpens = true; });
    launch(std::nullopt, 4002);
    // An empty identifier is treated like a missing one. Passed on as it is, it would ask for the
    // restore of a program with no name.
    launch(QString(), 4003);
    advance(3s);
    EXPECT_TRUE(restores_.calls.isEmpty());
}

TEST_F(LayoutAutoRestoreTest, StartingTwiceFollowsEachNotificationOnce)
{
    saveMain(oneScreenWindows);
    setScreens({autoScreen(1), autoScreen(2, 1920, 1440)});
    saveMain(twoScreenWindows);
    settings([](AppPrefs& config) {
        config.layouts.restoreWhenAppOpens = true;
        config.layouts.restoreAtLaunch = true;
    });
    autoRestore_.start();
    autoRestore_.start();
    EXPECT_TRUE(autoRestore_.isStarted());
    advance(2s);
    EXPECT_EQ(restores_.calls.size(), 1); // the restore at launch, once
    setScreens({autoScreen(1)});
    advance(2s);
    EXPECT_EQ(restores_.calls.size(), 2);
    launch(QStringLiteral("com.example.notes"));
    advance(3s);
    // The launch adds its two passes to the two restores so far. The layout for one display has no
    // window of this program, but the passes are still asked for, because the fake counts calls
    // and not windows moved.
    EXPECT_EQ(restores_.calls.size(), 4);
}

} // namespace
