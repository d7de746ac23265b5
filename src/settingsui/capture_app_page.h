#pragma once

#include "settingsui/settings_pages.h"

class QPushButton;

// The Tavelin Capture page of the shell: the recording switch of the shell's settings, the
// capture program's state (asked afresh each time the page is made and at every change of the
// settings) with the buttons that open its library and its own settings while it is installed,
// and the recorder's shortcuts, which the shell's event tap serves. The recording, editing and
// video settings live in the capture program's own window. Main thread.
class CaptureAppPage final : public SettingsPage {
    Q_OBJECT
public:
    explicit CaptureAppPage(const PageContext& context, QWidget* parent = nullptr);

    bool showsInstalled() const { return installed_; }
    // Null while the capture program is missing.
    QPushButton* openButton() const { return open_; }
    QPushButton* settingsButton() const { return settings_; }
    // Null without the recorder's rows.
    SectionCard* shortcutsSection() const { return shortcuts_; }

private:
    // The section's rows for the capture program there or missing, remade when that changes.
    void showInstalled(bool installed);

    SectionCard* app_ = nullptr;
    bool built_ = false;
    bool installed_ = false;
    QPushButton* open_ = nullptr;
    QPushButton* settings_ = nullptr;
    SectionCard* shortcuts_ = nullptr;
};
