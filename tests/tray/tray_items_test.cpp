/*
 * Checks the small decisions behind the tray by passing plain values in and comparing what comes
 * back, with no window and no event loop. The tables run one row at a time and print the row's
 * name or inputs on failure, so a broken limit can be read straight from the output. Prefs choose
 * the items, raw levels choose symbol names, and the clock tests cover when to wake and what to
 * write. Time zones and locales are passed in explicitly in the clock tests, so the machine's own
 * settings do not decide those results.
 */
#include "settings/app_prefs.h"
#include "support/test_support.h"
#include "tray/clock_schedule.h"
#include "tray/tray_items.h"

#include <gtest/gtest.h>
#include <limits>

using Item = TrayItems::Item;

namespace {

// Quick settings stand in every expected list, even in the last row where all four switches are
// off. The stay-awake item needs two switches at once, on and showIcon; the second and third rows
// each turn off one of them. The order in the lists is checked too.
TEST(TrayItems, TheSettingsChooseTheItems)
{
    struct Case {
        const char* what;
        bool keyboard;
        bool stayAwake;
        bool cup;
        bool clock;
        QList<Item> expected;
    };
    const Case cases[] = {
        {"all of them",
         true,
         true,
         true,
         true,
         {Item::keyboardLanguage, Item::stayAwake, Item::quickSettings, Item::clock}},
        {"stay-awake on with its icon hidden",
         true,
         true,
         false,
         true,
         {Item::keyboardLanguage, Item::quickSettings, Item::clock}},
        {"the icon shown while stay-awake is off",
         false,
         false,
         true,
         true,
         {Item::quickSettings, Item::clock}},
        {"no clock", false, false, false, false, {Item::quickSettings}},
    };
    for (const Case& c : cases) {
        AppPrefs prefs;
        prefs.tray.showKeyboardLanguage = c.keyboard;
        prefs.stayAwake.on = c.stayAwake;
        prefs.stayAwake.showIcon = c.cup;
        prefs.taskbar.showClock = c.clock;
        EXPECT_EQ(TrayItems::items(prefs), c.expected) << c.what;
    }
}

TEST(TrayItems, VolumeSymbols)
{
    struct Case {
        double volume;
        bool muted;
        const char* symbol;
    };
    // Every ordered comparison with NaN is false, so a plain "volume < limit" test would let NaN
    // through as audible. The row with it requires the silent symbol instead.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The limit lies between 0.01 and 0.02: a level that would read as 1% counts as silent, 2%
    // does not. Muting wins over the level, as full volume with muted set still gives the slashed
    // speaker.
    const Case cases[] = {{0.01, false, "speaker.slash"}, {0.02, false, "speaker.wave.2"},
                          {1, true, "speaker.slash"},     {0, false, "speaker.slash"},
                          {nan, false, "speaker.slash"},  {1, false, "speaker.wave.2"}};
    for (const Case& c : cases)
        EXPECT_EQ(TrayItems::volumeSymbol(c.volume, c.muted), c.symbol) << c.volume << c.muted;
}

TEST(TrayItems, BatterySymbolsByPercentAndCharge)
{
    struct Case {
        int percent;
        bool charging;
        const char* symbol;
    };
    // Each pair of rows sits on both sides of a change halfway between two quarters: 12 rounds
    // down to 0 and 13 up to 25, then 37/38, 62/63 and 87/88. A negative percentage is drawn as
    // empty. Charging hides the level, so 5 and 100 give the same bolt symbol.
    const Case cases[] = {
        {12, false, "battery.0"},  {13, false, "battery.25"},     {37, false, "battery.25"},
        {38, false, "battery.50"}, {62, false, "battery.50"},     {63, false, "battery.75"},
        {87, false, "battery.75"}, {88, false, "battery.100"},    {100, false, "battery.100"},
        {-3, false, "battery.0"},  {5, true, "battery.100.bolt"}, {100, true, "battery.100.bolt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrayItems::batterySymbol({c.percent, c.charging}), c.symbol)
            << c.percent << c.charging;
}

TEST(TrayItems, TheBatteryJoinsTheQuickSettingsWhenShownAndPresent)
{
    // The symbols keep a fixed order: network, speaker, battery. The last argument is the wish to
    // show the battery and the optional state is its presence; both are needed, so either false or
    // nullopt leaves the battery out.
    const Battery::State half{50, false};
    EXPECT_EQ(TrayItems::quickSettingsSymbols(true, 0.5, false, half, true),
              QStringList({"wifi", "speaker.wave.2", "battery.50"}));
    EXPECT_EQ(TrayItems::quickSettingsSymbols(true, 0.5, false, half, false),
              QStringList({"wifi", "speaker.wave.2"}));
    EXPECT_EQ(TrayItems::quickSettingsSymbols(true, 0, false, std::nullopt, true),
              QStringList({"wifi", "speaker.slash"}));
    // Without a Wi-Fi device, no network symbol.
    EXPECT_EQ(TrayItems::quickSettingsSymbols(false, 0.5, false, half, true),
              QStringList({"speaker.wave.2", "battery.50"}));
}

TEST(TrayItems, TheBadgeCountsToNineThenSaysNinePlus)
{
    struct Case {
        int unseen;
        bool shows;
        std::optional<QString> text;
    };
    // No badge is nullopt, not a text. Zero and negative counts give none, and neither does a
    // count of 5 when badges are switched off. The text changes between 9 and 10, and stays "9+"
    // however large the count.
    const Case cases[] = {{0, true, std::nullopt}, {-2, true, std::nullopt}, {1, true, "1"},
                          {9, true, "9"},          {10, true, "9+"},         {1000, true, "9+"},
                          {5, false, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(TrayItems::badgeText(c.unseen, c.shows), c.text) << c.unseen << c.shows;
}

// The default date lets most rows give only a time, while the rows that cross into a new year pass
// their own.
QDateTime utc(int hour, int minute, int second, int millisecond = 0,
              QDate date = QDate(2026, 12, 18))
{
    return QDateTime(date, QTime(hour, minute, second, millisecond), QTimeZone::utc());
}

TEST(ClockSchedule, TheNextBoundaryIsStrictlyAfter)
{
    struct Case {
        const char* what;
        bool seconds;
        QDateTime after;
        QDateTime next;
    };
    // A boundary never returns itself: from 10:15:00 the answer is 10:16:00, otherwise a caller
    // asking again on the boundary would get the same moment for ever. The 1999 row guards the
    // rounding, as a moment before a reference date counts negative from it and C++ integer
    // division truncates toward zero; the answer must still lie ahead, at 12:01:00.
    const Case cases[] = {
        {"59.999 s", false, utc(10, 14, 59, 999), utc(10, 15, 0)},
        {"on a boundary", false, utc(10, 15, 0), utc(10, 16, 0)},
        {"just after one", false, utc(10, 15, 0, 1), utc(10, 16, 0)},
        {"the day changes", false, utc(23, 59, 30), utc(0, 0, 0, 0, QDate(2026, 12, 19))},
        {"the year changes", false, utc(23, 59, 59, 500, QDate(2026, 12, 31)),
         utc(0, 0, 0, 0, QDate(2027, 1, 1))},
        {"seconds: 59.999 s", true, utc(10, 14, 59, 999), utc(10, 15, 0)},
        {"seconds: on a boundary", true, utc(10, 14, 12), utc(10, 14, 13)},
        {"before the reference date", false,
         QDateTime(QDate(1999, 6, 1), QTime(12, 0, 30), QTimeZone::utc()),
         QDateTime(QDate(1999, 6, 1), QTime(12, 1, 0), QTimeZone::utc())},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClockSchedule(c.seconds).next(c.after), c.next) << c.what;
}

TEST(ClockSchedule, EntriesStartAtTheStartThenFollowTheBoundaries)
{
    // The count includes the start, which is kept with its 250 ms and not rounded, so asking for 3
    // gives the start and two boundaries. The first gap is therefore shorter than the rest: 15.75
    // s here, then a full minute.
    EXPECT_EQ(ClockSchedule(false).entries(utc(8, 30, 44, 250), 3),
              QList<QDateTime>({utc(8, 30, 44, 250), utc(8, 31, 0), utc(8, 32, 0)}));
    EXPECT_EQ(ClockSchedule(true).entries(utc(8, 30, 44, 250), 3),
              QList<QDateTime>({utc(8, 30, 44, 250), utc(8, 30, 45), utc(8, 30, 46)}));
    // A zone half an hour off UTC: its minutes are still whole minutes.
    const QTimeZone india("Asia/Kolkata");
    const QDateTime local(QDate(2026, 12, 18), QTime(14, 0, 30), india);
    EXPECT_EQ(ClockSchedule(false).next(local).time(), QTime(14, 1, 0));
    // A clock set back is simply read again: the next boundary follows the new time.
    EXPECT_EQ(ClockSchedule(false).next(utc(8, 0, 10)), utc(8, 1, 0));
}

TEST(TrayClock, FrenchFirstGivesFrenchFranceWhateverTheRegion)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // Only the first language in the list counts. French there gives fr_FR even for fr-CA; French
    // in second place, or an empty list, leaves the locale passed in.
    EXPECT_EQ(TrayClock::locale({"fr"}, german).name(), "fr_FR");
    EXPECT_EQ(TrayClock::locale({"fr-CA", "en"}, german).name(), "fr_FR");
    EXPECT_EQ(TrayClock::locale({"en", "fr"}, german).name(), "de_DE");
    EXPECT_EQ(TrayClock::locale({}, german).name(), "de_DE");
}

TEST(TrayClock, TimeAndDateTextsFollowTheLocale)
{
    // The moment is picked to tell formats apart: hour 15 separates 24-hour from 12-hour text, the
    // single-digit minute and second show the zero padding, and day 4 of month 3 shows which comes
    // first.
    const QDateTime moment = utc(15, 7, 9, 0, QDate(2026, 3, 4));
    const QLocale french("fr_FR");
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(TrayClock::timeText(moment, french, false), "15:07");
    EXPECT_EQ(TrayClock::timeText(moment, french, true), "15:07:09");
    EXPECT_EQ(TrayClock::dateText(moment, french), "04/03/2026");
    // The space before the marker depends on the locale data's edition.
    const QString afternoon = TrayClock::timeText(moment, american, false);
    EXPECT_TRUE(afternoon.startsWith("3:07") && afternoon.endsWith("PM"))
        << afternoon.toStdString();
    const QString withSeconds = TrayClock::timeText(moment, american, true);
    EXPECT_TRUE(withSeconds.startsWith("3:07:09") && withSeconds.endsWith("PM"))
        << withSeconds.toStdString();
    EXPECT_EQ(TrayClock::dateText(moment, american), "03/04/2026");
    // The C locale's short time has seconds: the clock leaves them out unless asked.
    EXPECT_EQ(TrayClock::timeText(moment, QLocale::c(), false), "15:07");
    EXPECT_EQ(TrayClock::timeText(moment, QLocale::c(), true), "15:07:09");
    // The C locale has no date of its own: the ISO order, not its month name made a number.
    EXPECT_EQ(TrayClock::dateText(moment, QLocale::c()), "2026-03-04");
}

TEST(TrayClock, AZoneThatDoesNotExistGivesUtc)
{
    EXPECT_EQ(TrayClock::zone("Europe/Paris").id(), "Europe/Paris");
    // An unknown zone name falls back to UTC, so the clock still has a valid zone to convert with.
    EXPECT_EQ(TrayClock::zone("Mars/Olympus_Mons").id(), QTimeZone::utc().id());
    EXPECT_EQ(TrayClock::zone("").id(), QTimeZone::utc().id());
}

} // namespace
