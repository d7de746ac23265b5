/*
 * Places handles over the texts in the preview and turns presses on them into selecting, moving
 * and resizing. The mask, hit test, painting and accessible parts all start from shown(), which
 * maps boxes from frame units to view points, so they agree on where a text is. A press keeps a
 * copy of the text and its box, and each move works from that copy and the whole distance since
 * the press, so neither rounding nor snapping builds up. Release and hiding both end in finish(),
 * which closes the change a drag has opened.
 */
#include "editor/tracks/text/ui/recording_text_handles.h"

#include "editor/tracks/text/recording_text_layout.h"
#include "editor/tracks/text/recording_text_operations.h"
#include "editor/tracks/text/ui/recording_handle_press.h"
#include "editor/tracks/text/ui/recording_text_rows.h"
#include "editor/tracks/text/ui/recording_text_track_view.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

using Corner = RecordingTextHandles::Corner;
using RecordingHandleLook::corners;

Corner opposite(Corner corner)
{
    switch (corner) {
    case Corner::topLeft:
        return Corner::bottomRight;
    case Corner::topRight:
        return Corner::bottomLeft;
    case Corner::bottomLeft:
        return Corner::topRight;
    case Corner::bottomRight:
        break;
    }
    return Corner::topLeft;
}

double dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

} // namespace

RecordingTextHandles::RecordingTextHandles(RecordingEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    // One loop can connect these because the signals share a signature; one with other parameters
    // would need its own connect.
    for (auto signal : {&RecordingEditorModel::stateChanged, &RecordingEditorModel::selectionChanged,
                        &RecordingEditorModel::playheadChanged, &RecordingEditorModel::playingChanged})
        connect(&model_, signal, this, &RecordingTextHandles::follow);
    connect(&model_.clock(), &RecordingEditorClock::timeChanged, this, &RecordingTextHandles::follow);
    follow();
}

void RecordingTextHandles::follow()
{
    // Only the texts and the selected one's corners take presses; elsewhere they reach the
    // layers below.
    const std::optional<QUuid> selected = model_.selected(RecordingEditorModel::Selection::text);
    QRegion region;
    for (const auto& [placement, box] : shown()) {
        region += box.toAlignedRect();
        if (placement.text.id == selected)
            for (const Corner corner : corners) {
                const QPointF at = cornerOf(box, corner);
                region += RecordingHandleLook::cornerTarget(at);
            }
    }
    // Qt treats an empty region as no mask, and the whole view would then take presses. One pixel
    // outside the view stands in for "nowhere".
    setMask(region.isEmpty() ? QRegion(QRect(-2, -2, 1, 1)) : region);
    update();
}

void RecordingTextHandles::resizeEvent(QResizeEvent*)
{
    // The frame's place and scale depend on the view's size, so the mask must be worked out again.
    follow();
}

std::vector<RecordingTextParts::Part> RecordingTextHandles::accessibleParts() const
{
    const std::optional<QUuid> selected = model_.selected(RecordingEditorModel::Selection::text);
    std::vector<Part> parts;
    for (const auto& [placement, box] : shown())
        parts.push_back({RecordingTextTrackView::spokenName(placement.text), box.toAlignedRect(),
                         placement.text.id == selected});
    return parts;
}

QPointF RecordingTextHandles::cornerOf(const QRectF& rect, Corner corner)
{
    switch (corner) {
    case Corner::topLeft:
        return rect.topLeft();
    case Corner::topRight:
        return rect.topRight();
    case Corner::bottomLeft:
        return rect.bottomLeft();
    case Corner::bottomRight:
        break;
    }
    return rect.bottomRight();
}

QRectF RecordingTextHandles::frameRect() const
{
    return RecordingCanvasFit(model_.canvasLayout(), size()).frame;
}

double RecordingTextHandles::scale() const
{
    return RecordingCanvasFit(model_.canvasLayout(), size()).scale;
}

std::vector<std::pair<RecordingTextPlacement, QRectF>> RecordingTextHandles::shown() const
{
    std::vector<std::pair<RecordingTextPlacement, QRectF>> list;
    // None while playing, or while a zoom's point is placed over the whole canvas.
    if (model_.playing() || !model_.project() || model_.placingZoom())
        return list;
    const QRectF frame = frameRect();
    const double s = scale();
    const std::optional<QUuid> selected = model_.selected(RecordingEditorModel::Selection::text);
    for (const RecordingTextPlacement& placement : RecordingTextOperations::textBoxes(model_, model_.clock().time())) {
        // Blank words take no clicks, unless chosen elsewhere.
        if (placement.text.id != selected && placement.text.firstLine().isEmpty())
            continue;
        const QRectF& b = placement.box;
        // With the frame's left at 100 and a scale of 0.5, a box at 200 that is 8 wide lands at
        // 200 and 4 wide, raised to 6. The raise extends right and down and affects only this
        // rectangle; the placement keeps its true box, which drags use.
        list.push_back({placement, QRectF(frame.left() + b.left() * s, frame.top() + b.top() * s,
                                          std::max(b.width() * s, 6.0), std::max(b.height() * s, 6.0))});
    }
    return list;
}

RecordingTextHandles::Hit RecordingTextHandles::hitAt(QPointF at) const
{
    const std::optional<QUuid> selected = model_.selected(RecordingEditorModel::Selection::text);
    const std::vector<std::pair<RecordingTextPlacement, QRectF>> list = shown();
    // The selected text's corners first, then the topmost box under the point.
    for (const auto& [placement, box] : list) {
        if (placement.text.id != selected)
            continue;
        // On a small box the corner targets overlap and the first in the list wins: anywhere
        // inside a box of 6 by 6 points counts as the top left.
        for (const Corner corner : corners) {
            const QPointF c = cornerOf(box, corner);
            if (RecordingHandleLook::onCorner(at, c))
                return {placement, corner, true};
        }
    }
    // Walks backwards because later texts are drawn above earlier ones.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->second.contains(at))
            return {it->first, std::nullopt, it->first.text.id == selected};
    return {};
}

QString RecordingTextHandles::helpAt(QPointF at) const
{
    const Hit hit = hitAt(at);
    if (!hit.placement)
        return {};
    if (hit.corner)
        return tr("Drag to resize the text");
    if (!hit.selected)
        return tr("Click to change this text");
    return hit.placement->text.isCard() ? tr("A card's words stay in the middle of the frame")
                                        : tr("Drag to move the text");
}

void RecordingTextHandles::paintEvent(QPaintEvent*)
{
    const std::optional<QUuid> selected = model_.selected(RecordingEditorModel::Selection::text);
    for (const auto& [placement, box] : shown()) {
        if (placement.text.id != selected)
            continue;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(RecordingHandleLook::outline());
        painter.setBrush(Qt::NoBrush);
        // Half the pen's width of 1.5, so that the whole line falls inside the box and the mask
        // does not cut it.
        painter.drawRect(box.adjusted(0.75, 0.75, -0.75, -0.75));
        for (const Corner corner : corners)
            RecordingHandleLook::paintCorner(painter, cornerOf(box, corner));
        return;
    }
}

void RecordingTextHandles::mousePressEvent(QMouseEvent* event)
{
    // Other buttons count as a miss; ignoring the event lets Qt offer it to the parent.
    const Hit hit = event->button() == Qt::LeftButton ? hitAt(event->position()) : Hit{};
    if (!hit.placement) {
        event->ignore();
        return;
    }
    // The text's size and box are taken as they are now. Live changes during the drag must not
    // feed back into them, or the text would run ahead of the pointer.
    press_ = Press{hit.placement->text, hit.placement->box, event->position(), hit.corner, hit.selected};
    dragging_ = false;
    event->accept();
}

void RecordingTextHandles::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking is on, so moves also arrive with no button held; those only set the cursor.
    if (!press_) {
        const Hit hit = hitAt(event->position());
        if (hit.corner)
            setCursor(Qt::CrossCursor);
        else if (hit.placement && hit.selected && !hit.placement->text.isCard())
            setCursor(Qt::OpenHandCursor);
        else
            setCursor(Qt::ArrowCursor);
        event->ignore();
        return;
    }
    const QPointF by = event->position() - press_->from;
    // Only the selected text's frame and corners drag, from a point's movement on.
    if (!press_->selected || (!dragging_ && std::hypot(by.x(), by.y()) < 1))
        return;
    // A card can be resized by its corners but not moved. Returning before the flag is set means
    // there is no change to close on release.
    if (!press_->corner && press_->text.isCard())
        return;
    dragging_ = true;
    if (press_->corner)
        scaleBy(*press_, by);
    else
        moveBy(*press_, by);
}

void RecordingTextHandles::moveBy(const Press& press, QPointF by)
{
    const std::optional<RecordingCanvasLayout> layout = model_.canvasLayout();
    if (!layout)
        return;
    const QSizeF canvas = layout->size;
    // The floor keeps the division finite when the view has almost no size.
    const double s = std::max(scale(), 0.01);
    QRectF box = press.box.translated(by / s);
    // Six points on screen whatever the scale: at 0.5 this is 12 frame units.
    const double threshold = 6 / s;
    // Each axis snaps on its own. On a canvas 1920 wide with a threshold of 12, a box 300 wide
    // whose middle is at 970 is 10 away from 960, so its left goes to 810.
    if (std::abs(box.center().x() - canvas.width() / 2) < threshold)
        box.moveLeft(canvas.width() / 2 - box.width() / 2);
    if (std::abs(box.center().y() - canvas.height() / 2) < threshold)
        box.moveTop(canvas.height() / 2 - box.height() / 2);
    // The text is placed by an anchor that depends on its alignment, so the box is converted only
    // after snapping.
    const QPointF anchor = RecordingTextLayout::anchor(box, press.text.look.alignment, canvas);
    RecordingTextOperations::placeText(model_, press.text.id, anchor.x(), anchor.y());
}

void RecordingTextHandles::scaleBy(const Press& press, QPointF by)
{
    const std::optional<RecordingCanvasLayout> layout = model_.canvasLayout();
    if (!layout || !press.corner)
        return;
    const double s = std::max(scale(), 0.01);
    const QPointF dragged = cornerOf(press.box, *press.corner);
    const QPointF pointer = dragged + by / s;
    const double size = press.text.look.size;
    // The size follows the pointer along the box's diagonal; across it is ignored.
    if (press.text.isCard()) {
        const QPointF centre = press.box.center();
        const QPointF v = dragged - centre;
        // The card's middle is the fixed point, so only the size is sent. Below one unit of length
        // the diagonal gives no usable direction and the drag is ignored.
        if (dot(v, v) > 1)
            RecordingTextOperations::resizeCard(model_, press.text.id,
                                                std::clamp(dot(pointer - centre, v) / dot(v, v) * size, 8.0, 400.0));
        return;
    }
    const QPointF fixed = cornerOf(press.box, opposite(*press.corner));
    const QPointF v = dragged - fixed;
    // Written as a negation so that a NaN is refused as well as a diagonal too short to divide by.
    if (!(dot(v, v) > 1))
        return;
    // Projects the pointer on the diagonal. With v (200, 100) and the pointer at (300, 150) from
    // the fixed corner, 75000 / 50000 gives 1.5, so size 40 becomes 60. Pulling past the fixed
    // corner gives a negative ratio, which ends at 8.
    const double next = std::clamp(dot(pointer - fixed, v) / dot(v, v) * size, 8.0, 400.0);
    // Taken from the clamped size, so the box stops growing together with the letters.
    const double k = next / size;
    // The minimum handles corners left of or above the fixed one. With the fixed corner at (500,
    // 300), v (-200, -100) and k 1.5, the box starts at (200, 150) and is 300 by 150, so its
    // bottom right stays put.
    const QRectF box(std::min(fixed.x() + v.x() * k, fixed.x()), std::min(fixed.y() + v.y() * k, fixed.y()),
                     std::abs(v.x()) * k, std::abs(v.y()) * k);
    const QPointF anchor = RecordingTextLayout::anchor(box, press.text.look.alignment, layout->size);
    RecordingTextOperations::resizeText(model_, press.text.id, next, anchor.x(), anchor.y());
}

void RecordingTextHandles::mouseReleaseEvent(QMouseEvent* event)
{
    if (!press_) {
        event->ignore();
        return;
    }
    // Copied first, because finish() clears the press that is still needed below.
    const Press press = *press_;
    const bool dragged = dragging_;
    const QPointF by = event->position() - press.from;
    finish();
    // A click: let go near where it was pressed.
    if (!dragged && !press.selected && std::hypot(by.x(), by.y()) < 4)
        model_.select(RecordingEditorModel::Selection::text, press.text.id);
    update();
}

void RecordingTextHandles::finish()
{
    // The state is cleared before endChange, so anything that call sets off finds no press under
    // way. Without a drag nothing was changed and endChange is not called, which also makes a
    // second finish() harmless.
    const bool dragged = dragging_;
    press_.reset();
    dragging_ = false;
    if (dragged)
        model_.endChange();
}

void RecordingTextHandles::hideEvent(QHideEvent* event)
{
    // A view hidden in mid-drag may never get the release, and the change would stay open.
    finish();
    QWidget::hideEvent(event);
}

bool RecordingTextHandles::event(QEvent* event)
{
    // The helper is given the chance first; events it does not handle go on to the usual handling.
    if (recordingTextHelp(this, event, [this](QPointF at) { return helpAt(at); }))
        return true;
    return QWidget::event(event);
}
