/*
 * Computes the frames of bars and their panels from a screen's frame and the bar preferences, and
 * turns panel indexes into keys and back. Both frame functions build on thickness and give none
 * for a screen that hasArea turns down.
 */
#include "taskbar/bar_geometry.h"

#include "settings/bar_prefs.h"

#include <algorithm>
#include <cmath>

namespace BarGeometry {

namespace {

bool hasArea(const QRectF& screen)
{
    // An infinite size would pass the tests against 0, so finiteness is tested as well.
    return std::isfinite(screen.x()) && std::isfinite(screen.y()) &&
           std::isfinite(screen.width()) && std::isfinite(screen.height()) && screen.width() > 0 &&
           screen.height() > 0;
}

} // namespace

double thickness(const BarPrefs& prefs)
{
    const double least = prefs.iconSize + 20;
    return prefs.height > least ? prefs.height : least;
}

double reservedHeight(const BarPrefs& prefs)
{
    return thickness(prefs) + (prefs.floating ? 10 : 0);
}

std::optional<QRectF> panelFrame(const QRectF& screen, const BarPrefs& prefs)
{
    if (!hasArea(screen))
        return std::nullopt;
    const double bar = thickness(prefs);
    if (!prefs.floating)
        return QRectF(screen.x(), screen.bottom() - bar, screen.width(), bar);
    // With a thickness of 60 and a screen ending at 1000, the panel spans 922 to 998 and the bar
    // inside it 930 to 990; reservedHeight gives the matching 70.
    const double height = bar + 16;
    return QRectF(screen.x(), screen.bottom() - 2 - height, screen.width(), height);
}

std::optional<QRectF> floatingFrame(const QRectF& screen, double contentWidth,
                                    const BarPrefs& prefs)
{
    // Written as a negation so that a NaN width is turned away too.
    if (!hasArea(screen) || !(contentWidth > 0))
        return std::nullopt;
    const double width = std::min(std::ceil(contentWidth), screen.width() - 16);
    const double x = prefs.centered ? screen.center().x() - width / 2 : screen.x() + 8;
    const double height = thickness(prefs) + 16;
    return QRectF(x, screen.bottom() - 2 - height, width, height);
}

std::optional<int> panelIndex(const QString& key)
{
    qsizetype start = key.startsWith(u'+') || key.startsWith(u'-') ? 1 : 0;
    if (key.size() <= start)
        return std::nullopt;
    for (qsizetype i = start; i < key.size(); ++i)
        if (key.at(i) < u'0' || key.at(i) > u'9')
            return std::nullopt;
    // Digits alone can still be too large for an int, as in 99999999999; such a key names no
    // index.
    bool ok = false;
    const int index = key.toInt(&ok);
    return ok ? std::optional<int>(index) : std::nullopt;
}

QString panelKey(int index)
{
    return QString::number(index);
}

} // namespace BarGeometry
