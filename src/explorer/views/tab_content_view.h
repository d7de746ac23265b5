#pragma once

#include "explorer/panes/file_item.h"
#include "explorer/views/pane_commands.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <optional>

class PaneView;
class QSplitter;
class TabState;
class WindowState;

// The body of one window tab: its pane, or its two panes side by side in a splitter. The side
// that has the keyboard focus becomes the tab's active side, a selection in a pane makes that
// pane active, and the focus follows the active side when it changes elsewhere. The window
// shows the full address row of a single-pane tab above this view. A pane's request for a
// context menu opens its `FileContextMenu`. Main thread only.
class TabContentView final : public QWidget {
    Q_OBJECT

public:
    TabContentView(TabState& tab, WindowState& state, QWidget* parent = nullptr);
    ~TabContentView() override;

    TabState& tab() const { return *tab_; }
    // The view of a side; none for the right side of a single-pane tab.
    PaneView* paneView(PaneSide side) const;
    // The side that has the keyboard focus, none when neither has.
    const std::optional<PaneSide>& focusedSide() const { return focusedSide_; }
    void setFocusedSide(std::optional<PaneSide> side);
    // The commands the panes call (the window's own by default); new ones remake the panes.
    const PaneCommands& commands() const { return commands_; }
    void setCommands(PaneCommands commands);

signals:
    void contextMenuRequested(const QStringList& urls, const QPoint& globalPosition);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void followActiveSide();
    void followFocus(QWidget* now);

    QPointer<TabState> tab_;
    WindowState& state_;
    PaneCommands commands_;
    QSplitter* splitter_ = nullptr;
    QPointer<PaneView> left_;
    QPointer<PaneView> right_;
    std::optional<PaneSide> focusedSide_;
    QList<QMetaObject::Connection> paneConnections_;
};
