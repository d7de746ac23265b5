/*
 * Builds a track's title cell from a `Look` and keeps its dimming in step with the model. The
 * constructor only wires the buttons to the virtual methods and calls none of them, as the derived
 * part does not exist yet at that point. `ready` makes the first calls, so it has to come from the
 * derived class once its own members are set; after that `follow` runs on every `stateChanged`.
 */
#include "editor/ui/rows/recording_row_header.h"

#include "brand/elided_line.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "editor/recording_editor_model.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

// The effect on the widget is itself the record of being dimmed, so repeated calls with the same
// `hidden` change nothing, and a new `opacity` is not taken up while the widget is already dimmed.
void recordingRowDim(QWidget* widget, bool hidden, double opacity)
{
    auto* dim = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (hidden && !dim) {
        dim = new QGraphicsOpacityEffect(widget);
        dim->setOpacity(opacity);
        widget->setGraphicsEffect(dim);
    } else if (!hidden && dim) {
        // Qt deletes the effect it takes off.
        widget->setGraphicsEffect(nullptr);
    }
}

RecordingRowHeader::RecordingRowHeader(RecordingEditorModel& model, const Look& look, QWidget* parent)
    : QWidget(parent), model_(model)
{
    // The row of buttons is laid either on the cell itself or on a strip at its top, with a
    // stretch taking the height below.
    QWidget* line = this;
    if (look.topLine) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        line = new QWidget(this);
        line->setFixedHeight(30);
        column->addWidget(line);
        column->addStretch(1);
    }
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const QColor secondary = TavelinColors::secondary(palette());

    auto* symbol = new QLabel(this);
    symbol->setPixmap(Symbols::pixmap(look.symbol, look.symbolSize, secondary, devicePixelRatioF()));
    // The cell is narrow (and names are longer in some languages): the name shortens with "…"
    // rather than running under the buttons.
    auto* title = new ElidedLine(Qt::ElideRight, this);
    title->setText(look.title);
    QFont font = title->font();
    // The cell's room is counted in pixels, so is the name's size (as elsewhere in the editor).
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    title->setFont(font);
    title->setColor(secondary);
    row->addWidget(symbol);
    if (look.titleRoom == Title::givesWay) {
        // With `Ignored` the name's own width no longer counts, so it gets just what the symbol
        // and the buttons leave.
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row->addWidget(title, 1);
    } else {
        row->addWidget(title);
        row->addStretch(1);
    }

    add_ = new QToolButton(this);
    add_->setAutoRaise(true);
    add_->setIcon(Symbols::icon(QStringLiteral("plus"), secondary));
    add_->setIconSize(look.smallAdd ? QSize(12, 12) : QSize(14, 14));
    if (look.smallAdd)
        add_->setFixedSize(14, 14);
    add_->setToolTip(look.add);
    add_->setAccessibleName(look.add);
    connect(add_, &QToolButton::clicked, this, [this] { addAtPlayhead(); });
    row->addWidget(add_);

    menu_ = new QToolButton(this);
    menu_->setAutoRaise(true);
    menu_->setIcon(Symbols::icon(QStringLiteral("ellipsis.circle"), secondary));
    // Comes before the button's size, which is worked out from the icon's: a symbol of 14 gives a
    // button of 16.
    if (look.menuSymbol > 0)
        menu_->setIconSize({look.menuSymbol, look.menuSymbol});
    // The borderless button hugs its symbol, as the name needs the cell's room more.
    if (look.smallMenu)
        menu_->setFixedSize(16, 16);
    else
        menu_->setFixedSize(menu_->iconSize() + QSize(2, 2));
    menu_->setToolTip(look.menuTip);
    menu_->setAccessibleName(look.menuName);
    menu_->setPopupMode(QToolButton::InstantPopup);
    menu_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    auto* menu = new QMenu(menu_);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // `fillMenu` gets an emptied menu; without this the items would double at each opening.
        menu->clear();
        fillMenu(*menu);
    });
    menu_->setMenu(menu);
    row->addWidget(menu_);
}

void RecordingRowHeader::ready()
{
    fillMenu(*menu_->menu());
    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingRowHeader::follow);
    // The signal tells of later changes only, so the present state is applied once here.
    follow();
}

void RecordingRowHeader::follow()
{
    recordingRowDim(this, trackHidden(), 0.5);
}
