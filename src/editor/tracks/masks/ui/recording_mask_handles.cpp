/*
 * Shows the masks at the playhead as boxes in view coordinates and turns presses on them into
 * selections, moves and resizes. shown() maps the boxes from canvas units to the view, and the
 * press region, the painting, the hit test and the accessible parts all start from it. A press
 * keeps the mask's placement and the fit of that moment; each move computes a new box from them,
 * and place() writes it to the model as fractions of the recording. Letting go closes the change
 * or, without a drag, selects the mask. follow() must run whenever the boxes may have moved, or
 * the press region goes stale.
 */
#include "editor/tracks/masks/ui/recording_mask_handles.h"

#include "editor/tracks/masks/recording_mask_operations.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ops = RecordingMaskOperations;
using Selection = RecordingEditorModel::Selection;
using Corner = RecordingMaskHandles::Corner;

namespace {

using RecordingHandleLook::corners;

// Gives a tiny mask a target of at least 6 view units a side, growing right and down: 2 by 10
// becomes 6 by 10. Corners and drags use the true box, so the growth never reaches the stored
// place.
QRectF atLeast(const QRectF& rect)
{
    return {rect.topLeft(), QSizeF(std::max(rect.width(), 6.0), std::max(rect.height(), 6.0))};
}

} // namespace

RecordingMaskHandles::RecordingMaskHandles(RecordingEditorModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    for (auto signal : {&RecordingEditorModel::stateChanged, &RecordingEditorModel::selectionChanged,
                        &RecordingEditorModel::playheadChanged, &RecordingEditorModel::playingChanged})
        connect(&model_, signal, this, &RecordingMaskHandles::follow);
    connect(&model_.clock(), &RecordingEditorClock::timeChanged, this, &RecordingMaskHandles::follow);
    follow();
}

void RecordingMaskHandles::follow()
{
    // Only the masks and the selected one's corners take presses.
    const std::optional<QUuid> selected = model_.selected(Selection::mask);
    // The region clips the painting as well as the presses, so it has to cover the corner squares,
    // which reach outside the box.
    QRegion region;
    for (const auto& [placement, box] : shown()) {
        region += atLeast(box).toAlignedRect().adjusted(-1, -1, 1, 1);
        if (placement.mask.id == selected)
            for (const Corner corner : corners) {
                const QPointF at = RecordingTextHandles::cornerOf(box, corner);
                region += RecordingHandleLook::cornerTarget(at);
            }
    }
    // Qt takes an empty region as no mask at all, which would make the whole widget catch presses.
    // One pixel outside the widget stands in for it.
    setMask(region.isEmpty() ? QRegion(QRect(-2, -2, 1, 1)) : region);
    RecordingTextParts::tellChanged(this);
    update();
}

std::vector<RecordingTextParts::Part> RecordingMaskHandles::accessibleParts() const
{
    const std::optional<QUuid> selected = model_.selected(Selection::mask);
    std::vector<Part> parts;
    for (const auto& [placement, box] : shown())
        parts.push_back({tr("Mask: %1").arg(RecordingMaskChoices::label(placement.mask.kind)), atLeast(box).toAlignedRect(),
                         placement.mask.id == selected});
    return parts;
}

void RecordingMaskHandles::resizeEvent(QResizeEvent*)
{
    // The fit depends on the widget's size, so the boxes and their region move with it.
    follow();
}

QRectF RecordingMaskHandles::frameRect() const
{
    return RecordingCanvasFit(model_.canvasLayout(), size()).frame;
}

double RecordingMaskHandles::fit() const
{
    return RecordingCanvasFit(model_.canvasLayout(), size()).scale;
}

std::vector<std::pair<RecordingMaskPlacement, QRectF>> RecordingMaskHandles::shown() const
{
    std::vector<std::pair<RecordingMaskPlacement, QRectF>> boxes;
    // An empty list here is what switches the handles off: nothing is painted, hit or listed, and
    // follow() shrinks the region to nothing visible.
    if (model_.playing() || !model_.project() || model_.placingZoom())
        return boxes;
    const QPointF origin = frameRect().topLeft();
    const double k = fit();
    for (const RecordingMaskPlacement& placement : ops::maskBoxes(model_, model_.playhead())) {
        const QRectF& b = placement.box;
        // With the frame at (40, 20) and a fit of 0.5, the canvas box (100, 60, 200, 80) becomes
        // (90, 50, 100, 40).
        boxes.push_back({placement, QRectF(origin.x() + b.x() * k, origin.y() + b.y() * k, b.width() * k, b.height() * k)});
    }
    return boxes;
}

QRectF RecordingMaskHandles::resized(const QRectF& box, Corner corner, QPointF by, double gap)
{
    const QPointF fixed = RecordingTextHandles::cornerOf(box, corner == Corner::topLeft      ? Corner::bottomRight
                                                               : corner == Corner::topRight ? Corner::bottomLeft
                                                               : corner == Corner::bottomLeft ? Corner::topRight
                                                                                              : Corner::topLeft);
    QPointF p = RecordingTextHandles::cornerOf(box, corner) + by;
    // The side of the fixed corner on which the dragged one lands decides the direction of the
    // gap. Take the box (10, 10, 100, 50) with its bottom right corner dragged and a gap of 4: by
    // -98 across, x lands on 12 and is pushed to 14, a width of 4; by -150 it lands on -40, and
    // the box flips to span -40 to 10.
    p.setX(fixed.x() > p.x() ? std::min(p.x(), fixed.x() - gap) : std::max(p.x(), fixed.x() + gap));
    p.setY(fixed.y() > p.y() ? std::min(p.y(), fixed.y() - gap) : std::max(p.y(), fixed.y() + gap));
    return {std::min(p.x(), fixed.x()), std::min(p.y(), fixed.y()), std::abs(p.x() - fixed.x()), std::abs(p.y() - fixed.y())};
}

std::optional<RecordingMaskHandles::Hit> RecordingMaskHandles::hitAt(QPointF at) const
{
    const std::optional<QUuid> selected = model_.selected(Selection::mask);
    const auto boxes = shown();
    // The selected mask's corners first, then the topmost box.
    for (const auto& [placement, box] : boxes)
        if (placement.mask.id == selected)
            for (const Corner corner : corners) {
                const QPointF c = RecordingTextHandles::cornerOf(box, corner);
                if (RecordingHandleLook::onCorner(at, c))
                    return Hit{placement, box, corner, true};
            }
    // Walked backwards because later masks lie above earlier ones.
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
        if (atLeast(it->second).contains(at))
            return Hit{it->first, it->second, std::nullopt, it->first.mask.id == selected};
    return std::nullopt;
}

void RecordingMaskHandles::paintEvent(QPaintEvent*)
{
    const std::optional<QUuid> selected = model_.selected(Selection::mask);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a project shown() is empty, so the fallback reaches no drawn mask.
    const double scale = model_.project() ? model_.project()->scale : 2;
    for (const auto& [placement, box] : shown()) {
        if (placement.mask.id != selected)
            continue;
        const QRectF shape = atLeast(box);
        const RecordingMaskMapping& mapping = placement.mapping;
        const double k = mapping.place.width() / std::max(mapping.view.width(), 0.000001);
        // From points to recording pixels, then canvas units, then view units: a radius of 10 at
        // scale 2, with k 0.5 and a fit of 0.8, is drawn as 8.
        const double radius = placement.mask.radius * scale * k * fit();
        const QRectF inner = shape.adjusted(0.75, 0.75, -0.75, -0.75);
        QPainterPath outline;
        if (placement.mask.shape == RecordingMaskShape::ellipse) {
            outline.addEllipse(inner);
            QPen guide(QColor(255, 255, 255, 153), 0.5, Qt::CustomDashLine);
            // Qt counts dashes in pen widths, so dividing by the width of 0.5 gives 2 units drawn
            // and 3 left out.
            guide.setDashPattern({2 / 0.5, 3 / 0.5});
            painter.setPen(guide);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(shape.adjusted(0.25, 0.25, -0.25, -0.25));
        } else {
            // Half the shorter side is the most a corner can take: a radius of 8 in a 20 by 10 box
            // becomes 5.
            const double r = std::min({radius, inner.width() / 2, inner.height() / 2});
            outline.addRoundedRect(inner, r, r);
        }
        painter.setPen(RecordingHandleLook::outline());
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
        for (const Corner corner : corners)
            RecordingHandleLook::paintCorner(painter, RecordingTextHandles::cornerOf(box, corner));
    }
}

void RecordingMaskHandles::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press changes nothing in the model yet; whether it is a click or a drag shows only later.
    // A press beside every mask leaves press_ idle.
    if (const std::optional<Hit> hit = hitAt(event->position()))
        press_.press(*hit, event->position(), fit());
}

void RecordingMaskHandles::mouseMoveEvent(QMouseEvent* event)
{
    if (!press_.pressed()) {
        setCursor(recordingHandleCursor(hitAt(event->position())));
        return;
    }
    // An unselected mask can only be selected.
    const Hit& hit = *press_.hit();
    if (!hit.selected)
        return;
    const std::optional<QPointF> by = press_.dragTo(event->position());
    if (!by)
        return;
    const double k = press_.fit();
    // Always the box as it was at the press, not the one the last move stored, so the live changes
    // do not add up.
    const QRectF start = hit.placement.box;
    const QPointF shift(by->x() / k, by->y() / k);
    if (hit.corner)
        place(hit, resized(start, *hit.corner, shift, k >= 0.01 ? 4 / k : 400));
    else
        place(hit, start.translated(shift));
}

void RecordingMaskHandles::mouseReleaseEvent(QMouseEvent* event)
{
    if (!press_.pressed() || event->button() != Qt::LeftButton)
        return;
    // Pulling on an unselected mask never reaches dragTo, so letting go selects it like a click.
    const auto done = press_.release();
    if (done->dragged)
        model_.endChange();
    else
        model_.select(Selection::mask, done->hit.placement.mask.id);
}

void RecordingMaskHandles::finish()
{
    // Unlike a release of the mouse, this drops a press that had not become a drag without
    // selecting anything.
    if (const auto done = press_.release(); done && done->dragged)
        model_.endChange();
}

void RecordingMaskHandles::hideEvent(QHideEvent* event)
{
    // A layer that goes mid-drag still closes the gesture.
    finish();
    QWidget::hideEvent(event);
}

void RecordingMaskHandles::place(const Hit& hit, const QRectF& box)
{
    const std::optional<RecordingProject>& project = model_.project();
    if (!project)
        return;
    // Uses the mapping kept from the press. In a 1920 by 1080 recording, the pixels (480, 270,
    // 960, 540) are stored as 0.25, 0.25, 0.5, 0.5; the lower bounds on w and h keep a project
    // without a size from dividing by zero.
    const QRectF r = hit.placement.mapping.recording(box);
    const double w = project->width > 0 ? double(project->width) : 1;
    const double h = std::max(double(project->height), 1.0);
    ops::placeMask(model_, hit.placement.mask.id, {r.x() / w, r.y() / h, r.width() / w, r.height() / h});
}

QString RecordingMaskHandles::helpAt(QPointF at) const
{
    const std::optional<Hit> hit = hitAt(at);
    if (!hit)
        return {};
    if (hit->corner)
        return tr("Drag to resize the mask");
    return hit->selected ? tr("Drag to move the mask") : tr("Click to change this mask");
}

bool RecordingMaskHandles::event(QEvent* event)
{
    if (recordingTextHelp(this, event, [this](QPointF at) { return helpAt(at); }))
        return true;
    return QWidget::event(event);
}
