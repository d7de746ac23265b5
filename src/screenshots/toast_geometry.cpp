/*
 * Works out the toast card's height and resting place from plain numbers, without state.
 */
#include "screenshots/toast_geometry.h"

#include "settings/bar_prefs.h"

#include <algorithm>
#include <cmath>

namespace ToastGeometry {

double cardHeight(QSize picture)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return textOnlyHeight;
    // A 1920 by 1080 picture scales to 182.25, so its card is 224.25 high.
    const double scaled = double(picture.height()) * pictureWidth / picture.width();
    if (std::isnan(scaled))
        return pictureMinimum + aroundPicture;
    return std::clamp(scaled, pictureMinimum, pictureMaximum) + aroundPicture;
}

double taskbarClearance(const BarPrefs& bar)
{
    if (!bar.enabled)
        return 0;
    return std::max(bar.height, bar.iconSize + 20) + (bar.floating ? 10 : 0);
}

QRectF shownFrame(const QRectF& screen, double height, double clearance)
{
    // Height 70 and clearance 48 on a 1920 by 1080 screen give (1564, 946).
    return QRectF(screen.right() - cardWidth - margin,
                  screen.bottom() - clearance - margin - height, cardWidth, height);
}

} // namespace ToastGeometry
