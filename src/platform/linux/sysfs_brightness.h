#pragma once

#include "platform/display_services.h"

#include <QDBusConnection>
#include <QString>

#include <optional>

namespace platform {

// The built-in display's backlight as the kernel's backlight class shows it: one folder per
// device under `root` (/sys/class/backlight) with its "type", "brightness" and
// "max_brightness". Of the devices, a firmware one is taken before a platform one before a raw
// one, and by name among equals; a device whose name could leave the folder, or whose maximum
// is not a positive whole number, is skipped. The level is read from the files and written
// through the login manager's SetBrightness on the caller's own session, so it needs neither
// root nor a device rule. Main thread.
class SysfsBrightness final : public Brightness {
public:
    struct Device {
        QString name;
        qint64 brightness = 0;
        qint64 maximum = 0;
    };

    SysfsBrightness(QString root, QDBusConnection systemBus, int callTimeoutMs = 2000);

    std::optional<double> level() const override;
    bool setLevel(double level) override;

    // The device driven now; none without a usable one.
    std::optional<Device> device() const;
    // The device's value for a level: 0...maximum, rounded to the nearest.
    static qint64 valueFor(double level, qint64 maximum);

private:
    QString root_;
    QDBusConnection bus_;
    int callTimeoutMs_;
};

} // namespace platform
