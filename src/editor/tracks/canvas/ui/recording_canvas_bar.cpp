/*
 * Puts the format menu and the crop button in one row and keeps both in step with the canvas. A
 * choice in the menu edits the canvas through the model, and the model's stateChanged signal runs
 * refresh, which rewrites the labels and check marks from the canvas. The bar keeps no copy of the
 * format or the crop, so refresh can run at any time once the constructor has made the widgets.
 */
#include "editor/tracks/canvas/ui/recording_canvas_bar.h"

#include "brand/symbols.h"
#include "editor/tracks/canvas/ui/recording_crop_sheet.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

RecordingCanvasBar::RecordingCanvasBar(RecordingEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    format_ = new QToolButton(this);
    format_->setObjectName(QStringLiteral("format"));
    format_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    format_->setPopupMode(QToolButton::InstantPopup);
    format_->setAutoRaise(true);
    format_->setToolTip(tr("The shape of the video"));
    format_->setIcon(Symbols::icon(QStringLiteral("rectangle.ratio"), palette().color(QPalette::ButtonText)));
    menu_ = new QMenu(format_);
    auto* choices = new QActionGroup(menu_);
    for (const RecordingCanvas::Format format : RecordingCanvas::formats()) {
        QAction* choice = menu_->addAction(RecordingCanvas::label(format));
        choice->setCheckable(true);
        // refresh compares this number with the canvas's format to find the action to check.
        choice->setData(int(format));
        choices->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, format] {
            model_.changeCanvas(false, [format](RecordingCanvas& c) { c.format = format; });
        });
    }
    format_->setMenu(menu_);
    row->addWidget(format_);

    crop_ = new QToolButton(this);
    crop_->setObjectName(QStringLiteral("crop"));
    crop_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    crop_->setAutoRaise(true);
    crop_->setToolTip(tr("Show only a part of the recording"));
    crop_->setIcon(Symbols::icon(QStringLiteral("crop"), palette().color(QPalette::ButtonText)));
    connect(crop_, &QToolButton::clicked, this, [this] {
        // sheet_ is a QPointer: it turns null when the closed sheet is deleted, and until then
        // another click opens no second sheet.
        if (sheet_)
            return;
        auto* sheet = new RecordingCropSheet(model_, window());
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet_ = sheet;
        sheet->open();
    });
    row->addWidget(crop_);
    row->addStretch(1);

    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingCanvasBar::refresh);
    refresh();
}

void RecordingCanvasBar::refresh()
{
    const RecordingCanvas::Format format = model_.canvas().format;
    format_->setText(tr("Format: %1").arg(RecordingCanvas::label(format)));
    crop_->setText(model_.canvas().crop ? tr("Cropped") : tr("Crop…"));
    // setChecked emits toggled but not triggered, so this doesn't come back as a canvas change.
    for (QAction* choice : menu_->actions())
        choice->setChecked(choice->data().toInt() == int(format));
}
