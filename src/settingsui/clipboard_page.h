#pragma once

#include "settingsui/settings_pages.h"

class ModuleSwitch;
class QMessageBox;

// The Clipboard page. Its master switch turns the history on at once; turning it off deletes
// everything the history kept, pinned entries too, so the switch first asks, and stays on
// unless the user confirms. Main thread.
class ClipboardPage final : public SettingsPage {
    Q_OBJECT
public:
    explicit ClipboardPage(const PageContext& context, QWidget* parent = nullptr);

    ModuleSwitch* moduleSwitch() const { return module_; }
    // The question before turning the history off, while it is shown.
    QMessageBox* confirmOff() const;

private:
    void askTurnOff();

    ModuleSwitch* module_ = nullptr;
};
