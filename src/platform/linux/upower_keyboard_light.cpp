/*
 * Drives a keyboard light over the system bus and keeps its maximum and last known value in
 * memory. The public methods first go through resolve(), which asks the service once and
 * subscribes to its signal; later reads come from the cache. The cached value is renewed by a
 * successful setLevel() and by brightnessChanged(), and only the latter emits changed().
 */
#include "platform/linux/upower_keyboard_light.h"

#include <QDBusMessage>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

const QString kbdUpowerService = QStringLiteral("org.freedesktop.UPower");
const QString kbdPath = QStringLiteral("/org/freedesktop/UPower/KbdBacklight");
const QString kbdInterface = QStringLiteral("org.freedesktop.UPower.KbdBacklight");

} // namespace

UPowerKeyboardLight::UPowerKeyboardLight(QDBusConnection systemBus, int callTimeoutMs,
                                         QObject* parent)
    : KeyboardLight(parent), bus_(std::move(systemBus)), callTimeoutMs_(callTimeoutMs)
{}

std::optional<qint32> UPowerKeyboardLight::callNumber(const QString& method) const
{
    const QDBusMessage reply = bus_.call(
        QDBusMessage::createMethodCall(kbdUpowerService, kbdPath, kbdInterface, method), QDBus::Block,
        callTimeoutMs_);
    // An error, a timeout and a reply of another shape all become "no number".
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return std::nullopt;
    bool ok = false;
    const qint32 value = reply.arguments().first().toInt(&ok);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

void UPowerKeyboardLight::resolve() const
{
    if (resolved_)
        return;
    // Set before the first call, so a failed attempt is not repeated and later reads do not block
    // again.
    resolved_ = true;
    if (!bus_.isConnected())
        return;
    const std::optional<qint32> maximum = callNumber(QStringLiteral("GetMaxBrightness"));
    if (!maximum || *maximum <= 0)
        return;
    maximum_ = maximum;
    // This may fail while the maximum is known: level() then gives none until a signal or a
    // successful setLevel() supplies a value.
    value_ = callNumber(QStringLiteral("GetBrightness"));
    // The lookup happens inside const getters, but subscribing needs a non-const bus and receiver.
    auto* self = const_cast<UPowerKeyboardLight*>(this);
    self->bus_.connect(kbdUpowerService, kbdPath, kbdInterface, QStringLiteral("BrightnessChanged"), self,
                 SLOT(brightnessChanged(qint32)));
}

std::optional<qint32> UPowerKeyboardLight::maximum() const
{
    resolve();
    return maximum_;
}

std::optional<double> UPowerKeyboardLight::level() const
{
    resolve();
    if (!maximum_ || !value_)
        return std::nullopt;
    return std::clamp(double(*value_) / double(*maximum_), 0.0, 1.0);
}

bool UPowerKeyboardLight::setLevel(double level)
{
    resolve();
    if (!maximum_ || std::isnan(level))
        return false;
    // With a maximum of 3, a level of 0.5 gives 1.5 and is sent as 2, so level() then reads about
    // 0.67.
    const auto value = qint32(std::lround(std::clamp(level, 0.0, 1.0) * double(*maximum_)));
    QDBusMessage call =
        QDBusMessage::createMethodCall(kbdUpowerService, kbdPath, kbdInterface, "SetBrightness");
    call << value;
    const QDBusMessage reply = bus_.call(call, QDBus::Block, callTimeoutMs_);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return false;
    // Remembered so that a signal reporting this same value finds nothing new and emits nothing.
    value_ = value;
    return true;
}

void UPowerKeyboardLight::brightnessChanged(qint32 value)
{
    if (!maximum_ || value_ == value)
        return;
    // Clamped to the known range: with a maximum of 3, a reported 5 is kept as 3.
    value_ = std::clamp(value, 0, *maximum_);
    emit changed();
}

} // namespace platform
