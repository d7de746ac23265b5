#include "taskbar/bar_looks.h"

#include "settings/bar_prefs.h"

#include <algorithm>
#include <cmath>

namespace BarLooks {

double fraction(double value)
{
    return std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
}

QColor color(const RGBA& rgba)
{
    return QColor::fromRgbF(float(fraction(rgba.red)), float(fraction(rgba.green)),
                            float(fraction(rgba.blue)), float(fraction(rgba.opacity)));
}

double intensity(const BarPrefs& prefs)
{
    return fraction(prefs.lookIntensity);
}

double veil(const BarPrefs& prefs)
{
    if (prefs.look != TaskbarLook::macGlass)
        return 0.01;
    return std::max(fraction(prefs.macGlassOpacity) * 0.4, 0.01);
}

std::optional<Scheme> contentScheme(const BarPrefs& prefs)
{
    if ((prefs.look != TaskbarLook::color && prefs.look != TaskbarLook::gradient) ||
        intensity(prefs) < 0.35)
        return std::nullopt;
    const auto luminance = [](const RGBA& c) {
        return (0.299 * fraction(c.red) + 0.587 * fraction(c.green)) + 0.114 * fraction(c.blue);
    };
    const double mean = prefs.look == TaskbarLook::color
                            ? luminance(prefs.lookColor)
                            : (luminance(prefs.lookColor) + luminance(prefs.lookColorEnd)) / 2;
    return mean < 0.6 ? Scheme::dark : Scheme::light;
}

} // namespace BarLooks
