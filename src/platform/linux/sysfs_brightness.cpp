/*
 * Picks one backlight device by reading small files under a root folder, and turns its raw value
 * into a level from 0 to 1 and back. Reading and writing both go through device(), which scans the
 * folder afresh on each call, so no chosen device is remembered between calls. Only the write
 * needs the bus: it sends the device's name and raw value to the login manager and waits for the
 * reply.
 */
#include "platform/linux/sysfs_brightness.h"

#include <QDBusMessage>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// A small attribute file's text, trimmed; none when it cannot be read.
std::optional<QByteArray> backlightAttribute(const QString& folder, const char* name)
{
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The read is bounded, and the trim takes off the newline that would otherwise break the
    // comparison with "firmware" and its like.
    return file.read(64).trimmed();
}

std::optional<qint64> backlightNumber(const QString& folder, const char* name)
{
    const std::optional<QByteArray> text = backlightAttribute(folder, name);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text->toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Firmware before platform before raw; anything else last.
int backlightRank(const std::optional<QByteArray>& type)
{
    // An optional without a value equals no string, so a device whose type cannot be read falls
    // through to rank 3 and is still usable.
    if (type == "firmware")
        return 0;
    if (type == "platform")
        return 1;
    if (type == "raw")
        return 2;
    return 3;
}

const QString backlightLogin = QStringLiteral("org.freedesktop.login1");
// "auto" is the caller's own session.
const QString backlightSession = QStringLiteral("/org/freedesktop/login1/session/auto");

// The name becomes part of a path here and an argument to the login manager, so it must be a
// single path component.
bool backlightNameIsPlain(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

} // namespace

SysfsBrightness::SysfsBrightness(QString root, QDBusConnection systemBus, int callTimeoutMs)
    : root_(std::move(root)), bus_(std::move(systemBus)), callTimeoutMs_(callTimeoutMs)
{}

std::optional<SysfsBrightness::Device> SysfsBrightness::device() const
{
    const QStringList names =
        QDir(root_).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    std::optional<Device> best;
    int bestRank = 0;
    for (const QString& name : names) {
        if (!backlightNameIsPlain(name))
            continue;
        const QString folder = root_ + QLatin1Char('/') + name;
        const std::optional<qint64> maximum = backlightNumber(folder, "max_brightness");
        const std::optional<qint64> brightness = backlightNumber(folder, "brightness");
        // A positive maximum lets level() divide by it, and the upper bound lets valueFor()'s
        // result fit the quint32 that setLevel() sends.
        if (!maximum || *maximum <= 0 || *maximum > std::numeric_limits<quint32>::max() ||
            !brightness)
            continue;
        const int rank = backlightRank(backlightAttribute(folder, "type"));
        // The names come sorted, so refusing an equal rank keeps the first by name. With raw "a",
        // firmware "b" and firmware "c", "b" replaces "a" and "c" is passed over.
        if (best && rank >= bestRank)
            continue;
        best = Device{name, std::clamp<qint64>(*brightness, 0, *maximum), *maximum};
        bestRank = rank;
    }
    return best;
}

qint64 SysfsBrightness::valueFor(double level, qint64 maximum)
{
    // A level of 0.5 with a maximum of 255 gives 127.5, which rounds to 128; a level of 1.7 is
    // clamped and gives 255.
    return std::llround(std::clamp(level, 0.0, 1.0) * double(maximum));
}

std::optional<double> SysfsBrightness::level() const
{
    const std::optional<Device> found = device();
    if (!found)
        return std::nullopt;
    return double(found->brightness) / double(found->maximum);
}

bool SysfsBrightness::setLevel(double level)
{
    // std::clamp passes NaN through, and rounding it to an integer gives no meaningful value.
    if (std::isnan(level))
        return false;
    const std::optional<Device> found = device();
    if (!found || !bus_.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        backlightLogin, backlightSession, QStringLiteral("org.freedesktop.login1.Session"),
        QStringLiteral("SetBrightness"));
    call << QStringLiteral("backlight") << found->name
         << quint32(valueFor(level, found->maximum));
    // Blocks the caller for up to callTimeoutMs_; an error reply or a timeout is not a
    // ReplyMessage and gives false.
    return bus_.call(call, QDBus::Block, callTimeoutMs_).type() == QDBusMessage::ReplyMessage;
}

} // namespace platform
