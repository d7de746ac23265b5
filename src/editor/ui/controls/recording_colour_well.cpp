#include "editor/ui/controls/recording_colour_well.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

RecordingColourWell::RecordingColourWell(const QString& title, QWidget* parent) : QToolButton(parent)
{
    setAccessibleName(title);
    setToolTip(title);
    setAutoRaise(true);
    setIconSize(QSize(18, 18));
    setColour(Qt::black);
    connect(this, &QToolButton::clicked, this, [this] {
        auto* dialog = new QColorDialog(colour_, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setOption(QColorDialog::NoButtons);
        dialog->setWindowTitle(accessibleName());
        connect(dialog, &QColorDialog::currentColorChanged, this, [this](const QColor& colour) {
            if (colour.isValid())
                emit picked(colour);
        });
        dialog->show();
    });
}

void RecordingColourWell::setColour(const QColor& colour)
{
    if (colour == colour_ && !icon().isNull())
        return;
    colour_ = colour;
    QPixmap swatch(18, 18);
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    QColor fill = colour;
    fill.setAlphaF(1);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 17, 17), 4, 4);
    painter.end();
    setIcon(QIcon(swatch));
}
