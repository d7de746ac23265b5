// The markup model's handles: where they stand, which one a point hits, and resizing by them.
#include "markup/markup_model.h"
#include "markup/markup_model_parts.h"

using namespace markup_parts;

// --- handles ---

QList<QPointF> MarkupModel::handles(qsizetype index) const
{
    if (!validIndex(index))
        return {};
    const Annotation& annotation = m_annotations.at(index);
    // A line-like annotation offers just its first and last points, so points between them have no
    // handle. With no points at all it falls through to the box corners, which keeps first() and
    // last() off an empty list.
    if (lineLike(annotation) && !annotation.points.isEmpty())
        return {annotation.points.first(), annotation.points.last()};
    const QRectF frame = annotation.frame();
    QList<QPointF> corners;
    // The numbering must match what resize expects, because handleHit returns the position in this
    // list as the handle number. Each corner is turned about the frame's centre, so the results
    // lie where the rotated box is seen.
    for (int number = 0; number < 4; ++number)
        corners.append(turnedAbout(corner(frame, number), frame.center(), annotation.rotation));
    return corners;
}

QList<QPointF> MarkupModel::adjustHandles(qsizetype index) const
{
    if (!validIndex(index))
        return {};
    const Annotation& annotation = m_annotations.at(index);
    if (annotation.kind != AnnotationKind::shape)
        return {};
    // The shape library works on the unturned box, so its handles are turned into place
    // afterwards, as the corners are in handles.
    QList<QPointF> handles =
        SnapShapes::adjustHandles(annotation.shape, annotation.rect(), annotation.adjustments);
    const QPointF centre = annotation.frame().center();
    for (QPointF& handle : handles)
        handle = turnedAbout(handle, centre, annotation.rotation);
    return handles;
}

std::optional<QPointF> MarkupModel::rotateHandle(qsizetype index, double gap) const
{
    if (!validIndex(index))
        return std::nullopt;
    const Annotation& annotation = m_annotations.at(index);
    if (annotation.kind == AnnotationKind::spotlight || annotation.kind == AnnotationKind::magnifier)
        return std::nullopt;
    if (lineLike(annotation)) {
        const auto [centre, side] = lineTurn(annotation);
        return centre + gap * side;
    }
    const QRectF frame = annotation.frame();
    // The point is placed above the middle of the unturned top edge and then carried into picture
    // space. A frame at (10, 20) sized 100 by 50 with a gap of 30 gives (60, -10) before turning.
    return annotation.world(QPointF(frame.center().x(), frame.top() - gap));
}

// The side is the line's normal, flipped when needed so that it points up, or left for a vertical
// line. From (0, 0) to (10, 0) the normal is (0, -1) and stays; drawn the other way it comes out
// as (0, 1) and is flipped, so the rotate handle does not jump when the ends swap.
std::pair<QPointF, QPointF> MarkupModel::lineTurn(const Annotation& annotation)
{
    if (annotation.points.isEmpty())
        return {QPointF(0, 0), QPointF(0, -1)};
    const QPointF a = annotation.points.first();
    const QPointF b = annotation.points.last();
    const QPointF d = b - a;
    // The floor keeps coinciding ends from dividing by zero; the normal is then a zero vector and
    // the rotate handle sits on the centre.
    const double length = std::max(std::hypot(d.x(), d.y()), 0.001);
    const QPointF normal(d.y() / length, -d.x() / length);
    const bool flip = normal.y() > 0 || (normal.y() == 0 && normal.x() > 0);
    return {(a + b) / 2, flip ? -normal : normal};
}

// Answers only for a single selected annotation. Handles are tried in a fixed order and the first
// within tolerance wins: adjustment handles, then the rotate handle, then corners or ends. An
// adjustment handle lying on a corner can therefore still be grabbed.
std::optional<int> MarkupModel::handleHit(QPointF point, double tolerance, double gap) const
{
    if (!m_selection || !m_also.isEmpty() || !validIndex(*m_selection) || !finitePoint(point))
        return std::nullopt;
    const qsizetype index = *m_selection;
    const auto near = [&](QPointF handle) {
        return std::hypot(handle.x() - point.x(), handle.y() - point.y()) <= tolerance;
    };
    const QList<QPointF> adjust = adjustHandles(index);
    for (qsizetype number = 0; number < adjust.size(); ++number) {
        if (near(adjust.at(number)))
            return firstAdjustHandle + int(number);
    }
    if (const std::optional<QPointF> rotate = rotateHandle(index, gap); rotate && near(*rotate))
        return rotateHandleNumber;
    const QList<QPointF> corners = handles(index);
    for (qsizetype number = 0; number < corners.size(); ++number) {
        if (near(corners.at(number)))
            return int(number);
    }
    return std::nullopt;
}

void MarkupModel::beginResize(qsizetype index, int handle)
{
    if (!validIndex(index))
        return;
    // A corner or end, the rotate handle, or an adjustment handle the shape has.
    const bool known = (handle >= 0 && handle < 4) || handle == rotateHandleNumber
                       || (handle >= firstAdjustHandle
                           && handle - firstAdjustHandle < adjustHandles(index).size());
    // An unknown handle leaves before the checkpoint, so it adds no undo step and does not clear
    // the redo steps.
    if (!known)
        return;
    checkpoint();
    // The whole annotation is copied, since resize reads this copy on each call; reading the live
    // one would pile up rounding and minimum-size effects during a drag.
    m_resizeOrigin = ResizeOrigin{index, handle, m_annotations.at(index)};
}

void MarkupModel::resize(QPointF to, bool snap)
{
    if (!m_resizeOrigin || !validIndex(m_resizeOrigin->index) || !finitePoint(to))
        return;
    const Annotation& origin = m_resizeOrigin->annotation;
    const int handle = m_resizeOrigin->handle;
    const QRectF frame = origin.frame();
    Annotation result = origin;

    // The rotate handle has to be tested before the corner branch further down, because its
    // number, 100, is also below firstAdjustHandle.
    if (handle == rotateHandleNumber && lineLike(origin)) {
        if (origin.points.isEmpty())
            return;
        const auto [centre, side] = lineTurn(origin);
        // The turn is the pointer's angle minus the angle of the handle's side. For a horizontal
        // line the side points up at -90°, so a pointer directly right of the centre, at 0°, gives
        // a turn of 90°.
        double delta = std::atan2(to.y() - centre.y(), to.x() - centre.x())
                       - std::atan2(side.y(), side.x());
        if (snap) {
            const QPointF d = origin.points.last() - origin.points.first();
            const double direction = std::atan2(d.y(), d.x());
            // Snapping applies to the line's final direction, not to the turn. With 15° steps, a
            // line at 10° turned by 30° would reach 40°, which rounds to 45°, so the turn becomes
            // 35°.
            delta = std::round((direction + delta) / snapStep) * snapStep - direction;
        }
        // A line's turn is written into its points; its rotation field is left as it was.
        for (QPointF& point : result.points)
            point = turnedAbout(point, centre, delta);
    } else if (handle == rotateHandleNumber) {
        const QPointF centre = frame.center();
        // The handle stands above the centre, where atan2 gives -90°, so a quarter turn is added
        // to make straight up mean no rotation.
        double angle = std::atan2(to.y() - centre.y(), to.x() - centre.x()) + std::numbers::pi / 2;
        if (snap)
            angle = std::round(angle / snapStep) * snapStep;
        result.rotation = std::fmod(angle, 2 * std::numbers::pi);
    } else if (handle < firstAdjustHandle) {
        // The pointer is brought into the annotation's unturned axes, so the box arithmetic below
        // can ignore rotation until the final shift.
        const QPointF q = origin.local(to);
        if (lineLike(origin)) {
            if (origin.points.isEmpty())
                return;
            if (handle == 0)
                result.points.first() = q;
            else
                result.points.last() = q;
        } else {
            // The corner opposite the dragged one stays put: handle 0 gives 6 % 4 = 2, and handle
            // 3 gives 9 % 4 = 1.
            const QPointF fixed = corner(frame, ((handle % 4) + 6) % 4);
            // Taking minimums and absolute differences lets the pointer cross the fixed corner
            // without producing a negative size.
            const QRectF box(std::min(q.x(), fixed.x()), std::min(q.y(), fixed.y()),
                             std::max(std::abs(q.x() - fixed.x()), minimumBox),
                             std::max(std::abs(q.y() - fixed.y()), minimumBox));
            // The floor of 1 keeps a flat frame from dividing by zero. If the width goes from 100
            // to 150, sx is 1.5 and a point 40 from the old left edge lands 60 from the new one.
            const double sx = box.width() / std::max(1.0, frame.width());
            const double sy = box.height() / std::max(1.0, frame.height());
            for (QPointF& point : result.points) {
                point = box.topLeft()
                        + QPointF((point.x() - frame.left()) * sx, (point.y() - frame.top()) * sy);
            }
            // These kinds also scale their width field, by the mean of both factors: stretching 2
            // across and 1 down multiplies it by 1.5.
            if (origin.kind == AnnotationKind::counter || origin.kind == AnnotationKind::emoji)
                result.width = origin.width * (sx + sy) / 2;
            if (origin.kind == AnnotationKind::emoji)
                result.points = {box.topLeft()};
            // A magnifier is rebuilt as its centre and a second point half the shorter side to the
            // right, so a box of 80 by 60 gives a distance of 30 and uneven drags do not distort
            // it.
            if (origin.kind == AnnotationKind::magnifier) {
                const QPointF centre = box.center();
                result.points = {centre, QPointF(centre.x() + std::min(box.width(), box.height()) / 2,
                                                 centre.y())};
            }
            // A box turns about its own centre, and resizing has moved that centre. Without this
            // shift the fixed corner would drift on screen. With a quarter turn, a centre going
            // from (50, 50) to (60, 50) belongs at (50, 60), so the points shift by (-10, 10).
            if (origin.rotation != 0) {
                const QPointF centre = frame.center();
                const QPointF newCentre = result.frame().center();
                const QPointF shift =
                    centre + turnedAbout(newCentre - centre, QPointF(), origin.rotation) - newCentre;
                for (QPointF& point : result.points)
                    point += shift;
            }
        }
    } else if (origin.kind == AnnotationKind::shape) {
        result.adjustments = SnapShapes::adjusting(origin.shape, handle - firstAdjustHandle,
                                                   origin.local(to), origin.rect(),
                                                   origin.adjustments);
    }

    QList<Annotation> list = m_annotations;
    // No checkpoint is taken here, because beginResize already took the one for the whole drag.
    list[m_resizeOrigin->index] = result;
    setAnnotations(std::move(list));
}

std::optional<std::pair<MarkupModel::TextBackground, QColor>>
MarkupModel::textBackground(const RichText& text)
{
    const TextAttributes* first = text.attributesAt(0);
    // The stored numbers 1 and 2 are cast straight to TextBackground, so the order of that enum
    // must not change.
    if (!first || !first->background || (*first->background != 1 && *first->background != 2))
        return std::nullopt;
    return std::pair{TextBackground(*first->background),
                     first->backgroundColor.value_or(QColor(Qt::white))};
}

QPainterPath MarkupModel::backgroundPath(TextBackground kind, const QRectF& rect, double pad)
{
    // With a pad of 10, a rect of 100 by 20 grows to 120 by 34, and the radius is the smaller of
    // 12 and 17. Capping it at half the height keeps the corners from overlapping on low boxes.
    const QRectF box = rect.adjusted(-pad, -0.7 * pad, pad, 0.7 * pad);
    const double radius = std::min(1.2 * pad, box.height() / 2);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    if (kind == TextBackground::bubble) {
        // The tail is at least half the box height and at most all of it; in the example above it
        // reaches 20 below the box.
        const double tail = std::min(box.height(), std::max(box.height() / 2, 2 * pad));
        path.moveTo(box.left() + 0.12 * box.width(), box.bottom() - 1);
        path.lineTo(box.left() + 0.06 * box.width(), box.bottom() + tail);
        path.lineTo(box.left() + 0.28 * box.width(), box.bottom() - 1);
        path.closeSubpath();
    }
    return path;
}
