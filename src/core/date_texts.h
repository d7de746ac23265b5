#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// The locale's long date without the weekday and with its month abbreviated ("Mar 3, 2025",
// "3 mars 2025").
QString abbreviatedDate(const QDate& date, const QLocale& locale = QLocale());
