#include "editor/ui/recording_ruler.h"

#include "editor/recording_editor_model.h"
#include "editor/recording_editor_time.h"
#include "recorder/recording_clock.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace RecordingTimelineScale {

double x(double time, double pps)
{
    return inset + time * pps;
}

double time(double x, double pps)
{
    return (x - inset) / pps;
}

double pointsPerSecond(double visible, double duration, double zoom)
{
    const double shown = std::max(visible, 120.0);
    const double d = std::max(std::isfinite(duration) ? duration : 0.0, 0.5);
    const double low = std::max((shown - endMargin) / d, 0.5);
    const double high = std::max(std::min(400.0, 50'000.0 / d), low);
    const double z = std::isfinite(zoom) ? std::clamp(zoom, 0.0, 1.0) : 0.0;
    return low * std::pow(high / low, z);
}

double contentWidth(double visible, double duration, double pps)
{
    return std::max(std::max(visible, 120.0), std::max(duration, 0.0) * pps + endMargin);
}

double majorStep(double pps)
{
    static constexpr std::array steps{0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 15.0,
                                      30.0, 60.0, 120.0, 300.0, 600.0, 900.0, 1800.0, 3600.0};
    for (const double step : steps)
        if (pps * step >= 70)
            return step;
    return steps.back();
}

std::vector<Tick> ticks(double duration, double pps)
{
    std::vector<Tick> made;
    const double last = duration + 0.000000001;
    if (!(last >= 0))
        return made;
    const double minor = majorStep(pps) / 5;
    for (long i = 0;; ++i) {
        const double t = double(i) * minor;
        if (t > last)
            break;
        made.push_back({t, i % 5 == 0});
    }
    return made;
}

QString label(double time, double step)
{
    return step < 1 ? RecordingEditorTime::text(time) : RecordingClock::text(time);
}

} // namespace RecordingTimelineScale

RecordingRuler::RecordingRuler(QWidget* parent) : QWidget(parent)
{
    setToolTip(tr("Click or drag to move the playhead"));
}

void RecordingRuler::setScale(double duration, double pps)
{
    if (duration == duration_ && pps == pps_)
        return;
    duration_ = duration;
    pps_ = pps;
    update();
}

void RecordingRuler::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    QColor colour = palette().color(QPalette::PlaceholderText);
    QFont small = font();
    small.setPointSizeF(9);
    painter.setFont(small);
    const double step = RecordingTimelineScale::majorStep(pps_);
    const double h = height();
    const QRect dirty = event->rect();
    for (const RecordingTimelineScale::Tick& tick : RecordingTimelineScale::ticks(duration_, pps_)) {
        const double x = RecordingTimelineScale::x(tick.time, pps_);
        if (x < dirty.left() - 80 || x > dirty.right() + 1)
            continue;
        colour.setAlphaF(tick.major ? 0.8f : 0.35f);
        painter.fillRect(QRectF(x - 0.5, h - (tick.major ? 9 : 4), 1, tick.major ? 9 : 4), colour);
        if (tick.major) {
            colour.setAlphaF(1);
            painter.setPen(colour);
            painter.drawText(QRectF(x + 3, 1, 80, h - 2), Qt::AlignLeft | Qt::AlignTop,
                             RecordingTimelineScale::label(tick.time, step));
        }
    }
}

void RecordingRuler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit scrubbed(RecordingTimelineScale::time(event->position().x(), pps_));
}

void RecordingRuler::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        emit scrubbed(RecordingTimelineScale::time(event->position().x(), pps_));
}

void RecordingRuler::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit scrubEnded();
}

RecordingPlayhead::RecordingPlayhead(RecordingEditorClock& clock, QWidget* parent)
    : QWidget(parent), clock_(clock)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&clock_, &RecordingEditorClock::timeChanged, this, &RecordingPlayhead::follow);
}

void RecordingPlayhead::place(double pps, int top, int height)
{
    pps_ = pps;
    top_ = top;
    resize(width, height);
    follow();
}

void RecordingPlayhead::follow()
{
    const double x = RecordingTimelineScale::x(clock_.time(), pps_) - width / 2.0;
    move(int(std::lround(x)), top_);
}

void RecordingPlayhead::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor red(230, 40, 40);
    painter.fillRect(QRectF(width / 2.0 - 1, 0, 2, height()), red);
    QPainterPath triangle;
    triangle.moveTo(0, 0);
    triangle.lineTo(width, 0);
    triangle.lineTo(width / 2.0, 7);
    triangle.closeSubpath();
    painter.fillPath(triangle, red);
}
