#pragma once

#include "settingsui/settings_pages.h"

class ModuleSwitch;
class PickerRow;
class QPushButton;
class SettingsListRows;

// The Keyboard page: the Ctrl remapping and its mode, the PC text keys, Ctrl+click, the Alt
// menu letters, Alt+F4 and F5, Ctrl+Alt+Delete, whether the system's own Win shortcuts are let
// through, the shortcut that turns the program on and off, one switch per Ctrl chord (in the
// smart mode only), and the applications in which Ctrl stays as it is. Every control is one
// field of the Ctrl keys' settings; the event tap reads them. Main thread.
class KeyboardPage final : public SettingsPage {
    Q_OBJECT
public:
    explicit KeyboardPage(const PageContext& context, QWidget* parent = nullptr);

    ModuleSwitch* moduleSwitch() const { return module_; }
    PickerRow* modePicker() const { return mode_; }
    // The section of the chord switches, absent (null) outside the smart mode.
    SectionCard* chordSection() const { return chords_; }
    SettingsListRows* nativeApps() const { return nativeApps_; }
    // "Add an open app": its menu is filled each time it opens.
    QPushButton* addOpenApp() const { return addOpenApp_; }
    QPushButton* chooseApp() const { return chooseApp_; }
    // The identifiers "Add an open app" offers now: the running ones not listed yet.
    QStringList openAppsOffered() const;

private:
    void showChordSection(bool shown);

    ModuleSwitch* module_ = nullptr;
    PickerRow* mode_ = nullptr;
    SectionCard* chords_ = nullptr;
    SectionCard* apps_ = nullptr;
    SettingsListRows* nativeApps_ = nullptr;
    QPushButton* addOpenApp_ = nullptr;
    QPushButton* chooseApp_ = nullptr;
};
