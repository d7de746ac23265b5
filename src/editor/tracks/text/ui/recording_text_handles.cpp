#include "editor/tracks/text/ui/recording_text_handles.h"

#include "editor/tracks/text/recording_text_layout.h"
#include "editor/tracks/text/recording_text_operations.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double grip = 5; // half the side of a corner square, pixels

QPointF cornerOf(const QRectF& rect, int corner)
{
    switch (corner) {
    case 0:
        return rect.topLeft();
    case 1:
        return rect.topRight();
    case 2:
        return rect.bottomRight();
    default:
        return rect.bottomLeft();
    }
}

} // namespace

RecordingTextHandles::RecordingTextHandles(RecordingEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(false);
    for (auto signal : {&RecordingEditorModel::stateChanged, &RecordingEditorModel::selectionChanged,
                        &RecordingEditorModel::playheadChanged})
        connect(&model_, signal, this, qOverload<>(&QWidget::update));
    connect(&model_.clock(), &RecordingEditorClock::timeChanged, this, qOverload<>(&QWidget::update));
}

QRectF RecordingTextHandles::frameRect() const
{
    const std::optional<RecordingCanvasLayout> layout = model_.canvasLayout();
    if (!layout || layout->size.isEmpty())
        return {};
    const QSizeF fitted = layout->size.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return {(width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height()};
}

double RecordingTextHandles::scale() const
{
    const std::optional<RecordingCanvasLayout> layout = model_.canvasLayout();
    return layout && layout->size.width() > 0 ? frameRect().width() / layout->size.width() : 1;
}

std::vector<std::pair<RecordingTextPlacement, QRectF>> RecordingTextHandles::shown() const
{
    std::vector<std::pair<RecordingTextPlacement, QRectF>> list;
    const QRectF frame = frameRect();
    const double s = scale();
    for (const RecordingTextPlacement& placement : RecordingTextOperations::textBoxes(model_, model_.playhead())) {
        const QRectF& b = placement.box;
        list.push_back({placement, QRectF(frame.left() + b.left() * s, frame.top() + b.top() * s, b.width() * s,
                                          b.height() * s)});
    }
    return list;
}

void RecordingTextHandles::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::optional<QUuid> selected = model_.selected(RecordingEditorModel::Selection::text);
    for (const auto& [placement, box] : shown()) {
        const bool chosen = selected == placement.text.id;
        QPen pen(chosen ? palette().color(QPalette::Highlight) : QColor(255, 255, 255, 150), chosen ? 2 : 1);
        if (!chosen)
            pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(-2, -2, 2, 2));
        if (!chosen)
            continue;
        painter.setBrush(Qt::white);
        for (int corner = 0; corner < 4; ++corner) {
            const QPointF at = cornerOf(box.adjusted(-2, -2, 2, 2), corner);
            painter.drawRect(QRectF(at.x() - grip, at.y() - grip, 2 * grip, 2 * grip));
        }
    }
}

void RecordingTextHandles::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPointF at = event->position();
    const std::optional<QUuid> selected = model_.selected(RecordingEditorModel::Selection::text);
    const std::vector<std::pair<RecordingTextPlacement, QRectF>> list = shown();
    // The selected text's corners first, then the topmost box under the press.
    for (const auto& [placement, box] : list) {
        if (placement.text.id != selected)
            continue;
        for (int corner = 0; corner < 4; ++corner) {
            const QPointF c = cornerOf(box.adjusted(-2, -2, 2, 2), corner);
            if (std::abs(c.x() - at.x()) <= grip + 2 && std::abs(c.y() - at.y()) <= grip + 2) {
                drag_ = Drag{placement.text, placement.box, at, corner};
                event->accept();
                return;
            }
        }
    }
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->second.adjusted(-2, -2, 2, 2).contains(at)) {
            model_.select(RecordingEditorModel::Selection::text, it->first.text.id);
            drag_ = Drag{it->first.text, it->first.box, at, std::nullopt};
            event->accept();
            update();
            return;
        }
    event->ignore();
}

void RecordingTextHandles::mouseMoveEvent(QMouseEvent* event)
{
    if (!drag_) {
        event->ignore();
        return;
    }
    const std::optional<RecordingCanvasLayout> layout = model_.canvasLayout();
    const double s = scale();
    if (!layout || !(s > 0))
        return;
    const QSizeF frame = layout->size;
    const QPointF moved = (event->position() - drag_->from) / s;
    const RecordingText& text = drag_->text;
    if (!drag_->corner) {
        if (text.isCard())
            return;
        const QPointF anchor = RecordingTextLayout::anchor(drag_->box.translated(moved), text.look.alignment, frame);
        RecordingTextOperations::placeText(model_, text.id, anchor.x(), anchor.y());
        return;
    }
    // Scaled about the opposite corner by how far the dragged corner moved along the diagonal.
    const int corner = *drag_->corner;
    const QPointF fixed = cornerOf(drag_->box, (corner + 2) % 4);
    const QPointF start = cornerOf(drag_->box, corner);
    const QPointF diagonal = start - fixed;
    const double length = std::hypot(diagonal.x(), diagonal.y());
    if (!(length > 0))
        return;
    const QPointF now = start + moved - fixed;
    const double factor = std::max(0.05, (now.x() * diagonal.x() + now.y() * diagonal.y()) / (length * length));
    const double size = text.look.size * factor;
    if (text.isCard()) {
        RecordingTextOperations::resizeCard(model_, text.id, size);
        return;
    }
    QRectF scaled(QPointF(0, 0), drag_->box.size() * factor);
    switch (corner) {
    case 0:
        scaled.moveBottomRight(fixed);
        break;
    case 1:
        scaled.moveBottomLeft(fixed);
        break;
    case 2:
        scaled.moveTopLeft(fixed);
        break;
    default:
        scaled.moveTopRight(fixed);
        break;
    }
    const QPointF anchor = RecordingTextLayout::anchor(scaled, text.look.alignment, frame);
    RecordingTextOperations::resizeText(model_, text.id, size, anchor.x(), anchor.y());
}

void RecordingTextHandles::mouseReleaseEvent(QMouseEvent* event)
{
    if (!drag_) {
        event->ignore();
        return;
    }
    drag_.reset();
    model_.endChange();
    update();
}
