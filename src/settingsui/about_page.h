#pragma once

#include "core/app_role.h"
#include "settingsui/settings_pages.h"

#include <QStringList>

class QMessageBox;
class QPushButton;
class Updater;

// The updates section of the About page: the running version, the updater's state with the
// one action it allows ("Check for Updates" while idle, up to date or failed; "Update now" while
// a version is available; nothing while a check or a download runs), and the switch of the
// automatic checks. It shows what the updater says and starts its two actions, nothing more.
// Main thread.
class UpdatesSection final : public SectionCard {
    Q_OBJECT
public:
    UpdatesSection(PrefsBinder& binder, Updater& updater, QWidget* parent = nullptr);

    QLabel* version() const { return version_; }
    // The status row's text (empty while idle) and its button (null while none is offered).
    QLabel* statusText() const { return statusText_; }
    QPushButton* statusButton() const { return statusButton_; }
    // Whether the row shows the progress indicator.
    bool showsProgress() const;

private:
    void showStatus();

    Updater& updater_;
    QLabel* version_ = nullptr;
    QWidget* statusRow_ = nullptr;
    QLabel* statusText_ = nullptr;
    QWidget* progress_ = nullptr;
    QPushButton* statusButton_ = nullptr;
};

// The About page: the suite's title and tagline, where the running role's settings file lies,
// opening its folder, resetting every setting after a question, the updates section, and the
// commands that scripts and keyboard tools can run, each with a button that copies it. Main
// thread.
class AboutPage final : public SettingsPage {
    Q_OBJECT
public:
    AboutPage(const PageContext& context, Updater& updater, QWidget* parent = nullptr);

    // The routes the command list shows, in order.
    static const QStringList& routes();
    // A route's command line as this system opens the suite's URLs.
    static QString command(const QString& route);
    // The settings file of `role` in the settings folder.
    static QString settingsPath(AppRole::Value role);
    // The tree a reset leaves: every default, with the welcome seen.
    static AppPrefs resetTree();

    QLabel* settingsFile() const { return settingsFile_; }
    QPushButton* openFolderButton() const { return openFolder_; }
    QPushButton* resetButton() const { return reset_; }
    // The question before a reset, while it is shown.
    QMessageBox* confirmReset() const;
    UpdatesSection* updates() const { return updates_; }
    // The copy button of `route`'s row, or null.
    QPushButton* copyButton(const QString& route) const;

private:
    void askReset();

    QLabel* settingsFile_ = nullptr;
    QPushButton* openFolder_ = nullptr;
    QPushButton* reset_ = nullptr;
    UpdatesSection* updates_ = nullptr;
};
