#include "platform/sim/sim_volumes.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace platform {

SimVolumes::SimVolumes()
{
    volumes_.append({QStringLiteral("/"), QStringLiteral("SimVolume"), qint64(100'000'000'000)});
}

std::optional<SimVolumes::Volume> SimVolumes::volumeOf(const QString& path) const
{
    struct stat info {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    const QString clean = QDir::cleanPath(path);
    std::lock_guard lock(mutex_);
    const Volume* best = nullptr;
    for (const Volume& volume : volumes_) {
        const bool inside = volume.mountPoint == QLatin1String("/") || clean == volume.mountPoint ||
                            clean.startsWith(volume.mountPoint + QLatin1Char('/'));
        if (inside && (!best || volume.mountPoint.size() > best->mountPoint.size()))
            best = &volume;
    }
    return best ? std::optional<Volume>(*best) : std::nullopt;
}

std::optional<QString> SimVolumes::identifier(const QString& path) const
{
    const auto volume = volumeOf(path);
    return volume ? std::optional<QString>(volume->identifier) : std::nullopt;
}

std::optional<qint64> SimVolumes::availableCapacity(const QString& path) const
{
    const auto volume = volumeOf(path);
    return volume ? volume->available : std::nullopt;
}

void SimVolumes::mount(const QString& mountPoint, const QString& identifier,
                       std::optional<qint64> available)
{
    std::lock_guard lock(mutex_);
    volumes_.append({QDir::cleanPath(mountPoint), identifier, available});
}

void SimVolumes::setAvailableCapacity(const QString& identifier, std::optional<qint64> available)
{
    std::lock_guard lock(mutex_);
    for (Volume& volume : volumes_) {
        if (volume.identifier == identifier)
            volume.available = available;
    }
}

} // namespace platform
