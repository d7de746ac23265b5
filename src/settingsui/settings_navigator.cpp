/*
 * Keeps one instance that is never deleted, whose setter emits sectionChanged only when the value
 * differs.
 */
#include "settingsui/settings_navigator.h"

SettingsNavigator& SettingsNavigator::shared()
{
    static SettingsNavigator* const navigator = new SettingsNavigator;
    return *navigator;
}

void SettingsNavigator::setSection(SettingsPane section)
{
    if (section_ == section)
        return;
    section_ = section;
    emit sectionChanged();
}
