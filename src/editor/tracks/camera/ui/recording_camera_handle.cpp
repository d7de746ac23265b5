/*
 * Draws the dashed outline over the camera bubble and turns a drag on it into camera moves in the
 * model. Model signals, clock ticks and resizes all end in follow(), which works out the bubble's
 * rectangle, stores its centre and scale for a coming drag, and masks the widget to the shape. A
 * press only records a point; the first move that is long enough fills start_, which marks a drag
 * as open. finish() is the one place that calls dropCamera(), and only while start_ is set, so it
 * may be called at any time.
 */
#include "editor/tracks/camera/ui/recording_camera_handle.h"

#include "brand/brand.h"
#include "editor/tracks/camera/recording_camera_operations.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace {

constexpr double dragDistance = 1;
constexpr double lineWidth = 1.5;

} // namespace

RecordingCameraHandle::RecordingCameraHandle(RecordingEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::OpenHandCursor);
    setToolTip(tr("Drag to move the camera"));
    setAccessibleName(tr("Camera"));
    // The braced list needs one pointer type, so a signal added here must have the same signature
    // as the others.
    for (auto signal : {&RecordingEditorModel::stateChanged, &RecordingEditorModel::selectionChanged,
                        &RecordingEditorModel::playheadChanged, &RecordingEditorModel::playingChanged,
                        &RecordingEditorModel::sidebarChanged, &RecordingEditorModel::loadEnded})
        connect(&model_, signal, this, &RecordingCameraHandle::follow);
    connect(&model_.clock(), &RecordingEditorClock::timeChanged, this, &RecordingCameraHandle::follow);
    follow();
}

RecordingCameraHandle::~RecordingCameraHandle()
{
    // A drag still open is dropped through the model, so the model must outlive this widget.
    finish();
}

double RecordingCameraHandle::scale() const
{
    const std::optional<RecordingCanvasLayout> layout = model_.canvasLayout();
    const QSizeF canvas = layout ? layout->size : QSizeF(0, 0);
    // The smaller ratio fits the whole canvas: a view of 800 x 450 and a canvas of 1600 x 1000
    // give min(0.5, 0.45) = 0.45. The floors of 1 keep a missing layout from dividing by zero.
    return std::min(std::max(double(width()), 1.0) / std::max(canvas.width(), 1.0),
                    std::max(double(height()), 1.0) / std::max(canvas.height(), 1.0));
}

std::optional<QRectF> RecordingCameraHandle::target() const
{
    if (!model_.cameraHandleWanted())
        return std::nullopt;
    const std::optional<QRectF> bubble = RecordingCameraOperations::cameraRect(model_, model_.clock().time());
    if (!bubble)
        return std::nullopt;
    const std::optional<RecordingCanvasLayout> layout = model_.canvasLayout();
    const QSizeF canvas = layout ? layout->size : QSizeF(0, 0);
    const double k = scale();
    const QRectF area(0, 0, std::max(double(width()), 1.0), std::max(double(height()), 1.0));
    // With that 0.45 the canvas is 720 wide, so it starts at 400 - 360 = 40, and a bubble at
    // canvas x 100 lies at 85.
    const QPointF origin = area.center() - QPointF(canvas.width() * k / 2, canvas.height() * k / 2);
    return QRectF(origin + bubble->topLeft() * k, bubble->size() * k);
}

QPainterPath RecordingCameraHandle::shape(const QRectF& target) const
{
    const RecordingCameraStyle style = model_.cameraStyle();
    QPainterPath path;
    if (style.shape == RecordingCameraShape::circle)
        path.addEllipse(target);
    else if (style.shape == RecordingCameraShape::roundedSquare)
        path.addRoundedRect(target, target.width() * style.corner, target.width() * style.corner);
    else
        path.addRect(target);
    return path;
}

void RecordingCameraHandle::follow()
{
    const std::optional<QRectF> at = target();
    if (!at && start_)
        finish();
    if (at) {
        // target() has a value only when cameraRect() has one, so it can be dereferenced here.
        centre_ = RecordingCameraOperations::cameraRect(model_, model_.clock().time())->center();
        drawnScale_ = scale();
    }
    // Only the shape takes presses; beside it they reach the layers below.
    const QRegion region = at ? QRegion(shape(*at).toFillPolygon().toPolygon()) : QRegion(QRect(-2, -2, 1, 1));
    // An empty region would count as no mask at all, so a pixel outside the widget stands for
    // "nothing here".
    setMask(region);
    update();
}

void RecordingCameraHandle::resizeEvent(QResizeEvent*)
{
    follow();
}

void RecordingCameraHandle::paintEvent(QPaintEvent*)
{
    const std::optional<QRectF> at = target();
    if (!at)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inside the shape, invisible but taking the pointer.
    painter.fillPath(shape(*at), QColor(255, 255, 255, 1));
    // A stroke is centred on its path; half its width inward keeps it inside the mask.
    const double inset = lineWidth / 2;
    QPen pen(Brand::accent(), lineWidth);
    // Qt counts dashes in pen widths, so the division gives 5 points drawn and 4 left open.
    pen.setDashPattern({5 / lineWidth, 4 / lineWidth});
    pen.setDashOffset(0);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const RecordingCameraStyle style = model_.cameraStyle();
    const QRectF inner = at->adjusted(inset, inset, -inset, -inset);
    if (style.shape == RecordingCameraShape::circle)
        painter.drawEllipse(inner);
    else if (style.shape == RecordingCameraShape::roundedSquare) {
        const double radius = std::max(0.0, at->width() * style.corner - inset);
        painter.drawRoundedRect(inner, radius, radius);
    } else
        painter.drawRect(inner);
}

void RecordingCameraHandle::mousePressEvent(QMouseEvent* event)
{
    const std::optional<QRectF> at = target();
    if (event->button() != Qt::LeftButton || !at || !shape(*at).contains(event->position())) {
        event->ignore();
        return;
    }
    pressed_ = event->position();
    start_.reset();
    centre_ = RecordingCameraOperations::cameraRect(model_, model_.clock().time())->center();
    drawnScale_ = scale();
    event->accept();
}

void RecordingCameraHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_)
        return;
    // In the view's own points: the view stays put while the bubble moves in it.
    const QPointF moved = event->position() - *pressed_;
    if (!start_ && std::hypot(moved.x(), moved.y()) < dragDistance)
        return;
    if (!start_) {
        // follow() keeps renewing centre_ during the drag, while start_ stays fixed.
        start_ = centre_;
        setCursor(Qt::ClosedHandCursor);
    }
    // From the centre where the drag began, so the live moves do not add up.
    const double k = drawnScale_ > 0 ? drawnScale_ : 1;
    model_.moveCamera(*start_ + moved / k);
}

void RecordingCameraHandle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressed_.reset();
    finish();
}

void RecordingCameraHandle::finish()
{
    pressed_.reset();
    if (!start_)
        return;
    // Cleared before the drop, so a signal leading back through follow() cannot drop twice.
    start_.reset();
    setCursor(Qt::OpenHandCursor);
    model_.dropCamera();
}

void RecordingCameraHandle::hideEvent(QHideEvent* event)
{
    finish();
    QWidget::hideEvent(event);
}
