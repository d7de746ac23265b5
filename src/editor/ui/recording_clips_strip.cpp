/*
 * Draws the cut's clips along one horizontal scale and turns presses on them into edits of the
 * model. Painting and hit testing share the same mapping between x and output time, so a press
 * lands on what is drawn there. Nothing is cached: the scale is worked out from the current width
 * and cut at each use, and the model's signals bring the repaint. An edge drag spans two events,
 * the press storing what is gripped and the release applying it.
 */
#include "editor/ui/recording_clips_strip.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr double stripMargin = 8;
constexpr double edgeGrip = 6;

} // namespace

RecordingClipsStrip::RecordingClipsStrip(RecordingEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setMinimumHeight(56);
    connect(&model_, &RecordingEditorModel::stateChanged, this, qOverload<>(&QWidget::update));
    connect(&model_, &RecordingEditorModel::selectionChanged, this, qOverload<>(&QWidget::update));
    connect(&model_, &RecordingEditorModel::playheadChanged, this, qOverload<>(&QWidget::update));
}

// Points per output second, 0 for an empty cut. A width of 616 and a cut of 60 s give (616 - 16) /
// 60 = 10.
double RecordingClipsStrip::pointsPerSecond() const
{
    const double duration = model_.cut().duration;
    return duration > 0 ? (width() - 2 * stripMargin) / duration : 0;
}

double RecordingClipsStrip::timeAt(double x) const
{
    const double scale = pointsPerSecond();
    // Also covers a strip narrower than its two margins, where the scale is negative.
    return scale > 0 ? (x - stripMargin) / scale : 0;
}

double RecordingClipsStrip::xOf(double time) const
{
    return stripMargin + time * pointsPerSecond();
}

void RecordingClipsStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().base());
    const std::optional<QUuid> selected = model_.selected(RecordingEditorModel::Selection::clip);
    for (const RecordingCut::Placed& placed : model_.cut().placed) {
        // One point off each side leaves a gap of two between neighbouring clips.
        const QRectF box(xOf(placed.start) + 1, 10, placed.length * pointsPerSecond() - 2, height() - 20);
        const bool isSelected = selected == placed.clip.id;
        painter.setPen(QPen(isSelected ? QColor(255, 200, 0) : QColor(40, 70, 140), isSelected ? 3 : 1));
        painter.setBrush(QColor(70, 110, 200));
        painter.drawRoundedRect(box, 6, 6);
        painter.setPen(Qt::white);
        const QString label = placed.clip.name.value_or(QString()) +
                              (placed.clip.speed != 1 ? QStringLiteral(" ") + RecordingClip::speedText(placed.clip.speed)
                                                      : QString());
        painter.drawText(box.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         label.trimmed().isEmpty()
                             ? QStringLiteral("%1 – %2 s").arg(placed.clip.start, 0, 'f', 1).arg(placed.clip.end, 0, 'f', 1)
                             : label.trimmed());
    }
    painter.setPen(QPen(QColor(220, 40, 40), 2));
    const double x = xOf(model_.playhead());
    painter.drawLine(QPointF(x, 2), QPointF(x, height() - 2));
}

void RecordingClipsStrip::mousePressEvent(QMouseEvent* event)
{
    const double x = event->position().x();
    const double time = timeAt(x);
    for (const RecordingCut::Placed& placed : model_.cut().placed) {
        const double left = xOf(placed.start);
        const double right = xOf(placed.start + placed.length);
        // Edges come before the body and the first match wins, so where two clips meet the earlier
        // one's end is gripped. In split mode edges don't grip, and a press close to one still
        // splits.
        if (std::abs(x - left) <= edgeGrip && !model_.splitMode()) {
            trimming_ = Trimming{placed.index, RecordingClipEdits::Edge::start, x};
            return;
        }
        if (std::abs(x - right) <= edgeGrip && !model_.splitMode()) {
            trimming_ = Trimming{placed.index, RecordingClipEdits::Edge::end, x};
            return;
        }
        if (left < x && x < right) {
            if (model_.splitMode()) {
                model_.split(placed.index, time);
            } else {
                model_.select(RecordingEditorModel::Selection::clip, placed.clip.id);
                model_.setPlayhead(time);
            }
            return;
        }
    }
}

void RecordingClipsStrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (!trimming_)
        return;
    const Trimming trimming = *trimming_;
    // Cleared before the model is called, so the drag is over whatever the trim sets off.
    trimming_.reset();
    const double scale = pointsPerSecond();
    // From 200 to 230 at 10 points per second is a trim of 3 s; leftwards is negative.
    if (scale > 0)
        model_.trim(trimming.index, trimming.edge, (event->position().x() - trimming.fromX) / scale);
}
