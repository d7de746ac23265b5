/*
 * Turns the system's facts about a mount into the value the sidebar shows, words its free space
 * and hashes it. from settles the missing facts, so only the two byte counts stay optional.
 */
#include "explorer/panes/volume.h"

#include "explorer/fileops/byte_count.h"
#include "platform/volumes.h"

#include <QCoreApplication>
#include <QHashFunctions>

std::optional<QString> Volume::freeText() const
{
    // Asks whether the counts are known, not whether they are above zero: a full disk still gets
    // its text.
    if (!total || !available)
        return std::nullopt;
    return QCoreApplication::translate("Volume", "%1 free of %2")
        .arg(ByteCount::fileText(*available), ByteCount::fileText(*total));
}

Volume Volume::from(const platform::MountedVolume& facts)
{
    Volume volume;
    volume.url = facts.mountPoint;
    if (facts.name && !facts.name->isEmpty()) {
        volume.name = *facts.name;
    } else {
        // "/media/USB" gives "USB". The root is handled apart because nothing follows its slash
        // and the name would be empty.
        const qsizetype slash = facts.mountPoint.lastIndexOf(QLatin1Char('/'));
        volume.name = facts.mountPoint == QLatin1String("/") ? facts.mountPoint
                                                             : facts.mountPoint.mid(slash + 1);
    }
    // A missing internal flag does not make a volume removable.
    const bool removable = facts.isEjectable.value_or(false) || facts.isRemovable.value_or(false) ||
                           facts.isInternal == false;
    volume.isEjectable = removable && facts.mountPoint != QLatin1String("/");
    volume.total = facts.totalCapacity;
    volume.available = facts.availableCapacityForImportantUsage.value_or(0) > 0
                           ? facts.availableCapacityForImportantUsage
                           : facts.availableCapacity;
    volume.isReadOnly = facts.isReadOnly.value_or(false);
    return volume;
}

size_t qHash(const Volume& volume, size_t seed)
{
    QtPrivate::QHashCombine hash;
    seed = hash(seed, volume.url);
    seed = hash(seed, volume.name);
    seed = hash(seed, volume.isEjectable);
    // Presence is hashed beside the number, so that an unknown count and a known 0 feed the hash
    // differently.
    seed = hash(seed, volume.total.has_value());
    seed = hash(seed, volume.total.value_or(0));
    seed = hash(seed, volume.available.has_value());
    seed = hash(seed, volume.available.value_or(0));
    seed = hash(seed, volume.isReadOnly);
    return seed;
}
