#include "recorder/ui/recording_level_meter.h"

#include "brand/brand.h"
#include "recorder/recording_microphone_meter.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

RecordingLevelMeter::RecordingLevelMeter(RecordingMicrophoneMeter* meter, QWidget* parent)
    : QWidget(parent), meter_(meter)
{
    setAccessibleName(tr("Microphone level"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMaximumWidth(maximumRowWidth);
    if (meter) {
        connect(meter, &RecordingMicrophoneMeter::levelChanged, this,
                [this] { setLevel(meter_ ? meter_->level() : 0); });
        level_ = meter->level();
    }
    setAccessibleDescription(percentText(level_));
}

void RecordingLevelMeter::setLevel(double level)
{
    if (level == level_)
        return;
    level_ = level;
    setAccessibleDescription(percentText(level_));
    update();
}

int RecordingLevelMeter::litSegments(double level)
{
    return int(std::lround(level * segments));
}

QString RecordingLevelMeter::percentText(double level)
{
    return QStringLiteral("%1 %").arg(int(level * 100));
}

QSize RecordingLevelMeter::sizeHint() const
{
    return {maximumRowWidth, 6};
}

void RecordingLevelMeter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr double spacing = 2;
    constexpr double segmentHeight = 6;
    const double rowWidth = std::min<double>(width(), maximumRowWidth);
    const double segmentWidth = (rowWidth - spacing * (segments - 1)) / segments;
    const double top = (height() - segmentHeight) / 2;
    const int lit = litSegments(level_);
    const QRectF row(0, top, rowWidth, segmentHeight);
    QColor unlit = palette().color(QPalette::WindowText);
    unlit.setAlphaF(0.12f);
    for (int i = 0; i < segments; ++i) {
        const QRectF segment(i * (segmentWidth + spacing), top, segmentWidth, segmentHeight);
        QPainterPath path;
        path.addRoundedRect(segment, 1.5, 1.5);
        if (i < lit)
            painter.fillPath(path, Brand::gradient(row));
        else
            painter.fillPath(path, unlit);
    }
}
