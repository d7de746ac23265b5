#pragma once

#include "explorer/panes/file_item.h"
#include "explorer/views/pane_commands.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QPointer>

#include <memory>
#include <optional>

class FileGridView;
class InlineRenameField;
class PaneState;
class QVariantAnimation;
class SlowClickRename;
class ThumbnailStore;
class WindowState;

// A pane's rows as a grid of cells in every view mode but Details: icons at the chosen size,
// small icons, the column-wise list, tiles and content. Only the cells in view are painted (no
// widget per cell). Its selection is the pane's: clicks select (Ctrl toggles, Shift takes the
// range from the first selected item), the arrow keys move a keyboard cursor (Shift extends
// from a fixed anchor), a second click on the only selected item starts a slow-click rename,
// a double click opens. Other keys go on to the pane. Main thread only.
class FileGridView final : public QAbstractScrollArea {
    Q_OBJECT

public:
    // The column count and the cell width of a mode for the icon size and the grid's width
    // (the scroll area's width less 16).
    struct Layout {
        int columns = 1;
        qreal tile = 0;
    };
    static Layout layout(ViewMode::Value mode, qreal iconSize, qreal gridWidth);
    // The rows of the column-wise list for the grid's height (the scroll area's less 16).
    static int flowRows(qreal gridHeight);

    FileGridView(std::shared_ptr<PaneState> pane, WindowState& state, PaneCommands commands,
                 SlowClickRename* slowClick, QWidget* parent = nullptr);
    ~FileGridView() override;

    const std::optional<QString>& cursor() const { return cursor_; }
    const std::optional<QString>& anchor() const { return anchor_; }
    qreal gridWidth() const { return gridWidth_; }
    qreal gridHeight() const { return gridHeight_; }
    Layout currentLayout() const;
    // The keyboard move: `step` is (across, down) in items. Gives the new cursor item, or
    // none when nothing is listed.
    std::optional<QString> moveCursor(Qt::Key key, QPoint step, bool extend);
    // A cell's rectangle in the grid's coordinates (unscrolled), and the cell under a point of
    // the viewport (-1 for none).
    QRect cellRect(int index) const;
    int cellAt(const QPoint& viewportPoint) const;
    // Takes the keyboard focus when the pane gets it.
    void setPaneFocused(bool focused);
    InlineRenameField* renameField() const;

signals:
    void contextMenuRequested(const QStringList& urls, const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void relayout();
    // Hovers the cell under the pointer's last place, none once it has left the cells.
    void followPointer();
    void select(const FileItem& item, Qt::KeyboardModifiers modifiers);
    void scrollToCell(int index);
    int cellHeight() const;
    int rowOf(const QString& url) const;
    void paintCell(QPainter& painter, int index, const QRect& cell);
    QRect nameRect(int index) const;
    void updateRenameField();
    void placeRenameField();

    std::shared_ptr<PaneState> pane_;
    WindowState& state_;
    PaneCommands commands_;
    QPointer<SlowClickRename> slowClick_;
    ThumbnailStore* thumbnails_ = nullptr;
    QVariantAnimation* scroller_ = nullptr;
    qreal gridWidth_ = 0;
    qreal gridHeight_ = 0;
    std::optional<QString> cursor_;
    std::optional<QString> anchor_;
    int hover_ = -1;
    // Where the pointer last moved over the cells; none once it has left them.
    std::optional<QPoint> pointer_;
    int pressed_ = -1;
    QPoint pressPoint_;
    QPointer<InlineRenameField> renameField_;
    QString renameURL_;
};
