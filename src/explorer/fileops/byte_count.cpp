/*
 * Turns a byte count into a short label in the user's locale: zero and counts below 1000 have
 * texts of their own, larger ones are divided by 1000 until a unit fits.
 */
#include "explorer/fileops/byte_count.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ByteCount {

QString fileText(qint64 bytes)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("ByteCount", text); };
    if (bytes == 0)
        return tr(QT_TRANSLATE_NOOP("ByteCount", "Zero KB"));
    if (std::llabs(bytes) < 1000)
        return bytes == 1
                   ? tr(QT_TRANSLATE_NOOP("ByteCount", "1 byte"))
                   : tr(QT_TRANSLATE_NOOP("ByteCount", "%1 bytes")).arg(QLocale().toString(bytes));
    // Kilobytes whole, megabytes with one decimal, larger units with two; no trailing zeros.
    static const char* const units[] = {
        QT_TRANSLATE_NOOP("ByteCount", "%1 KB"), QT_TRANSLATE_NOOP("ByteCount", "%1 MB"),
        QT_TRANSLATE_NOOP("ByteCount", "%1 GB"), QT_TRANSLATE_NOOP("ByteCount", "%1 TB"),
        QT_TRANSLATE_NOOP("ByteCount", "%1 PB")};
    double value = double(bytes) / 1000;
    int unit = 0;
    // The limit is 999.5 so that rounding never shows "1000 KB": 999,499 bytes give "999 KB",
    // while 999,500 become 0.9995 and show "1 MB". Petabytes, the last unit, take all the rest.
    while (std::fabs(value) >= 999.5 && unit < 4) {
        value /= 1000;
        ++unit;
    }
    const int decimals = std::min(unit, 2);
    QString number = QLocale().toString(value, 'f', decimals);
    // Whole kilobytes stay out of this, or "100 KB" would lose its zeros.
    if (decimals > 0) {
        const QChar point = QLocale().decimalPoint().at(0);
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(point))
            number.chop(1);
    }
    return tr(units[unit]).arg(number);
}

} // namespace ByteCount
