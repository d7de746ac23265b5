/*
 * Runs the overlay in which the user picks what to record: a display, a window, an area or the
 * camera. Mouse and key events change the area editor or call the services, and changed() tells
 * the view to read the target, title and size again. Between show() and close() a timer calls
 * follow(), which keeps up with the pointer's display, the camera's size or the window's frame.
 * Inside the overlay y grows upwards from the display's corner, while areas handed to the services
 * are measured from its top-left. Once closed, it ignores input and can't be shown again.
 */
#include "recorder/recording_overlay.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QString pixelSizeText(QSizeF points, double scale)
{
    const auto [width, height] = RecordingAreaEditor::pixelSize(points, scale);
    return QStringLiteral("%1 × %2").arg(width).arg(height);
}

} // namespace

namespace RecordingOverlayLayout {

QRectF cardFrame(QSizeF size, const std::optional<QRectF>& target, const QRectF& bounds,
                 RecordingKind kind)
{
    const double w = size.width();
    const double h = size.height();
    const QRectF inner = bounds.adjusted(12, 12, -12, -12);
    if (target) {
        // Only the visible part of the target counts; one that lies wholly off the display falls
        // through to the centred card at the end.
        const QRectF t = target->normalized().intersected(bounds);
        if (!t.isNull() && t.width() > 0 && t.height() > 0) {
            const double x = t.center().x() - w / 2;
            const double centred = t.center().y() - h / 2;
            // y up: a QRectF's top() is the lowest edge, bottom() the highest.
            double y = centred;
            // The card goes inside only if 12 points stay free on each side, and never inside an
            // area or the camera preview. Otherwise it goes 16 points below the target, else 16
            // above, else over its centre. With bounds 800 high and a card of 100, a target from
            // 300 to 500 puts it at 184; one from 100 to 500 has no room below, so it goes to 516.
            const bool inside = t.width() >= w + 24 && t.height() >= h + 24 &&
                                (kind == RecordingKind::screen || kind == RecordingKind::window);
            if (inside)
                y = centred;
            else if (inner.top() <= t.top() - 16 - h)
                y = t.top() - 16 - h;
            else if (inner.bottom() >= t.bottom() + 16 + h)
                y = t.bottom() + 16;
            return RecordingAreaEditor::clamp(QRectF(x, y, w, h), inner);
        }
    }
    return RecordingAreaEditor::clamp(
        QRectF(bounds.center().x() - w / 2, bounds.center().y() - h / 2, w, h), inner);
}

QRectF previewRect(const QRectF& bounds, const std::optional<QSizeF>& camera)
{
    // Falls back to 16:9 until a usable size is known, which also keeps a zero height out of the
    // division.
    const double aspect = camera && camera->width() > 0 && camera->height() > 0
                              ? camera->width() / camera->height()
                              : 16.0 / 9.0;
    double w = std::min(bounds.width() * 0.5, 720.0);
    double h = w / aspect;
    // On a 1440 × 900 display a 4:3 camera starts at 720 × 540, above the limit of 450, and
    // becomes 600 × 450.
    if (h > bounds.height() * 0.5) {
        h = bounds.height() * 0.5;
        w = aspect * h;
    }
    w = std::round(w);
    h = std::round(h);
    // Adding 60 moves the preview up from the centre, as y grows upwards.
    return {std::round(bounds.center().x() - w / 2), std::round(bounds.center().y() - h / 2 + 60),
            w, h};
}

} // namespace RecordingOverlayLayout

RecordingOverlayController::RecordingOverlayController(RecordingKind kind,
                                                       std::optional<Window> window,
                                                       platform::Display screen, Services services,
                                                       QObject* parent)
    : QObject(parent), kind_(kind), window_(std::move(window)), screen_(std::move(screen)),
      services_(std::move(services))
{
    // show() and close() use the scheduler without checking it, while the other services are
    // tested before each call.
    Q_ASSERT(services_.scheduler);
    build(screen_);
}

// Closing here cancels the timer and emits closed() if that hasn't happened yet, so slots may
// still run during destruction.
RecordingOverlayController::~RecordingOverlayController()
{
    *alive_ = false;
    close();
}

// Starts afresh on a display: selection, drag and a held press are dropped, while the window and
// the closed state stay. The bounds begin at 0, 0, which makes all positions in the editor
// relative to this display.
void RecordingOverlayController::build(const platform::Display& screen)
{
    screen_ = screen;
    editor_ = RecordingAreaEditor{};
    editor_.bounds = QRectF(0, 0, screen.frame.width(), screen.frame.height());
    pressed_ = false;
    lastArea_.reset();
    if (kind_ == RecordingKind::area && services_.lastArea)
        lastArea_ = services_.lastArea(keyOf(screen));
}

QString RecordingOverlayController::keyOf(const platform::Display& screen) const
{
    // A display without a number shares the key of number 0.
    const quint32 id = screen.number.value_or(0);
    return services_.displayKey ? services_.displayKey(id) : RecordingDisplays::key(id);
}

void RecordingOverlayController::show()
{
    // A second call while the timer runs must not start another, as only one identifier is kept
    // for cancelling.
    if (timer_ != platform::TimerId::none || closed_)
        return;
    std::weak_ptr<bool> alive = alive_;
    timer_ = services_.scheduler->every(followInterval, [this, alive] {
        if (!alive.expired())
            follow();
    });
}

void RecordingOverlayController::close()
{
    if (timer_ != platform::TimerId::none) {
        services_.scheduler->cancel(timer_);
        timer_ = platform::TimerId::none;
    }
    // The flag is set before the signal goes out, so a slot that calls close() again returns here
    // and closed() is emitted once.
    if (std::exchange(closed_, true))
        return;
    emit closed();
}

void RecordingOverlayController::holdFocus(bool take)
{
    if (!closed_)
        emit focusHeld(take);
}

std::optional<QRectF> RecordingOverlayController::targetRect() const
{
    switch (kind_) {
    case RecordingKind::screen:
        return editor_.bounds;
    case RecordingKind::window:
        if (!window_)
            return std::nullopt;
        // The window's frame uses the same space as the display's frame; taking off the display's
        // corner makes it relative to the overlay. On a display starting at x 1440, a window at
        // 1500 lies at 60.
        return window_->frame.translated(-screen_.frame.topLeft());
    case RecordingKind::area:
        return editor_.selection;
    case RecordingKind::camera:
        return RecordingOverlayLayout::previewRect(
            editor_.bounds, services_.cameraSize ? services_.cameraSize() : std::nullopt);
    }
    return std::nullopt;
}

QString RecordingOverlayController::title() const
{
    switch (kind_) {
    case RecordingKind::screen:
        return screen_.name;
    case RecordingKind::window:
        if (!window_)
            return QString();
        return window_->title.isEmpty() ? window_->appName : window_->title;
    case RecordingKind::area:
        return QCoreApplication::translate("RecordingOverlay", "Area");
    case RecordingKind::camera:
        if (services_.cameraName)
            if (const QString name = services_.cameraName(); !name.isEmpty())
                return name;
        // A camera without a known name gets the general word below.
        break;
    }
    return QCoreApplication::translate("RecordingOverlay", "Camera");
}

QImage RecordingOverlayController::icon() const
{
    if (kind_ != RecordingKind::window || !window_ || !services_.applicationIcon)
        return {};
    return services_.applicationIcon(window_->pid);
}

QSize RecordingOverlayController::cameraOnlySize(const std::optional<QSizeF>& camera)
{
    // A side outside 2 to 8192 makes the whole size unusable, and the default is taken for both
    // sides.
    const auto fits = [](double side) { return side >= 2 && side <= 8192; };
    if (!camera || !fits(camera->width()) || !fits(camera->height()))
        return {1280, 720};
    // Cuts the fraction and rounds down to an even number, so 1081 becomes 1080; the lower limit
    // of 2 keeps the result above 0.
    const auto even = [](double side) { return int(side) / 2 * 2; };
    return {even(camera->width()), even(camera->height())};
}

QSize RecordingOverlayController::cameraPixelSize() const
{
    return cameraOnlySize(services_.cameraSize ? services_.cameraSize() : std::nullopt);
}

QString RecordingOverlayController::sizeText() const
{
    switch (kind_) {
    case RecordingKind::screen:
        return pixelSizeText(screen_.frame.size(), screen_.scale);
    case RecordingKind::window:
        return window_ ? pixelSizeText(window_->frame.size(), screen_.scale) : QString();
    case RecordingKind::area:
        return editor_.selection ? pixelSizeText(editor_.selection->size(), screen_.scale)
                                 : QString();
    case RecordingKind::camera:
        break;
    }
    const std::optional<QSizeF> camera =
        services_.cameraSize ? services_.cameraSize() : std::nullopt;
    // An unknown camera size shows no text here, whereas cameraPixelSize() answers with its
    // default.
    if (!camera || camera->width() <= 0 || camera->height() <= 0)
        return QString();
    // The camera's size is in pixels already, hence the scale of 1.
    return pixelSizeText(QSizeF(cameraOnlySize(camera)), 1);
}

QRectF RecordingOverlayController::topLeftArea(const QRectF& rect) const
{
    // With y upwards, bottom() is the upper edge. On a display 900 high, a selection at y 100 with
    // height 200 has its upper edge at 300 and becomes y 600; sameArea() turns it back.
    return {rect.left(), editor_.bounds.height() - rect.bottom(), rect.width(), rect.height()};
}

void RecordingOverlayController::mouseDown(QPointF at, bool onCard)
{
    if (closed_ || onCard)
        return;
    if (kind_ == RecordingKind::screen) {
        // A press is only remembered; recording starts on release, so a release whose press began
        // on the card does nothing.
        pressed_ = true;
        return;
    }
    if (kind_ != RecordingKind::area)
        return;
    editor_.mouseDown(at);
    emit changed();
}

void RecordingOverlayController::mouseDragged(QPointF to)
{
    // Without an open drag, for instance after a press on the card, movement is ignored.
    if (closed_ || kind_ != RecordingKind::area || !editor_.drag)
        return;
    editor_.mouseDragged(to);
    emit changed();
}

void RecordingOverlayController::mouseUp(QPointF at, bool onCard)
{
    if (closed_)
        return;
    if (kind_ == RecordingKind::screen) {
        // Cleared even if the release is on the card, so the next release needs a press of its
        // own.
        const bool wasPressed = std::exchange(pressed_, false);
        if (wasPressed && !onCard && services_.start)
            services_.start(screen_, std::nullopt);
        return;
    }
    if (kind_ != RecordingKind::area || !editor_.drag)
        return;
    const RecordingAreaEditor::Release release = editor_.mouseUp(at);
    emit changed();
    // A plain click before any area records the whole display; the remembered area stays.
    if (release == RecordingAreaEditor::Release::clickWithoutArea && services_.start)
        services_.start(screen_, std::nullopt);
}

void RecordingOverlayController::rightMouseDown()
{
    if (!closed_ && services_.cancel)
        services_.cancel();
}

// Returns whether the key is one of the overlay's, not whether it had an effect: Return counts as
// handled even when nothing can start yet.
bool RecordingOverlayController::keyPress(int keyCode, bool shift)
{
    if (closed_)
        return false;
    const double step = shift ? 10 : 1;
    switch (keyCode) {
    case returnKey:
    case enterKey:
        start();
        return true;
    case escapeKey:
        if (services_.cancel)
            services_.cancel();
        return true;
    case left:
        nudge(-1, 0, step);
        return true;
    case right:
        nudge(1, 0, step);
        return true;
    case down:
        nudge(0, -1, step);
        return true;
    case up:
        nudge(0, 1, step);
        return true;
    default:
        return false;
    }
}

void RecordingOverlayController::nudge(double dx, double dy, double step)
{
    if (kind_ != RecordingKind::area)
        return;
    // The moved area is kept within the display, so a nudge at the edge can't push it out.
    if (editor_.selection)
        editor_.selection = RecordingAreaEditor::clamp(
            editor_.selection->translated(dx * step, dy * step), editor_.bounds);
    emit changed();
}

void RecordingOverlayController::start()
{
    // For an area, canStart() has to be false while there is no selection, because the selection
    // is dereferenced below without a further check.
    if (closed_ || !canStart())
        return;
    if (kind_ == RecordingKind::window && !window_)
        return;
    std::optional<QRectF> area;
    if (kind_ == RecordingKind::area) {
        area = topLeftArea(*editor_.selection);
        // Stored before the start, under the display's key and measured from the top-left, the
        // form sameArea() expects.
        if (services_.saveLastArea)
            services_.saveLastArea(*area, keyOf(screen_));
    }
    if (services_.start)
        services_.start(screen_, area);
}

void RecordingOverlayController::sameArea()
{
    if (closed_ || !lastArea_)
        return;
    // The remembered area is from the display's top-left corner: flip it into the overlay.
    const QRectF flipped(lastArea_->left(),
                         editor_.bounds.height() - lastArea_->top() - lastArea_->height(),
                         lastArea_->width(), lastArea_->height());
    // An open drag is ended first, or the next mouse movement would change the area just restored.
    // The clamp matters when the display is now smaller than when the area was stored.
    editor_.drag.reset();
    editor_.selection = RecordingAreaEditor::clamp(flipped, editor_.bounds);
    emit changed();
}

void RecordingOverlayController::follow()
{
    if (closed_)
        return;
    if (kind_ == RecordingKind::area) {
        // The overlay follows the pointer only while nothing is selected or being dragged, since
        // build() would throw that away.
        if (editor_.selection || editor_.drag || !services_.displayUnderPointer)
            return;
        const std::optional<platform::Display> under = services_.displayUnderPointer();
        if (under && under->number != screen_.number) {
            build(*under);
            emit movedToScreen();
            emit changed();
        }
        return;
    }
    if (kind_ == RecordingKind::camera) {
        // The camera's size comes once its pictures do; the preview and the card follow it.
        const std::optional<QSizeF> size = services_.cameraSize ? services_.cameraSize() : std::nullopt;
        if (size != cameraSeen_) {
            // The last size is remembered so that changed() is emitted on a difference and not at
            // each tick.
            cameraSeen_ = size;
            emit changed();
        }
        return;
    }
    if (kind_ != RecordingKind::window || !window_ || !services_.windowFrame || following_)
        return;
    // One look-up at a time; its answer counts only while the overlay is still up.
    following_ = true;
    std::weak_ptr<bool> alive = alive_;
    // The answer may come after this object is gone, so `alive` is tested before any member is
    // touched. The flag is cleared even if the overlay has closed meanwhile.
    services_.windowFrame(window_->id, [this, alive](const RecordingWindowFrame& found) {
        if (alive.expired())
            return;
        following_ = false;
        if (!closed_)
            followed(found);
    });
}

void RecordingOverlayController::followed(const RecordingWindowFrame& found)
{
    // An unreadable answer says nothing about the window, so the last known frame stays; only an
    // answer without a frame counts as closed.
    if (!window_ || found.kind == RecordingWindowFrame::Kind::unreadable)
        return;
    const std::optional<QRectF> frame = found.kind == RecordingWindowFrame::Kind::found
                                            ? std::optional<QRectF>(found.frame)
                                            : std::nullopt;
    if (!frame) {
        if (services_.toast)
            services_.toast(
                QCoreApplication::translate("RecordingOverlay", "The window was closed"));
        // Closed before the cancel service is told, so that a call back from it finds the overlay
        // already down.
        close();
        if (services_.cancel)
            services_.cancel();
        return;
    }
    if (*frame == window_->frame)
        return;
    // Stored before any signal, because slots that ask for targetRect() compute it from this
    // frame.
    window_->frame = *frame;
    if (services_.displayOf) {
        const std::optional<platform::Display> holder = services_.displayOf(*frame);
        // A window that moved to another display takes the overlay with it. If no display is found
        // for it, the overlay stays where it is and only the target moves.
        if (holder && holder->number != screen_.number) {
            build(*holder);
            emit movedToScreen();
        }
    }
    emit changed();
}
