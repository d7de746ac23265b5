/*
 * Turns a repeated permission poll into change notices: the constructor fills the cache before it
 * starts the timer, and from then on each tick compares a fresh set of answers with the cached
 * one.
 */
#include "core/access_watcher.h"

#include "platform/platform.h"
#include "platform/scheduler.h"

#include <QPointer>

AccessWatcher::AccessWatcher(QObject* parent) : QObject(parent)
{
    refresh();
    scheduler_ = &platform::Platform::current().scheduler();
    // The timer's closure holds a guarded pointer, so a tick that comes after destruction does
    // nothing.
    QPointer<AccessWatcher> self(this);
    timer_ = scheduler_->every(pollInterval, [self] {
        if (self)
            self->refresh();
    });
}

AccessWatcher::~AccessWatcher()
{
    scheduler_->cancel(timer_);
}

AccessWatcher& AccessWatcher::shared()
{
    // Never destroyed: it polls until the process ends, when the platform may already be gone.
    static AccessWatcher* const instance = new AccessWatcher;
    return *instance;
}

bool AccessWatcher::allGranted() const
{
    return granted_.value(Permission::accessibility, false) &&
           granted_.value(Permission::inputMonitoring, false);
}

void AccessWatcher::refresh()
{
    Granted fresh;
    for (Permission::Value permission : Permission::allCases())
        fresh.insert(permission, Permission::isGranted(permission));
    if (fresh == granted_)
        return;
    const bool firstFill = granted_.isEmpty();
    // Stored before anyone is told, so listeners that ask back see the new answers.
    granted_ = std::move(fresh);
    if (firstFill)
        return;
    emit grantedChanged();
    if (onChange_)
        onChange_();
}
