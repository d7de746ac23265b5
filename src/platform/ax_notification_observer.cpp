/*
 * Keeps the (handle, notification) pairs registered for one program and emits `notified` for each
 * delivered event that matches one. A mutex guards the pairs and the refused names, which
 * different threads may touch.
 */
#include "platform/ax_notification_observer.h"

namespace platform {

AXNotificationObserver::AXNotificationObserver(qint64 pid, Qt::ConnectionType delivery)
    : pid_(pid), delivery_(delivery)
{}

AXError AXNotificationObserver::addNotification(const AXElement& element,
                                                const QString& notification)
{
    if (element.pid != pid_)
        return AXError::illegalArgument;
    std::lock_guard lock(mutex_);
    if (element.isApplication() && refused_.contains(notification))
        return AXError::failure;
    // Duplicates are kept: a pair added twice still matches after one removal.
    registrations_.append({element.handle, notification});
    return AXError::success;
}

AXError AXNotificationObserver::removeNotification(const AXElement& element,
                                                   const QString& notification)
{
    std::lock_guard lock(mutex_);
    return registrations_.removeOne(qMakePair(element.handle, notification)) ? AXError::success
                                                                             : AXError::noValue;
}

void AXNotificationObserver::setRefusedOnApplication(QStringList notifications)
{
    std::lock_guard lock(mutex_);
    refused_ = std::move(notifications);
}

void AXNotificationObserver::deliver(qint64 pid, quint64 handle, const QString& notification)
{
    if (pid != pid_)
        return;
    {
        // Held for the lookup only, so a slot run directly by the emit below can add or remove
        // registrations without deadlock.
        std::lock_guard lock(mutex_);
        // A pair with handle 0, the program's own element, matches that notification from any
        // handle.
        if (!registrations_.contains(qMakePair(handle, notification)) &&
            !registrations_.contains(qMakePair(quint64(0), notification)))
            return;
    }
    const AXElement element{pid, handle, 0};
    // Queued, the signal waits for this object's event loop; otherwise it is emitted on the
    // caller's thread.
    if (delivery_ == Qt::QueuedConnection) {
        QMetaObject::invokeMethod(
            this, [this, element, notification] { emit notified(element, notification); },
            Qt::QueuedConnection);
    } else {
        emit notified(element, notification);
    }
}

} // namespace platform
