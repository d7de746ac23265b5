#pragma once

#include "settingsui/settings_pages.h"

class AppLabel;
struct AppPrefs;
class QCheckBox;
class QHBoxLayout;
class QPushButton;

// The Finder page: the keys the event tap changes while the file manager is in front, its view
// options (the desktop's icons, hidden files, extensions) and the program Win+E opens. Every
// control is one field of the file settings but the desktop icons' switch, which reads and
// writes the file manager's own preference at once (DesktopClutter). Only the Mac's file
// manager is driven: elsewhere the keys and view rows are shown off with one line saying why,
// and Win+E opens the suite's explorer unless another of the suite's programs is chosen. Main
// thread.
class FinderPage final : public SettingsPage {
    Q_OBJECT
public:
    explicit FinderPage(const PageContext& context, QWidget* parent = nullptr);

    // The line saying why the file manager's rows are off; null on the Mac.
    QLabel* notDrivenNote() const { return notDriven_; }
    QCheckBox* desktopIcons() const { return desktopIcons_; }
    AppLabel* explorerLabel() const { return explorerLabel_; }
    QPushButton* changeExplorer() const { return change_; }
    QPushButton* defaultExplorer() const { return default_; }
    // The line saying another program holds the explorer's shortcut; hidden while none does.
    QLabel* explorerHeld() const { return explorerHeld_; }

private:
    // Shows what the file manager's preference says now.
    void showDesktopIcons();
    void showExplorer(const QString& chosen);
    void showExplorerHeld(const AppPrefs& config, const QList<HotKey>& held);

    QLabel* notDriven_ = nullptr;
    QCheckBox* desktopIcons_ = nullptr;
    QHBoxLayout* explorerLine_ = nullptr;
    AppLabel* explorerLabel_ = nullptr;
    QString explorerShown_;
    QPushButton* change_ = nullptr;
    QPushButton* default_ = nullptr;
    QLabel* explorerHeld_ = nullptr;
};
