#include "platform/power_events.h"
#include "platform/sim/sim_clock_changes.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_output_volume.h"
#include "platform/sim/sim_power_sources.h"
#include "platform/sim/sim_system_log.h"
#include "platform/sim/sim_wifi.h"
#include "settings/prefs_store.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "tray/flyouts.h"
#include "tray/notification_feed.h"
#include "tray/ui/clock_button.h"
#include "tray/ui/tray_button.h"
#include "tray/ui/tray_view.h"

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Records the toggles the tray asks for.
class RecordingFlyouts final : public Flyouts {
public:
    // Registers itself as the receiver of toggles for as long as it lives. The destructor clears
    // the registration, so nothing is left pointing at a dead recorder when the next test begins.
    RecordingFlyouts() { install(this); }
    ~RecordingFlyouts() override { install(nullptr); }
    // Writes a call as kind and screen, for example "calendar none" when no screen is given or
    // "quickSettings 1" for screen 1. Whatever is not the calendar is written as quickSettings.
    void toggle(FlyoutKind kind, std::optional<int> screen) override
    {
        calls << QStringLiteral("%1 %2")
                     .arg(kind == FlyoutKind::calendar ? "calendar" : "quickSettings")
                     .arg(screen ? QString::number(*screen) : QStringLiteral("none"));
    }
    QStringList calls;
};

// The maximum capacity is fixed at 100, so the current capacity is the percentage itself.
QVariantMap batteryAt(int percent, bool charging)
{
    return {{"Type", QStringLiteral("InternalBattery")},
            {"Current Capacity", percent},
            {"Max Capacity", 100},
            {"Is Charging", charging}};
}

// The wall clock starts at 9:26:53 UTC on 14 March 2025; the clock shows UTC in French.
class TrayViewTest : public testing_support::SimDesktopTest {
protected:
    // Gives the tests a common start: half volume, not muted, and a battery at 50 percent that is
    // not charging.
    TrayViewTest() : store(platform().scheduler())
    {
        desktop().outputVolume().setState(0.5, false);
        desktop().powerSources().setDescriptions({batteryAt(50, false)});
    }

    // Builds the tray from the state at the moment of the call and sizes it by hand, since no
    // layout does. Zone and locale are pinned so that the expected texts do not depend on the
    // machine. They are set on this clock button only: one the tray builds later needs its locale
    // set again. The clock is missing when the preferences turn it off, hence the check.
    std::unique_ptr<TrayView> makeTray()
    {
        auto tray = std::make_unique<TrayView>(store, feed, platform().scheduler());
        tray->resize(tray->sizeHint());
        if (tray->clockButton()) {
            tray->clockButton()->setTimeZone(QTimeZone::utc());
            tray->clockButton()->setLocale(QLocale("fr_FR"));
        }
        return tray;
    }

    // Numbers titles from the feed's present length, so a second call goes on where the first
    // stopped and keys stay distinct: "message 0", then "message 1" and so on.
    void receive(int count)
    {
        for (int i = 0; i < count; ++i) {
            TrayNotification entry;
            entry.app = "Chat";
            entry.title = QStringLiteral("message %1").arg(feed.list().items.size());
            entry.key = entry.title;
            feed.receive(entry);
        }
    }

    // The trays are locals of the tests, so they are destroyed before these members, which they
    // watch.
    PrefsStore store;
    NotificationFeed feed;
    RecordingFlyouts flyouts;
};

TEST_F(TrayViewTest, TheQuickSettingsShowNetworkVolumeAndBattery)
{
    struct Case {
        const char* what;
        double level;
        bool muted;
        QList<QVariantMap> sources;
        bool showBattery;
        QStringList symbols;
    };
    // The rows also fix the order of the symbols and two less obvious choices. Charging wins over
    // the level, so 12 percent on the charger gives battery.100.bolt while 12 percent off it gives
    // battery.0. A level of 0.01 gives the slashed speaker though nothing is muted.
    const Case cases[] = {
        {"a portable computer",
         0.5,
         false,
         {batteryAt(50, false)},
         true,
         {"wifi", "speaker.wave.2", "battery.50"}},
        {"the battery hidden",
         0.5,
         false,
         {batteryAt(50, false)},
         false,
         {"wifi", "speaker.wave.2"}},
        {"no battery", 0.5, false, {}, true, {"wifi", "speaker.wave.2"}},
        {"muted and charging",
         0.5,
         true,
         {batteryAt(12, true)},
         true,
         {"wifi", "speaker.slash", "battery.100.bolt"}},
        {"nearly silent",
         0.01,
         false,
         {batteryAt(12, false)},
         true,
         {"wifi", "speaker.slash", "battery.0"}},
    };
    desktop().wifi().setAvailable(true);
    for (const Case& c : cases) {
        desktop().outputVolume().setState(c.level, c.muted);
        desktop().powerSources().setDescriptions(c.sources);
        store.update([&c](AppPrefs& prefs) { prefs.taskbar.showBattery = c.showBattery; });
        // A new tray for each row, built after the state is set, so the row tests the first
        // reading and not the handling of a change.
        const std::unique_ptr<TrayView> tray = makeTray();
        ASSERT_NE(tray->quickSettingsButton(), nullptr);
        EXPECT_EQ(tray->quickSettingsButton()->symbols(), c.symbols) << c.what;
    }
}

// The network's symbol shows only while a Wi-Fi device is there, and follows one coming and
// going while the bar shows.
TEST_F(TrayViewTest, TheNetworkSymbolShowsOnlyWithAWiFiDevice)
{
    desktop().wifi().setAvailable(false);
    const std::unique_ptr<TrayView> tray = makeTray();
    EXPECT_FALSE(tray->quickSettingsButton()->symbols().contains("wifi"));
    desktop().wifi().setAvailable(true);
    // value(0) gives an empty string when there are no symbols, so a missing one fails the check
    // instead of reading outside the list. It also requires the network to come first.
    EXPECT_EQ(tray->quickSettingsButton()->symbols().value(0), "wifi");
    desktop().wifi().setAvailable(false);
    EXPECT_FALSE(tray->quickSettingsButton()->symbols().contains("wifi"));
}

// A mute made by another program shows as soon as the sound service tells, as in the open
// quick settings; the battery too.
TEST_F(TrayViewTest, VolumeAndBatteryChangesShowAtOnce)
{
    // With Wi-Fi present the speaker is at index 1 and the battery at index 2; without it both
    // would move down by one.
    desktop().wifi().setAvailable(true);
    const std::unique_ptr<TrayView> tray = makeTray();
    EXPECT_EQ(tray->quickSettingsButton()->symbols().at(1), "speaker.wave.2");
    desktop().outputVolume().setState(0.5, true);
    EXPECT_EQ(tray->quickSettingsButton()->symbols().at(1), "speaker.slash");
    desktop().outputVolume().setState(0.5, false);
    EXPECT_EQ(tray->quickSettingsButton()->symbols().at(1), "speaker.wave.2");

    desktop().powerSources().setDescriptions({batteryAt(90, false)});
    // The new description is announced by hand here, and the same tray must then redraw its
    // symbol.
    emit desktop().powerSources().changed();
    EXPECT_EQ(tray->quickSettingsButton()->symbols().at(2), "battery.100");
}

TEST_F(TrayViewTest, TheCupShowsOnlyWhileStayAwakeIsOnWithItsIconAndOpensQuickSettings)
{
    store.update([](AppPrefs& prefs) {
        prefs.stayAwake.on = true;
        prefs.stayAwake.showIcon = false;
    });
    std::unique_ptr<TrayView> tray = makeTray();
    // Null means that the button does not exist, not that it is hidden. The update below must then
    // create it in the live tray.
    EXPECT_EQ(tray->stayAwakeButton(), nullptr);
    store.update([](AppPrefs& prefs) { prefs.stayAwake.showIcon = true; });
    ASSERT_NE(tray->stayAwakeButton(), nullptr);
    // The simulated desktop keeps the Mac's words.
    EXPECT_EQ(tray->stayAwakeButton()->toolTip(), "The Mac stays awake with the lid closed");
    QTest::mouseClick(tray->stayAwakeButton(), Qt::LeftButton);
    QTest::mouseClick(tray->quickSettingsButton(), Qt::LeftButton);
    // One entry for each click: the cup and the quick settings button ask for the same flyout.
    EXPECT_EQ(flyouts.calls, QStringList({"quickSettings none", "quickSettings none"}));
}

TEST_F(TrayViewTest, TheClockOpensTheCalendarOnlyWhenTheSettingsSaySo)
{
    for (const bool opens : {false, true}) {
        // Starts each round with an empty record, so a round sees only its own click.
        flyouts.calls.clear();
        store.update([opens](AppPrefs& prefs) { prefs.tray.calendarOnClockClick = opens; });
        const std::unique_ptr<TrayView> tray = makeTray();
        ASSERT_NE(tray->clockButton(), nullptr);
        QTest::mouseClick(tray->clockButton(), Qt::LeftButton);
        EXPECT_EQ(flyouts.calls, opens ? QStringList{"calendar none"} : QStringList{}) << opens;
    }
    store.update([](AppPrefs& prefs) { prefs.taskbar.showClock = false; });
    EXPECT_EQ(makeTray()->clockButton(), nullptr);
}

// The tray's buttons keep the desktop's own pointer, and the clock's texts are in the house's
// pixels: its size does not follow the base font's points.
TEST_F(TrayViewTest, TheButtonsKeepThePointerAndTheClockIsInPixels)
{
    store.update([](AppPrefs& prefs) {
        prefs.stayAwake.on = true;
        prefs.stayAwake.showIcon = true;
    });
    feed.start();
    receive(3);
    const std::unique_ptr<TrayView> tray = makeTray();
    ASSERT_NE(tray->clockButton(), nullptr);
    ASSERT_NE(tray->stayAwakeButton(), nullptr);
    // The casts give the list one element type, as the three buttons have different classes. Qt
    // sets WA_SetCursor on a widget once a cursor is set on it, so the flag being off shows that
    // the button inherits its pointer.
    for (QWidget* button : {static_cast<QWidget*>(tray->quickSettingsButton()),
                            static_cast<QWidget*>(tray->stayAwakeButton()),
                            static_cast<QWidget*>(tray->clockButton())})
        EXPECT_FALSE(button->testAttribute(Qt::WA_SetCursor)) << button->metaObject()->className();
    // The time and date at 11.5 pixels (12 whole ones), the badge at 10, 6 apart, 8 each side.
    ClockButton& clock = *tray->clockButton();
    // The width worked out below measures the text "3", so a different badge must stop the test
    // here.
    ASSERT_EQ(clock.badge(), "3");
    QFont texts = clock.font();
    texts.setPixelSize(12);
    QFont badge = clock.font();
    badge.setPixelSize(10);
    badge.setWeight(QFont::DemiBold);
    const QFontMetricsF textMetrics(texts);
    // Time and date share one column, as wide as the wider of the two.
    const double column = std::max(textMetrics.horizontalAdvance(clock.timeText()),
                                   textMetrics.horizontalAdvance(clock.dateText()));
    // The capsule is the digit's width plus 10, but at least 18: a digit 6 wide gives 16, which is
    // raised to 18.
    const double capsule = std::max(QFontMetricsF(badge).horizontalAdvance("3") + 10, 18.0);
    // The 16 is the two side margins of 8. A column of 60.4 would give 60.4 + 6 + 18 + 16 = 100.4,
    // rounded up to 101 so that the text is not cut.
    EXPECT_EQ(clock.sizeHint(), QSize(int(std::ceil(column + 6 + capsule + 16)), 40));
}

TEST_F(TrayViewTest, TheBadgeCountsUnseenNotifications)
{
    feed.start();
    const std::unique_ptr<TrayView> tray = makeTray();
    ClockButton* clock = tray->clockButton();
    // With nothing unseen there is no badge at all, rather than a "0".
    EXPECT_EQ(clock->badge(), std::nullopt);
    EXPECT_TRUE(clock->toolTip().isEmpty());
    receive(1);
    EXPECT_EQ(clock->badge(), "1");
    EXPECT_EQ(clock->toolTip(), "1 new notification");
    receive(8);
    EXPECT_EQ(clock->badge(), "9");
    receive(1);
    // Nine is the last number written out; the tenth unseen notification turns the badge to "9+".
    // The tooltip keeps the full count, 12 after two more.
    EXPECT_EQ(clock->badge(), "9+");
    receive(2);
    EXPECT_EQ(clock->toolTip(), "12 new notifications");
    feed.markSeen();
    EXPECT_EQ(clock->badge(), std::nullopt);

    // With the count switched off the clock shows none.
    receive(3);
    store.update([](AppPrefs& prefs) { prefs.tray.notificationCount = false; });
    // Asks the tray for its button again instead of using the pointer from above, because a change
    // of preferences can replace the button. Three notifications are unseen here, so only the
    // preference can account for the missing badge.
    ASSERT_NE(tray->clockButton(), nullptr);
    EXPECT_EQ(tray->clockButton()->badge(), std::nullopt);
}

// From 9:26:53 the next whole minute is 7 seconds away. Stopping one millisecond short and then
// taking that last step shows that the text turns neither early nor late.
TEST_F(TrayViewTest, TheClockTurnsAtWholeMinutesAndFollowsAClockSetBack)
{
    const std::unique_ptr<TrayView> tray = makeTray();
    ClockButton* clock = tray->clockButton();
    EXPECT_EQ(clock->timeText(), "09:26");
    EXPECT_EQ(clock->dateText(), "14/03/2025");
    advance(6999ms); // 9:26:59.999
    EXPECT_EQ(clock->timeText(), "09:26");
    advance(1ms);
    EXPECT_EQ(clock->timeText(), "09:27");

    // The clock is set back half a minute: told so, the button reads it again at once and
    // turns at the next whole minute of the new time.
    desktop().manualClock().setWallNow(QDateTime(QDate(2025, 3, 14), QTime(9, 26, 40), Qt::UTC));
    clock->reschedule();
    EXPECT_EQ(clock->timeText(), "09:26");
    advance(20s);
    EXPECT_EQ(clock->timeText(), "09:27");

    // Midnight turns the date.
    desktop().manualClock().setWallNow(QDateTime(QDate(2025, 3, 14), QTime(23, 59, 30), Qt::UTC));
    // From 23:59:30 the rescheduled turn is 30 seconds off, and that one turn must renew both time
    // and date.
    clock->reschedule();
    advance(30s);
    EXPECT_EQ(clock->timeText(), "00:00");
    EXPECT_EQ(clock->dateText(), "15/03/2025");
}

TEST_F(TrayViewTest, WithSecondsTheClockTicksEverySecond)
{
    store.update([](AppPrefs& prefs) { prefs.tray.showSeconds = true; });
    const std::unique_ptr<TrayView> tray = makeTray();
    EXPECT_EQ(tray->clockButton()->timeText(), "09:26:53");
    advance(1s);
    EXPECT_EQ(tray->clockButton()->timeText(), "09:26:54");
}

TEST_F(TrayViewTest, AfterASleepTheClockReadsTheTimeAtOnce)
{
    const std::unique_ptr<TrayView> tray = makeTray();
    EXPECT_EQ(tray->clockButton()->timeText(), "09:26");
    // Asleep for an hour: the wall clock moved on while no task ran.
    desktop().manualClock().setWallNow(QDateTime(QDate(2025, 3, 14), QTime(10, 31, 5), Qt::UTC));
    // No time is advanced between the wake signal and the check, so a scheduled turn cannot be
    // what renews the text; the tray has to react to the signal itself.
    emit platform().powerEvents().didWake();
    EXPECT_EQ(tray->clockButton()->timeText(), "10:31");
}

TEST_F(TrayViewTest, AClockSetIsReadAtOnceAndTheNextTurnFollowsTheNewTime)
{
    const std::unique_ptr<TrayView> tray = makeTray();
    ClockButton* clock = tray->clockButton();
    // Set forward to 10:31:05: shown at once, no task having run.
    desktop().clockChanges().setClock(QDateTime(QDate(2025, 3, 14), QTime(10, 31, 5), Qt::UTC));
    EXPECT_EQ(clock->timeText(), "10:31");
    // From 10:31:05 the next minute is 55 seconds away, so this stops one millisecond before it.
    advance(54999ms);
    EXPECT_EQ(clock->timeText(), "10:31");
    advance(1ms);
    EXPECT_EQ(clock->timeText(), "10:32");
    // Set back across midnight: the date goes back too, and the old schedule's turn is gone.
    desktop().clockChanges().setClock(QDateTime(QDate(2025, 3, 13), QTime(23, 59, 50), Qt::UTC));
    EXPECT_EQ(clock->timeText(), "23:59");
    EXPECT_EQ(clock->dateText(), "13/03/2025");
    advance(10s);
    EXPECT_EQ(clock->timeText(), "00:00");
    EXPECT_EQ(clock->dateText(), "14/03/2025");
}

TEST_F(TrayViewTest, AChangeOfZoneIsShownAtOnceAndKeptByANewClock)
{
    const std::unique_ptr<TrayView> tray = makeTray();
    EXPECT_EQ(tray->clockButton()->timeText(), "09:26");
    // The same instant, 9:26 UTC, in four zones: Tokyo is 9 hours ahead, Los Angeles 7 behind as
    // summer time has begun, Kiritimati 14 ahead and still on the 14th, Pago Pago 11 behind and so
    // on the day before. Pago Pago must stay last, as the check after the loop expects its time.
    const struct {
        QByteArray zone;
        const char* time;
        const char* date;
    } cases[] = {
        {"Asia/Tokyo", "18:26", "14/03/2025"},
        {"America/Los_Angeles", "02:26", "14/03/2025"},
        {"Pacific/Kiritimati", "23:26", "14/03/2025"},
        {"Pacific/Pago_Pago", "22:26", "13/03/2025"},
    };
    for (const auto& c : cases) {
        desktop().clockChanges().changeZone(c.zone);
        EXPECT_EQ(tray->clockButton()->timeText(), c.time) << c.zone.constData();
        EXPECT_EQ(tray->clockButton()->dateText(), c.date) << c.zone.constData();
    }
    // A new clock (seconds switched on) shows the zone chosen last, not the one at start.
    store.update([](AppPrefs& prefs) { prefs.tray.showSeconds = true; });
    // Only the locale is set again on the new button. Setting a zone here would hide whether the
    // tray passed on the last one.
    tray->clockButton()->setLocale(QLocale("fr_FR"));
    EXPECT_EQ(tray->clockButton()->timeText(), "22:26:53");

    // A zone that does not exist: UTC, with one line in the log.
    const qsizetype logged = desktop().systemLog().messages().size();
    desktop().clockChanges().changeZone("Nowhere/Atlantis");
    EXPECT_EQ(tray->clockButton()->timeText(), "09:26:53");
    EXPECT_EQ(desktop().systemLog().messages().size(), logged + 1);
}

// Pictures of the tray on a light and a dark bar, to look at.
TEST_F(TrayViewTest, PicturesOnLightAndDarkBars)
{
    store.update([](AppPrefs& prefs) {
        prefs.stayAwake.on = true;
        prefs.stayAwake.showIcon = true;
    });
    feed.start();
    receive(12);
    struct Case {
        const char* file;
        QColor bar;
        QColor content;
    };
    const Case cases[] = {{"tray-light.png", QColor(243, 243, 243), Qt::black},
                          {"tray-dark.png", QColor(32, 32, 32), Qt::white}};
    const QDir folder(testing_support::buildPath(u"screenshots"));
    // Creates the folder itself, with any missing parents, as saving a picture does not.
    folder.mkpath(QStringLiteral("."));
    for (const Case& c : cases) {
        const std::unique_ptr<TrayView> tray = makeTray();
        tray->setContentColor(c.content);
        tray->resize(tray->sizeHint().width(), 48);
        // Twice the size with a pixel ratio of 2: the tray paints in its own coordinates, while
        // the loops below walk the doubled pixels.
        QImage picture(tray->size() * 2, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(2);
        picture.fill(c.bar);
        // DrawChildren alone leaves out the tray's own window background, so the bar colour filled
        // in above stays behind the buttons.
        tray->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        ASSERT_TRUE(picture.save(folder.filePath(c.file)));

        // The content colour and the badge's accent are both drawn.
        int content = 0;
        int accent = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                // An exact match, so the blended pixels at the edges of glyphs are not counted.
                if (pixel == c.content)
                    ++content;
                // Adds up the distances of the three channels from (115, 77, 250) and accepts a
                // sum below 40. A pixel (120, 85, 240) gives 5 + 8 + 10 = 23 and counts; the dark
                // bar's (32, 32, 32) gives 346 and does not.
                if (std::abs(pixel.red() - 115) + std::abs(pixel.green() - 77) +
                        std::abs(pixel.blue() - 250) <
                    40)
                    ++accent;
            }
        // 200 pixels of the doubled picture are an area of only 50 in the tray's own units, so
        // this asks that the colour is there, not for an exact shape.
        EXPECT_GT(content, 200) << c.file;
        EXPECT_GT(accent, 200) << c.file;
    }
}

} // namespace
