#pragma once

#include "explorer/window/window_seed.h"

#include <QList>
#include <QMainWindow>
#include <QMetaObject>

#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;
class QTabBar;
class TabContentView;
class WindowState;

// An explorer window: its own window state, made once at the folder the window opens at,
// attached to the window so that the registry finds it. The window is titled after the active
// pane, shows the tabs and the selected tab's content, reports the state's errors and busy text,
// and lists its panes again when the settings that shape the listings change.
class ExplorerMainWindow final : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 820;
    static constexpr int minimumHeight = 460;

    // A window at the seed's folder; without a seed, at the last folder shown (when the
    // settings ask for it and it is still a folder) or else at the home folder.
    explicit ExplorerMainWindow(const std::optional<WindowSeed>& seed = std::nullopt,
                                QWidget* parent = nullptr);
    ~ExplorerMainWindow() override;

    // The folder a window opens at.
    static QString startURL(const std::optional<WindowSeed>& seed);

    WindowState& state() const { return *state_; }

private:
    // Follows the current tab's active pane from now on.
    void followActivePane();
    void showTitle();
    void showTabs();
    void showTabContent();
    void showError();

    std::unique_ptr<WindowState> state_;
    QTabBar* tabBar_ = nullptr;
    QVBoxLayout* content_ = nullptr;
    TabContentView* tabContent_ = nullptr;
    QLabel* busy_ = nullptr;
    QList<QMetaObject::Connection> paneConnections_;
    bool showingTabs_ = false;
};
