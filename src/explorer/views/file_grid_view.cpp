/*
 * Lays out and paints a pane's items as cells in a scroll area, with no widget per cell.
 * `relayout` measures the viewport and sets the scroll ranges; `cellRect` turns an index into a
 * rectangle in content coordinates, and painting, hit testing, scrolling and the rename field all
 * build on it. Items and selection live in the pane: input writes the selection there, and the
 * pane's signals bring the repaint. Hover and press are kept as indexes, which are good only for
 * the current list, while the keyboard cursor and range anchor are kept as URLs and looked up
 * again on use.
 */
#include "explorer/views/file_grid_view.h"

#include "brand/tavelin_colors.h"
#include "brand/text_styles.h"
#include "explorer/app_settings.h"
#include "explorer/fileops/byte_count.h"
#include "explorer/panes/cut_items.h"
#include "explorer/panes/pane_state.h"
#include "explorer/views/explorer_highlight.h"
#include "explorer/views/file_drag.h"
#include "explorer/views/file_icon.h"
#include "explorer/views/file_list_delegate.h"
#include "explorer/views/inline_rename_field.h"
#include "explorer/views/pane_item_model.h"
#include "explorer/views/slow_click_rename.h"
#include "explorer/views/tag_swatches.h"
#include "explorer/window/window_state.h"
#include "platform/file_system.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEasingCurve>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

// `layout` and `flowRows` use these as plain numbers: 16 is twice the padding, 4 the cell spacing,
// and 24 the flow row height plus its spacing. Changing one here means changing it there too, or
// the column and row counts no longer fit `cellRect`.
constexpr int gridPadding = 8;
constexpr int cellSpacing = 4;
constexpr int flowRowHeight = 22;
constexpr int flowRowSpacing = 2;
constexpr int flowColumnWidth = 240;
constexpr int flowColumnSpacing = 8;

QColor gridSecondary(const QPalette& palette)
{
    QColor color = TavelinColors::secondary(palette, QPalette::Text);
    return color;
}

QFont captionFont(const QFont& base)
{
    return TextStyles::font(TextStyle::caption, base);
}

// The text broken into at most `lines` lines in `width`, the last one shortened in the middle.
QStringList wrapped(const QString& text, const QFont& font, qreal width, int lines)
{
    QStringList result;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qsizetype consumed = 0;
    while (result.size() < lines) {
        QTextLine line = layout.createLine();
        // The layout has run out of text before the allowed number of lines was reached.
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (result.size() == lines - 1) {
            result.append(
                QFontMetricsF(font).elidedText(text.mid(consumed), Qt::ElideMiddle, width));
            consumed = text.size();
            break;
        }
        result.append(text.mid(line.textStart(), line.textLength()));
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    return result;
}

// A package is a directory on disk but is described by its own kind, like a file.
QString typeText(const FileItem& item)
{
    return item.isDirectory && !item.isPackage
               ? QStringLiteral("File folder") // shown as it stands in every language
               : item.kind;
}

} // namespace

// Returns the number of columns and the tile width. The result has at least one column, even when
// the width is zero or smaller than a tile.
FileGridView::Layout FileGridView::layout(ViewMode::Value mode, qreal iconSize, qreal gridWidth)
{
    const qreal available = std::max<qreal>(0, gridWidth - 16);
    qreal tile = iconSize + 16;
    switch (mode) {
    case ViewMode::smallIcons:
        tile = 230;
        break;
    case ViewMode::tiles:
        tile = 300;
        break;
    case ViewMode::content:
        // Content rows take the full width, so the tile is the width itself and there is one
        // column.
        return Layout{1, available};
    default:
        break;
    }
    // n tiles need n widths but only n - 1 gaps, so one gap is added to the available width before
    // dividing. For tiles in a width of 1000: available 984, (984 + 4) / 304 = 3.25, so 3 columns.
    const int columns = int(std::floor((available + 4) / (tile + 4)));
    return Layout{std::max(1, columns), tile};
}

// Rows in one column of the flow list, at least one so that callers can divide by it. A height of
// 400 gives (400 - 16) / 24 = 16 rows.
int FileGridView::flowRows(qreal gridHeight)
{
    return std::max(1, int(std::floor((gridHeight - 16) / 24)));
}

FileGridView::FileGridView(std::shared_ptr<PaneState> pane, WindowState& state,
                           PaneCommands commands, SlowClickRename* slowClick, QWidget* parent)
    : QAbstractScrollArea(parent), pane_(std::move(pane)), state_(state),
      commands_(std::move(commands)), slowClick_(slowClick)
{
    setObjectName(QStringLiteral("fileGridView"));
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, move events come only while a button is down and the hover could not
    // follow the pointer.
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    thumbnails_ = new ThumbnailStore(this);
    scroller_ = new QVariantAnimation(this);
    scroller_->setDuration(120);
    scroller_->setEasingCurve(QEasingCurve::OutCubic);
    // The animation carries both scroll positions as one point, so a diagonal move stays in step.
    connect(scroller_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const QPoint target = value.toPoint();
        horizontalScrollBar()->setValue(target.x());
        verticalScrollBar()->setValue(target.y());
    });
    connect(thumbnails_, &ThumbnailStore::thumbnailArrived, viewport(),
            QOverload<>::of(&QWidget::update));
    connect(pane_.get(), &PaneState::displayedItemsChanged, this, [this] {
        // The old index may name another item in the new list, or none. The layout is then renewed
        // before the rename field, which is placed from it.
        hover_ = -1;
        relayout();
        updateRenameField();
    });
    connect(pane_.get(), &PaneState::currentURLChanged, thumbnails_, &ThumbnailStore::clear);
    connect(pane_.get(), &PaneState::viewModeChanged, this, [this] {
        relayout();
        updateRenameField();
    });
    connect(pane_.get(), &PaneState::selectionChanged, viewport(),
            QOverload<>::of(&QWidget::update));
    connect(pane_.get(), &PaneState::folderSizesChanged, viewport(),
            QOverload<>::of(&QWidget::update));
    connect(&CutItems::shared(), &CutItems::urlsChanged, viewport(),
            QOverload<>::of(&QWidget::update));
    connect(&AppSettings::shared(), &AppSettings::iconSizeChanged, this, &FileGridView::relayout);
    connect(&AppSettings::shared(), &AppSettings::windowsFolderIconsChanged, viewport(),
            QOverload<>::of(&QWidget::update));
    connect(&state_, &WindowState::renameTargetChanged, this, &FileGridView::updateRenameField);
    connect(&state_, &WindowState::renameInlineChanged, this, &FileGridView::updateRenameField);
    // The signals report changes only, so the state at construction is taken over here, including
    // a rename that is already under way.
    relayout();
    updateRenameField();
}

FileGridView::~FileGridView() = default;

FileGridView::Layout FileGridView::currentLayout() const
{
    return layout(pane_->viewMode(), AppSettings::shared().iconSize(), gridWidth_);
}

// Height of one cell in the current mode. It has to hold what `paintCell` draws there, so the sums
// mirror the offsets used in that method.
int FileGridView::cellHeight() const
{
    const qreal line = QFontMetricsF(font()).lineSpacing();
    const qreal caption = QFontMetricsF(captionFont(font())).lineSpacing();
    switch (pane_->viewMode()) {
    case ViewMode::smallIcons:
    case ViewMode::flowList:
        return flowRowHeight;
    case ViewMode::tiles:
        // 6 above and below the taller of the 48 icon and the text block of two name lines and two
        // captions. With line heights 16 and 13 the text needs 32 + 26 + 4 = 62, so the cell is 74
        // high.
        return int(std::ceil(12 + std::max<qreal>(48, 2 * line + 2 * caption + 4)));
    case ViewMode::content:
        return 55;
    default:
        // The name starts 16 below the icon's side length and takes two lines; the last 8 are
        // bottom margin. An icon size of 96 with a line height of 16 gives 152.
        return int(std::ceil(AppSettings::shared().iconSize() + 8 + 8 + 4 + 2 * line + 4));
    }
}

// The cell in content coordinates, before scrolling; callers subtract the scroll position when
// they need viewport coordinates. It relies on the grid size last stored by `relayout`.
QRect FileGridView::cellRect(int index) const
{
    const int height = cellHeight();
    if (pane_->viewMode() == ViewMode::flowList) {
        const int rows = flowRows(gridHeight_);
        // The flow list fills a column from top to bottom before starting the next. With 10 rows,
        // index 23 is column 2, row 3, at x = 8 + 2 * 248 = 504 and y = 8 + 3 * 24 = 80.
        const int column = index / rows;
        const int row = index % rows;
        return QRect(gridPadding + column * (flowColumnWidth + flowColumnSpacing),
                     gridPadding + row * (flowRowHeight + flowRowSpacing), flowColumnWidth,
                     flowRowHeight);
    }
    const Layout grid = currentLayout();
    // Content rows touch each other, with no cell spacing between them; `cellAt` and `paintEvent`
    // use the same stride.
    if (pane_->viewMode() == ViewMode::content)
        return QRect(gridPadding, gridPadding + index * height, int(grid.tile), height);
    // The other modes fill row by row. With 3 columns of 300, index 7 is row 2, column 1, at x = 8
    // + 304 = 312.
    const int row = index / grid.columns;
    const int column = index % grid.columns;
    return QRect(gridPadding + column * (int(grid.tile) + cellSpacing),
                 gridPadding + row * (height + cellSpacing), int(grid.tile), height);
}

// Reverses `cellRect`: the point is moved into content coordinates, divided by the strides to get
// one candidate index, and that candidate's rectangle is then tested. Returns -1 when the point is
// on no cell.
int FileGridView::cellAt(const QPoint& viewportPoint) const
{
    const QPoint point =
        viewportPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const qsizetype count = pane_->displayedItems().size();
    if (count == 0)
        return -1;
    int guess = 0;
    const int height = cellHeight();
    if (pane_->viewMode() == ViewMode::flowList) {
        const int rows = flowRows(gridHeight_);
        const int column = (point.x() - gridPadding) / (flowColumnWidth + flowColumnSpacing);
        const int row = (point.y() - gridPadding) / (flowRowHeight + flowRowSpacing);
        // A point below the last row stays with its own column here instead of running over into
        // the next one.
        guess = column * rows + std::min(row, rows - 1);
    } else if (pane_->viewMode() == ViewMode::content) {
        guess = (point.y() - gridPadding) / std::max(1, height);
    } else {
        const Layout grid = currentLayout();
        const int row = (point.y() - gridPadding) / (height + cellSpacing);
        const int column =
            std::min(grid.columns - 1, (point.x() - gridPadding) / (int(grid.tile) + cellSpacing));
        guess = row * grid.columns + column;
    }
    // Integer division rounds towards zero, so a point in the left or top padding would count as
    // column or row 0; it is turned away here, as are indexes past the last item.
    if (point.x() < gridPadding || point.y() < gridPadding || guess < 0 || guess >= count)
        return -1;
    // The strides include the gaps, so the candidate may be a cell that the point only lies
    // beside. Gaps count as empty space.
    return cellRect(guess).contains(point) ? guess : -1;
}

void FileGridView::relayout()
{
    // These sizes come first, because `cellRect` below derives its rows and columns from them.
    gridWidth_ = viewport()->width() > 0 ? viewport()->width() - 16 : 0;
    gridHeight_ = viewport()->height() > 0 ? viewport()->height() - 16 : 0;
    const qsizetype count = pane_->displayedItems().size();
    const bool flow = pane_->viewMode() == ViewMode::flowList;
    // The flow list grows sideways and the other modes downwards, so only one bar is ever allowed
    // to show.
    setHorizontalScrollBarPolicy(flow ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(flow ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    int contentWidth = 0;
    int contentHeight = 0;
    if (count > 0) {
        // The last cell marks the end of the content in the scrolling direction: it lies in the
        // last column of the flow list and in the last row otherwise. The other extent stays 0,
        // which leaves that bar with no range.
        const QRect last = cellRect(int(count - 1));
        if (flow) {
            // `QRect::right()` is the last pixel inside the rectangle, hence the added 1;
            // `bottom()` below works the same way.
            contentWidth = last.right() + 1 + gridPadding;
        } else {
            contentHeight = last.bottom() + 1 + gridPadding;
        }
    }
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(20, cellHeight() / 2));
    horizontalScrollBar()->setSingleStep(40);
    // Moves an open rename field along with its cell, which may have a new place or size.
    placeRenameField();
    viewport()->update();
}

void FileGridView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void FileGridView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRect visible = viewport()->rect().translated(offset);
    const qsizetype count = pane_->displayedItems().size();
    if (count == 0)
        return;
    // Only the cells in view: from the first row or column that reaches the visible area.
    int first = 0;
    int last = int(count - 1);
    const int height = cellHeight();
    if (pane_->viewMode() == ViewMode::flowList) {
        const int rows = flowRows(gridHeight_);
        const int stride = flowColumnWidth + flowColumnSpacing;
        // Whole columns are taken, from the one at the left edge to the one at the right edge.
        // With 16 rows and x from 500 to 1099 visible, these are columns 1 to 4, so indexes 16 to
        // 79.
        first = std::max(0, (visible.left() - gridPadding) / stride) * rows;
        last = std::min<int>(last, ((visible.right() - gridPadding) / stride + 1) * rows - 1);
    } else {
        const Layout grid = currentLayout();
        const int stride = pane_->viewMode() == ViewMode::content ? height : height + cellSpacing;
        first = std::max(0, (visible.top() - gridPadding) / stride) * grid.columns;
        // Reaches to the end of the row after the one at the bottom edge; cells out of view are
        // dropped by the intersection test in the loop.
        last = std::min<int>(last, ((visible.bottom() - gridPadding) / stride + 1) * grid.columns +
                                       grid.columns - 1);
    }
    // From here on the painter works in content coordinates, so the rectangles of `cellRect` can
    // be used unchanged.
    painter.translate(-offset);
    for (int index = first; index <= last; ++index) {
        const QRect cell = cellRect(index);
        if (cell.intersects(visible))
            paintCell(painter, index, cell);
    }
}

// Where the rename field goes, in content coordinates. The left offsets repeat those of the name
// in `paintCell`, for example 4 + 16 + 6 for the small icons, and must change with them or the
// field opens beside the text it replaces. The height is one line plus 4, also where the name is
// painted on two lines.
QRect FileGridView::nameRect(int index) const
{
    const QRect cell = cellRect(index);
    const qreal line = QFontMetricsF(font()).lineSpacing();
    switch (pane_->viewMode()) {
    case ViewMode::smallIcons:
    case ViewMode::flowList:
        return QRect(cell.left() + 4 + 16 + 6, cell.top(), cell.width() - 30, cell.height());
    case ViewMode::tiles:
        return QRect(cell.left() + 6 + 48 + 10, cell.top() + 6, cell.width() - 70, int(line) + 4);
    case ViewMode::content:
        return QRect(cell.left() + 8 + 40 + 12, cell.top() + 7, cell.width() / 2, int(line) + 4);
    default: {
        const int iconSide = int(AppSettings::shared().iconSize());
        return QRect(cell.left() + 4, cell.top() + 4 + iconSide + 8 + 4, cell.width() - 8,
                     int(line) + 4);
    }
    }
}

void FileGridView::paintCell(QPainter& painter, int index, const QRect& cell)
{
    const FileItem& item = pane_->displayedItems()[index];
    const QPalette colors = palette();
    const bool isSelected = pane_->selection().contains(item.url);
    // The highlight is painted before the opacity is set, so a cut or hidden item fades while its
    // selection stays at full strength.
    ExplorerHighlight::paint(painter, QRectF(cell), isSelected, index == hover_, colors);
    painter.save();
    painter.setOpacity(
        FileListDelegate::opacity(CutItems::shared().urls().contains(item.url), item.isHidden));
    const bool isFolder = item.isDirectory && !item.isPackage;
    // While the name is edited in place its text is left out below, since the field stands there;
    // everything else is still measured and drawn, so nothing moves.
    const bool renaming = PaneCommands::isRenamingInline(state_, item.url, *pane_);
    // Bytes of the name that are no text show as "\xNN", so two such names never look alike.
    const QString shownName = platform::shownPath(item.name);
    const QFont caption = captionFont(font());
    const qreal line = QFontMetricsF(font()).lineSpacing();
    const qreal captionLine = QFontMetricsF(caption).lineSpacing();
    // Draws the icon, with a thumbnail only where the mode asks for one, the setting allows it,
    // and the item has a visual preview and is not virtual. A thumbnail that arrives later
    // repaints the viewport through the signal connected in the constructor.
    const auto icon = [&](const QRectF& box, bool thumbnail) {
        std::optional<QImage> picture;
        if (thumbnail && AppSettings::shared().showFolderPreviews() && item.hasVisualPreview() &&
            !item.isVirtual)
            picture = thumbnails_->thumbnail(item.url, box.width(), devicePixelRatioF());
        FileIcon::paint(painter, box, item.url, isFolder, picture);
    };
    painter.setPen(colors.color(QPalette::Text));
    switch (pane_->viewMode()) {
    case ViewMode::smallIcons:
    case ViewMode::flowList: {
        icon(QRectF(cell.left() + 4, cell.center().y() - 7.5, 16, 16), false);
        const qreal tags = TagSwatches::width(item.tags.size());
        // The width left for the name after the icon, the margins and, if there are tags, their
        // swatches with a gap of 6. The swatches then follow the elided name directly and still
        // fit in the cell.
        const qreal room = cell.width() - 4 - 16 - 6 - 4 - (tags > 0 ? tags + 6 : 0);
        const QString name = QFontMetricsF(font()).elidedText(shownName, Qt::ElideMiddle, room);
        const QRectF text(cell.left() + 26, cell.top(), room, cell.height());
        if (!renaming)
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, name);
        if (tags > 0)
            TagSwatches::paint(
                painter,
                QPointF(cell.left() + 26 + QFontMetricsF(font()).horizontalAdvance(name) + 6,
                        cell.center().y()),
                item.tags, colors.color(QPalette::Base));
        break;
    }
    case ViewMode::tiles: {
        icon(QRectF(cell.left() + 6, cell.center().y() - 24, 48, 48), true);
        const qreal left = cell.left() + 6 + 48 + 10;
        const qreal room = cell.right() - 6 - left;
        QStringList lines = wrapped(shownName, font(), room, 2);
        QStringList captions = {typeText(item)};
        // Directories, packages included, get the type line alone; files have their size below it.
        if (!item.isDirectory)
            captions.append(ByteCount::fileText(item.size));
        // The whole text block is centred, so its height is added up first, with 2 above each
        // caption. Two lines of 16 and two captions of 13 give 62, and drawing starts 31 above the
        // centre.
        const qreal total = qreal(lines.size()) * line + qreal(captions.size()) * captionLine +
                            2 * qreal(captions.size());
        qreal y = cell.center().y() - total / 2;
        for (const QString& text : lines) {
            if (!renaming)
                painter.drawText(QRectF(left, y, room, line), Qt::AlignLeft | Qt::AlignVCenter,
                                 text);
            y += line;
        }
        painter.setFont(caption);
        painter.setPen(gridSecondary(colors));
        for (const QString& text : captions) {
            y += 2;
            painter.drawText(QRectF(left, y, room, captionLine), Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetricsF(caption).elidedText(text, Qt::ElideRight, room));
            y += captionLine;
        }
        break;
    }
    case ViewMode::content: {
        // The bottom pixel of the cell is kept free for the divider.
        const QRectF row(cell.left(), cell.top(), cell.width(), cell.height() - 1);
        icon(QRectF(row.left() + 8, row.center().y() - 20, 40, 40), true);
        const qreal left = row.left() + 8 + 40 + 12;
        const QString modified = tr("Date modified: ") + PaneItemModel::dateText(item.modified);
        const QString sizeText = pane_->sizeText(item);
        // The dash stands for a size that is not available; the size line is then left out and the
        // date is centred alone.
        const bool showSize = sizeText != QStringLiteral("–");
        const QString size = tr("Size: ") + sizeText;
        const QFontMetricsF captionMetrics(caption);
        // The wider of the two right-hand texts sets the column for both, and the name gets what
        // is left, but at least 40. In a cell 800 wide with a right column of 180, that is 800 -
        // 60 - 180 - 12 - 8 = 540.
        const qreal rightWidth = std::max(captionMetrics.horizontalAdvance(modified),
                                          showSize ? captionMetrics.horizontalAdvance(size) : 0.0);
        const qreal room = std::max<qreal>(40, row.right() - 8 - rightWidth - 12 - left);
        const qreal tags = TagSwatches::width(item.tags.size());
        const QString name = QFontMetricsF(font()).elidedText(shownName, Qt::ElideMiddle,
                                                              room - (tags > 0 ? tags + 4 : 0));
        const qreal top = row.center().y() - (line + 3 + captionLine) / 2;
        if (!renaming)
            painter.drawText(QRectF(left, top, room, line), Qt::AlignLeft | Qt::AlignVCenter, name);
        if (tags > 0)
            TagSwatches::paint(
                painter,
                QPointF(left + QFontMetricsF(font()).horizontalAdvance(name) + 4, top + line / 2),
                item.tags, colors.color(QPalette::Base));
        painter.setFont(caption);
        painter.setPen(gridSecondary(colors));
        painter.drawText(QRectF(left, top + line + 3, room, captionLine),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         captionMetrics.elidedText(typeText(item), Qt::ElideRight, room));
        const qreal right = row.right() - 8;
        const qreal rightTop =
            row.center().y() - (showSize ? 2 * captionLine + 3 : captionLine) / 2;
        painter.drawText(QRectF(right - rightWidth, rightTop, rightWidth, captionLine),
                         Qt::AlignRight | Qt::AlignVCenter, modified);
        if (showSize)
            painter.drawText(
                QRectF(right - rightWidth, rightTop + captionLine + 3, rightWidth, captionLine),
                Qt::AlignRight | Qt::AlignVCenter, size);
        QColor divider = colors.color(QPalette::Text);
        divider.setAlphaF(0.12f);
        painter.setPen(divider);
        // Half a pixel puts the line in the middle of the cell's last pixel row.
        painter.drawLine(QPointF(cell.left(), cell.bottom() + 0.5),
                         QPointF(cell.right(), cell.bottom() + 0.5));
        break;
    }
    default: {
        const qreal side = AppSettings::shared().iconSize();
        icon(QRectF(cell.center().x() - side / 2, cell.top() + 8, side, side), true);
        QFont callout = font();
        // The offsets match `nameRect` and the sum in `cellHeight`; the name has room for two
        // lines below the icon.
        const qreal top = cell.top() + 4 + side + 8 + 4;
        const QRectF box(cell.left() + 8, top, cell.width() - 16, 2 * line);
        if (!renaming) {
            painter.setFont(callout);
            qreal y = top;
            for (const QString& text : wrapped(shownName, callout, box.width(), 2)) {
                painter.drawText(QRectF(box.left(), y, box.width(), line), Qt::AlignCenter, text);
                y += line;
            }
        }
        break;
    }
    }
    // Undoes the opacity, font and pen, so they do not carry over to the next cell.
    painter.restore();
}

// A linear search by URL, giving -1 for an item that is not displayed. Callers must handle -1,
// since a remembered URL can outlive its item in the list.
int FileGridView::rowOf(const QString& url) const
{
    const QList<FileItem>& items = pane_->displayedItems();
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (items[index].url == url)
            return int(index);
    }
    return -1;
}

// Applies a click to the pane's selection: Control toggles the item, Shift selects a range, and a
// click with neither selects the item alone. Control wins if both are held.
void FileGridView::select(const FileItem& item, Qt::KeyboardModifiers modifiers)
{
    setFocus(Qt::MouseFocusReason);
    cursor_ = item.url;
    // The next Shift+arrow starts a new range from the clicked item.
    anchor_.reset();
    if (modifiers & Qt::ControlModifier) {
        QSet<QString> selection = pane_->selection();
        // `remove` returns false if the item was not selected, and it is then added.
        if (!selection.remove(item.url))
            selection.insert(item.url);
        pane_->setSelection(selection);
        return;
    }
    if (modifiers & Qt::ShiftModifier) {
        const QStringList selected = pane_->selectedURLs();
        if (!selected.isEmpty()) {
            // The range runs from the first selected URL to the clicked item in either direction
            // and replaces the selection. With the first one in row 2, a click on row 5 selects
            // rows 2 to 5. With nothing selected, or if either row is not found, the click selects
            // just the item.
            const int from = rowOf(selected.first());
            const int to = rowOf(item.url);
            if (from >= 0 && to >= 0) {
                QSet<QString> range;
                const QList<FileItem>& items = pane_->displayedItems();
                for (int index = std::min(from, to); index <= std::max(from, to); ++index)
                    range.insert(items[index].url);
                pane_->setSelection(range);
                return;
            }
        }
    }
    pane_->setSelection({item.url});
}

// Moves the keyboard cursor by `step` (x for Left and Right, y for Up and Down) and selects the
// result, or with `extend` the range from the anchor. Returns the new cursor's URL, or nothing if
// the pane is empty.
std::optional<QString> FileGridView::moveCursor(Qt::Key key, QPoint step, bool extend)
{
    const QList<FileItem>& items = pane_->displayedItems();
    const int count = int(items.size());
    if (count == 0)
        return std::nullopt;
    // The cursor may have left the list; the last selected item then takes its place. With
    // neither, the first key press lands on the first item without stepping.
    std::optional<int> current;
    if (cursor_ && rowOf(*cursor_) >= 0) {
        current = rowOf(*cursor_);
    } else {
        const QStringList selected = pane_->selectedURLs();
        if (!selected.isEmpty() && rowOf(selected.last()) >= 0)
            current = rowOf(selected.last());
    }
    int next = 0;
    if (current) {
        next = *current;
        switch (key) {
        case Qt::Key_Left:
            next -= step.x();
            break;
        case Qt::Key_Right:
            next += step.x();
            break;
        case Qt::Key_Up:
            next -= step.y();
            break;
        case Qt::Key_Down:
            next += step.y();
            break;
        default:
            break;
        }
        // Steps past an end stop at the first or last item. With 10 items in 4 columns, Down from
        // index 7 gives 11 and lands on 9.
        next = std::clamp(next, 0, count - 1);
    }
    if (extend) {
        // The anchor is set by the first extending move and then stays, so the range can shrink
        // again. From index 3 with 4 columns, Shift+Down selects 3 to 7, and Shift+Up after it
        // returns to 3 alone.
        if (!anchor_)
            anchor_ = current ? items[*current].url : items[next].url;
        // If the anchor's item is no longer displayed, the range starts at the new position.
        const int start = rowOf(*anchor_) >= 0 ? rowOf(*anchor_) : next;
        QSet<QString> range;
        for (int index = std::min(start, next); index <= std::max(start, next); ++index)
            range.insert(items[index].url);
        pane_->setSelection(range);
    } else {
        anchor_.reset();
        pane_->setSelection({items[next].url});
    }
    cursor_ = items[next].url;
    return cursor_;
}

// Scrolls by the least distance that brings the cell into view with the padding beside it, and
// does nothing if it is in view already. A cell with its bottom at 751 in a viewport 500 high
// scrolls from 0 to 751 + 8 - 500 = 259.
void FileGridView::scrollToCell(int index)
{
    const QRect cell = cellRect(index);
    const QPoint now(horizontalScrollBar()->value(), verticalScrollBar()->value());
    QPoint target = now;
    const QSize view = viewport()->size();
    if (cell.left() < now.x())
        target.setX(cell.left() - gridPadding);
    else if (cell.right() > now.x() + view.width())
        target.setX(cell.right() + gridPadding - view.width());
    if (cell.top() < now.y())
        target.setY(cell.top() - gridPadding);
    else if (cell.bottom() > now.y() + view.height())
        target.setY(cell.bottom() + gridPadding - view.height());
    target.setX(std::clamp(target.x(), 0, horizontalScrollBar()->maximum()));
    target.setY(std::clamp(target.y(), 0, verticalScrollBar()->maximum()));
    if (target == now)
        return;
    // A scroll still running from an earlier key is ended, and the new one starts from the
    // position reached so far.
    scroller_->stop();
    scroller_->setStartValue(now);
    scroller_->setEndValue(target);
    scroller_->start();
}

void FileGridView::setPaneFocused(bool focused)
{
    // The rename field is a child of the viewport; taking the focus from it would interrupt the
    // typing. Nothing happens when the pane loses its focus.
    if (focused && !hasFocus() && !(renameField_ && renameField_->hasFocus()))
        setFocus(Qt::OtherFocusReason);
}

void FileGridView::mousePressEvent(QMouseEvent* event)
{
    const int index = cellAt(event->position().toPoint());
    pressed_ = -1;
    // Other buttons leave the selection alone; the context menu works out its own targets.
    if (event->button() != Qt::LeftButton) {
        if (index < 0 && event->button() == Qt::RightButton)
            setFocus(Qt::MouseFocusReason);
        return;
    }
    if (index < 0) {
        pane_->setSelection({});
        setFocus(Qt::MouseFocusReason);
        return;
    }
    // A copy, because selecting emits signals of the pane and a reference into its list might not
    // survive them.
    const FileItem item = pane_->displayedItems()[index];
    pressed_ = index;
    pressPoint_ = event->position().toPoint();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Only a press on the item that is already the whole selection can lead to a rename; any other
    // press just selects.
    if (pane_->selection() != QSet<QString>{item.url}) {
        select(item, modifiers);
        return;
    }
    // Read before `select`, which takes the focus itself. A click that merely brings the focus
    // back to the view must not start a rename.
    const bool hadFocus = hasFocus();
    select(item, modifiers);
    const bool plain = (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                     Qt::MetaModifier)) == 0;
    if (hadFocus && plain && slowClick_)
        slowClick_->schedule(item.url);
}

void FileGridView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (pressed_ >= 0 && (event->buttons() & Qt::LeftButton) &&
        (at - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
        const int index = pressed_;
        // Cleared before the drag starts, so one press gives at most one drag.
        pressed_ = -1;
        // The list may have become shorter since the press. The drag takes the pressed item alone.
        if (index < pane_->displayedItems().size())
            FileDrag::start(this, {pane_->displayedItems()[index]}, state_, pane_);
        return;
    }
    pointer_ = at;
    followPointer();
}

// The pointer is kept in viewport coordinates, so after scrolling the same point yields the cell
// now under it. A repaint is asked for only if the hovered cell changes.
void FileGridView::followPointer()
{
    const int index = pointer_ ? cellAt(*pointer_) : -1;
    if (index != hover_) {
        hover_ = index;
        viewport()->update();
    }
}

void FileGridView::mouseReleaseEvent(QMouseEvent*)
{
    pressed_ = -1;
}

void FileGridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int index = cellAt(event->position().toPoint());
    if (index < 0)
        return;
    // The first click of the pair may have scheduled a rename, which must not open on top of the
    // item being opened.
    if (slowClick_)
        slowClick_->cancel();
    if (commands_.open)
        commands_.open({pane_->displayedItems()[index].url}, pane_);
}

// Leaving the viewport clears the pointer, so a later scroll does not bring the hover back.
bool FileGridView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave) {
        pointer_.reset();
        followPointer();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void FileGridView::keyPressEvent(QKeyEvent* event)
{
    const auto key = Qt::Key(event->key());
    if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Left && key != Qt::Key_Right) {
        // An ignored key travels on to the parent widget, which leaves the pane's other keys
        // working while the view has the focus.
        event->ignore();
        return;
    }
    // Arrow keys can carry the keypad modifier, as they do on macOS; it must not count as a
    // modifier held by the user.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier) || state_.renameTarget()) {
        event->ignore();
        return;
    }
    // Left and Right move by one item and Up and Down by a whole row. In the flow list it is the
    // reverse: with 16 rows, Right moves 16 items on, to the same row of the next column.
    QPoint step(1, currentLayout().columns);
    if (pane_->viewMode() == ViewMode::flowList)
        step = QPoint(flowRows(gridHeight_), 1);
    else if (pane_->viewMode() == ViewMode::content)
        step = QPoint(1, 1);
    const std::optional<QString> moved = moveCursor(key, step, modifiers == Qt::ShiftModifier);
    if (!moved) {
        event->ignore();
        return;
    }
    scrollToCell(rowOf(*moved));
    event->accept();
}

// After false, Qt passes Tab to `keyPressEvent`, which ignores it.
bool FileGridView::focusNextPrevChild(bool)
{
    return false; // Tab goes to the pane's keys
}

void FileGridView::contextMenuEvent(QContextMenuEvent* event)
{
    const int index = cellAt(event->pos());
    QStringList urls;
    if (index >= 0) {
        const QString url = pane_->displayedItems()[index].url;
        // An item outside the selection is the only target and the selection is not touched here;
        // on empty space the list stays empty.
        urls = pane_->selection().contains(url) ? pane_->selectedURLs() : QStringList{url};
    }
    emit contextMenuRequested(urls, event->globalPos());
    event->accept();
}

void FileGridView::scrollContentsBy(int, int)
{
    // Scrolled under a resting pointer, the hover goes to the cell now under it.
    followPointer();
    // Cells are painted from the scroll bar values, so the whole viewport is drawn again instead
    // of moving pixels.
    viewport()->update();
    placeRenameField();
}

InlineRenameField* FileGridView::renameField() const
{
    return renameField_;
}

// Brings the field in line with the window's rename state. It is open only while the target is
// renamed inline in this pane and is displayed; otherwise it is dismissed and the painted name
// returns.
void FileGridView::updateRenameField()
{
    const std::optional<QString>& target = state_.renameTarget();
    const bool open =
        target && PaneCommands::isRenamingInline(state_, *target, *pane_) && rowOf(*target) >= 0;
    if (!open) {
        InlineRenameField::dismiss(renameField_, this);
        renameURL_.clear();
        viewport()->update();
        return;
    }
    // Several signals lead here during one rename; keeping the field for an unchanged target keeps
    // what has been typed.
    if (renameField_ && renameURL_ == *target)
        return;
    if (renameField_)
        renameField_->deleteLater();
    renameURL_ = *target;
    // The scroll is animated, so the field is placed at the current position below and then
    // follows through `scrollContentsBy`.
    scrollToCell(rowOf(renameURL_));
    const bool centered = pane_->viewMode() == ViewMode::icons;
    renameField_ = new InlineRenameField(state_, commands_, centered, viewport());
    placeRenameField();
    renameField_->show();
    renameField_->setFocus(Qt::OtherFocusReason);
    viewport()->update();
}

void FileGridView::placeRenameField()
{
    if (!renameField_)
        return;
    const int index = rowOf(renameURL_);
    if (index < 0)
        return;
    // The field is a child of the viewport, so the scroll position is taken off the content
    // coordinates.
    const QRect name =
        nameRect(index).translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    renameField_->setGeometry(name);
}
