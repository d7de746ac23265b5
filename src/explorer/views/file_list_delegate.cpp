/*
 * Paints one table cell per call, reading the item from the pane's displayed list by the row of
 * the index. The Name column goes to its own method, Status gets a symbol, and the other columns
 * get one elided text. The name painter moves a single x from left to right, so the place of each
 * part depends on the widths before it. Its offsets up to the name must equal those of
 * FileListView::nameTextStart(), by which the rename field is placed and name clicks are judged.
 */
#include "explorer/views/file_list_delegate.h"

#include "brand/brand_fonts.h"
#include "brand/tavelin_colors.h"
#include "explorer/panes/cut_items.h"
#include "explorer/panes/pane_state.h"
#include "explorer/views/file_icon.h"
#include "explorer/views/file_list_view.h"
#include "explorer/views/pane_commands.h"
#include "explorer/views/pane_item_model.h"
#include "explorer/views/tag_swatches.h"
#include "explorer/views/view_symbols.h"
#include "platform/file_system.h"

#include <QFileInfo>
#include <QPainter>

namespace {

// The status symbol's side: the system font's size 12.
constexpr qreal statusSide = 12;

QColor secondaryText(const QPalette& palette)
{
    QColor color = TavelinColors::secondary(palette, QPalette::Text);
    return color;
}

QColor tertiaryText(const QPalette& palette)
{
    QColor color = TavelinColors::tertiary(palette, QPalette::Text);
    return color;
}

} // namespace

FileListDelegate::FileListDelegate(const PaneState& pane, const WindowState& state, QObject* parent)
    : QStyledItemDelegate(parent), pane_(pane), state_(state)
{}

qreal FileListDelegate::opacity(bool isCut, bool isHidden)
{
    // Cut wins over hidden: an item that is both is drawn at 0.45.
    if (isCut)
        return 0.45;
    return isHidden ? 0.55 : 1.0;
}

QSize FileListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // One height for every row, as the view's uniform row heights require; the width stays the
    // base class's.
    size.setHeight(FileListView::rowHeight);
    return size;
}

void FileListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    const int row = index.row();
    // The row indexes the pane's list, not the model's, so it is checked against that list.
    if (row < 0 || row >= pane_.displayedItems().size())
        return;
    const FileItem& item = pane_.displayedItems()[row];
    // Opacity, font and pen set below are undone at the end, so they do not reach the next cell.
    painter->save();
    const auto column = FileColumn(index.column());
    if (column == FileColumn::name) {
        // Only the name cell fades for a cut or hidden item.
        painter->setOpacity(opacity(CutItems::shared().urls().contains(item.url), item.isHidden));
        paintName(*painter, option, row);
    } else if (column == FileColumn::status) {
        // An item without a known status leaves its cell empty.
        if (auto found = pane_.syncStatuses().constFind(item.url);
            found != pane_.syncStatuses().cend()) {
            // The symbol at the size of a 12-pixel text, centred in the column.
            const QRectF box(QPointF(option.rect.center()) - QPointF(statusSide, statusSide) / 2,
                             QSizeF(statusSide, statusSide));
            ViewSymbols::paint(*painter, box, PaneItemModel::statusSymbol(*found),
                               PaneItemModel::statusColor(*found));
        }
    } else {
        const QString text = PaneItemModel::cellText(pane_, item, column);
        QFont font = option.font;
        if (column == FileColumn::size || column == FileColumn::dimensions ||
            column == FileColumn::duration)
            font = BrandFonts::equalDigits(font);
        painter->setFont(font);
        painter->setPen(secondaryText(option.palette));
        const QRect box = option.rect.adjusted(6, 0, -6, 0);
        // Dimensions get equal digits too but stay on the left.
        const Qt::Alignment alignment = column == FileColumn::size || column == FileColumn::duration
                                            ? Qt::AlignRight | Qt::AlignVCenter
                                            : Qt::AlignLeft | Qt::AlignVCenter;
        // Measured with the same font that is drawn. The inset of 6 on both sides leaves 68 for
        // the text in a column 80 wide.
        painter->drawText(box, int(alignment),
                          QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width()));
    }
    painter->restore();
}

void FileListDelegate::paintName(QPainter& painter, const QStyleOptionViewItem& option,
                                 int row) const
{
    const FileItem& item = pane_.displayedItems()[row];
    const bool recursive = pane_.isRecursiveResult();
    const QRectF cell = option.rect;
    qreal x = cell.left() + qreal(item.depth) * FileListView::indentStep;
    const qreal middle = cell.center().y();
    // A package counts as a file here: it gets no disclosure and no folder glyph.
    const bool isFolder = item.isDirectory && !item.isPackage;
    if (!recursive) {
        if (isFolder) {
            const QRectF box(x, middle - 8, FileListView::disclosureWidth, 16);
            painter.save();
            // The origin moves to the centre of the box, so that the rotation turns the chevron in
            // place, from pointing right to pointing down.
            painter.translate(box.center());
            if (pane_.expanded().contains(item.url))
                painter.rotate(90);
            ViewSymbols::paint(painter, QRectF(-4.5, -4.5, 9, 9), QStringLiteral("chevron.right"),
                               secondaryText(option.palette));
            painter.restore();
        }
        // Added for files as well, so that names of one depth line up whether or not there is a
        // chevron.
        x += FileListView::disclosureWidth + FileListView::partSpacing;
    }
    FileIcon::paint(painter,
                    QRectF(x, middle - FileListView::nameIconSize / 2, FileListView::nameIconSize,
                           FileListView::nameIconSize),
                    item.url, isFolder);
    x += FileListView::nameIconSize + FileListView::partSpacing;
    // The icon is already drawn; the name, tags and folder are left out, or they would show around
    // the field.
    if (PaneCommands::isRenamingInline(state_, item.url, pane_))
        return; // the rename field stands here
    const QFontMetricsF metrics(option.font);
    qreal room = cell.right() - x - 4;
    const qreal tagsWidth = TagSwatches::width(item.tags.size());
    QString parentText;
    if (recursive)
        parentText = QFileInfo(item.url).path();
    // Bytes of the name that are no text show as "\xNN", so two such names never look alike.
    const QString name = platform::shownPath(item.name);
    // The tags' width is set aside first: with 200 of room and tags 30 wide, a long name gets at
    // most 166, while one of 120 keeps its 120.
    const qreal nameWidth =
        std::min(metrics.horizontalAdvance(name),
                 std::max<qreal>(0, room - (tagsWidth > 0 ? tagsWidth + 4 : 0)));
    painter.setFont(option.font);
    painter.setPen(option.palette.color(QPalette::Text));
    // The extra 1 keeps a name that just fits from being elided through rounding.
    painter.drawText(QRectF(x, cell.top(), nameWidth + 1, cell.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(name, Qt::ElideMiddle, nameWidth + 1));
    x += nameWidth + FileListView::partSpacing;
    // Tags are drawn whole or not at all; when left out, x stays and the folder may take their
    // place.
    if (tagsWidth > 0 && x + tagsWidth <= cell.right()) {
        TagSwatches::paint(painter, QPointF(x, middle), item.tags,
                           option.palette.color(QPalette::Base));
        x += tagsWidth + FileListView::partSpacing;
    }
    // With 8 or less remaining the folder is left out. Eliding on the left keeps the end of the
    // path, the folders nearest the item.
    if (!parentText.isEmpty() && x < cell.right() - 8) {
        room = cell.right() - x - 4;
        painter.setPen(tertiaryText(option.palette));
        painter.drawText(QRectF(x, cell.top(), room, cell.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(parentText, Qt::ElideLeft, room));
    }
}
