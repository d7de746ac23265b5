#include "tray/notification_swipe.h"

#include "platform/platform.h"

#include <QCoreApplication>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

NotificationSwipe*& installedSwipe()
{
    static NotificationSwipe* instance = nullptr;
    return instance;
}

SwipeScroll::Phase phaseOf(Qt::ScrollPhase phase)
{
    switch (phase) {
    case Qt::ScrollBegin:
        return SwipeScroll::Phase::began;
    case Qt::ScrollUpdate:
        return SwipeScroll::Phase::changed;
    case Qt::ScrollEnd:
        return SwipeScroll::Phase::ended;
    case Qt::NoScrollPhase:
    case Qt::ScrollMomentum:
        break;
    }
    return SwipeScroll::Phase::none;
}

} // namespace

SwipeScroll SwipeScroll::from(const QWheelEvent& event)
{
    SwipeScroll scroll;
    if (!event.pixelDelta().isNull())
        scroll.precise = QPointF(event.pixelDelta());
    scroll.inverted = event.inverted();
    scroll.phase = phaseOf(event.phase());
    scroll.momentum = event.phase() == Qt::ScrollMomentum;
    return scroll;
}

NotificationSwipe::NotificationSwipe(platform::Scheduler& scheduler, QObject* parent)
    : QObject(parent), scheduler_(scheduler)
{}

NotificationSwipe::~NotificationSwipe()
{
    cancelReleaseTimer();
    if (installedSwipe() == this)
        installedSwipe() = nullptr;
}

NotificationSwipe& NotificationSwipe::shared()
{
    if (installedSwipe() == nullptr) {
        // The program's own lives as long as the program.
        static NotificationSwipe* own =
            new NotificationSwipe(platform::Platform::current().scheduler());
        installedSwipe() = own;
    }
    return *installedSwipe();
}

void NotificationSwipe::install(NotificationSwipe* instance)
{
    installedSwipe() = instance;
}

void NotificationSwipe::start()
{
    if (watching_)
        return;
    watching_ = true;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

void NotificationSwipe::stop()
{
    if (watching_) {
        watching_ = false;
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }
    cancelReleaseTimer();
    gesture_.reset();
    dismiss_ = nullptr;
    setTarget(std::nullopt);
    setOffset(0, Motion::immediate);
}

void NotificationSwipe::hover(const QString& id, bool inside, std::function<void()> dismiss)
{
    if (isTracking())
        return;
    if (inside) {
        dismiss_ = std::move(dismiss);
        setTarget(id);
    } else if (target_ == id) {
        dismiss_ = nullptr;
        setTarget(std::nullopt);
    }
}

bool NotificationSwipe::handle(const SwipeScroll& event)
{
    if (!event.precise || !target_)
        return false;
    if (event.momentum)
        return isTracking();

    // Finger direction: positive x means the fingers move to the right.
    const double sign = event.inverted ? 1 : -1;
    const double dx = event.precise->x() * sign;
    const double dy = event.precise->y() * sign;

    const bool phased = event.phase != SwipeScroll::Phase::none;
    bool begins =
        event.phase == SwipeScroll::Phase::began || event.phase == SwipeScroll::Phase::mayBegin;
    const bool ends =
        event.phase == SwipeScroll::Phase::ended || event.phase == SwipeScroll::Phase::cancelled;
    if (!phased) {
        // Without phases a gesture is a run of deltas with no pause of 120 ms in it.
        begins = releaseTimer_ == platform::TimerId::none;
        armReleaseTimer();
    }
    if (begins)
        gesture_.reset();

    if (!gesture_) {
        if (std::abs(dx) + std::abs(dy) <= decisionThreshold)
            return false;
        gesture_ = Gesture{std::abs(dx) > std::abs(dy), 0};
    }
    if (!gesture_->horizontal) {
        if (ends)
            gesture_.reset();
        return false;
    }

    double offset = gesture_->offset + dx;
    offset = std::isnan(offset) ? 0 : std::max(offset, 0.0);
    gesture_->offset = offset;
    if (!ends) {
        setOffset(offset, Motion::immediate);
        return true;
    }
    release(offset);
    return true;
}

void NotificationSwipe::release(double offset)
{
    cancelReleaseTimer();
    gesture_.reset();
    if (offset > dismissThreshold) {
        std::function<void()> action = dismiss_;
        setOffset(flyOutOffset, Motion::flyOut);
        const QPointer<NotificationSwipe> self(this);
        flyOutTimer_ = scheduler_.after(flyOutFor, [self, action] {
            if (action)
                action();
            if (self) {
                self->flyOutTimer_ = platform::TimerId::none;
                self->dismiss_ = nullptr;
                self->setTarget(std::nullopt);
                self->setOffset(0, Motion::immediate);
            }
        });
    } else {
        setOffset(0, Motion::springBack);
    }
}

double NotificationSwipe::offsetFor(const QString& id) const
{
    return target_ == id ? offset_ : 0;
}

double NotificationSwipe::opacityFor(double offset)
{
    if (!(offset > 0))
        return 1;
    return 1 - (1 - minimumOpacity) * std::min(1.0, offset / flyOutOffset);
}

bool NotificationSwipe::eventFilter(QObject* watched, QEvent* event)
{
    // A wheel event reaches the filter once for the window and once per widget it passes
    // through; only the window's copy counts.
    if (event->type() == QEvent::Wheel && watched->isWindowType())
        return handle(SwipeScroll::from(*static_cast<QWheelEvent*>(event)));
    return QObject::eventFilter(watched, event);
}

void NotificationSwipe::setOffset(double offset, Motion motion)
{
    if (offset == offset_ && motion == Motion::immediate)
        return;
    offset_ = offset;
    emit offsetChanged(offset_, motion);
}

void NotificationSwipe::setTarget(std::optional<QString> target)
{
    if (target == target_)
        return;
    target_ = std::move(target);
    emit targetChanged();
}

void NotificationSwipe::armReleaseTimer()
{
    cancelReleaseTimer();
    releaseTimer_ = scheduler_.after(releaseAfter, [this] {
        releaseTimer_ = platform::TimerId::none;
        releaseTimedOut();
    });
}

void NotificationSwipe::cancelReleaseTimer()
{
    if (releaseTimer_ != platform::TimerId::none)
        scheduler_.cancel(releaseTimer_);
    releaseTimer_ = platform::TimerId::none;
}

void NotificationSwipe::releaseTimedOut()
{
    if (!gesture_)
        return;
    if (!gesture_->horizontal) {
        gesture_.reset();
        return;
    }
    release(gesture_->offset);
}
