#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPoint>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <memory>

class HoverButton;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPalette;
class TabState;
class WindowState;

// The tints the window's chrome shares.
namespace ExplorerColors {
// The selected tab's fill and the address row under it: the window's background at 0.75.
QColor navBar(const QPalette& palette);
} // namespace ExplorerColors

// One tab in the title strip: the icon and name of the tab's active folder, a mark while the tab
// shows two panes, and a close button seen while the chip is selected or under the pointer.
// A click selects the tab; a chip dragged onto another puts its tab before that one (the drag
// carries the tab's id as text); a secondary click opens the chip's menu. Main thread only.
class TabChip final : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 120;
    static constexpr int idealWidth = 220;
    static constexpr int maximumWidth = 240;
    static constexpr int minimumHeight = 34;

    TabChip(std::shared_ptr<TabState> tab, WindowState& state, QWidget* parent = nullptr);
    ~TabChip() override;

    const std::shared_ptr<TabState>& tab() const { return tab_; }
    bool isSelected() const;
    bool isHovering() const { return hovering_; }
    QString title() const;
    bool showsDualPaneMark() const;
    HoverButton* closeButton() const { return close_; }
    // The chip's menu as it would open now: New Tab, Duplicate Tab, Close Tab, Close Other Tabs.
    QMenu* makeMenu(QWidget* parent);
    // What dropping `text` on the chip does: a tab's id moves that tab before this one.
    void dropText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void followActivePane();
    void refresh();
    void setHovering(bool hovering);

    const std::shared_ptr<TabState> tab_;
    WindowState& state_;
    QLabel* icon_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* dualMark_ = nullptr;
    HoverButton* close_ = nullptr;
    bool hovering_ = false;
    QPoint pressedAt_;
    bool pressed_ = false;
    QList<QMetaObject::Connection> paneConnections_;
};

// The band at the top of a window: a chip per tab in the window's order, the new-tab button, and
// free room by which the window is moved (a drag) or zoomed (a double-click). Chips are kept per
// tab while their tab lives. Main thread only.
class TitleTabStrip final : public QWidget {
    Q_OBJECT

public:
    static constexpr int stripHeight = 44;

    explicit TitleTabStrip(WindowState& state, QWidget* parent = nullptr);

    // The chips in the order shown.
    QList<TabChip*> chips() const;
    HoverButton* newTabButton() const { return newTab_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void showTabs();

    WindowState& state_;
    QHBoxLayout* row_ = nullptr;
    HoverButton* newTab_ = nullptr;
    QHash<QUuid, QPointer<TabChip>> chips_;
    QList<TabChip*> order_;
    QPoint pressedAt_;
    bool pressed_ = false;
};
