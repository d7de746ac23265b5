/*
 * Lays a mostly invisible widget over the preview and turns presses on the caption block into a
 * selection or a move. `target` maps the block from frame pixels to widget points; `follow` cuts
 * the widget's mask to it whenever the model, the clock or the size changes. A press stores the
 * block and the pointer, moves are measured from that press and written to the model as they come,
 * and `end` closes the undo step. The widget keeps a reference to the model and may call it from
 * its destructor, so the model must outlive it.
 */
#include "editor/tracks/captions/ui/recording_caption_handles.h"

#include "brand/brand.h"
#include "editor/tracks/captions/recording_caption_layout.h"
#include "editor/tracks/captions/recording_caption_operations.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

namespace Ops = RecordingCaptionOperations;
// Sizes in screen points: the least side of the target, the travel that makes a press a drag, and
// the reach of the snap.
constexpr double smallest = 6;
constexpr double dragDistance = 2;
constexpr double snap = 6;

} // namespace

RecordingCaptionHandles::RecordingCaptionHandles(RecordingEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::OpenHandCursor);
    // These signals share one type, so a single loop can connect them all to `follow`.
    for (auto signal : {&RecordingEditorModel::stateChanged, &RecordingEditorModel::selectionChanged,
                        &RecordingEditorModel::playheadChanged, &RecordingEditorModel::playingChanged})
        connect(&model_, signal, this, &RecordingCaptionHandles::follow);
    connect(&model_.clock(), &RecordingEditorClock::timeChanged, this, &RecordingCaptionHandles::follow);
    follow();
}

RecordingCaptionHandles::~RecordingCaptionHandles()
{
    // Closes the undo step of a drag cut short by the widget's removal.
    end();
}

// The smaller ratio, so that the whole frame fits. A 1920 by 1080 frame in a view of 960 by 600
// gives 0.5 across and about 0.56 down, hence 0.5. The lower bounds of 1 keep a missing layout or
// an empty view from dividing by zero or giving a scale of 0 across.
double RecordingCaptionHandles::scale() const
{
    const std::optional<RecordingCanvasLayout> layout = model_.canvasLayout();
    const QSizeF frame = layout ? layout->size : QSizeF();
    const double across = std::max(double(width()), 1.0) / std::max(frame.width(), 1.0);
    const double down = frame.height() >= 1 ? std::max(double(height()), 1.0) / frame.height() : height();
    return std::min(across, down);
}

std::optional<QRectF> RecordingCaptionHandles::target() const
{
    // None while playing, or while a zoom's point is placed over the whole canvas.
    if (model_.playing() || !model_.project() || model_.placingZoom())
        return std::nullopt;
    const std::optional<Ops::Shown> shown = Ops::captionBox(model_, model_.clock().time());
    if (!shown)
        return std::nullopt;
    const std::optional<RecordingCanvasLayout> layout = model_.canvasLayout();
    const QSizeF frame = layout ? layout->size : QSizeF();
    const double k = scale();
    // The frame is centred in the view. In the example of 960 by 600 at scale 0.5 it covers 960 by
    // 540, so its origin is (0, 30).
    const QPointF origin = QRectF(rect()).center() - QPointF(frame.width() * k / 2, frame.height() * k / 2);
    const QRectF box = shown->box;
    // A block scaled down to almost nothing keeps sides of 6 points, so it can still be hit.
    return QRectF(origin + box.topLeft() * k,
                  QSizeF(std::max(box.width() * k, smallest), std::max(box.height() * k, smallest)));
}

void RecordingCaptionHandles::follow()
{
    // Only the target takes presses; beside it they reach the layers below.
    const std::optional<QRectF> at = target();
    // With no target the mask is one pixel outside the widget. An empty region would mean no mask
    // at all, and the whole widget would take presses.
    const QRegion region = at ? QRegion(at->toAlignedRect()) : QRegion(QRect(-2, -2, 1, 1));
    setMask(region);
    if (at) {
        const std::optional<Ops::Shown> shown = Ops::captionBox(model_, model_.clock().time());
        setAccessibleName(tr("Caption: ") + (shown ? shown->caption.text() : QString()));
    }
    update();
}

void RecordingCaptionHandles::resizeEvent(QResizeEvent*)
{
    follow();
}

void RecordingCaptionHandles::paintEvent(QPaintEvent*)
{
    const std::optional<QRectF> at = target();
    if (!at)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(*at, QColor(255, 255, 255, 1));
    const std::optional<Ops::Shown> shown = Ops::captionBox(model_, model_.clock().time());
    if (!shown || model_.selected(RecordingEditorModel::Selection::caption) != shown->caption.id)
        return;
    QPen pen(Brand::accent(), 1.5);
    // Dashes are counted in pen widths, so dividing by 1.5 gives dashes of 5 points and gaps of 3.
    pen.setDashPattern({5 / 1.5, 3 / 1.5});
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    // Inset by half the pen's width, which keeps the outline inside the mask.
    painter.drawRect(at->adjusted(0.75, 0.75, -0.75, -0.75));
}

void RecordingCaptionHandles::mousePressEvent(QMouseEvent* event)
{
    const std::optional<QRectF> at = target();
    const std::optional<Ops::Shown> shown = Ops::captionBox(model_, model_.clock().time());
    if (event->button() != Qt::LeftButton || !at || !shown || !at->contains(event->position())) {
        // An ignored press goes on to the parent widget.
        event->ignore();
        return;
    }
    // The block is kept as it was at the press, in frame pixels; the pointer in screen
    // coordinates.
    press_ = Press{shown->caption.id, shown->box, event->globalPosition()};
    dragging_ = false;
    event->accept();
}

void RecordingCaptionHandles::mouseMoveEvent(QMouseEvent* event)
{
    if (!press_)
        return;
    const QPointF moved = event->globalPosition() - press_->at;
    // The distance counts until the drag has begun. After that, coming back near the start still
    // moves the block.
    if (!dragging_ && std::hypot(moved.x(), moved.y()) < dragDistance)
        return;
    dragging_ = true;
    setCursor(Qt::ClosedHandCursor);
    const std::optional<RecordingCanvasLayout> layout = model_.canvasLayout();
    const QSizeF frame = layout ? layout->size : QSizeF();
    const double k = scale();
    // Measured from the press, not from the last move, so neither rounding nor an earlier snap
    // adds up. Dividing by the scale turns screen points into frame pixels.
    QRectF box = press_->box.translated(moved / k);
    // The block's centre snaps to the frame's middle line within 6 points.
    const double reach = k < 0.01 ? 600 : snap / k;
    if (std::abs(box.center().x() - frame.width() / 2) < reach)
        box.moveLeft(frame.width() / 2 - box.width() / 2);
    const QPointF anchor = RecordingCaptionLayout::anchor(box, frame);
    if (!std::isfinite(anchor.x()) || !std::isfinite(anchor.y()))
        return;
    Ops::placeCaptions(model_, anchor.x(), anchor.y());
}

void RecordingCaptionHandles::mouseReleaseEvent(QMouseEvent* event)
{
    if (!press_ || event->button() != Qt::LeftButton)
        return;
    // Without a drag the press was a click. It selects the caption pressed, even if another is
    // shown by now.
    if (!dragging_)
        model_.select(RecordingEditorModel::Selection::caption, press_->caption);
    end();
}

void RecordingCaptionHandles::end()
{
    // The state is cleared before the model is told, so whatever the model signals in reply finds
    // no drag under way. Without a drag this only resets, so it can be called at any time.
    const bool dragged = dragging_;
    press_.reset();
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
    if (dragged)
        model_.endChange();
}

void RecordingCaptionHandles::hideEvent(QHideEvent* event)
{
    end();
    QWidget::hideEvent(event);
}

bool RecordingCaptionHandles::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<QRectF> at = target();
        if (at && at->contains(help->pos()))
            QToolTip::showText(help->globalPos(), tr("Click to fix this caption's words, drag to move the captions"),
                               this);
        else
            QToolTip::hideText();
        // Handled here in both cases, so the base class shows no tooltip of its own.
        return true;
    }
    return QWidget::event(event);
}
