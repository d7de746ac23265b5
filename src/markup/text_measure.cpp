/*
 * Measures text with Qt's font metrics and hands out the system font, both behind a check for a
 * running QGuiApplication, which Qt's font database needs.
 */
#include "markup/text_measure.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace TextMeasure {

bool available()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QSizeF naturalSize(const QString& text, const QFont& font)
{
    if (!available())
        return {};
    const QFontMetricsF metrics(font);
    return metrics
        .boundingRect(QRectF(0, 0, std::numeric_limits<int>::max(), 0), Qt::TextExpandTabs, text)
        .size();
}

QFont systemFont(double size)
{
    QFont font = available() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont) : QFont();
    // Zero, negative or non-finite sizes keep the default size; 0.3 rounds to 0 and is raised to
    // 1.
    if (size > 0 && std::isfinite(size))
        font.setPixelSize(std::max(1, int(std::lround(std::min(size, 1e6)))));
    return font;
}

} // namespace TextMeasure
