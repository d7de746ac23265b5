#include "support/test_support.h"
#include "tray/calendar_month.h"

#include <gtest/gtest.h>

namespace {

TEST(CalendarMonth, TheGridHasSixWeeksStartingOnTheMondayOnOrBeforeDayOne)
{
    struct Case {
        QDate month;
        QDate first; // the first cell
        int lead;    // days of the previous month
        QDate last;  // the 42nd cell
    };
    const Case cases[] = {
        // Starts on a Monday: day 1 is the first cell.
        {QDate(2025, 9, 1), QDate(2025, 9, 1), 0, QDate(2025, 10, 12)},
        // Starts on a Sunday: 26 to 31 May before it, 1 to 6 July after.
        {QDate(2025, 6, 1), QDate(2025, 5, 26), 6, QDate(2025, 7, 6)},
        // 28 days from a Monday: four rows of February, then 1 to 14 March.
        {QDate(2021, 2, 1), QDate(2021, 2, 1), 0, QDate(2021, 3, 14)},
        // Any day of the month stands for the month; a leap February from a Saturday.
        {QDate(2020, 2, 17), QDate(2020, 1, 27), 5, QDate(2020, 3, 8)},
        // Across the year's end.
        {QDate(2025, 12, 31), QDate(2025, 12, 1), 0, QDate(2026, 1, 11)},
    };
    for (const Case& c : cases) {
        const QList<QDate> days = CalendarMonth::days(c.month);
        ASSERT_EQ(days.size(), CalendarMonth::gridDays) << c.month.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(days.first(), c.first) << c.month.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(days.last(), c.last) << c.month.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(days.first().dayOfWeek(), Qt::Monday);
        EXPECT_EQ(days[c.lead], CalendarMonth::monthOf(c.month));
        for (qsizetype i = 1; i < days.size(); ++i)
            EXPECT_EQ(days[i - 1].addDays(1), days[i]) << i;
    }
    // February 2021's last two rows are 1 to 14 March.
    const QList<QDate> february = CalendarMonth::days(QDate(2021, 2, 1));
    EXPECT_EQ(february[28], QDate(2021, 3, 1));
    EXPECT_TRUE(CalendarMonth::days(QDate()).isEmpty());
}

TEST(CalendarMonth, ShiftingMovesWholeMonthsAcrossYears)
{
    struct Case {
        QDate month;
        int count;
        QDate expected;
    };
    const Case cases[] = {
        {QDate(2025, 1, 1), -1, QDate(2024, 12, 1)},
        {QDate(2025, 12, 1), 1, QDate(2026, 1, 1)},
        {QDate(2025, 3, 31), 1, QDate(2025, 4, 1)}, // never a day past the month's end
        {QDate(2025, 6, 1), 25, QDate(2027, 7, 1)},
        {QDate(2025, 6, 1), 0, QDate(2025, 6, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalendarMonth::shifted(c.month, c.count), c.expected)
            << c.month.toString(Qt::ISODate).toStdString() << " " << c.count;
    // A month that cannot be formed leaves it where it was.
    EXPECT_TRUE(CalendarMonth::shifted(QDate(), 1).isNull());
}

TEST(CalendarMonth, DatesAreCapitalisedWordByWordInTheLocale)
{
    const QLocale french(QLocale::French, QLocale::France);
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    const QDate day(2025, 9, 15);
    EXPECT_EQ(CalendarMonth::dayText(day, french), QStringLiteral("Lundi 15 Septembre"));
    EXPECT_EQ(CalendarMonth::fullDateText(day, french), QStringLiteral("Lundi 15 Septembre 2025"));
    EXPECT_EQ(CalendarMonth::monthTitle(day, french), QStringLiteral("Septembre 2025"));
    EXPECT_EQ(CalendarMonth::monthTitle(QDate(2025, 8, 1), french), QStringLiteral("Août 2025"));
    EXPECT_EQ(CalendarMonth::dayText(day, english), QStringLiteral("Monday 15 September"));
    EXPECT_EQ(CalendarMonth::capitalised(QStringLiteral("l'été à l'ouest-sud"), french),
              QStringLiteral("L'été À L'ouest-Sud"));
}

} // namespace
