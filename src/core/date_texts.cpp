/*
 * Edits the locale's own long pattern, keeping its order: "dddd, MMMM d, yyyy" becomes "MMM d,
 * yyyy".
 */
#include "core/date_texts.h"

#include <QRegularExpression>

QString abbreviatedDate(const QDate& date, const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("dddd[,\\s]*")));
    format.replace(QLatin1String("MMMM"), QLatin1String("MMM"));
    return locale.toString(date, format.trimmed());
}
