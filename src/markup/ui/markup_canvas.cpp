/*
 * Shows the model's picture with its annotations at a view scale and turns the pointer's press,
 * drag and release into calls on MarkupModel. Press and move both go to changed(), which gets the
 * press point and the current point; release goes to ended(), which completes the action, and
 * cancelGesture() closes a gesture that is cut short. Annotations, selection, draft and crop live
 * in the model, whose signals drop the cached layer, repaint or bring the text editor child up to
 * date. Pointer places come in view points and are divided by scale_ for the model; painting
 * multiplies them back.
 */
#include "markup/ui/markup_canvas.h"

#include "brand/brand.h"
#include "brand/symbols.h"
#include "markup/markup_model.h"
#include "markup/markup_render.h"
#include "markup/ui/markup_text_editor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Handles are hit within 8 view points; the rotate handle sits 26 view points out.
constexpr double canvasHandleTolerance = 8;
constexpr double canvasRotateGap = 26;
// A gesture shorter than this many view points is a click.
constexpr double canvasClickDistance = 4;
// A second click within this time and distance opens a text.
constexpr std::chrono::milliseconds canvasDoubleClickTime{400};
constexpr double canvasDoubleClickDistance = 6;

bool finiteCanvasPoint(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

double canvasDistance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

QPen dashedPen(const QColor& color)
{
    QPen pen(color, 1.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // Qt counts dashes in line widths.
    pen.setDashPattern({6 / 1.5, 4 / 1.5});
    pen.setDashOffset(0);
    return pen;
}

// A steady clock keeps the double-click interval right even when the system time is set in
// between.
std::chrono::milliseconds steadyNow()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

} // namespace

MarkupCanvas::MarkupCanvas(MarkupModel& model, QWidget* parent)
    : QWidget(parent), model_(model), clock_(steadyNow)
{
    // Without tracking, moves arrive only while a button is down, and the hover cursor would not
    // follow the pointer.
    setMouseTracking(true);
    // Everything under the picture is painted white, as the framed picture has it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // A new picture can have another size, so setScale() runs at the unchanged scale to refit the
    // widget. It drops the cached layer only when the scale changes, hence the second call.
    connect(&model_, &MarkupModel::pictureChanged, this, [this] {
        setScale(scale_);
        pictureOrAnnotationsChanged();
    });
    connect(&model_, &MarkupModel::annotationsChanged, this,
            &MarkupCanvas::pictureOrAnnotationsChanged);
    connect(&model_, &MarkupModel::textChanged, this, &MarkupCanvas::syncEditor);
    // These signals ask for a repaint only; the cached layer of picture and annotations stays as
    // it is.
    for (auto signal : {&MarkupModel::selectionChanged, &MarkupModel::gestureChanged,
                        &MarkupModel::cropChanged, &MarkupModel::toolChanged,
                        &MarkupModel::settingsChanged})
        connect(&model_, signal, this, qOverload<>(&QWidget::update));
    setScale(1);
}

MarkupCanvas::~MarkupCanvas()
{
    // Deleted here, while the canvas is still whole: ~QWidget would delete the child only after
    // this class's members are gone.
    delete editor_.data();
}

void MarkupCanvas::setScale(double scale)
{
    if (!std::isfinite(scale) || scale <= 0)
        return;
    const bool changedScale = scale != scale_;
    scale_ = scale;
    const QSize picture = model_.size();
    // A 1001 by 500 picture at scale 0.5 gives 501 by 250, as lround() takes 500.5 up. An empty
    // picture still gets a widget of 1 by 1.
    setFixedSize(std::max(1, int(std::lround(picture.width() * scale_))),
                 std::max(1, int(std::lround(picture.height() * scale_))));
    if (changedScale) {
        cacheValid_ = false;
        pictureCache_ = QImage();
        // The text view shows its fonts at the scale it was made with; a new one takes over.
        if (editor_) {
            // syncEditor() makes a new view only when there is none, so the old one goes at once
            // and not through deleteLater().
            delete editor_.data();
            syncEditor();
        }
        update();
    }
}

void MarkupCanvas::pictureOrAnnotationsChanged()
{
    // pictureCache_ is left alone, since render() compares its size and the picture's cache key
    // before using it again.
    cacheValid_ = false;
    update();
}

// --- the gesture ---

Annotation MarkupCanvas::newAnnotation(AnnotationKind kind, const QList<QPointF>& points,
                                       bool toolStyle) const
{
    Annotation a;
    a.kind = kind;
    a.points = points;
    a.color = model_.color();
    a.width = model_.width();
    // Pen, highlighter and emoji pass false here and keep the default style of a new annotation.
    if (toolStyle)
        a.style = model_.style();
    return a;
}

// The two points may be any opposite corners: (50, 10) and (20, 40) give a box at (20, 10) of 30
// by 30.
QRectF MarkupCanvas::spanned(QPointF a, QPointF b)
{
    return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(a.x() - b.x()),
                  std::abs(a.y() - b.y()));
}

// Grows the dragged box to the ratio of width to height, then shrinks it to fit the picture, with
// the press point as the fixed corner. In a 1000 by 800 picture with ratio 2, a drag from (900,
// 100) to (1100, 200) gives 200 by 100; only 100 is left to the right, so k is 0.5 and the crop is
// 100 by 50.
QRectF MarkupCanvas::ratioCrop(QPointF start, QPointF current, double ratio) const
{
    const double dx = current.x() - start.x();
    const double dy = current.y() - start.y();
    const double w0 = std::abs(dx);
    const double h0 = std::abs(dy);
    // A drag with next to no height takes its width as the quotient, which avoids a division by
    // zero.
    const double q = h0 <= 1 ? w0 : w0 / h0;
    double w = 0;
    double h = 0;
    if (q > ratio) {
        w = w0;
        h = w0 / ratio;
    } else {
        w = ratio * h0;
        h = h0;
    }
    const QSize size = model_.size();
    // The room from the press point to the picture's edge on the side the drag goes to.
    const double aw = dx >= 0 ? size.width() - start.x() : start.x();
    const double ah = dy >= 0 ? size.height() - start.y() : start.y();
    const double fx = w > 1 ? aw / w : aw;
    const double fy = h > 1 ? ah / h : ah;
    double k = 1;
    if (fx < 1)
        k = std::min(fx, fy);
    else if (fy < 1)
        k = fy;
    // Both sides take the same factor, which is what keeps the ratio.
    w *= k;
    h *= k;
    return QRectF(dx >= 0 ? start.x() : start.x() - w, dy >= 0 ? start.y() : start.y() - h, w, h);
}

// Serves the press and every later move alike. The press is told apart by dragging_ being still
// false, so whatever ends a gesture must clear that flag.
void MarkupCanvas::changed(QPointF startView, QPointF currentView, Qt::KeyboardModifiers modifiers)
{
    const bool first = !dragging_;
    dragging_ = true;
    // A press while a text is open only closes that text; swallow_ keeps the rest of the drag and
    // the release from doing more.
    if (first && model_.editing()) {
        model_.commitEditing();
        swallow_ = true;
    }
    if (swallow_)
        return;
    // A place that is not a number takes no part; the gesture stays open for the next event.
    if (!finiteCanvasPoint(startView) || !finiteCanvasPoint(currentView))
        return;
    const QPointF start = startView / scale_;
    const QPointF current = currentView / scale_;
    const MarkupTool tool = model_.tool();
    // Dividing by the scale keeps the handles' reach the same on screen: at scale 0.5, 8 view
    // points are 16 units of the picture.
    const double tolerance = canvasHandleTolerance / scale_;
    const double gap = canvasRotateGap / scale_;

    // Shift turns in steps while it is held, read at every step of the drag.
    const bool snap = modifiers.testFlag(Qt::ShiftModifier);
    // A drawing tool can still take hold of a handle of the selected annotation. Once a resize has
    // begun it owns the whole drag, and no draft is made.
    if (MarkupTools::drawsShapes(tool)) {
        if (!first && model_.resizeOrigin()) {
            model_.resize(current, snap);
            return;
        }
        if (first) {
            if (const auto selected = model_.selection()) {
                if (const auto handle = model_.handleHit(start, tolerance, gap))
                    model_.beginResize(*selected, *handle);
            }
            if (model_.resizeOrigin())
                return;
        }
    }

    switch (tool) {
    case MarkupTool::select:
        // The press settles what the drag does (resize, marquee, toggle or move), and later steps
        // read that back from the model's state. Handles are tried before annotations because they
        // can lie outside their own shape or over another one.
        if (first) {
            if (const auto selected = model_.selection()) {
                if (const auto handle = model_.handleHit(start, tolerance, gap)) {
                    model_.beginResize(*selected, *handle);
                    return;
                }
            }
            const std::optional<qsizetype> hit = model_.hit(start);
            if (!hit) {
                model_.setSelection(std::nullopt);
                model_.setMarquee(spanned(start, current));
                return;
            }
            // The toggle is the whole action; without swallow_ the next move event would go on to
            // move the selection.
            if (modifiers & Qt::ShiftModifier) {
                model_.toggleInSelection(*hit);
                swallow_ = true;
                return;
            }
            // Pressing one of several selected annotations keeps them all selected instead of
            // narrowing the selection to that one.
            if (!model_.allSelected().contains(*hit))
                model_.setSelection(*hit);
            model_.beginMove(*hit);
            setCursor(Qt::ClosedHandCursor);
        } else if (model_.resizeOrigin()) {
            model_.resize(current, snap);
        } else if (model_.marquee()) {
            model_.setMarquee(spanned(start, current));
        } else if (model_.selection()) {
            // The offset is the total since the press, not the step since the last event.
            model_.move(current - start);
        }
        return;
    case MarkupTool::pen:
    case MarkupTool::highlighter: {
        std::optional<Annotation> draft = model_.draft();
        // The press comes here with both points equal, so even a still click leaves a draft of two
        // points, enough for ended() to add it.
        if (!draft)
            draft = newAnnotation(tool == MarkupTool::pen ? AnnotationKind::pen
                                                          : AnnotationKind::highlighter,
                                  {start}, false);
        draft->points.append(current);
        model_.setDraft(std::move(draft));
        return;
    }
    case MarkupTool::line:
    case MarkupTool::arrow:
    case MarkupTool::shapes: {
        const SnapShape shape = tool == MarkupTool::line    ? SnapShape::line
                                : tool == MarkupTool::arrow ? SnapShape::arrow
                                                            : model_.shape();
        std::optional<Annotation> draft;
        // A shape with two ends is built anew from the press and current points at each step,
        // while a freehand one goes on collecting points in its draft.
        if (!SnapShapes::isFreehand(shape)) {
            draft = newAnnotation(AnnotationKind::shape, {start, current}, true);
        } else {
            draft = model_.draft();
            if (!draft)
                draft = newAnnotation(AnnotationKind::shape, {start}, true);
            draft->points.append(current);
        }
        draft->shape = shape;
        model_.setDraft(std::move(draft));
        return;
    }
    case MarkupTool::rectangle:
    case MarkupTool::ellipse:
    case MarkupTool::blur:
    case MarkupTool::spotlight:
    case MarkupTool::magnifier: {
        const AnnotationKind kind = tool == MarkupTool::rectangle ? AnnotationKind::rectangle
                                    : tool == MarkupTool::ellipse ? AnnotationKind::ellipse
                                    : tool == MarkupTool::blur    ? AnnotationKind::blur
                                    : tool == MarkupTool::spotlight ? AnnotationKind::spotlight
                                                                    : AnnotationKind::magnifier;
        Annotation draft = newAnnotation(kind, {start, current}, true);
        // A blur's width comes from the picture and the blur level, not from the line width. At
        // level 1 a picture 1600 wide gives 40 + 4 = 44, and one 400 wide gives 20 + 4 = 24, as 20
        // is the floor.
        if (kind == AnnotationKind::blur)
            draft.width = std::max(model_.size().width() / 40.0, 20.0) * model_.blurLevel() + 4;
        model_.setDraft(std::move(draft));
        return;
    }
    case MarkupTool::text:
        // Only the press looks for a text. One found there is kept for ended() to open, and no box
        // is shown during that drag.
        if (first) {
            const std::optional<qsizetype> hit = model_.hit(start);
            if (hit && model_.annotations().at(*hit).kind == AnnotationKind::text)
                pickedText_ = hit;
        }
        if (pickedText_)
            return;
        textBox_ = spanned(start, current);
        update();
        return;
    case MarkupTool::eraser:
        model_.erase(current);
        return;
    case MarkupTool::crop:
        // A ratio of zero or less counts as none and leaves the crop free; ratioCrop() divides by
        // it.
        if (const auto ratio = model_.cropRatio(); ratio && *ratio > 0)
            model_.setCropRect(ratioCrop(start, current, *ratio));
        else
            model_.setCropRect(spanned(start, current));
        return;
    // These two are placed on release, at the point where the button comes up.
    case MarkupTool::counter:
    case MarkupTool::emoji:
        return;
    }
}

void MarkupCanvas::ended(QPointF startView, QPointF endView)
{
    // Has to run after the action, because it clears the draft and the picked text that the action
    // reads. A draft not added by then is gone.
    const auto reset = [this] {
        dragging_ = false;
        swallow_ = false;
        pickedText_.reset();
        textBox_.reset();
        model_.setDraft(std::nullopt);
        update();
    };
    if (swallow_ || !finiteCanvasPoint(startView) || !finiteCanvasPoint(endView)) {
        // A gesture whose end is not a number ends like a cancelled one.
        if (!swallow_)
            cancelGesture();
        reset();
        return;
    }
    // Measured in view points, so a click allows the same hand movement at each scale. Only the
    // two ends count: a long stroke that returns to its start is a click here too.
    const bool click = canvasDistance(startView, endView) < canvasClickDistance;
    const MarkupTool tool = model_.tool();
    if (MarkupTools::drawsShapes(tool)) {
        if (model_.resizeOrigin()) {
            model_.endResize();
            reset();
            return;
        }
        if (click)
            model_.setSelection(std::nullopt);
    }
    const QPointF start = startView / scale_;
    const QPointF e = endView / scale_;
    switch (tool) {
    case MarkupTool::select:
        // The copy is needed: the model's marquee is cleared before the selection is made from it.
        // Without a marquee or a resize, the gesture was a move or a plain click.
        if (const auto marquee = model_.marquee()) {
            model_.setMarquee(std::nullopt);
            model_.select(*marquee);
        } else if (model_.resizeOrigin()) {
            model_.endResize();
        } else {
            model_.endMove();
            setCursor(hoverCursor(endView));
            if (click) {
                const auto selected = model_.selection();
                const bool isText = selected && *selected < model_.annotations().size() &&
                                    model_.annotations().at(*selected).kind == AnnotationKind::text;
                // Times are taken at release. With a click at 1000 ms, a second one at 1350 ms
                // opens the text, while one at 1400 ms only counts as a new first click, as the
                // limit itself is excluded.
                if (isText && lastTap_ && clock_() - lastTap_->time < canvasDoubleClickTime &&
                    canvasDistance(lastTap_->point, endView) < canvasDoubleClickDistance) {
                    model_.startEditing(*selected);
                    lastTap_.reset();
                    break;
                }
                lastTap_ = Tap{clock_(), endView};
            } else {
                // A real drag forgets the last click, so that click, drag, click does not open a
                // text.
                lastTap_.reset();
            }
        }
        break;
    case MarkupTool::text: {
        // A press on a text that turns into a drag goes on below and starts a new text over the
        // dragged span.
        if (pickedText_ && click) {
            model_.startEditing(*pickedText_);
            break;
        }
        QRectF box = spanned(start, e);
        const double pictureWidth = model_.size().width();
        // A box under 30 wide is too narrow to have been meant as one, so it gets a default width
        // from the press point: 300 in a picture 1000 wide, 200 in one 500 wide. The next step
        // trims it at the right edge, so a start at x = 900 of 1000 leaves 100.
        if (box.width() < 30)
            box = QRectF(start, QSizeF(std::max(0.3 * pictureWidth, 200.0), 0));
        box.setWidth(std::max(0.0, std::min(box.width(), pictureWidth - box.left())));
        model_.startNewText(box);
        break;
    }
    case MarkupTool::counter:
        model_.addNumber(e);
        break;
    case MarkupTool::emoji: {
        Annotation emoji = newAnnotation(AnnotationKind::emoji, {e}, false);
        emoji.emoji = model_.emoji();
        model_.add(emoji);
        break;
    }
    case MarkupTool::eraser:
        // The release point is erased as well, as it can differ from the last move; endErasing()
        // then closes the run.
        model_.erase(e);
        model_.endErasing();
        break;
    case MarkupTool::crop:
        // The press has already set a crop of no size, so a click must take it away again.
        if (click)
            model_.setCropRect(std::nullopt);
        break;
    default:
        if (const std::optional<Annotation>& draft = model_.draft();
            draft && draft->points.size() > 1) {
            const bool stroke =
                draft->kind == AnnotationKind::pen || draft->kind == AnnotationKind::highlighter;
            // A freehand loop can end where it began and so look like a click; having more than 3
            // points tells it apart. The press gives two points, so two moves are enough. Shapes
            // with two ends need a real drag.
            const bool freehand = draft->kind == AnnotationKind::shape &&
                                  SnapShapes::isFreehand(draft->shape) && draft->points.size() > 3;
            if (!click || stroke || freehand)
                model_.add(*draft);
        }
        break;
    }
    reset();
}

void MarkupCanvas::cancelGesture()
{
    // Without an open gesture nothing happens, so callers need not check first.
    if (!dragging_)
        return;
    model_.setMarquee(std::nullopt);
    model_.endMove();
    model_.endResize();
    model_.endErasing();
    dragging_ = false;
    swallow_ = false;
    pickedText_.reset();
    textBox_.reset();
    // Unlike ended(), this forgets the press as well: moves with the button still down then only
    // set the cursor, and the release goes to QWidget.
    pressAt_.reset();
    model_.setDraft(std::nullopt);
    update();
}

Qt::CursorShape MarkupCanvas::hoverCursor(QPointF point) const
{
    const MarkupTool tool = model_.tool();
    // While a text is open the cursor depends on the tool alone, as a press would only close the
    // text.
    if (model_.editing()) {
        return tool == MarkupTool::select ? Qt::ArrowCursor
               : tool == MarkupTool::text ? Qt::IBeamCursor
                                          : Qt::CrossCursor;
    }
    if (!finiteCanvasPoint(point))
        return Qt::ArrowCursor;
    const QPointF p = point / scale_;
    // Uses the same tolerance and gap as changed(), so the pointing hand agrees with what a press
    // would take hold of.
    if ((tool == MarkupTool::select || MarkupTools::drawsShapes(tool)) &&
        model_.handleHit(p, canvasHandleTolerance / scale_, canvasRotateGap / scale_))
        return Qt::PointingHandCursor;
    if (tool == MarkupTool::select)
        return model_.hit(p) ? Qt::OpenHandCursor : Qt::ArrowCursor;
    return tool == MarkupTool::text ? Qt::IBeamCursor : Qt::CrossCursor;
}

// --- the text editor ---

void MarkupCanvas::syncEditor()
{
    const std::optional<TextEditState>& editing = model_.editing();
    if (editor_ && (!editing || editing->id != editor_->editId())) {
        MarkupTextEditor* old = editor_;
        // editor_ is emptied first so that a new view can be made below. The old one is hidden at
        // once but deleted from the event loop, which lets any code of its own still on the call
        // stack finish.
        editor_.clear();
        old->hide();
        old->deleteLater();
        // The layer leaves out the annotation being edited, so it is out of date whenever an edit
        // begins or ends.
        cacheValid_ = false;
    }
    // editor_ is set only when the constructor has returned; without makingEditor_ the nested call
    // would find it empty and make a second view.
    if (editing && !editor_ && !makingEditor_) {
        // The new view hands itself to the model, which tells this canvas again.
        makingEditor_ = true;
        editor_ = new MarkupTextEditor(model_, *editing, scale_, this);
        makingEditor_ = false;
        editor_->show();
        cacheValid_ = false;
    }
    placeEditor();
    update();
}

void MarkupCanvas::placeEditor()
{
    if (!editor_ || !model_.editing())
        return;
    const auto placement = MarkupTextEditor::placement(model_, *model_.editing(), scale_);
    // toAlignedRect() rounds outwards, so a text from x = 10.4 to 50.2 gets a view from 10 to 51
    // and loses no edge.
    editor_->setGeometry(placement.text.toAlignedRect());
}

// --- painting ---

void MarkupCanvas::paintPicture(QPainter& painter)
{
    const QRectF whole(QPointF(0, 0), QSizeF(model_.size()) * scale_);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(whole, model_.base());
    painter.restore();
}

void MarkupCanvas::render(QPainter& painter)
{
    const std::optional<TextEditState>& editing = model_.editing();
    // The editor child shows the text being edited, so its annotation is left out here. A state
    // without an index leaves the list whole.
    const std::optional<qsizetype> skipped = editing ? editing->index : std::nullopt;
    QList<Annotation> shown = model_.annotations();
    if (skipped && *skipped >= 0 && *skipped < shown.size())
        shown.removeAt(*skipped);
    const std::optional<Annotation>& draft = model_.draft();
    // A spotlight being drawn dims together with the others in one fill.
    const bool draftDims = draft && draft->kind == AnnotationKind::spotlight;

    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // The layer is kept in device pixels: an 800 by 600 picture at scale 0.5 on a screen of ratio
    // 2 needs 800 by 600.
    const QSize pixels = (QSizeF(model_.size()) * scale_ * ratio).toSize();
    if (!draftDims && !pixels.isEmpty()) {
        if (!cacheValid_ || cache_.size() != pixels) {
            // The scaled picture alone is kept too: a change of the annotations paints them
            // over it again without scaling the whole picture down once more.
            if (pictureCache_.size() != pixels || pictureKey_ != model_.base().cacheKey()) {
                pictureCache_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
                // With the ratio set, painting into the image and drawing it on the widget both
                // count in view points.
                pictureCache_.setDevicePixelRatio(ratio);
                // A new QImage has undefined pixels, and the white shows through transparent parts
                // of the picture.
                pictureCache_.fill(Qt::white);
                QPainter scaled(&pictureCache_);
                paintPicture(scaled);
                pictureKey_ = model_.base().cacheKey();
            }
            cache_ = pictureCache_.copy();
            QPainter layer(&cache_);
            layer.scale(scale_, scale_);
            MarkupRender::paint(layer, shown, model_.base());
            cacheValid_ = true;
        }
        painter.drawImage(QPointF(0, 0), cache_);
        // The draft is painted over the layer at each repaint, so a growing stroke does not force
        // the layer to be rebuilt.
        if (draft) {
            painter.save();
            painter.scale(scale_, scale_);
            MarkupRender::draw(painter, *draft, model_.base());
            painter.restore();
        }
    } else {
        // The widget is marked opaque, so Qt clears nothing beforehand and this path has to fill
        // the ground itself.
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(model_.size()) * scale_), Qt::white);
        paintPicture(painter);
        painter.save();
        painter.scale(scale_, scale_);
        QList<Annotation> all = shown;
        if (draft)
            all.append(*draft);
        MarkupRender::paint(painter, all, model_.base());
        painter.restore();
    }
    paintOverlays(painter);
}

// Paints in view points and multiplies the places by s instead of scaling the painter, so line
// widths and handles keep their size on screen at each scale.
void MarkupCanvas::paintOverlays(QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = Brand::accent();
    const double s = scale_;
    const QList<Annotation>& annotations = model_.annotations();
    const QList<qsizetype> selected = model_.allSelected();

    for (qsizetype index : selected) {
        const Annotation& a = annotations.at(index);
        const QRectF bounds = QRectF(a.bounds().topLeft() * s, a.bounds().size() * s)
                                  .adjusted(-3, -3, 3, 3);
        painter.save();
        if (a.rotation != 0) {
            // Turns the frame about the annotation's centre: move the centre to the origin,
            // rotate, move back. Rotation is held in radians and QPainter takes degrees, so pi / 2
            // becomes 90.
            const QPointF centre = a.frame().center() * s;
            painter.translate(centre);
            painter.rotate(a.rotation * 180 / std::numbers::pi);
            painter.translate(-centre);
        }
        painter.setPen(dashedPen(accent));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(bounds);
        painter.restore();
    }

    const MarkupTool tool = model_.tool();
    const std::optional<qsizetype> primary = model_.selection();
    // Handles appear for a single selected annotation only, with a tool that can use them and no
    // text open.
    if (primary && model_.also().isEmpty() && selected.contains(*primary) &&
        (tool == MarkupTool::select || MarkupTools::drawsShapes(tool)) && !model_.editing()) {
        const Annotation& a = annotations.at(*primary);
        const QPen solid(accent, 1.5);
        if (const auto p = model_.rotateHandle(*primary, canvasRotateGap / s)) {
            // The stem to the rotate handle starts at the point lineTurn() gives for lines and
            // arrows, and at the middle of the frame's top edge, passed through world(), for the
            // rest.
            const bool lineLike = a.kind == AnnotationKind::arrow ||
                                  (a.kind == AnnotationKind::shape && SnapShapes::isLine(a.shape));
            const QPointF anchor = lineLike ? MarkupModel::lineTurn(a).first
                                            : a.world(QPointF(a.frame().center().x(),
                                                              a.frame().top()));
            painter.setPen(solid);
            painter.drawLine(anchor * s, *p * s);
            const QRectF circle(*p * s - QPointF(7, 7), QSizeF(14, 14));
            painter.setBrush(Qt::white);
            painter.drawEllipse(circle);
            Symbols::paint(painter, circle.adjusted(3, 3, -3, -3),
                           QStringLiteral("arrow.clockwise"), accent);
        }
        const auto square = [&](QPointF point, const QColor& fill, const QPen& pen) {
            QPainterPath path;
            path.addRoundedRect(QRectF(point * s - QPointF(5, 5), QSizeF(10, 10)), 2, 2);
            painter.setPen(pen);
            painter.setBrush(fill);
            painter.drawPath(path);
        };
        for (QPointF point : model_.handles(*primary))
            square(point, Qt::white, solid);
        // The adjusting handles get their own fill and outline to stand apart from the white ones.
        for (QPointF point : model_.adjustHandles(*primary))
            square(point, QColor::fromRgbF(1, 0.85f, 0.4f), QPen(QColor(255, 149, 0), 1.2));
    }

    const auto scaledRect = [s](const QRectF& r) {
        return QRectF(r.topLeft() * s, r.size() * s);
    };
    if (const auto marquee = model_.marquee()) {
        QColor fill = accent;
        fill.setAlphaF(0.12f);
        painter.fillRect(scaledRect(*marquee), fill);
        painter.setPen(dashedPen(accent));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(scaledRect(*marquee));
    }
    if (textBox_) {
        painter.setPen(dashedPen(model_.color()));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(scaledRect(*textBox_));
    }
    if (const auto crop = model_.cropRect()) {
        // Under the odd-even rule the area inside both rectangles is left unfilled, so only what
        // lies outside the crop is dimmed.
        QPainterPath dim;
        dim.setFillRule(Qt::OddEvenFill);
        dim.addRect(QRectF(QPointF(0, 0), QSizeF(model_.size()) * s));
        dim.addRect(scaledRect(*crop));
        painter.fillPath(dim, QColor(0, 0, 0, 115));
        painter.setPen(dashedPen(Qt::white));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(scaledRect(*crop));
    }
    if (const std::optional<TextEditState>& editing = model_.editing()) {
        const auto placement = MarkupTextEditor::placement(model_, *editing, s);
        // Painted by the canvas because a child widget draws above its parent, which puts this
        // fill behind the editor's text.
        if (!placement.background.isEmpty())
            painter.fillPath(placement.background, placement.backgroundColor);
        QPainterPath frame;
        frame.addRoundedRect(placement.box.adjusted(-3, -3, 3, 3), 2, 2);
        painter.setPen(dashedPen(accent));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(frame);
    }
    painter.restore();
}

void MarkupCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    render(painter);
}

// --- the pointer ---

void MarkupCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A gesture still open here never got its release; closing it lets changed() take this press
    // as a first one.
    if (dragging_)
        cancelGesture();
    pressAt_ = event->position();
    changed(*pressAt_, *pressAt_, event->modifiers());
}

void MarkupCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is a press like any other; the canvas times clicks.
    mousePressEvent(event);
}

void MarkupCanvas::mouseMoveEvent(QMouseEvent* event)
{
    // A move counts as a drag only with a remembered press and the button still down; after a
    // cancelled gesture the first is missing.
    if (pressAt_ && (event->buttons() & Qt::LeftButton)) {
        changed(*pressAt_, event->position(), event->modifiers());
        return;
    }
    setCursor(hoverCursor(event->position()));
}

void MarkupCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressAt_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPointF start = *pressAt_;
    // ended() does not clear the press on its usual path, so it is copied and forgotten here.
    pressAt_.reset();
    ended(start, event->position());
    // The action can change what lies under the pointer, so the cursor is chosen again.
    setCursor(hoverCursor(event->position()));
}

void MarkupCanvas::leaveEvent(QEvent* event)
{
    // During a drag the widget keeps getting moves from outside its edges, so the drag's cursor
    // stays.
    if (!dragging_)
        setCursor(Qt::ArrowCursor);
    QWidget::leaveEvent(event);
}

void MarkupCanvas::changeEvent(QEvent* event)
{
    // A window that is hidden or loses the pointer ends the gesture without its action.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        cancelGesture();
    QWidget::changeEvent(event);
}

// Null while no text is open.
MarkupTextEditor* MarkupCanvas::textEditor() const
{
    return editor_;
}
