/*
 * Keeps a table of mounted volumes and answers questions about paths from it, though a path must
 * exist on the real disk to have a volume. Mounting, unmounting and ejecting edit the table under
 * the mutex and then emit the change signal with it released, so slots can query again. Some
 * requests are also noted as they come in, for tests to check which were made.
 */
#include "platform/sim/sim_volumes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <sys/stat.h>

namespace platform {

SimVolumes::SimVolumes()
{
    // One volume at the root is there from the start, so an existing path finds a volume even
    // before a test mounts any.
    MountedVolume startUp;
    startUp.mountPoint = QStringLiteral("/");
    startUp.name = QStringLiteral("Macintosh HD");
    startUp.isEjectable = false;
    startUp.isRemovable = false;
    startUp.isInternal = true;
    startUp.totalCapacity = qint64(500'000'000'000);
    startUp.availableCapacityForImportantUsage = qint64(100'000'000'000);
    startUp.availableCapacity = qint64(100'000'000'000);
    startUp.isReadOnly = false;
    volumes_.append({QStringLiteral("SimVolume"), startUp});
}

// Finds the volume with the longest mount point that contains the path. It takes the mutex itself,
// so callers must not hold it.
std::optional<SimVolumes::Volume> SimVolumes::volumeOf(const QString& path) const
{
    struct stat info {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    const QString clean = QDir::cleanPath(path);
    std::lock_guard lock(mutex_);
    const Volume* best = nullptr;
    for (const Volume& volume : volumes_) {
        const QString& point = volume.facts.mountPoint;
        // The added slash keeps whole folder names apart: "/Volumes/AB/x" is not inside
        // "/Volumes/A". The root needs its own case, as adding a slash to it would give "//".
        const bool inside = point == QLatin1String("/") || clean == point ||
                            clean.startsWith(point + QLatin1Char('/'));
        // With "/" and "/Volumes/A" mounted, "/Volumes/A/x" is inside both and the longer one
        // wins. Of two equal mount points the one mounted first is kept.
        if (inside && (!best || point.size() > best->facts.mountPoint.size()))
            best = &volume;
    }
    // Returns a copy, since the pointer into the list is good only while the mutex is held.
    return best ? std::optional<Volume>(*best) : std::nullopt;
}

std::optional<QString> SimVolumes::identifier(const QString& path) const
{
    const auto volume = volumeOf(path);
    return volume ? std::optional<QString>(volume->identifier) : std::nullopt;
}

std::optional<qint64> SimVolumes::availableCapacity(const QString& path) const
{
    // Notes the path only when an application object exists and the call is on its thread. This
    // happens before the lookup, so paths without a volume are noted too.
    if (QCoreApplication* application = QCoreApplication::instance();
        application && QThread::currentThread() == application->thread()) {
        std::lock_guard lock(mutex_);
        capacityOnMain_.append(path);
    }
    const auto volume = volumeOf(path);
    if (!volume)
        return std::nullopt;
    // The space for important use when the volume reports some, else the plain free space.
    const std::optional<qint64> important = volume->facts.availableCapacityForImportantUsage;
    // A figure of 0 counts as not reported: important 0 with 5000 free gives 5000, while important
    // 3000 gives 3000.
    return important && *important > 0 ? important : volume->facts.availableCapacity;
}

QList<MountedVolume> SimVolumes::mountedVolumes() const
{
    std::lock_guard lock(mutex_);
    // Counts each call, so a test can tell how often the list was fetched.
    ++listings_;
    QList<MountedVolume> listed;
    for (const Volume& volume : volumes_) {
        // Hidden volumes are left out of this list only; paths on them are still found and they
        // can be ejected.
        if (!volume.hidden)
            listed.append(volume.facts);
    }
    return listed;
}

bool SimVolumes::eject(const QString& mountPoint, QString* reason)
{
    const QString point = QDir::cleanPath(mountPoint);
    {
        std::lock_guard lock(mutex_);
        // Recorded before the outcome is known, so refused requests show up as well.
        ejectRequests_.append(point);
        const auto found = std::find_if(volumes_.begin(), volumes_.end(), [&](const Volume& v) {
            return v.facts.mountPoint == point;
        });
        QString why;
        // A failure set by a test comes first, even when nothing is mounted at that point.
        if (ejectFailure_)
            why = *ejectFailure_;
        else if (found == volumes_.end())
            why = QStringLiteral("Nothing is mounted at %1.").arg(point);
        if (!why.isEmpty()) {
            if (reason)
                *reason = why;
            return false;
        }
        volumes_.erase(found);
    }
    // The block above has released the mutex; a slot that lists the volumes would otherwise lock
    // it a second time.
    emit mountsChanged();
    return true;
}

void SimVolumes::mount(const QString& mountPoint, const QString& identifier,
                       std::optional<qint64> available)
{
    MountedVolume facts;
    facts.mountPoint = QDir::cleanPath(mountPoint);
    // This short form uses the identifier as the name and gives both capacities the same figure.
    facts.name = identifier;
    facts.availableCapacityForImportantUsage = available;
    facts.availableCapacity = available;
    mount(facts, identifier);
}

void SimVolumes::mount(const MountedVolume& facts, const QString& identifier, bool hidden)
{
    {
        std::lock_guard lock(mutex_);
        Volume volume{identifier, facts, hidden};
        volume.facts.mountPoint = QDir::cleanPath(facts.mountPoint);
        // Appended without looking for an existing entry, so one mount point can be in the table
        // twice.
        volumes_.append(volume);
    }
    emit mountsChanged();
}

void SimVolumes::unmount(const QString& mountPoint)
{
    const QString point = QDir::cleanPath(mountPoint);
    {
        std::lock_guard lock(mutex_);
        // Removes every entry at that point, where an eject removes just the first. The signal
        // follows even if none matched.
        volumes_.removeIf([&](const Volume& volume) { return volume.facts.mountPoint == point; });
    }
    emit mountsChanged();
}

void SimVolumes::setAvailableCapacity(const QString& identifier, std::optional<qint64> available)
{
    std::lock_guard lock(mutex_);
    // Changes all volumes that share the identifier and emits nothing, as the set of mounts stays
    // the same.
    for (Volume& volume : volumes_) {
        if (volume.identifier == identifier) {
            volume.facts.availableCapacityForImportantUsage = available;
            volume.facts.availableCapacity = available;
        }
    }
}

void SimVolumes::setEjectFailure(const std::optional<QString>& reason)
{
    std::lock_guard lock(mutex_);
    ejectFailure_ = reason;
}

QStringList SimVolumes::ejectRequests() const
{
    std::lock_guard lock(mutex_);
    return ejectRequests_;
}

QStringList SimVolumes::capacityRequestsOnMainThread() const
{
    std::lock_guard lock(mutex_);
    return capacityOnMain_;
}

int SimVolumes::listings() const
{
    std::lock_guard lock(mutex_);
    return listings_;
}

} // namespace platform
