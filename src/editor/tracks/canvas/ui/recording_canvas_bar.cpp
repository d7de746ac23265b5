#include "editor/tracks/canvas/ui/recording_canvas_bar.h"

#include "brand/symbols.h"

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
    format_->setIcon(Symbols::icon(QStringLiteral("aspectratio"), palette().color(QPalette::ButtonText)));
    menu_ = new QMenu(format_);
    auto* choices = new QActionGroup(menu_);
    for (const RecordingCanvas::Format format : RecordingCanvas::formats()) {
        QAction* choice = menu_->addAction(RecordingCanvas::label(format));
        choice->setCheckable(true);
        choice->setData(int(format));
        choices->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, format] {
            model_.changeCanvas(false, [format](RecordingCanvas& c) { c.format = format; });
        });
    }
    format_->setMenu(menu_);
    row->addWidget(format_);
    row->addStretch(1);

    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingCanvasBar::refresh);
    refresh();
}

void RecordingCanvasBar::refresh()
{
    const RecordingCanvas::Format format = model_.canvas().format;
    format_->setText(tr("Format: %1").arg(RecordingCanvas::label(format)));
    for (QAction* choice : menu_->actions())
        choice->setChecked(choice->data().toInt() == int(format));
}
