#pragma once

#include "settingsui/settings_pages.h"

class QPushButton;

// The Start page: the start menu's switch and shortcut, a lone Win tap, the user's name, the
// kinds of results its search lists, and emptying its list of recent items. Every control is
// one field of the start menu's settings; the start menu and the event tap read them. Main
// thread.
class StartPage final : public SettingsPage {
    Q_OBJECT
public:
    explicit StartPage(const PageContext& context, QWidget* parent = nullptr);

    QPushButton* clearRecent() const { return clearRecent_; }

private:
    QPushButton* clearRecent_ = nullptr;
};
