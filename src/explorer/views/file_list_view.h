#pragma once

#include "explorer/views/pane_commands.h"
#include "explorer/views/pane_item_model.h"

#include <QPointer>
#include <QSet>
#include <QTreeView>

#include <memory>
#include <optional>

class InlineRenameField;
class PaneState;
class SlowClickRename;
class WindowState;

// The Details view of a pane: a sortable table of the pane's rows, one per displayed item,
// whose Name column draws the folder tree, the item's icon and tags, the inline rename field
// and, for search results, the folder holding the item. Its selection is the pane's; a second,
// slow click on the name of the only selected row starts renaming it. Rows are painted by a
// delegate: no widget per row. Keys the table does not move with (Up, Down, Page Up, Page
// Down, Home, End) go on to the pane. Main thread only.
class FileListView final : public QTreeView {
    Q_OBJECT

public:
    static constexpr int rowHeight = 22;
    static constexpr qreal indentStep = 18;
    static constexpr qreal disclosureWidth = 14;
    static constexpr qreal nameIconSize = 17;
    static constexpr qreal partSpacing = 4;

    FileListView(std::shared_ptr<PaneState> pane, WindowState& state, PaneCommands commands,
                 SlowClickRename* slowClick, QWidget* parent = nullptr);
    ~FileListView() override;

    PaneItemModel& itemModel() const { return *model_; }
    // Where a row's name text begins in the Name column: past the indentation, the disclosure
    // (not in search results) and the icon.
    static qreal nameTextStart(const FileItem& item, bool isRecursiveResult);
    // Whether a column is shown: Name always, Status in cloud folders, the media columns when
    // the user showed them, the others unless hidden.
    static bool columnShown(FileColumn column, const PaneState& pane);
    // A plain click at `x` in the leftmost column of `row`, which was the only selected row.
    void slowClick(int row, qreal x);
    // The rename field while one is open.
    InlineRenameField* renameField() const;

signals:
    // A secondary click: the selection when the clicked row is selected, that row alone when
    // not, nothing on empty space.
    void contextMenuRequested(const QStringList& urls, const QPoint& globalPosition);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    void selectionFromPane();
    void selectionToPane();
    void updateColumns();
    // Puts the columns in the stored order and at the stored widths, and stores what the user
    // made of them.
    void applyColumnLayout();
    void storeColumnLayout();
    void updateSortIndicator();
    void sortByColumn(int section);
    void updateRenameField();
    void placeRenameField();
    bool mediaColumnShown() const;
    // Hovers the row under the pointer's last place, none once it has left the rows.
    void followPointer();
    // The disclosure's rectangle in a row of the Name column, in viewport coordinates.
    QRectF disclosureRect(int row) const;

    std::shared_ptr<PaneState> pane_;
    WindowState& state_;
    PaneCommands commands_;
    QPointer<SlowClickRename> slowClick_;
    PaneItemModel* model_ = nullptr;
    int hoverRow_ = -1;
    // Where the pointer last moved over the rows; none once it has left them.
    std::optional<QPoint> pointer_;
    bool syncing_ = false;
    bool layingOut_ = false;
    bool mediaShown_ = false;
    QPointer<InlineRenameField> renameField_;
    QString renameURL_;
};
