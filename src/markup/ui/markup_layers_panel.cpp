/*
 * Builds one row per annotation and turns clicks, drags and button presses into calls on the
 * model. Data flows one way: a row never changes its own text or place, and when the model emits
 * annotationsChanged the panel throws the rows away and makes new ones. A selection change only
 * repaints the rows, which look up their index in the model as they paint. Display positions run
 * opposite to annotation indexes, so code here has to know which of the two it holds.
 */
#include "markup/ui/markup_layers_panel.h"

#include "brand/brand.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "markup/layer_labels.h"
#include "markup/markup_model.h"
#include "markup/ui/markup_panel_parts.h"
#include "markup/ui/markup_tool_label.h"

#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The column has no side margins, so that the list can use the full width; notes and heading bring
// their own 14.
QLabel* layersCaption(const QString& text, QWidget* parent)
{
    QLabel* label = MarkupPanelParts::caption(text, parent);
    label->setContentsMargins(14, 0, 14, 0);
    return label;
}

// Draws nothing under the rows, which draw their own highlight from the model's selection.
class LayerRowBackdrop final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override {}
};

// The list whose drops reorder the model rather than its own items.
class LayerDropList final : public QListWidget {
public:
    // The panel reference is used when a drop is handled, so the list must not outlive the panel,
    // which is its parent.
    LayerDropList(MarkupLayersPanel& panel, QWidget* parent) : QListWidget(parent), panel_(panel)
    {
        setDragDropMode(QAbstractItemView::InternalMove);
        setDefaultDropAction(Qt::MoveAction);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setItemDelegate(new LayerRowBackdrop(this));
        // Clicking or dragging a row leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
        // A transparent base lets the panel's own background show behind the rows.
        QPalette plain = palette();
        plain.setColor(QPalette::Base, Qt::transparent);
        setPalette(plain);
    }

protected:
    void dropEvent(QDropEvent* event) override
    {
        if (event->source() != this) {
            event->ignore();
            return;
        }
        // These are display positions, 0 being the row in front, not annotation indexes.
        QList<qsizetype> from;
        for (const QModelIndex& index : selectedIndexes())
            from.append(index.row());
        // A drop on the empty space below the rows means the end of the list.
        qsizetype to = count();
        const QModelIndex target = indexAt(event->position().toPoint());
        if (target.isValid()) {
            // The result is the position before which the rows go. With the pointer on row 2, the
            // lower edge gives 3, while the upper edge or the middle gives 2.
            to = target.row();
            if (dropIndicatorPosition() == QAbstractItemView::BelowItem)
                ++to;
        }
        // Not a move of this list's items: the list is rebuilt from the model, after the drag
        // has let go of them.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        // The move is queued because it may rebuild the list, which would delete items the drag
        // still uses. The guard turns null if the list is gone by then.
        QPointer<LayerDropList> guard(this);
        QMetaObject::invokeMethod(
            this, [guard, from, to] { if (guard) guard->panel_.dropRows(from, to); },
            Qt::QueuedConnection);
    }

private:
    MarkupLayersPanel& panel_;
};

} // namespace

// The index must be valid here and is kept as a plain number, so it fits only the annotation order
// of this moment. The panel replaces the rows whenever the annotations change.
MarkupLayerRow::MarkupLayerRow(MarkupModel& model, qsizetype index, QWidget* parent)
    : QWidget(parent), model_(model), index_(index)
{
    const Annotation& annotation = model_.annotations().at(index);
    auto* line = new QHBoxLayout(this);
    line->setSpacing(8);
    line->setContentsMargins(4, 2, 4, 2);
    auto* symbol = new QLabel(this);
    symbol->setFixedWidth(18);
    symbol->setPixmap(Symbols::pixmap(LayerLabels::symbol(annotation), 15,
                                      palette().color(QPalette::WindowText), devicePixelRatioF()));
    line->addWidget(symbol);
    name_ = new QLabel(LayerLabels::name(annotation), this);
    // Plain text keeps a name that looks like markup from being rendered as rich text.
    name_->setTextFormat(Qt::PlainText);
    // The list's rows would take its text colour: the name is in the window's.
    name_->setForegroundRole(QPalette::WindowText);
    if (annotation.hidden)
        TavelinColors::inkSecondary(name_);
    line->addWidget(name_);
    line->addStretch(1);
    // The symbol shows the present state and the tooltip the action. Both are set only here, so a
    // change shows once a new row is made.
    visibility_ = new MarkupAlignButton(
        annotation.hidden ? QStringLiteral("eye.slash") : QStringLiteral("eye"),
        annotation.hidden ? tr("Show") : tr("Hide"), this);
    connect(visibility_, &QAbstractButton::clicked, this,
            [this] { model_.toggleHidden(index_); });
    line->addWidget(visibility_);
    delete_ = new MarkupAlignButton(QStringLiteral("trash"), tr("Delete"), this);
    connect(delete_, &QAbstractButton::clicked, this, [this] { model_.removeLayer(index_); });
    line->addWidget(delete_);
}

QString MarkupLayerRow::name() const
{
    return name_->text();
}

void MarkupLayerRow::paintEvent(QPaintEvent*)
{
    // The model is asked at each paint, so the tint follows its selection and not the list
    // widget's own.
    if (!model_.allSelected().contains(index_))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = Brand::accent();
    tint.setAlphaF(0.25);
    QPainterPath back;
    back.addRoundedRect(QRectF(rect()), 5, 5);
    painter.fillPath(back, tint);
}

MarkupLayersPanel::MarkupLayersPanel(MarkupModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("markupLayersPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 14, 0, 14);
    column->setSpacing(8);
    QLabel* heading = MarkupPanelParts::heading(tr("Layers"), 13, this);
    heading->setContentsMargins(14, 0, 14, 0);
    column->addWidget(heading);
    list_ = new LayerDropList(*this, this);
    // A click, not the press that may start a drag: picking a row up to move it leaves the tool.
    // A hidden annotation's row is ignored by the model.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (auto* row = static_cast<MarkupLayerRow*>(list_->itemWidget(item)))
            model_.selectLayer(row->index());
    });
    column->addWidget(list_, 1);
    dragNote_ = layersCaption(tr("Drag a line to put it in front of or behind the others."), this);
    column->addWidget(dragNote_);
    emptyNote_ = layersCaption(tr("Your drawings appear here, the one in front at the top."), this);
    column->addWidget(emptyNote_);
    column->addStretch(0);

    connect(&model_, &MarkupModel::annotationsChanged, this, &MarkupLayersPanel::rebuild);
    connect(&model_, &MarkupModel::selectionChanged, this, [this] {
        for (MarkupLayerRow* row : rows())
            row->update();
    });
    rebuild();
}

QList<MarkupLayerRow*> MarkupLayersPanel::rows() const
{
    QList<MarkupLayerRow*> found;
    for (int k = 0; k < list_->count(); ++k)
        found.append(static_cast<MarkupLayerRow*>(list_->itemWidget(list_->item(k))));
    return found;
}

void MarkupLayersPanel::dropRows(const QList<qsizetype>& from, qsizetype to)
{
    if (!from.isEmpty())
        model_.moveLayers(from, to);
}

// Display position k shows annotation n - 1 - k: of three annotations, position 0 shows index 2
// and position 2 shows index 0. Pointers got from rows() do not survive this call.
void MarkupLayersPanel::rebuild()
{
    list_->clear();
    const qsizetype n = model_.annotations().size();
    for (qsizetype k = 0; k < n; ++k) {
        auto* item = new QListWidgetItem(list_);
        auto* row = new MarkupLayerRow(model_, n - 1 - k, list_);
        // An item does not take its size from the widget set on it, so the row's height is handed
        // over here.
        item->setSizeHint(row->sizeHint());
        list_->setItemWidget(item, row);
    }
    const bool empty = n == 0;
    list_->setVisible(!empty);
    dragNote_->setVisible(!empty);
    emptyNote_->setVisible(empty);
    // Item 4 of the column is the stretch added last, after heading, list and two notes. It takes
    // the spare height while the list is hidden, keeping the note at the top; adding a widget
    // before it shifts this number.
    static_cast<QVBoxLayout*>(layout())->setStretch(4, empty ? 1 : 0);
}
