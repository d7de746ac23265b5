/*
 * Keeps a scripted set of input devices in one Core that the owner and its open watches share.
 * Connecting, removing or producing input goes through the Core's device list and then through
 * tell, which calls the fitting handler of each matching watch. Services are built from the same
 * list, so a property written through setServiceProperty also shows in the devices a watch reads
 * afterwards. Nothing here locks, so the calls belong on one thread.
 */
#include "platform/sim/sim_hid_devices.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace platform {

struct SimHidDevices::Core {
    QList<HidDevice> devices;
    // Not owned: a Watch adds itself when constructed and takes itself out when destroyed, so each
    // pointer here is to a living watch.
    QList<Watch*> watches;
    // Handles count up from 1 and are not reused after a removal, so leftover entries in the
    // handle-keyed containers below cannot attach to a later device.
    quint64 nextHandle = 1;
    int opened = 0;
    bool readable = true;
    bool available = true;
    QHash<quint64, QList<HidUsage>> extraUsages;
    QSet<quint64> withoutRegistryId;
    QList<PropertyWrite> writes;

    // The pointer leads into the list, so use it before devices are added or removed.
    HidDevice* find(quint64 handle)
    {
        const auto found = std::find_if(devices.begin(), devices.end(),
                                        [&](const HidDevice& d) { return d.handle == handle; });
        return found == devices.end() ? nullptr : &*found;
    }
};

class SimHidDevices::Watch final : public HidManager {
public:
    Watch(std::shared_ptr<Core> core, QList<HidUsage> matching, Handlers handlers)
        : core_(std::move(core)), matching_(std::move(matching)), handlers_(std::move(handlers))
    {
        core_->watches.append(this);
    }
    ~Watch() override { core_->watches.removeOne(this); }

    std::optional<QList<HidDevice>> devices() const override
    {
        if (!core_->readable)
            return std::nullopt;
        QList<HidDevice> matching;
        for (const HidDevice& device : core_->devices) {
            if (matches(device))
                matching.append(device);
        }
        return matching;
    }

    bool matches(const HidDevice& device) const
    {
        const std::optional<HidUsage> usage = HidDevices::usageOf(device);
        return usage && matching_.contains(*usage);
    }
    const Handlers& handlers() const { return handlers_; }

private:
    // Shared ownership keeps the Core alive for the destructor above, even when the watch outlives
    // the SimHidDevices that opened it.
    std::shared_ptr<Core> core_;
    QList<HidUsage> matching_;
    Handlers handlers_;
};

SimHidDevices::SimHidDevices() : core_(std::make_shared<Core>()) {}

SimHidDevices::~SimHidDevices() = default;

std::unique_ptr<HidManager> SimHidDevices::open(const QList<HidUsage>& matching, Handlers handlers)
{
    if (!core_->available)
        return nullptr;
    ++core_->opened;
    return std::make_unique<Watch>(core_, matching, std::move(handlers));
}

quint64 SimHidDevices::connect(QVariantMap properties, std::optional<HidUsage> usage)
{
    // Replaces entries of the same names that the caller passed; without a usage the properties
    // stay as given.
    if (usage) {
        properties.insert(QStringLiteral("PrimaryUsagePage"), usage->page);
        properties.insert(QStringLiteral("PrimaryUsage"), usage->usage);
    }
    const HidDevice device{core_->nextHandle++, std::move(properties)};
    // Added before the watches are told, so a handler that reads the device set already finds the
    // new device.
    core_->devices.append(device);
    tell(device, &Handlers::matched);
    return device.handle;
}

void SimHidDevices::remove(quint64 handle)
{
    const auto found =
        std::find_if(core_->devices.begin(), core_->devices.end(),
                     [&](const HidDevice& device) { return device.handle == handle; });
    if (found == core_->devices.end())
        return;
    // Copied because erasing ends the iterator's validity, while the handlers still need the
    // device; by then it is gone from the list.
    const HidDevice device = *found;
    core_->devices.erase(found);
    tell(device, &Handlers::removed);
}

void SimHidDevices::input(quint64 handle)
{
    const auto found =
        std::find_if(core_->devices.begin(), core_->devices.end(),
                     [&](const HidDevice& device) { return device.handle == handle; });
    if (found == core_->devices.end())
        return;
    // A copy, since a handler may connect or remove devices and so change the list under the
    // iterator.
    const HidDevice device = *found;
    tell(device, &Handlers::input);
}

void SimHidDevices::tell(const HidDevice& device, Handler handler)
{
    // A handler may open or close watches: each one still open hears of the device once.
    const QList<Watch*> watches = core_->watches;
    for (Watch* watch : watches) {
        // The membership test must come first: an earlier handler may have destroyed this watch,
        // and the copied pointer may then only be compared, not followed. A watch opened during
        // the loop is not in the copy and hears nothing of this event.
        if (core_->watches.contains(watch) && watch->matches(device) && watch->handlers().*handler)
            (watch->handlers().*handler)(device);
    }
}

std::optional<QList<HidService>> SimHidDevices::services() const
{
    if (!core_->available)
        return std::nullopt;
    QList<HidService> services;
    for (const HidDevice& device : core_->devices) {
        HidService service;
        if (!core_->withoutRegistryId.contains(device.handle))
            service.registryId = device.handle;
        service.properties = device.properties;
        if (const std::optional<HidUsage> usage = HidDevices::usageOf(device))
            service.usages.append(*usage);
        // Primary usage first, then the added ones in the order of addUsage: a mouse given a touch
        // pad usage lists mouse, touch pad. A repeated usage is listed again.
        service.usages.append(core_->extraUsages.value(device.handle));
        services.append(std::move(service));
    }
    return services;
}

bool SimHidDevices::setServiceProperty(quint64 registryId, const QString& key,
                                       const QVariant& value)
{
    HidDevice* device = core_->find(registryId);
    // A device with a hidden registry identity cannot be addressed, although its handle is known
    // here. Refused writes are not recorded.
    if (!core_->available || !device || core_->withoutRegistryId.contains(registryId))
        return false;
    device->properties.insert(key, value);
    core_->writes.append({registryId, key, value});
    return true;
}

void SimHidDevices::addUsage(quint64 handle, HidUsage usage)
{
    core_->extraUsages[handle].append(usage);
}

void SimHidDevices::hideRegistryId(quint64 handle)
{
    core_->withoutRegistryId.insert(handle);
}

QVariantMap SimHidDevices::properties(quint64 handle) const
{
    const HidDevice* device = core_->find(handle);
    return device ? device->properties : QVariantMap();
}

const QList<SimHidDevices::PropertyWrite>& SimHidDevices::propertyWrites() const
{
    return core_->writes;
}

void SimHidDevices::clearPropertyWrites()
{
    core_->writes.clear();
}

void SimHidDevices::setDeviceSetReadable(bool readable)
{
    core_->readable = readable;
}

void SimHidDevices::setAvailable(bool available)
{
    core_->available = available;
}

int SimHidDevices::openCount() const
{
    return core_->opened;
}

int SimHidDevices::liveWatches() const
{
    return int(core_->watches.size());
}

} // namespace platform
