#include "platform/sim/sim_hid_devices.h"

#include <algorithm>

namespace platform {

struct SimHidDevices::Core {
    QList<HidDevice> devices;
    QList<Watch*> watches;
    quint64 nextHandle = 1;
    int opened = 0;
    bool readable = true;
    bool available = true;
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
    if (usage) {
        properties.insert(QStringLiteral("PrimaryUsagePage"), usage->page);
        properties.insert(QStringLiteral("PrimaryUsage"), usage->usage);
    }
    const HidDevice device{core_->nextHandle++, std::move(properties)};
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
    const HidDevice device = *found;
    tell(device, &Handlers::input);
}

void SimHidDevices::tell(const HidDevice& device, Handler handler)
{
    // A handler may open or close watches: each one still open hears of the device once.
    const QList<Watch*> watches = core_->watches;
    for (Watch* watch : watches) {
        if (core_->watches.contains(watch) && watch->matches(device) && watch->handlers().*handler)
            (watch->handlers().*handler)(device);
    }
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
