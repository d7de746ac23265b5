/*
 * Turns preferences and device readings into the tray's items, symbol names and badge text. No
 * function keeps state, so a caller asks again when an input changes; quickSettingsSymbols builds
 * on the volume and battery choices.
 */
#include "tray/tray_items.h"

#include "settings/app_prefs.h"

namespace TrayItems {

QList<Item> items(const AppPrefs& prefs)
{
    QList<Item> shown;
    if (prefs.tray.showKeyboardLanguage)
        shown << Item::keyboardLanguage;
    if (prefs.stayAwake.on && prefs.stayAwake.showIcon)
        shown << Item::stayAwake;
    shown << Item::quickSettings;
    if (prefs.taskbar.showClock)
        shown << Item::clock;
    return shown;
}

// The negated comparison is what catches NaN: volume > 0.01 is false for it, so the slash shows,
// where volume <= 0.01 would also be false and show the waves.
QString volumeSymbol(double volume, bool muted)
{
    // A level that is not a number reads as silence.
    return muted || !(volume > 0.01) ? QStringLiteral("speaker.slash")
                                     : QStringLiteral("speaker.wave.2");
}

QString batterySymbol(const Battery::State& battery)
{
    // Charging is tested first and hides the level: 5 percent on the charger still gives the bolt.
    if (battery.charging)
        return QStringLiteral("battery.100.bolt");
    // The limits are the midpoints between symbols, rounded up, so the nearest one shows: 37 is 12
    // away from 25 and 13 from 50, and gives battery.25.
    if (battery.percent < 13)
        return QStringLiteral("battery.0");
    if (battery.percent < 38)
        return QStringLiteral("battery.25");
    if (battery.percent < 63)
        return QStringLiteral("battery.50");
    if (battery.percent < 88)
        return QStringLiteral("battery.75");
    return QStringLiteral("battery.100");
}

QStringList quickSettingsSymbols(bool wifi, double volume, bool muted,
                                 const std::optional<Battery::State>& battery, bool showBattery)
{
    QStringList symbols;
    if (wifi)
        symbols << QStringLiteral("wifi");
    symbols << volumeSymbol(volume, muted);
    if (showBattery && battery)
        symbols << batterySymbol(*battery);
    return symbols;
}

std::optional<QString> badgeText(int unseen, bool showsCount)
{
    if (!showsCount || unseen <= 0)
        return std::nullopt;
    return unseen < 10 ? QString::number(unseen) : QStringLiteral("9+");
}

} // namespace TrayItems
