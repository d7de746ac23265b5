#pragma once

#include "settingsui/settings_pages.h"

class DiagnosticReportButton;
class PickerRow;
class QPushButton;
class StatusRow;
class ToggleRow;

// The Home page: whether the program is on and how to switch it, the welcome guide, the
// interface language, the three permissions with a way to grant each, window thumbnails,
// opening at login, and the diagnostic report. Its own state (the login switch, the language)
// is read afresh each time the page is made.
class HomePage final : public SettingsPage {
    Q_OBJECT
public:
    explicit HomePage(const PageContext& context, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPermissions();
    void chooseLanguage(int index);
    void showLanguageRow();
    void markWelcomeSeenIfHelpShows();

    QLabel* status_ = nullptr;
    QLabel* howToSwitch_ = nullptr;
    PickerRow* language_ = nullptr;
    QWidget* restartRow_ = nullptr;
    std::vector<StatusRow*> permissionRows_;
    QLabel* thumbnailNote_ = nullptr;
    ToggleRow* loginItem_ = nullptr;
    SectionCard* help_ = nullptr;
};
