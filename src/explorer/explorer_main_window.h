#pragma once

#include "explorer/views/command_bar.h"
#include "explorer/views/details_pane.h"
#include "explorer/views/title_tab_strip.h"
#include "explorer/window/window_seed.h"

#include <QFrame>
#include <QList>
#include <QMainWindow>
#include <QMetaObject>

#include <memory>
#include <optional>

class AddressRow;
class PreviewWindow;
class QSplitter;
class SidebarView;
class TabContentView;
class WindowState;

// An explorer window: its own window state, made once at the folder the window opens at,
// attached to the window so that the registry finds it. From the top: the tabs, the address
// row of a single-pane tab, the command bar, the navigation pane, the selected tab's content
// and the details pane side by side, and the transfers bar; the side panes and the transfers
// bar follow the settings. The window is titled after the active pane, takes the accent
// colour, presents the state's sheets and alerts, shows its busy text, shows its preview, and lists
// its panes again when the settings that shape the listings change.
class ExplorerMainWindow final : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 820;
    static constexpr int minimumHeight = 460;
    static constexpr QSize defaultSize{1280, 780};
    // The side panes' widths: least, at first, most.
    static constexpr int navigationMinimumWidth = 230;
    static constexpr int navigationIdealWidth = 260;
    static constexpr int navigationMaximumWidth = 420;
    static constexpr int contentMinimumWidth = 380;
    static constexpr int detailsMinimumWidth = 220;
    static constexpr int detailsIdealWidth = 290;
    static constexpr int detailsMaximumWidth = 460;

    // A window at the folder of a request opened from outside that it may take (see
    // ExternalOpen), else at the seed's folder; without either, at the last folder shown (when
    // the settings ask for it and it is still a folder) or else at the home folder.
    explicit ExplorerMainWindow(const std::optional<WindowSeed>& seed = std::nullopt,
                                QWidget* parent = nullptr);
    ~ExplorerMainWindow() override;

    // Opens and shows a new window that goes when it is closed.
    static ExplorerMainWindow* openWindow(const std::optional<WindowSeed>& seed = std::nullopt);
    // The folder a window opens at when it takes no request from outside.
    static QString startURL(const std::optional<WindowSeed>& seed);

    WindowState& state() const { return *state_; }
    const std::optional<WindowSeed>& seed() const { return seed_; }

    // The regions, for the views that fill them.
    TitleTabStrip* tabStrip() const { return tabStrip_; }
    QWidget* addressRow() const { return addressRow_; }
    CommandBar* commandBar() const { return commandBar_; }
    QSplitter* split() const { return splitter_; }
    QWidget* navigationPane() const { return navigationPane_; }
    // None while the navigation pane is off.
    SidebarView* sidebar() const { return sidebar_; }
    TabContentView* tabContent() const { return tabContent_; }
    QWidget* detailsRegion() const { return detailsRegion_; }
    // None while the details pane is off.
    DetailsPane* detailsPane() const { return detailsPane_; }
    QWidget* transfersBar() const { return transfersBar_; }
    PreviewWindow* preview() const { return preview_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLayout();
    // Follows the current tab's active pane from now on.
    void followActivePane();
    void showTitle();
    void showTabContent();
    void showAddressRow();
    void showRegions();
    void showAccent();

    const std::optional<WindowSeed> seed_;
    std::unique_ptr<WindowState> state_;
    QWidget* titleBar_ = nullptr;
    TitleTabStrip* tabStrip_ = nullptr;
    QWidget* addressRow_ = nullptr;
    AddressRow* paneAddress_ = nullptr;
    CommandBar* commandBar_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QFrame* navigationPane_ = nullptr;
    SidebarView* sidebar_ = nullptr;
    TabContentView* tabContent_ = nullptr;
    QFrame* detailsRegion_ = nullptr;
    DetailsPane* detailsPane_ = nullptr;
    QFrame* transfersDivider_ = nullptr;
    QFrame* transfersBar_ = nullptr;
    PreviewWindow* preview_ = nullptr;
    QList<QMetaObject::Connection> paneConnections_;
};
