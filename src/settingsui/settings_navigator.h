/*
 * Keeps the chosen page in one value, home at first; sectionChanged carries no argument, so a
 * listener reads section() afterwards.
 */
#pragma once

#include "settingsui/settings_pane.h"

#include <QObject>

// The page the settings window shows.
class SettingsNavigator final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static SettingsNavigator& shared();

    SettingsPane section() const { return section_; }
    void setSection(SettingsPane section);

signals:
    void sectionChanged();

private:
    SettingsPane section_ = SettingsPane::home;
};
