/*
 * Keeps scripted display and keyboard settings in memory, where an empty optional means the
 * feature is absent and requests to change it do nothing.
 */
#include "platform/sim/sim_display_services.h"

#include <algorithm>
#include <cmath>

namespace platform {

bool SimBrightness::setLevel(double level)
{
    if (!level_ || std::isnan(level) || refusing_)
        return false;
    // A level of 1.4 is stored and logged as 1.0.
    level_ = std::clamp(level, 0.0, 1.0);
    writes_.append(*level_);
    return true;
}

QList<DisplayMode> SimDisplayModes::modes(const Display& display)
{
    // Unnumbered displays share key 0; unknown ones give an empty list.
    return entries_.value(display.number.value_or(0)).modes;
}

std::optional<DisplayMode> SimDisplayModes::currentMode(const Display& display)
{
    return entries_.value(display.number.value_or(0)).current;
}

bool SimDisplayModes::apply(const Display& display, const DisplayMode& mode)
{
    const quint32 number = display.number.value_or(0);
    // Logged before the checks, so refused requests are recorded too.
    applied_.append({number, mode});
    auto entry = entries_.find(number);
    if (refusing_ || entry == entries_.end() || !entry->modes.contains(mode))
        return false;
    entry->current = mode;
    return true;
}

void SimDisplayModes::setModes(quint32 display, QList<DisplayMode> modes,
                               std::optional<DisplayMode> current)
{
    entries_[display] = {std::move(modes), current};
}

bool SimKeyboardLight::setLevel(double level)
{
    if (!level_ || std::isnan(level))
        return false;
    // Unlike setBacklight(), this does not emit changed().
    level_ = std::clamp(level, 0.0, 1.0);
    writes_.append(*level_);
    return true;
}

void SimKeyboardLight::setLowLight(bool on)
{
    if (lowLight_)
        lowLight_ = on;
}

void SimKeyboardLight::setIdleDimTime(double seconds)
{
    if (!idleDimTime_)
        return;
    // The match is exact; other times leave the old value.
    if (!accepted_ || accepted_->contains(seconds))
        idleDimTime_ = seconds;
}

void SimKeyboardLight::setBacklight(std::optional<double> level)
{
    level_ = level;
    emit changed();
}

} // namespace platform
