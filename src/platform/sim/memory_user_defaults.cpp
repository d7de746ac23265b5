#include "platform/sim/memory_user_defaults.h"

namespace platform {

std::uint64_t MemoryUserDefaults::DomainStore::firstStamp()
{
    static std::atomic<std::uint64_t> stores{0};
    return (stores.fetch_add(1, std::memory_order_relaxed) + 1) << 32;
}

MemoryUserDefaults::MemoryUserDefaults(QString standardDomain, std::shared_ptr<DomainStore> store)
    : UserDefaults(std::move(standardDomain)), store_(std::move(store))
{
}

std::optional<QVariantMap> MemoryUserDefaults::persistentDomain(const QString& name) const
{
    std::lock_guard lock(store_->mutex);
    const auto found = store_->domains.constFind(name);
    if (found == store_->domains.constEnd())
        return std::nullopt;
    return *found;
}

bool MemoryUserDefaults::setPersistentDomain(const QVariantMap& values, const QString& name)
{
    if (!isValidDomainName(name) || !isPropertyListValue(QVariant(values)))
        return false;
    std::lock_guard lock(store_->mutex);
    store_->domains.insert(name, values);
    store_->changes.fetch_add(1, std::memory_order_release);
    return true;
}

bool MemoryUserDefaults::removePersistentDomain(const QString& name)
{
    std::lock_guard lock(store_->mutex);
    store_->domains.remove(name);
    store_->changes.fetch_add(1, std::memory_order_release);
    return true;
}

std::uint64_t MemoryUserDefaults::domainStamp(const QString&) const
{
    return store_->changes.load(std::memory_order_acquire);
}

} // namespace platform
