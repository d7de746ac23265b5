#pragma once

#include "platform/hid_devices.h"

#include <QString>

namespace platform {

// The pointing devices of the kernel's input subsystem, read from sysfs
// ("<sys>/class/input/input<N>": name, ids, bus and capability bitmaps): a device with relative
// X and Y and a left button is a mouse, one with absolute X and Y, the pointer property and a
// touch is a pointer (a trackpad). Handles are the kernel's input numbers. Devices coming and
// going are seen through the device folder ("<dev>/input"), and input through the device's
// event node, opened read only, never grabbed, and only what arrives is noted, never what it
// says; a node this user may not read is simply not watched (no input is then reported).
// Properties: "Product" (the name), "VendorID" and "ProductID", "Transport" ("USB",
// "Bluetooth", "I2C", "SPI"... by the bus) and "Built-In" (true for the buses inside the
// machine: the PS/2 controller, I2C, SPI and the host bus). There is no event system whose
// services carry a device's acceleration and resolution: services() gives nothing, so no
// pointer setting is ever read or set here.
class LinuxHidDevices final : public HidDevices {
public:
    explicit LinuxHidDevices(QString sysRoot = QStringLiteral("/sys"),
                             QString devRoot = QStringLiteral("/dev"));

    std::unique_ptr<HidManager> open(const QList<HidUsage>& matching, Handlers handlers) override;

    // The device the input folder `folder` (".../input<N>") describes, with its event node's
    // name ("event<M>", empty without one); nothing when it is no pointing device.
    struct Found {
        HidDevice device;
        QString eventNode;
    };
    static std::optional<Found> read(const QString& folder);

private:
    class Watch;
    QString sysRoot_;
    QString devRoot_;
};

} // namespace platform
