#pragma once

#include "startmenu/launch_item.h"

#include <QPointer>
#include <QWidget>

class LaunchIcons;
class LauncherModel;
class PrefsStore;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The content of the start menu's panel: the search field bound to the model's query; the start
// page (pinned applications, recommended items), the search page (top applications, recent
// searches) or the results list; and the bar with the user's name and the power menu. It draws
// the model's selection and keeps it in view, and hands every click on an item to `launch`;
// keys are the controller's.
class LauncherView final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize panelSize{640, 620};
    static constexpr int columns = 6;

    enum class Page { home, searchHome, results };
    enum class PowerAction { lock, sleep, restart, shutDown, logOut };

    LauncherView(LauncherModel& model, const PrefsStore& store, LaunchIcons& icons,
                 QString userName, QWidget* parent = nullptr);

    Page page() const { return page_; }
    QLineEdit* searchField() const { return field_; }
    QLabel* userNameLabel() const { return name_; }
    QMenu* powerMenu() const { return powerMenu_; }
    QScrollArea* pageArea() const { return area_; }
    // The section headers of the page shown, in order.
    QStringList headers() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

signals:
    void launch(const LaunchItem& item);
    // A power menu item was chosen; nothing is done yet.
    void powerChosen(LauncherView::PowerAction action);

private:
    void rebuild();
    void showSelection();
    void updateBar();
    QWidget* tileGrid(const QList<LaunchItem>& items);
    QWidget* header(const QString& text, bool first);
    QWidget* homePage();
    QWidget* searchPage();
    QWidget* resultsPage();

    LauncherModel& model_;
    const PrefsStore& store_;
    LaunchIcons& icons_;
    QString userName_;
    Page page_ = Page::home;
    QLineEdit* field_ = nullptr;
    QScrollArea* area_ = nullptr;
    QLabel* name_ = nullptr;
    QMenu* powerMenu_ = nullptr;
    QList<QPointer<QWidget>> rows_;
};
