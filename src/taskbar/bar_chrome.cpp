/*
 * Decides what a button's small marks show: the badge becomes text or a dot, the running marker a
 * width or nothing.
 */
#include "taskbar/bar_chrome.h"

namespace BarChrome {

namespace {

bool isWholeNumber(const QString& label)
{
    qsizetype start = label.startsWith(u'+') || label.startsWith(u'-') ? 1 : 0;
    if (label.size() <= start)
        return false;
    for (qsizetype i = start; i < label.size(); ++i)
        if (label.at(i) < u'0' || label.at(i) > u'9')
            return false;
    return true;
}

} // namespace

std::optional<QString> badgeText(const QString& label)
{
    // Length counts characters, sign included: "7" and "+7" stay text, "!" is a dot, "-100"
    // becomes "99+".
    if (!isWholeNumber(label) && label.size() < 2)
        return std::nullopt;
    return label.size() >= 4 ? QStringLiteral("99+") : label;
}

std::optional<double> markerWidth(const TaskbarApp& app)
{
    if (!app.running || app.windowCount <= 0)
        return std::nullopt;
    return app.isActive ? 16.0 : 6.0;
}

} // namespace BarChrome
