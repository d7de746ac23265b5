/*
 * Shows a hovered window's picture at its own place on the screen, by way of timers, a drawing
 * surface and captures on worker threads. A hover schedules show, which puts up the best picture
 * at hand and then asks for a fresh one; the result returns through the event queue and replaces
 * it. currentID_ names the window the peek stands for, and the leave timer, the end of a fade and
 * a finished capture check it before they act. The surface is made by the factory when first
 * needed and kept for later peeks.
 */
#include "taskbar/taskbar_peek.h"

#include "platform/platform.h"
#include "platform/screen_capture.h"
#include "windows/ax.h"
#include "windows/coords.h"
#include "windows/window_list.h"

#include <QPointer>
#include <QWindow>

#include <cmath>

std::optional<QRectF> TaskbarPeek::frameOf(const WindowItem& item)
{
    if (item.ownWindow)
        return QRectF(item.ownWindow->frameGeometry());
    if (item.isOtherSpace)
        return item.bounds;
    return AX::frame(item.element);
}

TaskbarPeek::TaskbarPeek()
{
    // Two captures may run side by side, so one slow window does not hold up the next; further
    // ones queue.
    pool_.setMaxThreadCount(2);
}

TaskbarPeek::~TaskbarPeek()
{
    if (showWork_ != platform::TimerId::none && platform::Platform::isInstalled())
        platform::Platform::current().scheduler().cancel(showWork_);
    // The workers hold a bare `this`, so the members must outlive them. Results already queued for
    // this object are discarded by Qt when it is destroyed.
    pool_.waitForDone();
}

bool TaskbarPeek::isUp() const
{
    return currentID_ && surface_ && surface_->isVisible();
}

void TaskbarPeek::hoverBegan(const WindowItem& item)
{
    platform::Scheduler& scheduler = platform::Platform::current().scheduler();
    // One show at most is pending: without the cancel, sweeping across several cards would show
    // each of them in turn.
    if (showWork_ != platform::TimerId::none)
        scheduler.cancel(showWork_);
    QPointer<TaskbarPeek> self(this);
    pendingID_ = item.id;
    showWork_ = scheduler.after(isUp() ? switchDelay : firstDelay, [self, item] {
        if (!self)
            return;
        self->showWork_ = platform::TimerId::none;
        self->pendingID_.reset();
        self->show(item);
    });
}

void TaskbarPeek::hoverEnded(const WindowItem& item)
{
    platform::Scheduler& scheduler = platform::Platform::current().scheduler();
    // When the pointer enters card B before card A reports its end, pendingID_ is already B, and
    // A's end must leave B's show alone.
    if (showWork_ != platform::TimerId::none && pendingID_ == item.id) {
        scheduler.cancel(showWork_);
        showWork_ = platform::TimerId::none;
        pendingID_.reset();
    }
    QPointer<TaskbarPeek> self(this);
    scheduler.after(leaveDelay, [self, id = item.id] {
        // Moving from A to B while the peek is up, B's show is due after 50 ms and sets
        // currentID_, so A's check at 80 ms finds another id and the peek stays.
        if (self && self->currentID_ == id)
            self->hide();
    });
}

void TaskbarPeek::hide()
{
    if (showWork_ != platform::TimerId::none)
        platform::Platform::current().scheduler().cancel(showWork_);
    showWork_ = platform::TimerId::none;
    pendingID_.reset();
    if (!currentID_ || !surface_) {
        currentID_.reset();
        return;
    }
    // Cleared before the fade starts, so that an id found when it ends can only come from a newer
    // peek.
    currentID_.reset();
    QPointer<TaskbarPeek> self(this);
    surface_->fadeOut([self] {
        // A peek that began meanwhile keeps the window.
        if (self && !self->currentID_ && self->surface_)
            self->surface_->orderOut();
    });
}

void TaskbarPeek::show(const WindowItem& item)
{
    // Read before currentID_ is set, because isUp() depends on it; it decides between a cross-fade
    // and a fade-in.
    const bool wasUp = isUp();
    currentID_ = item.id;
    const std::optional<QRectF> frame = frameOf(item);
    if (!frame || !frame->isValid())
        return;
    const std::optional<platform::Display> screen = Coords::screenForAX(*frame);
    if (!screen)
        return;
    const QRectF screenFrame = Coords::toAX(screen->frame);
    // On a screen whose top left is (1920, 0), a window at (2000, 100) gets a rect at (80, 100);
    // the size is unchanged.
    const QRectF rect = frame->translated(-screenFrame.topLeft());
    if (!surface_ && factory_)
        surface_ = factory_();
    if (!surface_)
        return;
    surface_->setScreen(screenFrame);

    const bool pictures = WindowList::thumbnailsEnabled();
    std::optional<QImage> picture;
    if (!pictures) {
        images_.clear();
    } else {
        if (item.windowID)
            picture = images_.find(*item.windowID);
        if (!picture && item.thumbnail && !item.thumbnail->isNull())
            picture = item.thumbnail;
        if (!picture)
            picture = WindowList::cachedThumbnail(item.windowID);
        if (picture && picture->isNull())
            picture.reset();
    }
    content_ = PeekContent{item.id, picture, rect, item.icon};
    if (wasUp) {
        surface_->setContent(*content_, true);
    } else {
        surface_->setContent(*content_, false);
        surface_->fadeIn();
    }
    if (pictures && item.windowID && !item.isMinimized) {
        const double scale = screen->scale > 0 ? screen->scale : 1;
        // The size is asked for in the screen's pixels: a width of 800.4 at scale 1.5 is 1200.6
        // and becomes 1201. The lower bound of 1 keeps a tiny window from asking for an empty
        // picture.
        capture(item.id, *item.windowID,
                QSize(std::max(1, int(std::lround(rect.width() * scale))),
                      std::max(1, int(std::lround(rect.height() * scale)))));
    }
}

void TaskbarPeek::capture(const QString& id, quint32 window, QSize pixels)
{
    platform::ScreenCapture& service = platform::Platform::current().screenCapture();
    pool_.start([this, &service, id, window, pixels] {
        const platform::WindowCapture taken =
            service.captureWindow(window, pixels.width(), pixels.height(), false, true);
        const QImage picture = taken.ok() ? taken.image : QImage();
        // The queued call brings the result to this object's thread, so images_ and content_ are
        // not touched by the workers.
        QMetaObject::invokeMethod(
            this, [this, id, window, picture] { captured(id, window, picture); },
            Qt::QueuedConnection);
    });
}

void TaskbarPeek::captured(const QString& id, quint32 window, const QImage& picture)
{
    // A window that went, a failed capture or an empty picture changes nothing; nor does a
    // capture for a peek that moved on.
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0 || currentID_ != id)
        return;
    // Kept even when no content is up to receive it, so the next peek at this window can start
    // from it.
    images_.insert(window, picture);
    if (content_ && content_->id == id && surface_) {
        content_->image = picture;
        surface_->setContent(*content_, false);
    }
}
