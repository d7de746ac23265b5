#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class QListWidget;
class TabState;
class WindowState;

// The body of one window tab: the tab's pane, or its two panes side by side. For now it shows the
// active pane's rows as a plain list; opening a row opens it, the selection follows the list.
// Main thread only.
class TabContentView final : public QWidget {
    Q_OBJECT

public:
    TabContentView(TabState& tab, WindowState& state, QWidget* parent = nullptr);
    ~TabContentView() override;

    TabState& tab() const { return *tab_; }

private:
    // Follows the tab's active pane from now on.
    void followActivePane();
    void showRows();

    QPointer<TabState> tab_;
    WindowState& state_;
    QListWidget* rows_ = nullptr;
    QList<QMetaObject::Connection> paneConnections_;
};
