#pragma once

#include "tray/battery.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct AppPrefs;

// What the tray shows, decided from the settings and the machine's state. Pure.
namespace TrayItems {

// The tray's items, left to right.
enum class Item { keyboardLanguage, stayAwake, quickSettings, clock };

// The items the settings ask for: the keyboard language (the button itself shows only with two
// sources or more), the stay-awake cup while stay-awake is on and its icon shown, the quick
// settings always, the clock when the bar shows it.
QList<Item> items(const AppPrefs& prefs);

// The quick-settings button's symbols: the network while there is a Wi-Fi device (`wifi`), the
// volume, and the battery when the bar shows it and there is one.
QStringList quickSettingsSymbols(bool wifi, double volume, bool muted,
                                 const std::optional<Battery::State>& battery, bool showBattery);
// "speaker.slash" when muted or at most 0.01, else "speaker.wave.2".
QString volumeSymbol(double volume, bool muted);
// "battery.100.bolt" while charging, else by percent: 0 below 13, 25 to 37, 50 to 62, 75 to 87,
// 100 from 88.
QString batterySymbol(const Battery::State& battery);

// The clock's badge: the count up to 9, else "9+"; none without unseen notifications or when
// the count is not shown.
std::optional<QString> badgeText(int unseen, bool showsCount);

} // namespace TrayItems
