#pragma once

#include "platform/user_defaults.h"

#include <QHash>

#include <atomic>
#include <memory>
#include <mutex>

namespace platform {

// Domains held in memory. Several MemoryUserDefaults (one per simulated program) can share
// one DomainStore, as programs share the defaults system.
class MemoryUserDefaults final : public UserDefaults {
public:
    struct DomainStore {
        std::mutex mutex;
        QHash<QString, QVariantMap> domains;
        // Grows at every write or removal of any domain; each store counts from a number of
        // its own, so that two stores never give the same stamp.
        std::atomic<std::uint64_t> changes{firstStamp()};
        static std::uint64_t firstStamp();
    };

    explicit MemoryUserDefaults(QString standardDomain,
                                std::shared_ptr<DomainStore> store = std::make_shared<DomainStore>());

    std::optional<QVariantMap> persistentDomain(const QString& name) const override;
    bool setPersistentDomain(const QVariantMap& values, const QString& name) override;
    bool removePersistentDomain(const QString& name) override;
    std::uint64_t domainStamp(const QString& name) const override;

    const std::shared_ptr<DomainStore>& store() const { return store_; }

private:
    std::shared_ptr<DomainStore> store_;
};

} // namespace platform
