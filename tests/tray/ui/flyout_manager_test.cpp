/*
 * Drives a FlyoutManager over a simulated desktop and a hand-advanced scheduler, and checks which
 * panels open, where they stand and when they close. Most tests enter through toggle(), which
 * opens a kind of flyout and, called again for an open calendar, closes it. The calendar can bring
 * screenshots and notifications with it, stacked upwards from the bar, so the expected geometries
 * are sums of bar, panels and gaps. The manager shares the preferences, the feed and the swipe
 * with the fixture, and the tests steer it by changing those. Movements are checked after
 * advance(), without real waiting.
 */
#include "platform/manual_scheduler.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_pointer.h"
#include "platform/sim/sim_system_log.h"
#include "platform/sim/sim_windows.h"
#include "settings/prefs_store.h"
#include "support/test_support.h"
#include "tray/notification_feed.h"
#include "tray/notification_swipe.h"
#include "tray/ui/flyout_manager.h"
#include "tray/ui/flyout_panel.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Panel = FlyoutManager::Panel;

namespace {

// One 1440 × 900 screen whose free area leaves out a 25-point menu bar; the pointer in its
// middle; a bar 40 high with 28-point icons (48 in all).
class FlyoutManagerTest : public testing_support::SimDesktopTest {
protected:
    FlyoutManagerTest()
        : store(platform().scheduler()), swipe(platform().scheduler()),
          flyouts(platform(), store, feed, swipe)
    {
        platform::Display screen;
        screen.frame = QRectF(0, 0, 1440, 900);
        // Screen frames count from the bottom edge, so 875 points from y = 0 leave the top 25 to
        // the menu bar. The panel geometries compared below count from the top.
        screen.visibleFrame = QRectF(0, 0, 1440, 875);
        screen.number = 1;
        desktop().displays().setScreens({screen});
        desktop().pointer().warp(QPointF(700, 450));
        store.update([](AppPrefs& prefs) {
            // The bar takes 48 points and flyouts keep 12 above it, so the lowest panel ends at
            // 900 - 48 - 12 = 840 from the top.
            prefs.taskbar.height = 40;
            prefs.taskbar.iconSize = 28;
        });
        // The hook reads the member when it is called, so a test can set captures after
        // construction, as long as it does so before opening the calendar.
        flyouts.captureItems = [this] { return captures; };
    }

    // A missing panel gives an empty rectangle, so a comparison with a real geometry fails instead
    // of dereferencing null.
    QRect geometryOf(FlyoutPanel* panel) const { return panel ? panel->geometry() : QRect(); }

    // The title doubles as the key, so entries with different titles are also different by key.
    void receive(const QString& title)
    {
        TrayNotification entry;
        entry.app = "Chat";
        entry.title = title;
        entry.key = title;
        feed.receive(entry);
    }

    // The manager is built from the three members above it. Members are constructed in order of
    // declaration and destroyed in reverse, so it has to stay below them to be gone before they
    // are.
    PrefsStore store;
    NotificationFeed feed;
    NotificationSwipe swipe;
    FlyoutManager flyouts;
    QStringList captures;
};

TEST_F(FlyoutManagerTest, TheCalendarOpensWithItsCompanionsAndASecondClickClosesAll)
{
    captures = {"c.png", "b.png", "a.png"};
    // The feed has to run before the calendar opens: with a stopped feed the notifications panel
    // is not made.
    feed.start();
    flyouts.toggle(FlyoutKind::calendar, std::nullopt);
    ASSERT_EQ(flyouts.current(), FlyoutKind::calendar);
    // In the screen space: (1088, 60, 340, 440); the screenshots 10 above, one row; the
    // notifications 10 above those.
    EXPECT_EQ(geometryOf(flyouts.panel()), QRect(1088, 400, 340, 440));
    EXPECT_TRUE(flyouts.panel()->isVisible());
    EXPECT_EQ(geometryOf(flyouts.capturesPanel()), QRect(1088, 264, 340, 126));
    ASSERT_NE(flyouts.notificationsPanel(), nullptr);
    // QRect::bottom() is top + height - 1, hence the + 1 to get the real edge. The screenshots
    // begin at 400 - 10 - 126 = 264, so the notifications end at 254.
    EXPECT_EQ(geometryOf(flyouts.notificationsPanel()).bottom() + 1, 264 - 10);
    // Swipes are watched while the calendar and its notifications are open, and closing them has
    // to end the watch.
    EXPECT_TRUE(swipe.isWatching());

    flyouts.toggle(FlyoutKind::calendar, std::nullopt);
    EXPECT_EQ(flyouts.current(), std::nullopt);
    EXPECT_EQ(flyouts.panel(), nullptr);
    EXPECT_EQ(flyouts.capturesPanel(), nullptr);
    EXPECT_EQ(flyouts.notificationsPanel(), nullptr);
    EXPECT_FALSE(swipe.isWatching());
}

TEST_F(FlyoutManagerTest, QuickSettingsReplaceTheCalendarAndItsCompanions)
{
    captures = {"a.png"};
    feed.start();
    flyouts.toggle(FlyoutKind::calendar, std::nullopt);
    // QPointer turns null when its panel is deleted. The old panels may be gone already or only
    // hidden while they await deletion, and the checks below accept both.
    const QPointer<FlyoutPanel> calendar = flyouts.panel();
    const QPointer<FlyoutPanel> shots = flyouts.capturesPanel();
    flyouts.toggle(FlyoutKind::quickSettings, std::nullopt);
    EXPECT_EQ(flyouts.current(), FlyoutKind::quickSettings);
    EXPECT_TRUE(!calendar || !calendar->isVisible());
    EXPECT_TRUE(!shots || !shots->isVisible());
    EXPECT_EQ(flyouts.capturesPanel(), nullptr);
    EXPECT_EQ(flyouts.notificationsPanel(), nullptr);
    // Right edge 12 from the screen's side and bottom edge 60 from its foot: x = 1068, y = 510.
    EXPECT_EQ(geometryOf(flyouts.panel()), QRect(1440 - 12 - 360, 900 - 60 - 330, 360, 330));
}

// The hooks are asked anew at each opening. A readable brightness adds 46 points to the bare 330,
// and a keyboard light adds 38 more: 330 + 46 + 38 = 414.
TEST_F(FlyoutManagerTest, QuickSettingsAreSizedAtEachOpening)
{
    struct Case {
        bool brightness;
        bool keyboard;
        int height;
    };
    const Case cases[] = {{false, false, 330}, {true, false, 376}, {true, true, 414}};
    for (const Case& c : cases) {
        // The hooks stay installed after the round ends, so each lambda keeps its own copy of the
        // case.
        flyouts.brightnessReadable = [c] { return c.brightness; };
        flyouts.keyboardLightReadable = [c] { return c.keyboard; };
        flyouts.toggle(FlyoutKind::quickSettings, std::nullopt);
        EXPECT_EQ(geometryOf(flyouts.panel()).size(), QSize(360, c.height)) << c.height;
        // Without this the flyout would still be open when the next round toggles the same kind.
        flyouts.dismiss();
    }
}

TEST_F(FlyoutManagerTest, EachOpeningMakesFreshPanelsAndContent)
{
    int made = 0;
    // Counts each request for content, including those answered with null, so an unexpected
    // companion panel would raise the number too.
    flyouts.makeContent = [&made](Panel panel, QWidget* parent) -> QWidget* {
        ++made;
        return panel == Panel::calendar ? new QLabel("calendar", parent) : nullptr;
    };
    flyouts.toggle(FlyoutKind::calendar, std::nullopt);
    const QPointer<FlyoutPanel> first = flyouts.panel();
    ASSERT_TRUE(first);
    EXPECT_NE(qobject_cast<QLabel*>(first->content()), nullptr);
    // The first of these two calls closes the calendar and the second opens it again.
    flyouts.toggle(FlyoutKind::calendar, std::nullopt);
    flyouts.toggle(FlyoutKind::calendar, std::nullopt);
    // If the first panel has been deleted, data() is null and still differs from the new panel. If
    // it only awaits deletion, the two addresses differ.
    EXPECT_NE(flyouts.panel(), first.data());
    EXPECT_EQ(made, 2); // no screenshots, no started feed: the calendar alone, twice
}

// Each row sets up the screen, the pictures, the preference and the feed before opening, then says
// which companions must appear. The last two rows pin the limit: a screen 761 high leaves the
// notifications 80 points, which is too few, and one of 762 leaves 81, which is enough.
TEST_F(FlyoutManagerTest, CompanionsStayAwayWithoutPicturesFeedOrRoom)
{
    struct Case {
        const char* what;
        QStringList pictures;
        bool showCaptures;
        bool feedStarted;
        double screenHeight;
        bool captures;
        bool notifications;
    };
    const Case cases[] = {
        {"everything", {"a.png"}, true, true, 900, true, true},
        {"no pictures: the notifications stand on the calendar", {}, true, true, 900, false, true},
        {"screenshots switched off", {"a.png"}, false, true, 900, false, true},
        {"the feed stopped", {"a.png"}, true, false, 900, true, false},
        // 48 bar + 12 + 440 calendar + 10 + 126 shots + 10 + 10 under the top: 656, and 80
        // more points are not enough.
        {"80 points of room", {"a.png"}, true, true, 656 + 25 + 80, true, false},
        {"81 points of room", {"a.png"}, true, true, 656 + 25 + 81, true, true},
    };
    for (const Case& c : cases) {
        platform::Display screen;
        screen.frame = QRectF(0, 0, 1440, c.screenHeight);
        screen.visibleFrame = QRectF(0, 0, 1440, c.screenHeight - 25);
        desktop().displays().setScreens({screen});
        captures = c.pictures;
        store.update([&c](AppPrefs& prefs) { prefs.tray.showRecentCaptures = c.showCaptures; });
        // The feed carries its state from row to row, so each one sets it explicitly, either way.
        if (c.feedStarted)
            feed.start();
        else
            feed.stop(false);
        flyouts.toggle(FlyoutKind::calendar, std::nullopt);
        EXPECT_EQ(flyouts.capturesPanel() != nullptr, c.captures) << c.what;
        EXPECT_EQ(flyouts.notificationsPanel() != nullptr, c.notifications) << c.what;
        if (flyouts.notificationsPanel()) {
            // The notifications stand on the screenshots if there are any, otherwise directly on
            // the calendar.
            const QRect below =
                geometryOf(flyouts.capturesPanel() ? flyouts.capturesPanel() : flyouts.panel());
            EXPECT_EQ(geometryOf(flyouts.notificationsPanel()).bottom() + 1 + 10, below.top())
                << c.what;
            // From the top: 25 points of menu bar and a gap of 10, so the stack may reach up to y
            // = 35 at most.
            EXPECT_GE(geometryOf(flyouts.notificationsPanel()).top(), 25 + 10) << c.what;
        }
        flyouts.dismiss();
    }
}

// Two unseen entries become none when the panel opens, and six more arriving while it is open must
// not count as unseen.
TEST_F(FlyoutManagerTest, OpeningTheNotificationsMarksThemSeenAndNewOnesStaySeen)
{
    feed.start();
    receive("one");
    receive("two");
    ASSERT_EQ(feed.list().unseen, 2);
    flyouts.toggle(FlyoutKind::calendar, std::nullopt);
    ASSERT_NE(flyouts.notificationsPanel(), nullptr);
    EXPECT_EQ(feed.list().unseen, 0);
    const QRect before = geometryOf(flyouts.notificationsPanel());
    for (int i = 0; i < 6; ++i)
        receive(QStringLiteral("more %1").arg(i));
    // Lets the resizing run to its end, so that the geometry read next is the final one.
    advance(FlyoutManager::resizeFor);
    EXPECT_EQ(feed.list().unseen, 0);
    const QRect after = geometryOf(flyouts.notificationsPanel());
    // The panel stands on the one below it, so any growth goes upwards and the bottom edge must
    // not move.
    EXPECT_EQ(after.bottom(), before.bottom());
    EXPECT_GE(after.height(), before.height());
}

// Folding and unfolding are not symmetrical: the stored setting goes on when the movement ends,
// but goes off as soon as unfolding begins.
TEST_F(FlyoutManagerTest, FoldingStoresTheSettingOnlyOnceThePanelsHaveMoved)
{
    captures = {"a.png"};
    flyouts.toggle(FlyoutKind::calendar, std::nullopt);
    const QRect calendar = geometryOf(flyouts.panel());
    flyouts.setCalendarCollapsed(true);
    // One millisecond short of the end the setting must still be off. The next millisecond
    // completes the movement and stores it.
    advance(FlyoutManager::foldFor - 1ms);
    EXPECT_FALSE(store.config().tray.calendarCollapsed);
    advance(1ms);
    EXPECT_TRUE(store.config().tray.calendarCollapsed);
    // The calendar keeps its bottom edge; the screenshots follow its top.
    EXPECT_EQ(geometryOf(flyouts.panel()),
              QRect(calendar.x(), calendar.bottom() + 1 - 64, 340, 64));
    EXPECT_EQ(geometryOf(flyouts.capturesPanel()).bottom() + 1 + 10,
              geometryOf(flyouts.panel()).top());

    // Unfolding: the setting goes off at once.
    flyouts.setCalendarCollapsed(false);
    EXPECT_FALSE(store.config().tray.calendarCollapsed);
    advance(FlyoutManager::foldFor);
    EXPECT_EQ(geometryOf(flyouts.panel()), calendar);

    flyouts.setCapturesCollapsed(true);
    EXPECT_FALSE(store.config().tray.capturesCollapsed);
    advance(FlyoutManager::foldFor);
    EXPECT_TRUE(store.config().tray.capturesCollapsed);
    EXPECT_EQ(geometryOf(flyouts.capturesPanel()).height(), 48);

    // With nothing open, only the setting changes.
    flyouts.dismiss();
    flyouts.setCalendarCollapsed(false);
    // The screenshots were left folded above, so this takes their setting from on to off with no
    // time advanced.
    flyouts.setCapturesCollapsed(false);
    EXPECT_FALSE(store.config().tray.calendarCollapsed);
    EXPECT_FALSE(store.config().tray.capturesCollapsed);
}

// The stored setting alone gives the folded height, with no movement first: the top is at 900 - 60
// - 64 = 776, where folding an open calendar also ends.
TEST_F(FlyoutManagerTest, AFoldedCalendarOpensFolded)
{
    store.update([](AppPrefs& prefs) { prefs.tray.calendarCollapsed = true; });
    flyouts.toggle(FlyoutKind::calendar, std::nullopt);
    EXPECT_EQ(geometryOf(flyouts.panel()), QRect(1088, 900 - 60 - 64, 340, 64));
}

// Points count from the top here. The flyout covers x 1068 to 1428 and y 510 to 840, so (1200,
// 600) is on it. The bar begins at 900 - 48 = 852, so (300, 880) is on the bar.
TEST_F(FlyoutManagerTest, ClicksElsewhereCloseAboveTheBarUnlessHeldOpen)
{
    struct Case {
        const char* what;
        QPointF pointer;
        bool holdOpen;
        bool closes;
    };
    const Case cases[] = {
        {"on the desktop", QPointF(300, 300), false, true},
        {"held open", QPointF(300, 300), true, false},
        {"on the flyout", QPointF(1200, 600), false, false},
        {"on the bar", QPointF(300, 880), false, false},
    };
    for (const Case& c : cases) {
        flyouts.toggle(FlyoutKind::quickSettings, std::nullopt);
        flyouts.setHoldOpen(c.holdOpen);
        flyouts.outsideClick(c.pointer);
        EXPECT_EQ(flyouts.current() == std::nullopt, c.closes) << c.what;
        // Clears the hold and closes whatever the case left open, so the next toggle opens instead
        // of closing.
        flyouts.setHoldOpen(false);
        flyouts.dismiss();
    }
}

TEST_F(FlyoutManagerTest, EscapeCloses)
{
    flyouts.toggle(FlyoutKind::calendar, std::nullopt);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent() delivers to the panel directly and returns after handling, so neither real focus
    // nor an event loop is needed.
    QCoreApplication::sendEvent(flyouts.panel(), &escape);
    EXPECT_EQ(flyouts.current(), std::nullopt);
}

// At namespace scope because a Qt message handler is a plain function pointer and cannot capture a
// list of the test's own.
QStringList flyoutWarnings;

void keepFlyoutWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        flyoutWarnings << message;
}

// Hides losing the focus, as a window system tells it: the panel's deactivation comes from
// within its own hiding.
class DeactivatesAsItHides final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The cast holds only because the filter is installed on a FlyoutPanel and nothing else.
        if (event->type() == QEvent::Hide)
            emit static_cast<FlyoutPanel*>(watched)->deactivated();
        // False lets the hiding go on to the panel as usual; the filter only adds the signal in
        // the middle of it.
        return false;
    }
};

// Escape hides the panel, which loses the focus and so asks to close the flyouts again from
// within their closing: they close once, and nothing is deleted twice or through a null
// pointer.
TEST_F(FlyoutManagerTest, ClosingFromWithinTheirOwnClosingClosesOnce)
{
    // Neither on the flyout nor on the bar, so the pointer is where an outside click closes.
    desktop().pointer().warp(QPointF(300, 300));
    flyouts.toggle(FlyoutKind::quickSettings, std::nullopt);
    ASSERT_NE(flyouts.panel(), nullptr);
    DeactivatesAsItHides deactivates;
    flyouts.panel()->installEventFilter(&deactivates);
    flyouts.panel()->show();
    // Created after the opening, so it counts just the closings caused by the key.
    QSignalSpy closed(&flyouts, &FlyoutManager::closed);
    flyoutWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepFlyoutWarning);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(flyouts.panel(), &escape);
    // No event loop runs here, so deletions put off with deleteLater() are carried out by hand,
    // while the handler still listens for warnings about them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Restored before the checks, so that later messages go to the usual handler again.
    qInstallMessageHandler(previous);
    EXPECT_EQ(flyouts.current(), std::nullopt);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(flyoutWarnings.isEmpty()) << flyoutWarnings.join('\n').toStdString();
}

// With two screens, index 9 matches none and the pointer's screen, the right one, is taken: its
// flyout ends at 1440 + 1920 - 12 = 3348. Index 0 is valid and wins over the pointer, so that
// flyout ends at 1428 on the left screen.
TEST_F(FlyoutManagerTest, AScreenOutOfRangeOpensUnderThePointerAndNoScreenOpensNothing)
{
    platform::Display left;
    left.frame = QRectF(0, 0, 1440, 900);
    left.visibleFrame = left.frame;
    platform::Display right = left;
    right.frame = QRectF(1440, 0, 1920, 1080);
    right.visibleFrame = right.frame;
    desktop().displays().setScreens({left, right});
    desktop().pointer().warp(QPointF(2000, 0));
    flyouts.toggle(FlyoutKind::quickSettings, 9);
    EXPECT_EQ(geometryOf(flyouts.panel()).right() + 1, 1440 + 1920 - 12);
    flyouts.dismiss();
    flyouts.toggle(FlyoutKind::quickSettings, 0);
    EXPECT_EQ(geometryOf(flyouts.panel()).right() + 1, 1440 - 12);
    flyouts.dismiss();

    desktop().displays().setScreens({});
    flyouts.toggle(FlyoutKind::quickSettings, std::nullopt);
    EXPECT_EQ(flyouts.current(), std::nullopt);
    EXPECT_EQ(flyouts.panel(), nullptr);
    // Neither is worth a word in the log.
    EXPECT_TRUE(desktop().systemLog().messages().filter(QStringLiteral("Flyouts")).isEmpty());
}

// A swipe can be started without any flyout. dismiss() must still end it and forget its target,
// but must not report a closing that did not happen.
TEST_F(FlyoutManagerTest, DismissingWithNothingOpenOnlyStopsTheSwipe)
{
    QSignalSpy closed(&flyouts, &FlyoutManager::closed);
    swipe.start();
    swipe.hover("a", true, nullptr);
    flyouts.dismiss();
    EXPECT_FALSE(swipe.isWatching());
    EXPECT_EQ(swipe.target(), std::nullopt);
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(flyouts.current(), std::nullopt);
}

TEST_F(FlyoutManagerTest, TheInstalledManagerAnswersTheSeam)
{
    Flyouts::install(&flyouts);
    Flyouts::shared().toggle(FlyoutKind::quickSettings, std::nullopt);
    EXPECT_EQ(flyouts.current(), FlyoutKind::quickSettings);
    Flyouts::shared().dismiss();
    EXPECT_EQ(flyouts.current(), std::nullopt);
    // The fixture's manager dies with the test, so the shared entry must not keep pointing at it.
    Flyouts::install(nullptr);
}

TEST(SwipeWatch, WatchingTakesTouchpadEventsSentToTheProgramsWindows)
{
    platform::ManualClock clock;
    platform::ManualScheduler scheduler(clock);
    NotificationSwipe swipe(scheduler);
    QWindow window;
    swipe.hover("a", true, nullptr);
    // The angle delta is the same -120 in each event, so the different results come from the
    // pixels, the phase and whether the swipe is watching.
    const auto send = [&](QPoint pixels, Qt::ScrollPhase phase) {
        QWheelEvent event(QPointF(5, 5), QPointF(5, 5), pixels, QPoint(-120, 0), Qt::NoButton,
                          Qt::NoModifier, phase, false);
        QCoreApplication::sendEvent(&window, &event);
    };
    // Not watching: the event goes on as usual.
    send(QPoint(-40, 0), Qt::ScrollBegin);
    EXPECT_EQ(swipe.offset(), 0);

    swipe.start();
    // Starting twice must neither count an event twice, which would make the offset 80 instead of
    // 40, nor require a second stop().
    swipe.start();
    send(QPoint(0, 0), Qt::NoScrollPhase); // a mouse wheel
    EXPECT_EQ(swipe.offset(), 0);
    send(QPoint(-40, 0), Qt::ScrollBegin);
    EXPECT_EQ(swipe.offset(), 40);
    // Stopping drops the offset of 40 gathered so far, and the update sent afterwards adds
    // nothing.
    swipe.stop();
    send(QPoint(-40, 0), Qt::ScrollUpdate);
    EXPECT_EQ(swipe.offset(), 0);
}

} // namespace
