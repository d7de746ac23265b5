/*
 * Finds where a zoom's view lies on the scaled canvas, draws it as a frame and turns a drag of
 * that frame into a new centre for the zoom. Painting, hit tests and the release all derive their
 * geometry afresh from layout(), which reads the model, so only the press point, the dragging flag
 * and the drag offset are held here. A press inside the frame starts the gesture, moves change the
 * offset alone, and the release passes the result to Ops::placeZoom. follow() runs on the model's
 * signals and on a resize; it drops the gesture when there is nothing to place.
 */
#include "editor/tracks/zoom/ui/recording_zoom_frame_overlay.h"

#include "brand/brand.h"
#include "brand/symbols.h"
#include "editor/tracks/zoom/recording_zoom_operations.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

namespace Ops = RecordingZoomOperations;
// Travel from the press, in widget points, at which it becomes a drag. Below it the offset stays
// zero, so a plain click changes nothing in the model.
constexpr double dragDistance = 1;

} // namespace

RecordingZoomFrameOverlay::RecordingZoomFrameOverlay(RecordingEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    // The braced list gives one type to its elements, so a signal with other parameters needs a
    // connect of its own.
    for (auto signal : {&RecordingEditorModel::stateChanged, &RecordingEditorModel::selectionChanged,
                        &RecordingEditorModel::playingChanged, &RecordingEditorModel::loadEnded})
        connect(&model_, signal, this, &RecordingZoomFrameOverlay::follow);
    follow();
}

std::optional<RecordingZoomFrameOverlay::Layout> RecordingZoomFrameOverlay::layout() const
{
    const std::optional<QUuid> placing = model_.placingZoom();
    const std::optional<RecordingCanvasLayout> canvas = model_.canvasLayout();
    if (!placing || !canvas || !model_.project())
        return std::nullopt;
    std::optional<RecordingZoom> zoom;
    for (const RecordingZoom& each : Ops::track(model_).zooms)
        if (each.id == *placing)
            zoom = each;
    if (!zoom)
        return std::nullopt;
    const QRectF area(0, 0, std::max(double(width()), 1.0), std::max(double(height()), 1.0));
    const QSizeF output = canvas->size;
    // The smaller ratio fits the whole canvas in the widget. A 1920 x 1080 canvas in 960 x 600
    // gives min(0.5, 0.56) = 0.5, so it is drawn 960 x 540 with 30 points free above and below.
    const double s = std::min(area.width() / std::max(output.width(), 1.0), area.height() / std::max(output.height(), 1.0));
    Layout made;
    made.canvas = QRectF(QPointF(), output * s);
    made.canvas.moveCenter(area.center());
    const QRectF content = canvas->content;
    const QRectF crop = canvas->crop;
    // Two scales in one: recording pixels to canvas units, then to points. A crop 3200 wide shown
    // in content 1600 wide at s = 0.5 gives 0.25. The frame's height uses this factor too, which
    // relies on the content keeping the crop's proportions.
    made.pointsPerPixel = content.width() / std::max(crop.width(), 1.0) * s;
    const QSizeF recording(double(model_.project()->width), double(model_.project()->height));
    made.view = Ops::fixedView(*zoom, crop, recording);
    // The view's offset in the crop is carried over to the content. With the crop at 0, content
    // left at 160 and view left at 800, x is (160 + 1600 * 800 / 3200) * 0.5 = 280 points from the
    // canvas's left edge.
    made.frame = QRectF(made.canvas.left() + (content.left() + content.width() * (made.view.left() - crop.left()) /
                                                                  std::max(crop.width(), 1.0)) * s,
                        made.canvas.top() + (content.top() + content.height() * (made.view.top() - crop.top()) /
                                                                 std::max(crop.height(), 1.0)) * s,
                        made.view.width() * made.pointsPerPixel, made.view.height() * made.pointsPerPixel);
    return made;
}

std::optional<QRectF> RecordingZoomFrameOverlay::frame() const
{
    const std::optional<Layout> laid = layout();
    if (!laid)
        return std::nullopt;
    return laid->frame.translated(drag_);
}

void RecordingZoomFrameOverlay::follow()
{
    const std::optional<Layout> laid = layout();
    if (!laid) {
        // Placing can end in the middle of a drag. Without this reset a later release would still
        // act on the old press, and the next frame would be drawn shifted.
        pressedAt_.reset();
        dragging_ = false;
        drag_ = QPointF();
    }
    // Over the canvas while a point is placed; else nothing here takes a press.
    const QRegion region = laid ? QRegion(rect()) : QRegion(QRect(-2, -2, 1, 1));
    // The tiny region outside the widget stands for "nowhere": setMask with an empty region would
    // remove the mask and let the widget take every press.
    setMask(region);
    update();
}

void RecordingZoomFrameOverlay::resizeEvent(QResizeEvent*)
{
    follow();
}

void RecordingZoomFrameOverlay::paintEvent(QPaintEvent*)
{
    const std::optional<Layout> laid = layout();
    if (!laid)
        return;
    const QRectF shown = laid->frame.translated(drag_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath dim;
    // Odd-even filling leaves out what lies in both rectangles, so the frame stays clear while the
    // canvas around it is dimmed.
    dim.setFillRule(Qt::OddEvenFill);
    dim.addRect(laid->canvas);
    dim.addRect(shown);
    painter.fillPath(dim, QColor::fromRgbF(0, 0, 0, 0.35f));
    QPainterPath outline;
    outline.addRoundedRect(shown, 3, 3);
    painter.fillPath(outline, QColor::fromRgbF(1, 1, 1, 0.001f));
    QPen pen(Brand::accent(), 2);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    // The pen is 2 wide and centred on its path, so an inset of 1 keeps the stroke within the
    // frame.
    painter.drawRoundedRect(shown.adjusted(1, 1, -1, -1), 2, 2);
    const QPixmap plus = Symbols::pixmap(QStringLiteral("plus"), 16, Brand::accent(), devicePixelRatioF());
    painter.drawPixmap(shown.center() - QPointF(8, 8), plus);
}

void RecordingZoomFrameOverlay::mousePressEvent(QMouseEvent* event)
{
    const std::optional<QRectF> at = frame();
    if (event->button() != Qt::LeftButton || !at || !at->contains(event->position())) {
        event->ignore();
        return;
    }
    pressedAt_ = event->position();
    dragging_ = false;
    event->accept();
}

void RecordingZoomFrameOverlay::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressedAt_) {
        const std::optional<QRectF> at = frame();
        if (at && at->contains(event->position()))
            setCursor(Qt::OpenHandCursor);
        else
            setCursor(Qt::ArrowCursor);
        return;
    }
    const QPointF moved = event->position() - *pressedAt_;
    // Once begun, a drag goes on even when the pointer returns to within the threshold; otherwise
    // the frame could not be brought back to its start.
    if (dragging_ || std::hypot(moved.x(), moved.y()) >= dragDistance) {
        dragging_ = true;
        drag_ = moved;
        update();
    }
}

void RecordingZoomFrameOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressedAt_) {
        event->ignore();
        return;
    }
    const std::optional<Layout> laid = layout();
    const std::optional<QUuid> placing = model_.placingZoom();
    // The offset and the layout are taken before the reset, and the reset comes before the model
    // changes, so a repaint caused by that change does not add the old offset to the new place.
    const QPointF moved = dragging_ ? drag_ : QPointF();
    pressedAt_.reset();
    dragging_ = false;
    drag_ = QPointF();
    if (laid && placing && !moved.isNull() && model_.project()) {
        // Points become recording pixels, then a fraction of the full recording, not of the crop.
        // At 0.25 points per pixel a drag of 50 points is 200 pixels: a centre at 960 goes to
        // 1160, stored as 0.3625 of a width of 3200.
        const QPointF centre = laid->view.center() + moved / laid->pointsPerPixel;
        Ops::placeZoom(model_, *placing, centre.x() / double(model_.project()->width),
                       centre.y() / double(model_.project()->height));
    }
    update();
}

bool RecordingZoomFrameOverlay::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<QRectF> at = frame();
        if (at && at->contains(help->pos()))
            QToolTip::showText(help->globalPos(), tr("Drag to choose what the zoom shows"), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}
