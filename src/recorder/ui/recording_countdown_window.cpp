// The countdown's window: the number in the brand's ring, spoken as it changes; Escape stops it.
#include "recorder/ui/recording_live_views.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "recorder/recording_countdown.h"
#include "recorder/ui/recording_live_views_parts.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

// Builds a frameless, translucent window of fixed size that stays above others. The strong focus
// policy lets it take the keyboard, which keyPressEvent needs to see Escape. setNumber(0) runs
// last so that the window has an accessible name before the first real number arrives.
RecordingCountdownWindow::RecordingCountdownWindow(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(size);
    setNumber(0);
}

// Sets the accessible name along with the repaint, so what is spoken and what is drawn come from
// the same number.
void RecordingCountdownWindow::setNumber(qint64 number)
{
    number_ = number;
    setAccessibleName(RecordingCountdownController::spoken(number));
    update();
}

void RecordingCountdownWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont pillFont = RecordingLiveViewsParts::systemFont(12, QFont::Medium);
    const QString hint = tr("Esc cancels");
    const QFontMetricsF metrics(pillFont);
    const QSizeF pill(metrics.horizontalAdvance(hint) + 20, metrics.height() + 8);
    // Disc, gap and pill are centred together as one block. With a hint 70 wide and 15 high the
    // pill is 90 by 23 and the block 170 + 12 + 23 = 205 high, so a window 245 high starts it at
    // 20.
    const double total = 170 + 12 + pill.height();
    const double top = (height() - total) / 2;
    const QRectF circle((width() - 170) / 2.0, top, 170, 170);
    const QRectF pillBox((width() - pill.width()) / 2, circle.bottom() + 12, pill.width(),
                         pill.height());
    if (RecordingLiveViewsParts::recordingShapesWindows()) {
        const QRegion shape =
            QRegion(circle.toAlignedRect(), QRegion::Ellipse) +
            QRegion(pillBox.toAlignedRect(), QRegion::Ellipse) +
            QRegion(pillBox.adjusted(pillBox.height() / 2, 0, -pillBox.height() / 2, 0)
                        .toAlignedRect());
        // Setting a mask can itself lead to another paint, so it is set just when the shape has
        // changed.
        if (mask() != shape)
            setMask(shape);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 140));
    painter.drawEllipse(circle);
    painter.setPen(QPen(QBrush(Brand::gradient(circle)), 3));
    painter.setBrush(Qt::NoBrush);
    // The pen is 3 wide and centred on its path; the inset of 1.5 keeps the stroke inside the
    // disc.
    painter.drawEllipse(circle.adjusted(1.5, 1.5, -1.5, -1.5));
    painter.setFont(BrandFonts::equalDigits(RecordingLiveViewsParts::systemFont(88, QFont::Bold)));
    painter.setPen(Qt::white);
    painter.drawText(circle, Qt::AlignCenter, QString::number(number_));

    const QRectF pillRect((width() - pill.width()) / 2, circle.bottom() + 12, pill.width(),
                          pill.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 140));
    painter.drawRoundedRect(pillRect, pillRect.height() / 2, pillRect.height() / 2);
    painter.setFont(pillFont);
    painter.setPen(Qt::white);
    painter.drawText(pillRect, Qt::AlignCenter, hint);
}

void RecordingCountdownWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape is consumed even when no handler is set; other keys go on to QWidget.
        if (onEscape)
            onEscape();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
