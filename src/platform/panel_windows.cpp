#include "platform/panel_windows.h"

namespace platform {

std::array<quint32, 12> PanelStrut::partial() const
{
    const auto value = [](int number) { return quint32(std::max(number, 0)); };
    return {value(left),         value(right),       value(top),          value(bottom),
            value(leftStartY),   value(leftEndY),    value(rightStartY),  value(rightEndY),
            value(topStartX),    value(topEndX),     value(bottomStartX), value(bottomEndX)};
}

std::optional<PanelStrut> bottomPanelStrut(const QRect& root, const QRect& monitor,
                                           const QList<QRect>& monitors, int reserved)
{
    if (reserved <= 0 || monitor.isEmpty() || root.isEmpty() || !root.contains(monitor))
        return std::nullopt;
    // The band runs from the root's bottom edge up to the top of the panel's strip; whatever
    // other monitor shares a column with it below the strip would be kept from windows too.
    const int monitorBottom = monitor.y() + monitor.height();
    for (const QRect& other : monitors) {
        if (other == monitor || other.isEmpty())
            continue;
        const bool sharesColumns =
            other.x() < monitor.x() + monitor.width() && monitor.x() < other.x() + other.width();
        if (sharesColumns && other.y() + other.height() > monitorBottom)
            return std::nullopt;
    }
    const int height = std::min(reserved, monitor.height());
    PanelStrut strut;
    strut.bottom = root.y() + root.height() - monitorBottom + height;
    strut.bottomStartX = monitor.x() - root.x();
    strut.bottomEndX = monitor.x() - root.x() + monitor.width() - 1;
    return strut;
}

} // namespace platform
