#pragma once

#include "settingsui/settings_actions.h"
#include "settingsui/settings_pane.h"

#include <QAbstractButton>
#include <QWidget>

class AccessWatcher;
class PrefsStore;
class QCheckBox;
class QLabel;
class QVBoxLayout;
class SettingsNavigator;
class SettingsPage;

// One entry of the settings window's sidebar: the page's symbol and title, drawn on the violet
// gradient when it is the page shown, in the secondary colour when the page's feature is off.
class SidebarRow final : public QAbstractButton {
    Q_OBJECT
public:
    explicit SidebarRow(SettingsPane pane, QWidget* parent = nullptr);

    SettingsPane pane() const { return pane_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isOff() const { return off_; }
    void setOff(bool off);

    QSize sizeHint() const override;
    // Narrower than its title when the column is: the title is elided.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void paintIcon(QPainter& painter, const QRectF& rect) const;

    SettingsPane pane_;
    bool selected_ = false;
    bool off_ = false;
    bool hovering_ = false;
};

// The shell's settings window content: a sidebar with the program's master switch and one
// entry per page, beside the page the navigator names under its title. Made once; the page is
// made anew each time it is shown. Everything follows the store's tree as it is published.
class SettingsView final : public QWidget {
    Q_OBJECT
public:
    SettingsView(PrefsStore& store, AccessWatcher* permissions, SettingsNavigator& navigator,
                 SettingsActions actions, QWidget* parent = nullptr);

    QCheckBox* masterSwitch() const { return masterSwitch_; }
    SidebarRow* sidebarRow(SettingsPane pane) const;
    // The page shown now.
    SettingsPage* page() const { return page_; }
    QLabel* pageTitle() const { return title_; }
    // Timed screenshots started or stopped: the page that shows it says so again.
    void timedScreenshotsChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showSection();
    void showConfig();
    // Makes the sidebar as wide as its longest entry needs.
    void fitSidebar();

    PrefsStore& store_;
    AccessWatcher* permissions_ = nullptr;
    SettingsNavigator& navigator_;
    SettingsActions actions_;
    QCheckBox* masterSwitch_ = nullptr;
    std::vector<SidebarRow*> rows_;
    QWidget* sidebar_ = nullptr;
    QVBoxLayout* entries_ = nullptr;
    QLabel* title_ = nullptr;
    QVBoxLayout* detail_ = nullptr;
    SettingsPage* page_ = nullptr;
};
