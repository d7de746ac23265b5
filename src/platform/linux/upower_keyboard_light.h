#pragma once

#include "platform/display_services.h"

#include <QDBusConnection>

#include <optional>

namespace platform {

// The keyboard backlight through UPower's KbdBacklight object on the system bus
// (/org/freedesktop/UPower/KbdBacklight): GetMaxBrightness and GetBrightness read it,
// SetBrightness writes it, and its BrightnessChanged signal is followed. Its maximum is read once,
// at the first use: a light that is not there then (no UPower, or a maximum of 0) stays absent.
// UPower has no low-light automatic brightness and no idle turn-off: those stay absent. Main
// thread.
class UPowerKeyboardLight final : public KeyboardLight {
    Q_OBJECT
public:
    explicit UPowerKeyboardLight(QDBusConnection systemBus, int callTimeoutMs = 2000,
                                 QObject* parent = nullptr);

    std::optional<double> level() const override;
    bool setLevel(double level) override;

    // The light's steps; none without one.
    std::optional<qint32> maximum() const;

private slots:
    void brightnessChanged(qint32 value);

private:
    void resolve() const;
    std::optional<qint32> callNumber(const QString& method) const;

    QDBusConnection bus_;
    int callTimeoutMs_;
    mutable bool resolved_ = false;
    mutable std::optional<qint32> maximum_;
    mutable std::optional<qint32> value_;
};

} // namespace platform
