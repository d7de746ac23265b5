/*
 * Serves a pane's displayed items to Qt views as a flat table and turns each item's facts into
 * cell text, tooltips, alignment and header titles. data() reads the pane's list at the moment of
 * the call, while the row count is held in rowCount_, which after construction changes only inside
 * a model reset. A change of the item list leads to that reset; changed sizes, sync states,
 * expansion or cut items lead to one dataChanged over the whole table. The static functions need
 * no model, so code that paints a cell itself can call them too.
 */
#include "explorer/views/pane_item_model.h"

#include "core/date_texts.h"
#include "explorer/panes/cut_items.h"
#include "explorer/panes/pane_state.h"
#include "explorer/views/view_symbols.h"
#include "platform/platform.h"
#include "platform/system_info.h"
#include "platform/file_system.h"

#include <QColor>
#include <QCoreApplication>
#include <QLocale>

namespace {

// Both arrays are indexed by the numeric value of FileColumn, so their order has to match the
// enum's. A missing entry would still compile and leave a null pointer at the end; a ninth does
// not compile until columnCountValue grows too.
constexpr std::array<const char*, PaneItemModel::columnCountValue> columnIdentifiers = {
    "name", "status", "modified", "kind", "size", "dimensions", "duration", "dateTaken"};
// The macro just marks the texts for extraction. title() translates them at run time and has to
// name the same context, FileListView, to find them.
constexpr std::array<const char*, PaneItemModel::columnCountValue> columnTitles = {
    QT_TRANSLATE_NOOP("FileListView", "Name"),
    QT_TRANSLATE_NOOP("FileListView", "Status"),
    QT_TRANSLATE_NOOP("FileListView", "Date Modified"),
    QT_TRANSLATE_NOOP("FileListView", "Type"),
    QT_TRANSLATE_NOOP("FileListView", "Size"),
    QT_TRANSLATE_NOOP("FileListView", "Dimensions"),
    QT_TRANSLATE_NOOP("FileListView", "Length"),
    QT_TRANSLATE_NOOP("FileListView", "Date Taken"),
};

} // namespace

PaneItemModel::PaneItemModel(PaneState& pane, QObject* parent)
    : QAbstractTableModel(parent), pane_(&pane)
{
    rowCount_ = int(pane.displayedItems().size());
    connect(&pane, &PaneState::displayedItemsChanged, this, &PaneItemModel::resetRows);
    connect(&pane, &PaneState::syncStatusesChanged, this, &PaneItemModel::refreshCells);
    connect(&pane, &PaneState::folderSizesChanged, this, &PaneItemModel::refreshCells);
    // data() has no role for expansion or cut state. The dataChanged sent for these two makes
    // attached views paint their rows again.
    connect(&pane, &PaneState::expandedChanged, this, &PaneItemModel::refreshCells);
    connect(&CutItems::shared(), &CutItems::urlsChanged, this, &PaneItemModel::refreshCells);
}

// The reference points into the pane's list, so it must not be kept past a change of that list.
// The row has to be in range, which data() checks before it calls this.
const FileItem& PaneItemModel::item(int row) const
{
    return pane_->displayedItems().at(row);
}

// Walks the list from the top, so the cost grows with the number of rows.
int PaneItemModel::row(const QString& url) const
{
    const QList<FileItem>& items = pane_->displayedItems();
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (items[index].url == url)
            return int(index);
    }
    return -1;
}

QString PaneItemModel::identifier(FileColumn column)
{
    return QLatin1String(columnIdentifiers[size_t(column)]);
}

QString PaneItemModel::title(FileColumn column)
{
    return QCoreApplication::translate("FileListView", columnTitles[size_t(column)]);
}

// The reverse of identifier(): "size" is found at index 4, which is FileColumn::size. The match is
// exact and case-sensitive, and an unknown text gives nullopt rather than a default column.
std::optional<FileColumn> PaneItemModel::column(const QString& identifier)
{
    for (size_t index = 0; index < columnIdentifiers.size(); ++index) {
        if (identifier == QLatin1String(columnIdentifiers[index]))
            return FileColumn(index);
    }
    return std::nullopt;
}

// The switch has no default, so compilers that warn about unhandled enum values point here when a
// column is added. The last return covers a number outside the enum.
std::optional<SortDescriptor::Field> PaneItemModel::sortField(FileColumn column)
{
    using Field = SortDescriptor::Field;
    switch (column) {
    case FileColumn::name:
        return Field::name;
    case FileColumn::status:
        return std::nullopt;
    case FileColumn::modified:
        return Field::modified;
    case FileColumn::kind:
        return Field::kind;
    case FileColumn::size:
        return Field::size;
    case FileColumn::dimensions:
        return Field::pixels;
    case FileColumn::duration:
        return Field::duration;
    case FileColumn::dateTaken:
        return Field::dateTaken;
    }
    return std::nullopt;
}

QString PaneItemModel::dateText(const QDateTime& date)
{
    if (!date.isValid() || date == FileItem::distantPast())
        return QString();
    const QLocale locale;
    // Converted before it is split into day and time, as the day itself can change: 23:30 UTC on
    // March 3 is 00:30 on March 4 in a zone one hour ahead.
    const QDateTime local = date.toLocalTime();
    return QCoreApplication::translate("FileListView", "%1 at %2")
        .arg(abbreviatedDate(local.date(), locale),
             locale.toString(local.time(), QLocale::ShortFormat));
}

QString PaneItemModel::cellText(const PaneState& pane, const FileItem& item, FileColumn column)
{
    switch (column) {
    case FileColumn::name:
        return platform::shownPath(item.name);
    case FileColumn::status:
        return QString();
    case FileColumn::modified:
        return dateText(item.modified);
    case FileColumn::kind:
        // A package is a directory that keeps its own kind text; other directories all read
        // "Folder".
        return item.isDirectory && !item.isPackage
                   ? QCoreApplication::translate("FileListView", "Folder")
                   : item.kind;
    case FileColumn::size:
        return pane.sizeText(item);
    case FileColumn::dimensions:
        // Media facts can be absent as a whole or one by one, so each is tested before it is read.
        // A width of 1920 with no height gives an empty cell, not half a size.
        if (item.media && item.media->width && item.media->height)
            return QStringLiteral("%1 × %2").arg(*item.media->width).arg(*item.media->height);
        return QString();
    case FileColumn::duration:
        return item.media ? item.media->durationText() : QString();
    case FileColumn::dateTaken:
        return item.media && item.media->dateTaken ? dateText(*item.media->dateTaken) : QString();
    }
    return QString();
}

QString PaneItemModel::statusSymbol(CloudStatus status)
{
    switch (status) {
    case CloudStatus::local:
        return QStringLiteral("checkmark.circle");
    case CloudStatus::cloud:
        return QStringLiteral("cloud");
    case CloudStatus::syncing:
        return QStringLiteral("arrow.triangle.2.circlepath");
    case CloudStatus::excluded:
        return QStringLiteral("minus.circle.fill");
    }
    return QString();
}

QColor PaneItemModel::statusColor(CloudStatus status)
{
    switch (status) {
    case CloudStatus::local:
        return QColor(0x34, 0xC7, 0x59);
    // Cloud and syncing share one colour, so the symbol is what tells them apart.
    case CloudStatus::cloud:
    case CloudStatus::syncing:
        return QColor(0x00, 0x7A, 0xFF);
    case CloudStatus::excluded:
        return QColor(0x8E, 0x8E, 0x93);
    }
    return QColor();
}

QString PaneItemModel::statusText(CloudStatus status)
{
    switch (status) {
    case CloudStatus::local:
        return platform::Platform::current().systemInfo().isMac()
                   ? QCoreApplication::translate("FileListView", "Available on this Mac")
                   : QCoreApplication::translate("FileListView", "Available on this computer");
    case CloudStatus::cloud:
        return QCoreApplication::translate("FileListView", "Available online only");
    case CloudStatus::syncing:
        return QCoreApplication::translate("FileListView", "Syncing");
    case CloudStatus::excluded:
        return QCoreApplication::translate("FileListView", "Not synced");
    }
    return QString();
}

int PaneItemModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means a cell, and cells of a table have no children. Once the pane is
    // destroyed, the QPointer is null and the table counts as empty, whatever rowCount_ still
    // holds.
    return parent.isValid() || !pane_ ? 0 : rowCount_;
}

int PaneItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnCountValue;
}

QVariant PaneItemModel::data(const QModelIndex& index, int role) const
{
    // The row is checked against rowCount_, the count the views were told, before item() reads the
    // list.
    if (!pane_ || !index.isValid() || index.row() >= rowCount_)
        return QVariant();
    const FileItem& row = item(index.row());
    const auto column = FileColumn(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return cellText(*pane_, row, column);
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        if (column == FileColumn::status) {
            // An item without an entry in the sync states gets no tooltip and no accessible text.
            if (auto found = pane_->syncStatuses().constFind(row.url);
                found != pane_->syncStatuses().cend())
                return statusText(*found);
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        if (column == FileColumn::size || column == FileColumn::duration)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (column == FileColumn::status)
            return QVariant::fromValue(Qt::AlignCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant PaneItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // title() indexes its array unchecked, so the section is held to 0 through 7 here.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCountValue)
        return QVariant();
    if (role == Qt::DisplayRole)
        return title(FileColumn(section));
    return QVariant();
}

Qt::ItemFlags PaneItemModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Neither the editable nor the drop flag is set, so Qt's own item editing and dropping onto
    // rows are not offered through this model.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

void PaneItemModel::resetRows()
{
    beginResetModel();
    // The count has to change between the begin and end calls: views drop their selection and
    // indexes at a reset and then ask for the new count.
    rowCount_ = pane_ ? int(pane_->displayedItems().size()) : 0;
    endResetModel();
}

void PaneItemModel::refreshCells()
{
    // With no rows, index(0, 0) would be invalid. With three rows the range runs from (0, 0) to
    // (2, 7).
    if (rowCount_ > 0)
        emit dataChanged(index(0, 0), index(rowCount_ - 1, columnCountValue - 1));
}
