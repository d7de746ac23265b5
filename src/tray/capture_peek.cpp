/*
 * Decides when a screenshot's large preview appears, changes and goes away, and leaves the window
 * itself to the presenter's callbacks. `show` records the wanted path in `current_` and schedules
 * `present`, which fetches the picture and places it; `hide` clears the path and fades the window
 * out. Both the delayed work and the end of the fade look at `current_` again, so a request
 * overtaken by a newer one has no effect.
 */
#include "tray/capture_peek.h"

#include "tray/capture_images.h"

#include <QPointer>

#include <algorithm>

namespace {
CapturePeek* installedPeek = nullptr;
} // namespace

CapturePeek::CapturePeek(platform::Scheduler& scheduler, CaptureImages& images, QObject* parent)
    : QObject(parent), scheduler_(scheduler), images_(images)
{
}

CapturePeek::~CapturePeek()
{
    scheduler_.cancel(showWork_);
    // Another peek may have been installed since; its registration must survive this destruction.
    if (installedPeek == this)
        installedPeek = nullptr;
}

CapturePeek* CapturePeek::shared()
{
    return installedPeek;
}

void CapturePeek::install(CapturePeek* instance)
{
    installedPeek = instance;
}

void CapturePeek::show(const QString& path)
{
    scheduler_.cancel(showWork_);
    current_ = path;
    // A window that is still fading out counts as visible too, so moving on to another thumbnail
    // then skips the delay.
    const bool onScreen = presenter_.visible && presenter_.visible();
    const QPointer<CapturePeek> self(this);
    showWork_ = scheduler_.after(onScreen ? platform::Duration::zero() : showDelay,
                                 [self, path] {
                                     if (!self)
                                         return;
                                     // The timer has fired, so its id is reset before presenting;
                                     // otherwise `pending()` would stay true.
                                     self->showWork_ = platform::TimerId::none;
                                     self->present(path);
                                 });
}

void CapturePeek::hide(const QString& path)
{
    // Enter and leave can arrive in either order: once B's `show` has run, a late `hide` for A
    // must not take B's preview away.
    if (current_ != path || current_.isEmpty())
        return;
    scheduler_.cancel(showWork_);
    showWork_ = platform::TimerId::none;
    // Cleared before the fade starts, because the fade's callback orders the window out only if it
    // finds the path empty.
    current_.clear();
    if (!presenter_.visible || !presenter_.visible())
        return;
    if (!presenter_.fadeOut)
        return;
    const QPointer<CapturePeek> self(this);
    presenter_.fadeOut([self] {
        // A preview asked for during the fade keeps the window.
        if (self && self->current_.isEmpty() && self->presenter_.orderOut)
            self->presenter_.orderOut();
    });
}

void CapturePeek::prepare(const QString& path)
{
    if (!images_.cachedLarge(path))
        images_.prepare(path);
}

void CapturePeek::present(const QString& path)
{
    if (current_ != path)
        return;
    // Not decoded ahead: decoded now, here, and kept.
    const std::optional<QImage> cached = images_.cachedLarge(path);
    const QImage image = cached ? *cached : CaptureImages::decode(path, CaptureImages::largeSide);
    if (image.isNull() || image.width() <= 0)
        return;
    if (!cached)
        images_.keepLarge(path, image);
    // Checked after the picture is kept, so the decoding also serves a later preview when no
    // presenter is set.
    if (!presenter_.present)
        return;
    const Screen screen = presenter_.screen ? presenter_.screen() : Screen{};
    presenter_.present(image, frameFor(image.size(), screen));
}

QRectF CapturePeek::frameFor(QSize pixels, const Screen& screen)
{
    const double scale = screen.scale > 0 ? screen.scale : 1;
    const QSizeF natural(pixels.width() / scale, pixels.height() / scale);
    if (natural.isEmpty())
        return {};
    const QRectF& visible = screen.visible;
    // A 2880 × 1800 picture at scale 2 is 1440 × 900 points. On a free area of 1440 × 900 the fit
    // is 0.68, giving 979.2 × 612, and 995.2 × 628 with the margins. The 1.0 keeps small pictures
    // at their natural size.
    const double fit = std::min({1.0, screenShare * visible.width() / natural.width(),
                                 screenShare * visible.height() / natural.height()});
    const QSizeF size(natural.width() * fit + 2 * margin, natural.height() * fit + 2 * margin);
    QRectF frame(QPointF(), size);
    frame.moveCenter(visible.center());
    return frame;
}
