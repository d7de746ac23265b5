#pragma once

#include "explorer/panes/file_item.h"
#include "explorer/panes/sort_descriptor.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>

#include <array>
#include <optional>

class PaneState;

// The Details table's columns, in their default order.
enum class FileColumn : std::uint8_t {
    name,
    status,
    modified,
    kind,
    size,
    dimensions,
    duration,
    dateTaken
};

// A pane's rows as a table model: one row per displayed item, in the pane's order, one column
// per Details column. It only reads the pane, and follows its rows, selection-independent
// facts (sizes, media facts, sync states) and the cut items. Main thread only.
class PaneItemModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    // The row's item, for the views' delegates.
    static constexpr int itemRole = Qt::UserRole + 1;
    static constexpr int columnCountValue = 8;

    explicit PaneItemModel(PaneState& pane, QObject* parent = nullptr);

    PaneState& pane() const { return *pane_; }
    const FileItem& item(int row) const;
    // The row of the first displayed item with that path, or -1.
    int row(const QString& url) const;

    // The column's stored identifier ("name", "status"...) and its title in the user's
    // language.
    static QString identifier(FileColumn column);
    static QString title(FileColumn column);
    static std::optional<FileColumn> column(const QString& identifier);
    // The field a column sorts by; none for the status column.
    static std::optional<SortDescriptor::Field> sortField(FileColumn column);
    // The text of a cell other than the name and the status.
    static QString cellText(const PaneState& pane, const FileItem& item, FileColumn column);
    // The shared date format of the cells: the locale's abbreviated date and its short time
    // ("Mar 3, 2025 at 2:05 PM"); empty for no date or the most distant past.
    static QString dateText(const QDateTime& date);
    // The status symbol, its colour, and its tooltip and accessibility label for a sync state.
    static QString statusSymbol(CloudStatus status);
    static QColor statusColor(CloudStatus status);
    static QString statusText(CloudStatus status);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void resetRows();
    void refreshCells();

    QPointer<PaneState> pane_;
    int rowCount_ = 0;
};
