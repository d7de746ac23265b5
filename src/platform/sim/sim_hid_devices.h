#pragma once

#include "platform/hid_devices.h"

#include <QList>

#include <memory>

namespace platform {

// The simulated desktop's devices: tests connect and remove them and make them produce input;
// every open watch hears of it at once, on the calling (main) thread. None at first. Each
// device is also a service of the event system, its registry identity its handle, conforming
// to its primary usage and those a test adds; a property set there changes the device's
// properties.
class SimHidDevices final : public HidDevices {
public:
    SimHidDevices();
    ~SimHidDevices() override;

    std::unique_ptr<HidManager> open(const QList<HidUsage>& matching, Handlers handlers) override;
    // Nothing while the service is not available.
    std::optional<QList<HidService>> services() const override;
    bool setServiceProperty(quint64 registryId, const QString& key, const QVariant& value) override;

    // Scripting. Connects a device with these properties and returns its handle; `usage`, when
    // given, is written into its properties ("PrimaryUsagePage", "PrimaryUsage").
    quint64 connect(QVariantMap properties, std::optional<HidUsage> usage = hid_usage::mouse);
    void remove(quint64 handle);
    // The device produced input.
    void input(quint64 handle);
    // Whether a watch can read the set of connected devices (it can at first).
    void setDeviceSetReadable(bool readable);
    // Whether open succeeds and the event system answers (both do at first).
    void setAvailable(bool available);
    // The device's service conforms to `usage` too (an external trackpad: the touch pad).
    void addUsage(quint64 handle, HidUsage usage);
    // The device's service gives no registry identity.
    void hideRegistryId(quint64 handle);
    // The device's properties as they are now; empty for an unknown handle.
    QVariantMap properties(quint64 handle) const;

    // Records: how many watches were opened, and how many are open now.
    int openCount() const;
    int liveWatches() const;
    // Every property set on a service, in order.
    struct PropertyWrite {
        quint64 registryId = 0;
        QString key;
        QVariant value;
        bool operator==(const PropertyWrite&) const = default;
    };
    const QList<PropertyWrite>& propertyWrites() const;
    void clearPropertyWrites();

private:
    struct Core;
    class Watch;
    using Handler = std::function<void(const HidDevice&)> Handlers::*;
    void tell(const HidDevice& device, Handler handler);

    std::shared_ptr<Core> core_;
};

} // namespace platform
