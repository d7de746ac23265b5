#pragma once

#include "brand/app_chooser.h"

#include <QString>
#include <QStringList>

#include <functional>

class PrefsBinder;
class QPushButton;
class SettingsListRows;
class QWidget;
struct AppPrefs;

// A list section's rows of applications kept by identifier in one list of the settings (`list`
// gives that list of a tree): one row per entry in stored order, the application's label and a
// button that removes every entry equal to it at once.
SettingsListRows* appListRows(PrefsBinder& page, std::function<QStringList&(AppPrefs&)> list,
                              QWidget* parent = nullptr);
