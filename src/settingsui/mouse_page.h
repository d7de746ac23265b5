#pragma once

#include "settings/wheel_prefs.h"
#include "settingsui/settings_pages.h"

#include <QList>
#include <QPair>
#include <QString>

class ButtonMappingSettings;
class HoldButtonSettings;
class AppMouseRulesSettings;
class MouseDevices;
class PickerRow;
class SliderRow;
class ToggleRow;
struct AppPrefs;

// The Mouse & Scroll Wheel page. Its chooser picks all mice or one known mouse (connected, or
// remembered by its profile); a mouse with a profile of its own has its wheel, pointer speed and
// left-handed switch edited in the profile, the values shared by all mice untouched. The page
// reads and writes the settings only: the input layer applies them. Main thread.
class MousePage final : public SettingsPage {
    Q_OBJECT
public:
    MousePage(const PageContext& context, MouseDevices& devices, QWidget* parent = nullptr);

    struct KnownMouse {
        QString id;
        QString name;
        bool operator==(const KnownMouse&) const = default;
    };
    // The mice the chooser offers: the connected ones in their order, then those only a profile
    // remembers, under the profile's name.
    static QList<KnownMouse> knownMice(const QList<QPair<QString, QString>>& connected,
                                       const WheelPrefs& prefs);
    QList<KnownMouse> knownMice() const;

    // The mouse whose settings are shown; empty for all mice.
    const QString& selectedMouse() const { return selected_; }
    void selectMouse(const QString& id);

    PickerRow* mousePicker() const { return mousePicker_; }
    ToggleRow* profileSwitch() const { return profileSwitch_; }
    SectionCard* section(const QString& name) const;

private:
    // The profile of the chosen mouse, if it has one.
    const MouseProfile* profile(const AppPrefs& config) const;
    MouseProfile* profile(AppPrefs& config) const;
    // The wheel settings shown: the profile's while the chosen mouse has one, else all mice's.
    const DeviceScroll& wheel(const AppPrefs& config) const;
    // Runs `change` on the wheel settings shown; a profile gone meanwhile takes no write.
    void changeWheel(AppPrefs& config, const std::function<void(DeviceScroll&)>& change) const;
    void fillMousePicker();
    void showSections(const AppPrefs& config);

    MouseDevices& devices_;
    QString selected_;
    PickerRow* mousePicker_ = nullptr;
    ToggleRow* profileSwitch_ = nullptr;
    QLabel* profileCaption_ = nullptr;
    QList<SectionCard*> allMiceOnly_;
};
