/*
 * Reduces a display's modes to one per width by filtering them against the current mode and
 * keeping the best shape for each width in an ordered map.
 */
#include "quicksettings/display_sizes.h"

#include <QMap>

#include <cmath>

namespace DisplaySizes {

namespace {

double sizeAspect(const platform::DisplayMode& mode)
{
    // Height over width, so 1440 by 900 gives 0.625; the lower bound of 1 avoids dividing by a
    // zero width.
    return double(mode.height) / double(std::max<qint64>(mode.width, 1));
}

} // namespace

QString Size::identity() const
{
    return QStringLiteral("%1x%2").arg(width).arg(height);
}

QString Size::text() const
{
    return QStringLiteral("%1 × %2").arg(width).arg(height);
}

QList<Size> sizes(const QList<platform::DisplayMode>& modes,
                  const std::optional<platform::DisplayMode>& current)
{
    // Without a current mode only modes that are not HiDPI pass, any refresh rate is accepted and
    // the shape aimed for is 16:10.
    const bool hiDpi = current && current->isHiDpi();
    const double aspect = current ? sizeAspect(*current) : 0.625;
    QMap<qint64, platform::DisplayMode> chosen;
    for (const platform::DisplayMode& mode : modes) {
        if (!mode.usableForDesktop || mode.isHiDpi() != hiDpi)
            continue;
        // The tolerance of 1 Hz lets 59.94 pass for 60; an unknown current rate switches the
        // filter off.
        if (current && current->refreshRate > 0 &&
            std::abs(mode.refreshRate - current->refreshRate) > 1.0)
            continue;
        const auto held = chosen.find(mode.width);
        if (held == chosen.end()) {
            chosen.insert(mode.width, mode);
            continue;
        }
        const double was = std::abs(sizeAspect(*held) - aspect);
        const double now = std::abs(sizeAspect(mode) - aspect);
        // With a current shape of 0.625, 1280 by 800 replaces 1280 by 720 (0.5625). At equal
        // distance more pixels win, and on a full tie the earlier mode stays.
        if (now < was || (now == was && held->pixelWidth < mode.pixelWidth))
            *held = mode;
    }
    // The map is ordered by width already.
    QList<Size> list;
    for (const platform::DisplayMode& mode : std::as_const(chosen))
        list.append({mode.width, mode.height, mode});
    return list;
}

QString currentText(const std::optional<platform::DisplayMode>& current)
{
    if (!current)
        return QStringLiteral("—");
    return Size{current->width, current->height, *current}.text();
}

} // namespace DisplaySizes
