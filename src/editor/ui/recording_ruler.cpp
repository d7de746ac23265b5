/*
 * Maps time to horizontal position for a timeline, and draws its ruler and playhead on that
 * mapping. The scale functions turn a zoom into points per second and choose the tick spacing. The
 * ruler paints its ticks into cached tiles that hold for one scale, and turns mouse positions back
 * into times that it emits as signals. The playhead moves itself whenever the clock's time
 * changes, using the scale last given to place, so both widgets need the same points per second to
 * line up.
 */
#include "editor/ui/recording_ruler.h"

#include "brand/brand_fonts.h"
#include "editor/recording_editor_model.h"
#include "editor/recording_editor_time.h"
#include "recorder/recording_clock.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// How far right of its tick a label may reach.
constexpr double labelWidth = 80;
// The ruler is drawn in pieces this wide, kept until the scale, the output's length or the
// look changes; as many as this are kept at most.
constexpr int tileWidth = 512;
constexpr int keptTiles = 32;

} // namespace

namespace RecordingTimelineScale {

// Zoom runs geometrically from low to high, so equal zoom steps multiply the scale by equal
// factors: with low 4 and high 400, a zoom of 0.5 gives 40. A zoom or duration that is not finite
// counts as 0.
double pointsPerSecond(double visible, double duration, double zoom)
{
    const double shown = std::max(visible, 120.0);
    const double d = std::max(std::isfinite(duration) ? duration : 0.0, 0.5);
    // At this scale the whole duration and the end margin fit the visible width, unless the floor
    // of 0.5 takes over for long recordings.
    const double low = std::max((shown - endMargin) / d, 0.5);
    // The cap falls for long durations, 500 seconds giving 100 instead of 400. It is never below
    // low, so zooming in cannot shrink the scale.
    const double high = std::max(std::min(400.0, 50'000.0 / d), low);
    const double z = std::isfinite(zoom) ? std::clamp(zoom, 0.0, 1.0) : 0.0;
    return low * std::pow(high / low, z);
}

double contentWidth(double visible, double duration, double pps)
{
    return std::max(std::max(visible, 120.0), std::max(duration, 0.0) * pps + endMargin);
}

// Picks the smallest step whose major ticks stand at least 70 points apart. At 40 points per
// second, 1 second gives 40 and is too tight, so the step is 2 seconds. Scales too small for every
// entry get the last one.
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
    // The slack keeps a tick that falls on the very end from being lost to rounding.
    const double last = duration + 0.000000001;
    // Written as a negation so that NaN is refused along with negative durations.
    if (!(last >= 0))
        return made;
    const double minor = majorStep(pps) / 5;
    for (long i = 0;; ++i) {
        // Multiplying the index avoids the error that adding up steps would gather.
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
    setAttribute(Qt::WA_OpaquePaintEvent);
    setToolTip(tr("Click or drag to move the playhead"));
}

void RecordingRuler::setScale(double duration, double pps)
{
    if (duration == duration_ && pps == pps_)
        return;
    duration_ = duration;
    pps_ = pps;
    // Tiles hold ticks already placed for the former scale and length.
    tiles_.clear();
    update();
}

void RecordingRuler::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    const qreal ratio = devicePixelRatioF();
    // Tiles of different ratios are never kept together, so looking at one is enough.
    if (!tiles_.isEmpty() && tiles_.begin()->devicePixelRatio() != ratio)
        tiles_.clear();
    // Runs before the loop, so no tile needed by this paint is dropped halfway through it.
    if (tiles_.size() > keptTiles)
        tiles_.clear();
    // A dirty span from 500 to 1100 touches tiles 0, 1 and 2.
    for (int tile = std::max(0, dirty.left() / tileWidth); tile <= dirty.right() / tileWidth; ++tile) {
        auto made = tiles_.find(tile);
        if (made == tiles_.end()) {
            QPixmap picture(QSize(int(std::ceil(tileWidth * ratio)), int(std::ceil(height() * ratio))));
            picture.setDevicePixelRatio(ratio);
            picture.fill(palette().color(QPalette::Window));
            QPainter into(&picture);
            // Shifts the painter so that drawTicks can work in ruler coordinates for every tile.
            into.translate(-tile * tileWidth, 0);
            drawTicks(into, QRect(tile * tileWidth, 0, tileWidth, height()));
            made = tiles_.insert(tile, picture);
        }
        painter.drawPixmap(QPoint(tile * tileWidth, 0), *made);
    }
}

void RecordingRuler::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange)
        tiles_.clear();
    QWidget::changeEvent(event);
}

void RecordingRuler::drawTicks(QPainter& painter, const QRect& dirty) const
{
    QColor colour = palette().color(QPalette::PlaceholderText);
    QFont small = BrandFonts::system(9, QFont::Normal, font());
    painter.setFont(small);
    const double step = RecordingTimelineScale::majorStep(pps_);
    const double minor = step / 5;
    const double h = height();
    const double last = duration_ + 0.000000001;
    // The scale is a divisor below, so it must be above zero.
    if (!(last >= 0) || !(pps_ > 0))
        return;
    // Only the ticks whose line or label reach the part drawn, counted from their index as
    // `ticks` counts them.
    const long from = std::max(0L, long(std::floor((dirty.left() - labelWidth - RecordingTimelineScale::inset) / pps_ / minor)));
    // Labels stand to the right of their ticks, so only the left end of the range is widened by
    // labelWidth; a label cut by a tile's edge is completed by the next tile.
    const long to = long(std::ceil((dirty.right() + 1 - RecordingTimelineScale::inset) / pps_ / minor));
    for (long i = from; i <= to; ++i) {
        const double t = double(i) * minor;
        if (t > last)
            break;
        const bool major = i % 5 == 0;
        const double x = RecordingTimelineScale::x(t, pps_);
        colour.setAlphaF(major ? 0.8f : 0.35f);
        painter.fillRect(QRectF(x - 0.5, h - (major ? 9 : 4), 1, major ? 9 : 4), colour);
        if (major) {
            colour.setAlphaF(1);
            painter.setPen(colour);
            painter.drawText(QRectF(x + 3, 1, labelWidth, h - 2), Qt::AlignLeft | Qt::AlignTop,
                             RecordingTimelineScale::label(t, step));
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
    // Move events report no single button, so the held ones are tested instead.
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
    // Lets clicks on the playhead reach the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&clock_, &RecordingEditorClock::timeChanged, this, &RecordingPlayhead::follow);
}

void RecordingPlayhead::place(double pps, int top, int height)
{
    pps_ = pps;
    top_ = top;
    resize(width, height);
    // A new scale moves the line even while the clock stands still.
    follow();
}

void RecordingPlayhead::follow()
{
    // The line is drawn in the middle of the widget, so the left edge lies half a width before the
    // time's position.
    const double x = RecordingTimelineScale::x(clock_.time(), pps_) - width / 2.0;
    move(int(std::lround(x)), top_);
}

void RecordingPlayhead::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor red(230, 40, 40);
    painter.fillRect(QRectF(width / 2.0 - 1, 0, 2, height()), red);
    // The triangle is drawn once; it moves with the line ~30 times a second while playing.
    const qreal ratio = devicePixelRatioF();
    // Made again when the widget comes to a screen with another pixel ratio, where the old pixmap
    // would be scaled.
    if (head_.isNull() || head_.devicePixelRatio() != ratio) {
        head_ = QPixmap(QSize(int(std::ceil(width * ratio)), int(std::ceil(7 * ratio))));
        head_.setDevicePixelRatio(ratio);
        head_.fill(Qt::transparent);
        QPainter into(&head_);
        into.setRenderHint(QPainter::Antialiasing);
        QPainterPath triangle;
        triangle.moveTo(0, 0);
        triangle.lineTo(width, 0);
        triangle.lineTo(width / 2.0, 7);
        triangle.closeSubpath();
        into.fillPath(triangle, red);
    }
    painter.drawPixmap(QPointF(0, 0), head_);
}
