/*
 * Lets the user select, move and resize image overlays directly on the preview. `shown` turns
 * placements in canvas pixels into boxes in widget pixels, and painting, the mask, hit testing and
 * the accessible parts all start from it, so they agree. A press catches the overlay under the
 * pointer, moves send live edits through the image operations, and the release either closes the
 * drag with `endChange` or selects. The arithmetic of a corner drag is in `resized`, which works
 * in canvas pixels and touches no state.
 */
#include "editor/tracks/images/ui/recording_image_handles.h"

#include "editor/tracks/images/recording_image_operations.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ops = RecordingImageOperations;
using Selection = RecordingEditorModel::Selection;
using Corner = RecordingImageHandles::Corner;

namespace {

using RecordingHandleLook::corners;

// Factors for half the width and height; y grows downwards, so the top corners have -1.
QPointF signsOf(Corner corner)
{
    switch (corner) {
    case Corner::topLeft:
        return {-1, -1};
    case Corner::topRight:
        return {1, -1};
    case Corner::bottomLeft:
        return {-1, 1};
    case Corner::bottomRight:
        break;
    }
    return {1, 1};
}

// (x, y) turned by `degrees`, clockwise on screen (y grows downwards).
QPointF turned(QPointF p, double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    const double c = std::cos(a);
    const double s = std::sin(a);
    return {p.x() * c - p.y() * s, p.x() * s + p.y() * c};
}

} // namespace

QPointF RecordingImageHandles::Box::corner(Corner which) const
{
    // Corners are named on the unturned picture: for a 200 × 100 box turned by 90°, the top left
    // one lies at (50, -100) from the centre, which is the top right on screen.
    const QPointF sign = signsOf(which);
    return centre + turned({sign.x() * size.width() / 2, sign.y() * size.height() / 2}, angle);
}

QPolygonF RecordingImageHandles::Box::corners() const
{
    // The order goes round the box; listing the bottom corners left to right would make the
    // outline cross itself.
    return QPolygonF{corner(Corner::topLeft), corner(Corner::topRight), corner(Corner::bottomRight), corner(Corner::bottomLeft)};
}

bool RecordingImageHandles::Box::contains(QPointF at) const
{
    // The point is turned back instead of the box, which leaves a plain comparison with half the
    // sides.
    const QPointF local = turned(at - centre, -angle);
    return std::abs(local.x()) <= size.width() / 2 && std::abs(local.y()) <= size.height() / 2;
}

RecordingImageHandles::RecordingImageHandles(RecordingEditorModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Needed for the hover cursor: without it, moves arrive only while a button is held.
    setMouseTracking(true);
    for (auto signal : {&RecordingEditorModel::stateChanged, &RecordingEditorModel::selectionChanged,
                        &RecordingEditorModel::playheadChanged, &RecordingEditorModel::playingChanged})
        connect(&model_, signal, this, &RecordingImageHandles::follow);
    connect(&model_.clock(), &RecordingEditorClock::timeChanged, this, &RecordingImageHandles::follow);
    follow();
}

void RecordingImageHandles::follow()
{
    // Only the overlays and the selected one's corners take presses.
    const std::optional<QUuid> selected = model_.selected(Selection::image);
    QRegion region;
    for (const auto& [placement, box] : shown()) {
        Box grown = box;
        // One more pixel on each side makes up for `toPolygon` rounding to whole pixels, which
        // could shave the box's edge.
        grown.size += QSizeF(2, 2);
        region += QRegion(grown.corners().toPolygon());
        if (placement.image.id == selected)
            for (const Corner corner : corners) {
                const QPointF at = box.corner(corner);
                // The targets are added on their own because they can reach beyond the box.
                region += RecordingHandleLook::cornerTarget(at);
            }
    }
    // Qt takes an empty region as no mask at all, and the widget would then catch presses
    // everywhere. A single pixel outside the widget stands for nothing.
    setMask(region.isEmpty() ? QRegion(QRect(-2, -2, 1, 1)) : region);
    RecordingTextParts::tellChanged(this);
    update();
}

std::vector<RecordingTextParts::Part> RecordingImageHandles::accessibleParts() const
{
    const std::optional<QUuid> selected = model_.selected(Selection::image);
    std::vector<Part> parts;
    // A turned overlay is reported by the upright rectangle around its corners.
    for (const auto& [placement, box] : shown())
        parts.push_back({tr("Image: %1").arg(placement.image.name), box.corners().boundingRect().toAlignedRect(),
                         placement.image.id == selected});
    return parts;
}

void RecordingImageHandles::resizeEvent(QResizeEvent*)
{
    // The fit of the canvas depends on the widget's size, so the mask must be made again.
    follow();
}

QRectF RecordingImageHandles::frameRect() const
{
    return RecordingCanvasFit(model_.canvasLayout(), size()).frame;
}

double RecordingImageHandles::fit() const
{
    return RecordingCanvasFit(model_.canvasLayout(), size()).scale;
}

std::vector<std::pair<RecordingImagePlacement, RecordingImageHandles::Box>> RecordingImageHandles::shown() const
{
    std::vector<std::pair<RecordingImagePlacement, Box>> boxes;
    // With no boxes there is nothing to paint or hit, and `follow` masks the widget away.
    if (model_.playing() || !model_.project() || model_.placingZoom())
        return boxes;
    const QPointF origin = frameRect().topLeft();
    const double k = fit();
    // The box on screen is at least 6 pixels a side so that a tiny overlay can still be grabbed;
    // the placement beside it keeps the true size for the edits.
    for (const RecordingImagePlacement& placement : ops::imageBoxes(model_, model_.playhead()))
        boxes.push_back({placement, Box{origin + placement.centre * k,
                                        QSizeF(std::max(placement.size.width() * k, 6.0), std::max(placement.size.height() * k, 6.0)),
                                        placement.image.rotation}});
    return boxes;
}

std::optional<std::pair<QSizeF, QPointF>> RecordingImageHandles::resized(QPointF centre, QSizeF size, double angle,
                                                                         bool keepRatio, Corner corner, QPointF by, double fit)
{
    // The floor on the scale avoids dividing by zero. `m` is 4 widget pixels in canvas pixels, so
    // 8 at a fit of 0.5.
    const double f = std::max(fit, 0.01);
    const double m = 4 / f;
    // The drag is brought into the picture's own unturned axes, where width and height can be
    // changed separately.
    const QPointF l = turned(by / f, -angle);
    const QPointF sign = signsOf(corner);
    const double w = size.width();
    const double h = size.height();
    const QPointF q(sign.x() * w / 2, sign.y() * h / 2);
    // `d` runs from the opposite corner, which stays put, to the dragged one. For a 200 × 100 box,
    // its bottom right corner and a drag of (40, 10) at a fit of 0.5, `l` is (80, 20) and `d` is
    // (280, 120).
    const QPointF d = l + 2 * q;
    QSizeF next;
    if (!keepRatio) {
        // The sign makes the lengths positive for every corner; a drag past the opposite corner
        // stops at `m` instead of turning the box inside out.
        next = {std::max(sign.x() * d.x(), m), std::max(sign.y() * d.y(), m)};
    } else {
        const QPointF e = 2 * q;
        const double length = e.x() * e.x() + e.y() * e.y();
        // Without a diagonal there is no direction to scale along, and the division below would
        // fail.
        if (length <= 1)
            return std::nullopt;
        // The drag is projected on the diagonal: in the example k = (200 · 280 + 100 · 120) /
        // 50000 = 1.36, giving 272 × 136. The lower bound keeps the shorter side from going under
        // `m`.
        const double k = std::max((e.x() * d.x() + e.y() * d.y()) / length, m / std::max(std::min(w, h), 1.0));
        next = {k * w, k * h};
    }
    // The centre moves by half of the growth, turned back to the canvas. At no angle, 280 × 120
    // moves it by (40, 10), which leaves the top left corner where it was.
    const QPointF delta(sign.x() * next.width() / 2 - q.x(), sign.y() * next.height() / 2 - q.y());
    return std::pair{next, centre + turned(delta, angle)};
}

std::optional<RecordingImageHandles::Hit> RecordingImageHandles::hitAt(QPointF at) const
{
    const std::optional<QUuid> selected = model_.selected(Selection::image);
    const auto boxes = shown();
    // The selected overlay's corners first, then the topmost box.
    for (const auto& [placement, box] : boxes)
        if (placement.image.id == selected)
            for (const Corner corner : corners) {
                const QPointF c = box.corner(corner);
                if (RecordingHandleLook::onCorner(at, c))
                    return Hit{placement, corner, true};
            }
    // Walked from the back because later overlays are painted over earlier ones.
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
        if (it->second.contains(at))
            return Hit{it->first, std::nullopt, it->first.image.id == selected};
    return std::nullopt;
}

void RecordingImageHandles::paintEvent(QPaintEvent*)
{
    const std::optional<QUuid> selected = model_.selected(Selection::image);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& [placement, box] : shown()) {
        if (placement.image.id != selected)
            continue;
        painter.save();
        painter.translate(box.centre);
        painter.rotate(box.angle);
        painter.setPen(RecordingHandleLook::outline());
        painter.setBrush(Qt::NoBrush);
        const QSizeF s = box.size;
        painter.drawRect(QRectF(-s.width() / 2 + 0.75, -s.height() / 2 + 0.75, s.width() - 1.5, s.height() - 1.5));
        painter.restore();
        // These points already include the angle, so they are painted after the turned state is
        // restored.
        for (const Corner corner : corners)
            RecordingHandleLook::paintCorner(painter, box.corner(corner));
    }
}

void RecordingImageHandles::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The scale is caught with the press, and the whole drag is converted with it.
    if (const std::optional<Hit> hit = hitAt(event->position()))
        press_.press(*hit, event->position(), fit());
}

void RecordingImageHandles::mouseMoveEvent(QMouseEvent* event)
{
    if (!press_.pressed()) {
        setCursor(recordingHandleCursor(hitAt(event->position())));
        return;
    }
    // An unselected overlay can only be selected.
    const Hit& hit = *press_.hit();
    // The press stays recorded, so the release still gets to select it.
    if (!hit.selected)
        return;
    const std::optional<QPointF> by = press_.dragTo(event->position());
    if (!by)
        return;
    // Each step starts from the placement caught at the press, not from the previous step, so
    // limits applied on the way do not add up.
    const RecordingImagePlacement& start = hit.placement;
    if (!hit.corner) {
        // Widget pixels become canvas pixels: 50 on screen at a fit of 0.5 move the overlay by
        // 100.
        ops::placeImage(model_, start.image.id, start.centre + *by / press_.fit());
        return;
    }
    if (const auto next =
            resized(start.centre, start.size, start.image.rotation, start.image.keepRatio, *hit.corner, *by, press_.fit()))
        ops::resizeImage(model_, start.image.id, next->first, next->second);
}

void RecordingImageHandles::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go of another button during a drag does not end it.
    if (!press_.pressed() || event->button() != Qt::LeftButton)
        return;
    const auto done = press_.release();
    // The live edits of the drag become one undo step here; a plain click makes no edit.
    if (done->dragged)
        model_.endChange();
    else
        model_.select(Selection::image, done->hit.placement.image.id);
}

void RecordingImageHandles::finish()
{
    // Closes a drag whose release will not arrive, which would otherwise leave the live change
    // open. A press without a drag is dropped without selecting.
    if (const auto done = press_.release(); done && done->dragged)
        model_.endChange();
}

void RecordingImageHandles::hideEvent(QHideEvent* event)
{
    // Hiding in the middle of a drag ends it first, keeping what was moved so far.
    finish();
    QWidget::hideEvent(event);
}

QString RecordingImageHandles::helpAt(QPointF at) const
{
    // Uses the same hit test as presses, so the help names what a press at that point would do.
    const std::optional<Hit> hit = hitAt(at);
    if (!hit)
        return {};
    if (hit->corner)
        return tr("Drag to resize the image");
    return hit->selected ? tr("Drag to move the image") : tr("Click to change this image");
}

bool RecordingImageHandles::event(QEvent* event)
{
    if (recordingTextHelp(this, event, [this](QPointF at) { return helpAt(at); }))
        return true;
    return QWidget::event(event);
}
