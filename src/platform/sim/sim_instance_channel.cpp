/*
 * Channels of one desktop share a registry that maps an identifier to its holder, and forwarding
 * finds the holder there.
 */
#include "platform/sim/sim_instance_channel.h"

#include <QMetaObject>

namespace platform {

SimInstanceChannel::SimInstanceChannel(std::shared_ptr<SimInstanceRegistry> registry,
                                       QObject* parent)
    : InstanceChannel(parent), registry_(std::move(registry))
{}

bool SimInstanceChannel::claim(const QString& identifier)
{
    // Kept even when the claim fails, because forward uses it to find the holder.
    identifier_ = identifier;
    // A destroyed holder reads as null here, which frees its claim.
    QPointer<SimInstanceChannel>& holder = registry_->claims[identifier];
    if (holder && holder != this)
        return false;
    holder = this;
    return true;
}

bool SimInstanceChannel::forward(const QStringList& urls, bool activate)
{
    const QPointer<SimInstanceChannel> holder = registry_->claims.value(identifier_);
    if (!holder || holder == this)
        return false;
    // The holder is also the context object, so the queued call is dropped if it dies first.
    QMetaObject::invokeMethod(
        holder.data(), [holder, urls, activate] { emit holder->urlsReceived(urls, activate); },
        Qt::QueuedConnection);
    return true;
}

void SimInstanceChannel::release()
{
    if (registry_->claims.value(identifier_) == this)
        registry_->claims.remove(identifier_);
}

} // namespace platform
