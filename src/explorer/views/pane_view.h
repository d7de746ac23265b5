#pragma once

#include "explorer/views/pane_commands.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class AddressRow;
class FileGridView;
class FileListView;
class PaneKeyboard;
class PaneState;
class QFrame;
class QLabel;
class QProgressBar;
class SlowClickRename;
class StatusBar;
class WindowState;

// One pane of a tab, top to bottom: its compact address row (two-pane tabs only), the Details
// table in the list mode or the grid in every other, with the loading, searching, error and
// empty states drawn over it, and the status bar. Files dropped anywhere on it go into the
// pane's folder. Keys its views leave alone go to the pane's keyboard handling.
class PaneView final : public QWidget {
    Q_OBJECT

public:
    // What the state overlay shows.
    enum class Overlay { none, error, searching, loading, noResults, empty };

    PaneView(std::shared_ptr<PaneState> pane, WindowState& state, PaneCommands commands,
             bool isDualPane, std::function<void()> onSwitchPane, QWidget* parent = nullptr);
    ~PaneView() override;

    static Overlay overlayFor(const PaneState& pane);

    const std::shared_ptr<PaneState>& pane() const { return pane_; }
    bool isActive() const { return isActive_; }
    void setActive(bool active);
    // Gives the keyboard to the pane's list or grid.
    void takeFocus();
    Overlay overlay() const { return overlay_; }
    QString overlayText() const;
    AddressRow* addressRow() const { return addressRow_; }
    FileListView* listView() const { return list_; }
    FileGridView* gridView() const { return grid_; }
    StatusBar* statusBar() const { return statusBar_; }
    // The list or the grid, whichever shows.
    QWidget* content() const;

signals:
    // A secondary click in the list or grid, with the items it applies to (none on empty
    // space).
    void contextMenuRequested(const QStringList& urls, const QPoint& globalPosition);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showContent();
    void updateOverlay();
    void placeOverlay();

    std::shared_ptr<PaneState> pane_;
    WindowState& state_;
    PaneCommands commands_;
    bool isDualPane_ = false;
    bool isActive_ = true;
    std::unique_ptr<PaneKeyboard> keyboard_;
    SlowClickRename* slowClick_ = nullptr;
    AddressRow* addressRow_ = nullptr;
    QWidget* body_ = nullptr;
    FileListView* list_ = nullptr;
    FileGridView* grid_ = nullptr;
    QWidget* overlayBox_ = nullptr;
    QLabel* overlayIcon_ = nullptr;
    QLabel* overlayTitle_ = nullptr;
    QLabel* overlayText_ = nullptr;
    QProgressBar* spinner_ = nullptr;
    StatusBar* statusBar_ = nullptr;
    QFrame* accent_ = nullptr;
    Overlay overlay_ = Overlay::none;
};
