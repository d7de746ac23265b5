/*
 * Draws a colour as a rounded icon on a tool button and opens a live colour dialog on a click. A
 * picked colour only goes out through the signal; the swatch changes when the owner calls
 * setColour, which the constructor also uses for the first icon.
 */
#include "editor/ui/controls/recording_colour_well.h"

#include <QColorDialog>
#include <QPainter>

RecordingColourWell::RecordingColourWell(const QString& name, QWidget* parent) : QToolButton(parent)
{
    setAccessibleName(name);
    setAutoRaise(true);
    setIconSize(QSize(18, 18));
    setColour(colour_);
    connect(this, &QToolButton::clicked, this, &RecordingColourWell::open);
}

void RecordingColourWell::setColour(const QColor& colour)
{
    colour_ = colour;
    QPixmap swatch(18, 18);
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    // The swatch is opaque, as the colours it stands for are drawn.
    QColor fill = colour;
    fill.setAlphaF(1);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 17, 17), 4, 4);
    // The painter must let go of the pixmap before the icon takes it.
    painter.end();
    setIcon(swatch);
}

void RecordingColourWell::open()
{
    auto* dialog = new QColorDialog(colour_, this);
    // Each click makes a new dialog, so a closed one has to free itself.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QColorDialog::NoButtons);
    dialog->setWindowTitle(accessibleName());
    connect(dialog, &QColorDialog::currentColorChanged, this, [this](QColor colour) {
        colour.setAlphaF(1);
        emit picked(colour);
    });
    dialog->show();
}
