#pragma once

#include <QStyledItemDelegate>

#include <functional>

class PaneState;
class WindowState;

// Paints the cells of the Details table: the Name cell with its indentation, disclosure,
// icon, name, tag dots and, for search results, the item's folder; the Status cell's symbol;
// the other cells' texts in the secondary colour. The Name cell of a cut item is drawn at 0.45
// opacity, of a hidden one at 0.55.
class FileListDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    FileListDelegate(const PaneState& pane, const WindowState& state, QObject* parent);

    // The opacity of an item's Name cell.
    static qreal opacity(bool isCut, bool isHidden);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintName(QPainter& painter, const QStyleOptionViewItem& option, int row) const;

    const PaneState& pane_;
    const WindowState& state_;
};
