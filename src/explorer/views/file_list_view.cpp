/*
 * Shows a pane's items as a flat table and passes what the user does back to the pane. The pane
 * holds the selection, the sort order and the expanded folders, and AppSettings the column layout;
 * the view writes changes there and follows their signals. Two flags, syncing_ and layingOut_,
 * stop the view's own updates from coming back as user input. The tree's built-in expansion is
 * off, so each item's depth alone gives its indentation. A rename field can lie over a name cell
 * and is placed again whenever the view scrolls or its geometry changes.
 */
#include "explorer/views/file_list_view.h"

#include "explorer/app_settings.h"
#include "explorer/panes/pane_state.h"
#include "explorer/views/explorer_highlight.h"
#include "explorer/views/file_drag.h"
#include "explorer/views/file_list_delegate.h"
#include "explorer/views/inline_rename_field.h"
#include "explorer/views/slow_click_rename.h"
#include "explorer/window/window_state.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>

#include <algorithm>
#include <array>

namespace {

// The columns' ideal widths, in their order.
constexpr std::array<int, PaneItemModel::columnCountValue> idealWidths = {360, 56,  170, 120,
                                                                          80,  112, 64,  170};

// Their least and greatest widths (0: no greatest).
constexpr std::array<int, PaneItemModel::columnCountValue> leastWidths = {180, 44, 110, 70,
                                                                          60,  90, 50,  110};
constexpr std::array<int, PaneItemModel::columnCountValue> greatestWidths = {0, 80, 0, 0,
                                                                             0, 0,  0, 0};

// A width the column can take.
int boundedWidth(int column, int width)
{
    // The upper bound is applied first, then the lower. For column 1, 100 becomes 80 and 20
    // becomes 44; for column 0, 100 becomes 180 and there is no upper bound.
    const int greatest = greatestWidths[size_t(column)];
    return std::max(leastWidths[size_t(column)], greatest > 0 ? std::min(width, greatest) : width);
}

// When the first of these comes into view, updateColumns() asks the pane for media info.
constexpr std::array<FileColumn, 3> mediaColumns = {FileColumn::dimensions, FileColumn::duration,
                                                    FileColumn::dateTaken};

} // namespace

FileListView::FileListView(std::shared_ptr<PaneState> pane, WindowState& state,
                           PaneCommands commands, SlowClickRename* slowClick, QWidget* parent)
    : QTreeView(parent), pane_(std::move(pane)), state_(state), commands_(std::move(commands)),
      slowClick_(slowClick)
{
    setObjectName(QStringLiteral("fileListView"));
    model_ = new PaneItemModel(*pane_, this);
    setModel(model_);
    setItemDelegate(new FileListDelegate(*pane_, state_, this));
    // Decoration, expansion and indentation of the tree stay off, because the delegate draws them
    // from the item's depth and mousePressEvent() handles the disclosure.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Holds because the delegate gives one height to every row; the tree then need not measure
    // each of them.
    setUniformRowHeights(true);
    setAlternatingRowColors(false);
    // The highlight is the rows' only mark: no focus frame around the current row (the cells
    // draw none of their own).
    setAllColumnsShowFocus(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::DragOnly);
    // Without tracking, moves arrive only while a button is down, and the hover would not follow
    // the pointer.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setIndentation(0);
    setTextElideMode(Qt::ElideMiddle);
    QPalette colors = palette();
    // The style blends its own selection from this colour; made the same as ours, it adds
    // nothing (a clear one would darken).
    colors.setColor(QPalette::Highlight, ExplorerHighlight::selected(colors));
    colors.setColor(QPalette::HighlightedText, colors.color(QPalette::Text));
    setPalette(colors);

    QHeaderView* columns = header();
    columns->setSectionsMovable(true);
    columns->setStretchLastSection(false);
    columns->setSectionsClickable(true);
    columns->setSortIndicatorShown(true);
    // The smallest entry of leastWidths, since the header has one minimum for all columns; the
    // bounds of each column are kept in the sectionResized handler.
    columns->setMinimumSectionSize(44);
    columns->setContextMenuPolicy(Qt::CustomContextMenu);
    // Done before sectionResized is connected, or these defaults would overwrite the stored
    // widths.
    for (int column = 0; column < PaneItemModel::columnCountValue; ++column)
        columns->resizeSection(column, idealWidths[size_t(column)]);
    connect(columns, &QHeaderView::sectionClicked, this, &FileListView::sortByColumn);
    connect(columns, &QHeaderView::sectionMoved, this, &FileListView::storeColumnLayout);
    connect(columns, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // A drag past a column's bounds stops at them.
        if (!layingOut_ && width > 0 && !header()->isSectionHidden(column) &&
            boundedWidth(column, width) != width) {
            // The correction emits sectionResized again; with the flag set, that nested call
            // neither corrects nor stores. The flag is back to its old value before the store
            // below, which then records the bounded width.
            const QScopedValueRollback<bool> layingOut(layingOut_, true);
            header()->resizeSection(column, boundedWidth(column, width));
        }
        storeColumnLayout();
    });
    connect(columns, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        for (int index = 1; index < PaneItemModel::columnCountValue; ++index) {
            const auto column = FileColumn(index);
            // Status follows the pane's folder and not a stored choice, so there is nothing to
            // switch.
            if (column == FileColumn::status)
                continue;
            QAction* action = menu.addAction(PaneItemModel::title(column));
            action->setCheckable(true);
            action->setChecked(columnShown(column, *pane_));
            // Connected after setChecked(), so that filling the menu does not write a setting.
            connect(action, &QAction::toggled, this, [column](bool shown) {
                AppSettings::shared().setColumnVisibility(
                    PaneItemModel::identifier(column), shown
                                                           ? AppSettings::ColumnVisibility::visible
                                                           : AppSettings::ColumnVisibility::hidden);
            });
        }
        menu.exec(header()->mapToGlobal(at));
    });

    // setModel() created this selection model. Setting another model would replace it, and this
    // connection would be lost.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FileListView::selectionToPane);
    // A reset drops the tree's selection without a selectionChanged signal, so the pane still has
    // its own, and the rows are selected again from there by URL.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        selectionFromPane();
        updateRenameField();
    });
    connect(pane_.get(), &PaneState::selectionChanged, this, &FileListView::selectionFromPane);
    connect(pane_.get(), &PaneState::sortOrderChanged, this, &FileListView::updateSortIndicator);
    connect(pane_.get(), &PaneState::currentURLChanged, this, &FileListView::updateColumns);
    connect(pane_.get(), &PaneState::listingApplied, this, &FileListView::updateColumns);
    connect(&AppSettings::shared(), &AppSettings::columnsChanged, this,
            &FileListView::updateColumns);
    connect(&state_, &WindowState::renameTargetChanged, this, &FileListView::updateRenameField);
    connect(&state_, &WindowState::renameInlineChanged, this, &FileListView::updateRenameField);

    // Read before updateColumns(), so that a media column already shown is not taken for a newly
    // shown one, which would ask for media info.
    mediaShown_ = mediaColumnShown();
    updateColumns();
    updateSortIndicator();
    selectionFromPane();
    updateRenameField();
}

FileListView::~FileListView() = default;

// The same sum that the delegate's paintName() steps through before it draws the name. A change of
// order or spacing there is needed here too, else the rename field and the slow click miss the
// text.
qreal FileListView::nameTextStart(const FileItem& item, bool isRecursiveResult)
{
    return qreal(item.depth) * indentStep +
           (isRecursiveResult ? 0 : disclosureWidth + partSpacing) + nameIconSize + partSpacing;
}

bool FileListView::columnShown(FileColumn column, const PaneState& pane)
{
    using Visibility = AppSettings::ColumnVisibility;
    const Visibility visibility =
        AppSettings::shared().columnVisibility(PaneItemModel::identifier(column));
    // The default differs by column: the media columns need an explicit "visible", while the
    // others are shown for any value but "hidden".
    switch (column) {
    case FileColumn::name:
        return true;
    case FileColumn::status:
        return pane.isCloudFolder();
    case FileColumn::dimensions:
    case FileColumn::duration:
    case FileColumn::dateTaken:
        return visibility == Visibility::visible;
    default:
        return visibility != Visibility::hidden;
    }
}

// Brings the header to the stored order and widths. The flag keeps the moves and resizes from
// being stored again halfway through.
void FileListView::applyColumnLayout()
{
    const QScopedValueRollback<bool> layingOut(layingOut_, true);
    QHeaderView* columns = header();
    int place = 0;
    // Places fill from the left, so those before `place` are final. With A, B, C on screen and C,
    // A, B stored, C moves from 2 to 0 and the other two already stand right. Unknown identifiers
    // take no place, and columns missing from the stored order end up behind the rest.
    for (const QString& identifier : AppSettings::shared().columnOrder()) {
        const std::optional<FileColumn> column = PaneItemModel::column(identifier);
        if (!column)
            continue;
        const int visual = columns->visualIndex(int(*column));
        if (visual != place)
            columns->moveSection(visual, place);
        ++place;
    }
    const QHash<QString, int> widths = AppSettings::shared().columnWidths();
    // Stored widths pass through the bounds again. Hidden sections are left out.
    for (auto it = widths.begin(); it != widths.end(); ++it) {
        const std::optional<FileColumn> column = PaneItemModel::column(it.key());
        if (column && !columns->isSectionHidden(int(*column)) &&
            columns->sectionSize(int(*column)) != boundedWidth(int(*column), it.value()))
            columns->resizeSection(int(*column), boundedWidth(int(*column), it.value()));
    }
}

void FileListView::storeColumnLayout()
{
    // Changes made by the view itself are not the user's layout and are not stored.
    if (layingOut_)
        return;
    const QHeaderView* columns = header();
    QStringList order;
    // Hidden columns keep the width they had when last shown.
    QHash<QString, int> widths = AppSettings::shared().columnWidths();
    for (int visual = 0; visual < columns->count(); ++visual) {
        const int logical = columns->logicalIndex(visual);
        // Hidden columns are listed in the order as well, so that they return to their place when
        // shown.
        const QString identifier = PaneItemModel::identifier(FileColumn(logical));
        order << identifier;
        if (!columns->isSectionHidden(logical))
            widths.insert(identifier, columns->sectionSize(logical));
    }
    AppSettings::shared().setColumnLayout(order, widths);
}

bool FileListView::mediaColumnShown() const
{
    for (FileColumn column : mediaColumns) {
        if (columnShown(column, *pane_))
            return true;
    }
    return false;
}

void FileListView::updateColumns()
{
    const QScopedValueRollback<bool> layingOut(layingOut_, true);
    for (int index = 0; index < PaneItemModel::columnCountValue; ++index)
        setColumnHidden(index, !columnShown(FileColumn(index), *pane_));
    // Follows the hiding and showing above, since it gives widths only to sections that are shown.
    applyColumnLayout();
    const bool media = mediaColumnShown();
    // Only the step from no media column to at least one asks for the info; showing a second one
    // does not. The field is set before the call, so that coming back here during it finds no
    // change.
    if (media != mediaShown_) {
        mediaShown_ = media;
        if (media)
            pane_->updateMediaInfo();
    }
}

void FileListView::updateSortIndicator()
{
    const SortOrder& order = pane_->sortOrder();
    const SortDescriptor first = order.isEmpty() ? SortDescriptor{} : order.first();
    for (int index = 0; index < PaneItemModel::columnCountValue; ++index) {
        // The first column with the leading sort field gets the arrow. If none has it, the
        // indicator stays as it is.
        if (PaneItemModel::sortField(FileColumn(index)) == first.field) {
            header()->setSortIndicator(index,
                                       first.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
            return;
        }
    }
}

void FileListView::sortByColumn(int section)
{
    const auto field = PaneItemModel::sortField(FileColumn(section));
    // The header has already moved its arrow to the clicked column, so for one that cannot sort it
    // is put back.
    if (!field) {
        updateSortIndicator();
        return;
    }
    const SortOrder& order = pane_->sortOrder();
    // A click on the leading column flips its direction, and a click on another starts ascending.
    // The new order has this one field only; earlier secondary fields are dropped.
    const bool same = !order.isEmpty() && order.first().field == *field;
    const bool ascending = same ? !order.first().ascending : true;
    pane_->setSortOrder({SortDescriptor{*field, ascending}});
    updateSortIndicator();
}

void FileListView::selectionFromPane()
{
    // Set while selectionToPane() is writing, whose change signal would otherwise lead back here
    // and select anew in the middle of the tree's own update.
    if (syncing_)
        return;
    syncing_ = true;
    QItemSelection selection;
    const QList<FileItem>& items = pane_->displayedItems();
    const QSet<QString>& selected = pane_->selection();
    int start = -1;
    int last = -1;
    const int lastColumn = PaneItemModel::columnCountValue - 1;
    // Neighbouring rows are joined into one range: selected rows 2, 3, 4 and 7 become 2 to 4 and
    // 7. A range is added when the next one begins, so the last one is added after the loop.
    for (int row = 0; row < items.size(); ++row) {
        if (!selected.contains(items[row].url))
            continue;
        if (start >= 0 && row == last + 1) {
            last = row;
            continue;
        }
        if (start >= 0)
            selection.select(model_->index(start, 0), model_->index(last, lastColumn));
        start = last = row;
    }
    if (start >= 0)
        selection.select(model_->index(start, 0), model_->index(last, lastColumn));
    // Replaces the whole selection in one call, and an empty one clears it.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // The current row, from which the arrow keys go on, moves only when it is missing or not
    // selected. It then goes to the last selected row, and NoUpdate leaves the selection alone.
    if (last >= 0 &&
        (!currentIndex().isValid() || !selected.contains(items.value(currentIndex().row()).url)))
        selectionModel()->setCurrentIndex(model_->index(last, 0), QItemSelectionModel::NoUpdate);
    syncing_ = false;
    // drawRow() reads the pane's selection, so the rows need a repaint even if the tree's own did
    // not change.
    viewport()->update();
}

void FileListView::selectionToPane()
{
    if (syncing_)
        return;
    // Held during setSelection(), so that the pane's signal does not run selectionFromPane() in
    // return.
    syncing_ = true;
    QSet<QString> selection;
    const QList<FileItem>& items = pane_->displayedItems();
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        // Ranges are in model rows and are cut off at the end of the pane's list.
        for (int row = range.top(); row <= range.bottom() && row < items.size(); ++row)
            selection.insert(items[row].url);
    }
    pane_->setSelection(selection);
    syncing_ = false;
    viewport()->update();
}

void FileListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const
{
    const int row = index.row();
    // Taken from the pane and not from the option's state, so the highlight follows the pane's
    // selection.
    const bool isSelected = row < pane_->displayedItems().size() &&
                            pane_->selection().contains(pane_->displayedItems()[row].url);
    const QRectF box = QRectF(option.rect).adjusted(4, 0, -4, 0);
    // Painted before the base class draws, so that the cells' contents lie on top.
    ExplorerHighlight::paint(*painter, box, isSelected, row == hoverRow_, palette());
    QTreeView::drawRow(painter, option, index);
}

QRectF FileListView::disclosureRect(int row) const
{
    const int nameColumn = int(FileColumn::name);
    const QRect cell = visualRect(model_->index(row, nameColumn));
    const FileItem& item = model_->item(row);
    // As high as the whole row, so the area that takes clicks is taller than the chevron.
    return QRectF(cell.left() + qreal(item.depth) * indentStep, cell.top(), disclosureWidth,
                  cell.height());
}

void FileListView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    const int row = index.isValid() ? index.row() : -1;
    if (row >= 0 && event->button() == Qt::LeftButton && !pane_->isRecursiveResult() &&
        index.column() == int(FileColumn::name)) {
        const FileItem& item = model_->item(row);
        // Handled before the base class sees the press, so opening or closing a folder leaves the
        // selection as it was. Packages and search results have no disclosure and go on below.
        if (item.isDirectory && !item.isPackage && disclosureRect(row).contains(at)) {
            pane_->setExpanded(item, !pane_->expanded().contains(item.url));
            event->accept();
            return;
        }
    }
    // What a name click needs is read before the click changes the selection.
    const Qt::KeyboardModifiers held =
        event->modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // A name click is judged on the leftmost column, whichever the user put there.
    int leftmost = -1;
    // Goes through the sections as displayed and stops at the first that is not hidden.
    for (int visual = 0; visual < header()->count() && leftmost < 0; ++visual) {
        if (!header()->isSectionHidden(header()->logicalIndex(visual)))
            leftmost = header()->logicalIndex(visual);
    }
    // The item must already be the only one selected, in a focused view of the active window. A
    // click that first selects the item or activates the window therefore starts no rename.
    const bool nameClick = row >= 0 && event->button() == Qt::LeftButton && held == 0 &&
                           hasFocus() && window()->isActiveWindow() && index.column() == leftmost &&
                           pane_->selection() == QSet<QString>{model_->item(row).url};
    QTreeView::mousePressEvent(event);
    // Made relative to the column's left edge, which is where nameTextStart() counts from.
    if (nameClick)
        slowClick(row, at.x() - columnViewportPosition(index.column()));
}

void FileListView::slowClick(int row, qreal x)
{
    if (row < 0 || row >= pane_->displayedItems().size())
        return;
    const FileItem& item = pane_->displayedItems()[row];
    // Checked again, as the base class has handled the press since and may have changed the
    // selection.
    if (pane_->selection() != QSet<QString>{item.url})
        return;
    // A click left of the text, on the indentation or the icon, does not count.
    if (x >= nameTextStart(item, pane_->isRecursiveResult()) && slowClick_)
        slowClick_->schedule(item.url);
}

void FileListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first click of the pair may have scheduled a rename, which must not start once the item
    // opens.
    if (slowClick_)
        slowClick_->cancel();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || event->button() != Qt::LeftButton) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    // Opens everything selected, not only the row under the pointer.
    if (commands_.open)
        commands_.open(pane_->selectedURLs(), pane_);
    event->accept();
}

void FileListView::mouseMoveEvent(QMouseEvent* event)
{
    // Kept for scrollContentsBy(), where rows move without a mouse event.
    pointer_ = event->position().toPoint();
    followPointer();
    QTreeView::mouseMoveEvent(event);
}

void FileListView::followPointer()
{
    int row = -1;
    if (pointer_) {
        const QModelIndex index = indexAt(*pointer_);
        row = index.isValid() ? index.row() : -1;
    }
    // Repaints only when the row changes, not on every move within it.
    if (row != hoverRow_) {
        hoverRow_ = row;
        viewport()->update();
    }
}

bool FileListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave) {
        // Forgotten first, so that followPointer() finds no row and later scrolling does not bring
        // the hover back.
        pointer_.reset();
        followPointer();
    }
    return QTreeView::viewportEvent(event);
}

void FileListView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Shift is let through, so that it extends the selection; with Alt, Ctrl or Meta the key
        // goes on to the parent.
        if (!(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))) {
            QTreeView::keyPressEvent(event);
            return;
        }
        break;
    default:
        if (event->matches(QKeySequence::SelectAll)) {
            QTreeView::keyPressEvent(event);
            return;
        }
        break;
    }
    // The base class is not called for other keys, so its type-to-search stays out of the way and
    // the ignored event reaches the parent widget.
    event->ignore();
}

bool FileListView::focusNextPrevChild(bool)
{
    return false; // Tab goes to the pane's keys
}

void FileListView::startDrag(Qt::DropActions)
{
    // The drag carries the pane's selected items, and none starts when there are none.
    const QList<FileItem> items = pane_->selectedItems();
    if (!items.isEmpty())
        FileDrag::start(this, items, state_, pane_);
}

void FileListView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(event->pos());
    QStringList urls;
    // On a selected row the menu is for the whole selection, on another row for that item alone,
    // and on empty space the list is empty.
    if (index.isValid()) {
        const QString url = model_->item(index.row()).url;
        urls = pane_->selection().contains(url) ? pane_->selectedURLs() : QStringList{url};
    }
    emit contextMenuRequested(urls, event->globalPos());
    event->accept();
}

InlineRenameField* FileListView::renameField() const
{
    return renameField_;
}

void FileListView::updateRenameField()
{
    const std::optional<QString>& target = state_.renameTarget();
    // The target must also have a row here; otherwise there is no cell to put the field on.
    const bool open = target && PaneCommands::isRenamingInline(state_, *target, *pane_) &&
                      model_->row(*target) >= 0;
    if (!open) {
        InlineRenameField::dismiss(renameField_, this);
        renameURL_.clear();
        viewport()->update();
        return;
    }
    // This also runs on each model reset. Keeping the field for the same target saves the text
    // typed so far.
    if (renameField_ && renameURL_ == *target)
        return;
    if (renameField_)
        renameField_->deleteLater();
    renameURL_ = *target;
    // Scrolled into view before the field is placed, since its place is taken from the cell's
    // position on screen.
    scrollTo(model_->index(model_->row(renameURL_), 0));
    renameField_ = new InlineRenameField(state_, commands_, false, viewport());
    placeRenameField();
    renameField_->show();
    renameField_->setFocus(Qt::OtherFocusReason);
    // The delegate leaves out the name of the item being renamed, so the row is painted again.
    viewport()->update();
}

void FileListView::placeRenameField()
{
    if (!renameField_)
        return;
    const int row = model_->row(renameURL_);
    if (row < 0)
        return;
    const QRect cell = visualRect(model_->index(row, int(FileColumn::name)));
    const int start = qRound(nameTextStart(model_->item(row), pane_->isRecursiveResult()));
    // With a cell 360 wide and the text starting at 60, the field begins at 58 and is 298 wide,
    // ending 4 before the cell does. In a narrow cell it keeps a width of 60 and may reach past
    // the edge.
    renameField_->setGeometry(cell.left() + start - 2, cell.top() + 1,
                              std::max(60, cell.width() - start - 2), cell.height() - 2);
}

void FileListView::scrollContentsBy(int dx, int dy)
{
    // Goes first, because the hover and the field below are worked out from the scrolled
    // positions.
    QTreeView::scrollContentsBy(dx, dy);
    // Scrolled under a resting pointer, the hover goes to the row now under it.
    followPointer();
    placeRenameField();
}

void FileListView::updateGeometries()
{
    // The field is placed after the base class has settled its geometry, as its position and width
    // come from the name cell.
    QTreeView::updateGeometries();
    placeRenameField();
}
