#pragma once

#include "platform/hid_devices.h"

#include <QList>

#include <memory>

namespace platform {

// The simulated desktop's devices: tests connect and remove them and make them produce input;
// every open watch hears of it at once, on the calling (main) thread. None at first.
class SimHidDevices final : public HidDevices {
public:
    SimHidDevices();
    ~SimHidDevices() override;

    std::unique_ptr<HidManager> open(const QList<HidUsage>& matching, Handlers handlers) override;

    // Scripting. Connects a device with these properties and returns its handle; `usage`, when
    // given, is written into its properties ("PrimaryUsagePage", "PrimaryUsage").
    quint64 connect(QVariantMap properties, std::optional<HidUsage> usage = hid_usage::mouse);
    void remove(quint64 handle);
    // The device produced input.
    void input(quint64 handle);
    // Whether a watch can read the set of connected devices (it can at first).
    void setDeviceSetReadable(bool readable);
    // Whether open succeeds (it does at first).
    void setAvailable(bool available);

    // Records: how many watches were opened, and how many are open now.
    int openCount() const;
    int liveWatches() const;

private:
    struct Core;
    class Watch;
    using Handler = std::function<void(const HidDevice&)> Handlers::*;
    void tell(const HidDevice& device, Handler handler);

    std::shared_ptr<Core> core_;
};

} // namespace platform
