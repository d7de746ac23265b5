/*
 * Checks the texts of a tray notification: title and detail from an entry, the line that counts
 * further ones, and its age. They are called as static functions with the entry, the clock and the
 * locale passed in, so a plain test without the simulated desktop is enough.
 */
#include "support/test_support.h"
#include "tray/notification_texts.h"

#include <gtest/gtest.h>

namespace {

// The app has the same name in each entry, so a title of "Mail" in the cases can only be the
// fallback for an empty one.
TrayNotification textsEntry(const QString& title, const QString& subtitle, const QString& body)
{
    TrayNotification entry;
    entry.app = QStringLiteral("Mail");
    entry.title = title;
    entry.subtitle = subtitle;
    entry.body = body;
    return entry;
}

TEST(NotificationTexts, TitleAndDetailLeaveOutWhatIsEmpty)
{
    struct Case {
        TrayNotification entry;
        QString title;
        QString detail;
    };
    const Case cases[] = {
        {textsEntry("Lunch", "Anna", "At noon?"), "Lunch", "Anna \u2014 At noon?"},
        {textsEntry("", "Anna", ""), "Mail", "Anna"},
        {textsEntry("Lunch", "", "At noon?"), "Lunch", "At noon?"},
        {textsEntry("", "", ""), "Mail", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NotificationTexts::title(c.entry), c.title);
        EXPECT_EQ(NotificationTexts::detail(c.entry), c.detail) << c.title.toStdString();
    }
    EXPECT_EQ(NotificationTexts::more(1), QStringLiteral("+1 notification"));
    EXPECT_EQ(NotificationTexts::more(4), QStringLiteral("+4 notifications"));
}

TEST(NotificationTexts, AgeIsNowThenMinutesThenTheTimeOfDay)
{
    const QLocale french(QLocale::French, QLocale::France);
    const QDateTime now(QDate(2025, 9, 15), QTime(15, 0, 0));
    struct Case {
        QDateTime date;
        QString expected;
    };
    // The rows stand on both sides of the limits: 59 seconds still read as now and 60 as 1 min,
    // while 3599 seconds are rounded down to 59 min.
    const Case cases[] = {
        {now.addSecs(-30), "now"},
        {now.addSecs(-59), "now"},
        {now.addSecs(120), "now"}, // a date to come
        {now.addSecs(-60), "1 min ago"},
        {now.addSecs(-5 * 60), "5 min ago"},
        {now.addSecs(-3599), "59 min ago"},
        {now.addSecs(-3 * 3600), "12:00"},
        {now.addDays(-3).addSecs(-90 * 60), "13:30"}, // days old: still only the time
    };
    for (const Case& c : cases)
        EXPECT_EQ(NotificationTexts::age(c.date, now, french), c.expected)
            << c.date.toString(Qt::ISODate).toStdString();
    // The character before PM depends on the locale data, so the two ends are compared separately.
    const QString american =
        NotificationTexts::timeOfDay(now, QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(american.startsWith(QStringLiteral("3:00"))) << american.toStdString();
    EXPECT_TRUE(american.endsWith(QStringLiteral("PM"))) << american.toStdString();
}

} // namespace
