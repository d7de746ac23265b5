#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

// One connected human-interface device as the system describes it: its properties by the
// system's key names ("Product", "Transport", "Built-In", "VendorID", "ProductID",
// "PrimaryUsagePage", "PrimaryUsage"); any of them may be missing, or of another type.
struct HidDevice {
    // The device's identity while it stays connected; a device connected again gets a new one.
    quint64 handle = 0;
    QVariantMap properties;
    bool operator==(const HidDevice&) const = default;
};

// A kind of device by its usage page and usage.
struct HidUsage {
    int page = 0;
    int usage = 0;
    bool operator==(const HidUsage&) const = default;
};

namespace hid_usage {
inline constexpr int genericDesktopPage = 1;
// Generic Desktop: a pointing device (trackpads), and a mouse.
inline constexpr HidUsage pointer{genericDesktopPage, 1};
inline constexpr HidUsage mouse{genericDesktopPage, 2};
inline constexpr int digitizerPage = 13;
// Digitizer: a touch pad (a trackpad also conforms to this when it says it is a mouse).
inline constexpr HidUsage touchPad{digitizerPage, 5};
} // namespace hid_usage

// One device's service in the system's event system, where the pointer's settings of a device
// live: its properties by the system's key names (those of HidDevice, and the settable
// "HIDMouseAcceleration" and "HIDPointerResolution"), any of them missing or of another type at
// times, and every usage it conforms to.
struct HidService {
    // The device's registry identity while it stays connected; none when the system gives none.
    std::optional<quint64> registryId;
    QVariantMap properties;
    QList<HidUsage> usages;
    bool conformsTo(HidUsage usage) const { return usages.contains(usage); }
    bool operator==(const HidService&) const = default;
};

// One client's watch over the devices of some usages, from HidDevices::open to its
// destruction. Main thread.
class HidManager {
public:
    HidManager() = default;
    HidManager(const HidManager&) = delete;
    HidManager& operator=(const HidManager&) = delete;
    virtual ~HidManager() = default;

    // The matching devices connected now; nothing when the system cannot tell.
    virtual std::optional<QList<HidDevice>> devices() const = 0;
};

// The human-interface devices: which are connected, and which one produced input. The watch is
// read only: it changes no device and keeps input from no one. Apart from it, the event system's
// services carry the pointer's settings of each device, which the program may change.
class HidDevices {
public:
    // Each runs on the main thread with the device concerned.
    struct Handlers {
        std::function<void(const HidDevice&)> matched;
        std::function<void(const HidDevice&)> removed;
        // The device produced input (a movement report, a press...). Called at most once per
        // batch of reports the system hands over together.
        std::function<void(const HidDevice&)> input;
    };

    HidDevices() = default;
    HidDevices(const HidDevices&) = delete;
    HidDevices& operator=(const HidDevices&) = delete;
    virtual ~HidDevices() = default;

    // Main thread. Watches the devices of any of the `matching` usages: `matched` runs for each
    // one that connects later, `removed` for each one that goes, `input` as they are used.
    // Nothing when the system offers no device service.
    virtual std::unique_ptr<HidManager> open(const QList<HidUsage>& matching,
                                             Handlers handlers) = 0;

    // Main thread. The event system's services of the connected devices, with their properties
    // as they are now; nothing when the system offers no event system (the default).
    virtual std::optional<QList<HidService>> services() const { return std::nullopt; }
    // Main thread. Sets one property of the service with that registry identity; false when the
    // service is gone or the property cannot be set here (the default).
    virtual bool setServiceProperty(quint64 registryId, const QString& key, const QVariant& value)
    {
        Q_UNUSED(registryId);
        Q_UNUSED(key);
        Q_UNUSED(value);
        return false;
    }

    // The usage a device's properties give it, when they give one.
    static std::optional<HidUsage> usageOf(const HidDevice& device);
};

} // namespace platform
