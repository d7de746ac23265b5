// The pre-recording overlay's view: the backdrop and the area editor's frame drawn over it, the
// card placed beside the area, and the mouse and keys that move and size the area.
#include "recorder/ui/recording_live_views.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "recorder/recording_overlay.h"
#include "recorder/ui/recording_live_views_parts.h"
#include "settings/prefs_store.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

// Wires the view to a controller that may be null: without one there is no resize and no
// connection, and paintEvent draws the plain dim. With one, each change both repaints the view and
// places the card again.
RecordingOverlayView::RecordingOverlayView(RecordingOverlayController* controller,
                                           PrefsStore* store, QWidget* parent)
    : QWidget(parent), controller_(controller)
{
    setAccessibleName(tr("Choose what to record"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Without tracking, Qt sends move events only while a button is held, and the cursor would not
    // follow a plain hover.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    if (controller) {
        resize(controller->bounds().size().toSize());
        connect(controller, &RecordingOverlayController::changed, this,
                qOverload<>(&QWidget::update));
        // The controller's bounds now describe another display. The resize brings a resizeEvent,
        // which places the card again.
        connect(controller, &RecordingOverlayController::movedToScreen, this, [this] {
            if (controller_)
                resize(controller_->bounds().size().toSize());
        });
    }
    card_ = new RecordingOverlayCard(controller, store, this);
    // Connected once card_ exists, because placeCard uses it without a test of its own.
    if (controller)
        connect(controller, &RecordingOverlayController::changed, this,
                &RecordingOverlayView::placeCard);
    placeCard();
}

void RecordingOverlayView::setBackdrop(const QImage& picture)
{
    backdrop_ = picture;
    update();
}

void RecordingOverlayView::setCameraPreview(QWidget* preview)
{
    // The view owns the preview: setting another one deletes the one before, and null just takes
    // it away.
    delete preview_;
    preview_ = preview;
    if (!preview)
        return;
    preview->setParent(this);
    preview->show();
    // A newly parented child stands above its siblings, so the card is raised back over the
    // preview.
    card_->raise();
    placeCard();
}

// Runs on every controller change and every resize, so geometry is set only where it differs. With
// no target the preview keeps its last place. An empty frame, as during a drag, hides the card.
void RecordingOverlayView::placeCard()
{
    if (preview_ && controller_)
        if (const std::optional<QRectF> target = controller_->targetRect())
            if (preview_->geometry() != toWidget(*target).toRect())
                preview_->setGeometry(toWidget(*target).toRect());
    const QRectF frame = cardFrame();
    card_->setVisible(!frame.isEmpty());
    if (!frame.isEmpty() && card_->geometry() != toWidget(frame).toRect())
        card_->setGeometry(toWidget(frame).toRect());
}

void RecordingOverlayView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

// The controller counts y upwards from the bottom edge, Qt downwards from the top. In a view 1080
// high, a mouse at y 100 becomes 980.
QPointF RecordingOverlayView::toOverlay(QPointF point) const
{
    return {point.x(), height() - point.y()};
}

// In overlay coordinates bottom() is the larger y and so the upper edge on screen. In a view 1080
// high, a rect from y 200 to 500 gets its widget top at 580 and ends at 880.
QRectF RecordingOverlayView::toWidget(const QRectF& rect) const
{
    return {rect.left(), height() - rect.bottom(), rect.width(), rect.height()};
}

// The result is in overlay coordinates and must go through toWidget before it meets a mouse point
// or a widget's geometry. toAlignedRect grows it outwards to whole pixels, so the card is not cut
// below its size hint.
QRectF RecordingOverlayView::cardFrame() const
{
    if (!controller_ || controller_->dragging() || !card_)
        return {};
    const QSizeF size = card_->sizeHint();
    return RecordingOverlayLayout::cardFrame(size, controller_->targetRect(), controller_->bounds(),
                                             controller_->kind())
        .toAlignedRect();
}

namespace {

// Where a control of the card stands in the overlay view; empty while it is not shown.
QRectF recordingCardControl(const RecordingOverlayView& view, const QWidget* control)
{
    // The frame serves only to tell whether the card is up. The place returned comes from the
    // card's real position, already in widget coordinates, so it needs no flip.
    const QRectF card = view.cardFrame();
    if (card.isEmpty() || !control || control->isHidden())
        return {};
    return QRectF(control->mapTo(view.card(), QPoint(0, 0)) + view.card()->pos(),
                  QSizeF(control->size()));
}

} // namespace

QRectF RecordingOverlayView::closeButton() const
{
    return recordingCardControl(*this, card_->closeButton());
}

QRectF RecordingOverlayView::startButton() const
{
    return recordingCardControl(*this, card_->startButton());
}

QRectF RecordingOverlayView::sameAreaButton() const
{
    return recordingCardControl(*this, card_->sameAreaButton());
}

// Takes a widget point. While the card is away its frame is empty, and an empty QRectF contains no
// point, so the answer is false.
bool RecordingOverlayView::onCard(QPointF point) const
{
    return toWidget(cardFrame()).contains(point);
}

// Draws from its arguments alone and takes the height for the y flip from size, not from the
// widget.
void RecordingOverlayView::paintOverlay(QPainter& painter, QSize size,
                                        const std::optional<QRectF>& target,
                                        const RecordingAreaEditor& editor, RecordingKind kind,
                                        const QString& sizeLabel)
{
    const double height = size.height();
    auto toWidget = [height](const QRectF& rect) {
        return QRectF(rect.left(), height - rect.bottom(), rect.width(), rect.height());
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor dim(0, 0, 0, 115);
    const QRectF bounds(QPointF(0, 0), QSizeF(size));
    // Cut to the bounds so that no band below gets a negative size. A target wholly outside leaves
    // nothing, and everything is dimmed.
    const QRectF hole = target ? toWidget(*target).intersected(bounds) : QRectF();
    // For a 1000 by 800 view with a hole of 300 by 400 at (200, 100), the bands are 1000 by 100
    // above, 1000 by 300 from y 500, and beside the hole 200 by 400 and 500 by 400. They do not
    // overlap, as a second coat would show darker.
    if (!hole.isNull() && hole.width() > 0) {
        // Four bands around the hole: the same picture as an even-odd path, drawn as plain fills.
        painter.fillRect(QRectF(0, 0, bounds.width(), hole.top()), dim);
        painter.fillRect(QRectF(0, hole.bottom(), bounds.width(), bounds.height() - hole.bottom()),
                         dim);
        painter.fillRect(QRectF(0, hole.top(), hole.left(), hole.height()), dim);
        painter.fillRect(
            QRectF(hole.right(), hole.top(), bounds.width() - hole.right(), hole.height()), dim);
        painter.setPen(QPen(Brand::violet(), 2));
        painter.setBrush(Qt::NoBrush);
        // A pen 2 wide is centred on its line, so moving in by 1 keeps the whole stroke inside the
        // hole.
        painter.drawRect(hole.adjusted(1, 1, -1, -1));
    } else {
        painter.fillRect(bounds, dim);
    }
    if (kind == RecordingKind::area && editor.selection) {
        for (const auto& [handle, square] : editor.handleRects()) {
            const QRectF box = toWidget(square);
            painter.fillRect(box, Qt::white);
            painter.setPen(QPen(Brand::violet(), 1));
            painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        if (!sizeLabel.isEmpty()) {
            painter.setRenderHint(QPainter::Antialiasing);
            const QFont font =
                BrandFonts::equalDigits(RecordingLiveViewsParts::systemFont(12, QFont::Medium));
            const QFontMetricsF metrics(font);
            const QRectF area = *editor.selection;
            // Larger y is higher on screen, so this stands 6 above the area, with 6 of room at
            // each side of the text and 3 above and below. For an area from y 200 to 500 and a
            // text 15 high, the box runs from 506 to 527.
            QRectF box(area.left(), area.bottom() + 6, metrics.horizontalAdvance(sizeLabel) + 12,
                       metrics.height() + 6);
            // No room above: the box goes 6 below the area instead, in the same example from 173
            // to 194.
            if (box.bottom() > editor.bounds.bottom())
                box.moveTop(area.top() - box.height() - 6);
            // Clamped while still in overlay coordinates, like editor.bounds, and flipped only for
            // painting.
            box = toWidget(RecordingAreaEditor::clamp(box, editor.bounds));
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 191));
            painter.drawRoundedRect(box, 4, 4);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(box, Qt::AlignCenter, sizeLabel);
        }
    }
    painter.restore();
}

void RecordingOverlayView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!controller_) {
        paintOverlay(painter, size(), std::nullopt, RecordingAreaEditor{}, RecordingKind::area,
                     QString());
        return;
    }
    // Drawn under the dim, so the hole shows the picture at full brightness. Without a backdrop
    // the translucent window lets the screen itself through.
    if (!backdrop_.isNull())
        painter.drawImage(QRectF(rect()), backdrop_);
    paintOverlay(painter, size(), controller_->targetRect(), controller_->editor(),
                 controller_->kind(),
                 controller_->dragging() ? controller_->sizeText() : QString());
}

// The order decides who gets a press: the right button first, then the card's three controls, and
// only then the area. The controls come first because the card can lie over the area. The close
// button takes the same path as a right click.
void RecordingOverlayView::mousePressEvent(QMouseEvent* event)
{
    if (!controller_)
        return;
    const QPointF at = event->position();
    if (event->button() == Qt::RightButton) {
        controller_->rightMouseDown();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (closeButton().contains(at)) {
        controller_->rightMouseDown();
        return;
    }
    if (startButton().contains(at)) {
        controller_->start();
        return;
    }
    if (sameAreaButton().contains(at)) {
        controller_->sameArea();
        return;
    }
    controller_->mouseDown(toOverlay(at), onCard(at));
    if (controller_)
        showCursor(at);
}

void RecordingOverlayView::mouseMoveEvent(QMouseEvent* event)
{
    // buttons() is the held state. In a move event button() is no button at all, so it could not
    // tell a drag from a hover.
    if (controller_ && (event->buttons() & Qt::LeftButton))
        controller_->mouseDragged(toOverlay(event->position()));
    else
        showCursor(event->position());
}

// The card and the kinds other than area get the arrow. Over the area the handles are asked before
// the inside, since a handle can overlap it. Handles without a case here, like points outside, end
// at the cross.
Qt::CursorShape RecordingOverlayView::cursorAt(QPointF widgetPoint) const
{
    const RecordingKind kind = controller_ ? controller_->kind() : RecordingKind::area;
    if (kind != RecordingKind::area || onCard(widgetPoint) || !controller_)
        return Qt::ArrowCursor;
    const RecordingAreaEditor::Hit hit = controller_->editor().hit(toOverlay(widgetPoint));
    using Handle = RecordingAreaHandle;
    if (hit.handle == Handle::midXminY || hit.handle == Handle::midXmaxY)
        return Qt::SizeVerCursor;
    if (hit.handle == Handle::maxXmidY || hit.handle == Handle::minXmidY)
        return Qt::SizeHorCursor;
    if (!hit.handle && hit.inside)
        return controller_->dragging() ? Qt::ClosedHandCursor : Qt::OpenHandCursor;
    return Qt::CrossCursor;
}

void RecordingOverlayView::showCursor(QPointF widgetPoint)
{
    const Qt::CursorShape shape = cursorAt(widgetPoint);
    // Runs on every mouse move, so the cursor is set only when its shape changes.
    if (cursor().shape() != shape)
        setCursor(shape);
}

void RecordingOverlayView::mouseReleaseEvent(QMouseEvent* event)
{
    if (controller_ && event->button() == Qt::LeftButton)
        controller_->mouseUp(toOverlay(event->position()), onCard(event->position()));
    if (controller_)
        showCursor(event->position());
}

void RecordingOverlayView::keyPressEvent(QKeyEvent* event)
{
    using C = RecordingOverlayController;
    // Below zero means a key the overlay does not know, so the controller's key codes must not be
    // negative. Such keys, and those keyPress turns down, go on to QWidget, which lets them pass
    // to the parent.
    int code = -1;
    switch (event->key()) {
    case Qt::Key_Return:
        code = C::returnKey;
        break;
    case Qt::Key_Enter:
        code = C::enterKey;
        break;
    case Qt::Key_Escape:
        code = C::escapeKey;
        break;
    case Qt::Key_Left:
        code = C::left;
        break;
    case Qt::Key_Right:
        code = C::right;
        break;
    case Qt::Key_Up:
        code = C::up;
        break;
    case Qt::Key_Down:
        code = C::down;
        break;
    default:
        break;
    }
    if (controller_ && code >= 0 &&
        controller_->keyPress(code, event->modifiers().testFlag(Qt::ShiftModifier))) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
