#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace platform {

// One mounted volume as the system describes it. Each fact is absent when the system gives
// none for it.
struct MountedVolume {
    QString mountPoint; // absolute and clean; also the volume's identity
    std::optional<QString> name;
    std::optional<bool> isEjectable;
    std::optional<bool> isRemovable;
    std::optional<bool> isInternal;
    std::optional<qint64> totalCapacity;
    // What the user may still write, counting space the system can free for important work.
    std::optional<qint64> availableCapacityForImportantUsage;
    std::optional<qint64> availableCapacity;
    std::optional<bool> isReadOnly;

    friend bool operator==(const MountedVolume&, const MountedVolume&) = default;
};

// Facts about the volumes that hold items, the list of mounted volumes, and ejecting them.
// The item queries are safe from any thread; the list, ejecting and the change signal belong
// to the main thread.
class Volumes : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_DISABLE_COPY_MOVE(Volumes)
    ~Volumes() override;

    // An identifier of the volume that holds the item at `path` (a link itself, not what it
    // points to); equal identifiers mean one volume. None when the item cannot be read.
    virtual std::optional<QString> identifier(const QString& path) const = 0;
    // The bytes still available to the user on the volume of `path` (the space for important
    // use); none when the volume cannot be asked.
    virtual std::optional<qint64> availableCapacity(const QString& path) const = 0;

    // The mounted volumes a user is shown, in the system's order; hidden (system) volumes are
    // left out. Empty when the system gives no list.
    virtual QList<MountedVolume> mountedVolumes() const = 0;
    // Unmounts the volume mounted at `mountPoint` and ejects the device that holds it, through
    // the desktop's disk service. True when done; otherwise false, with the reason in `reason`
    // when one is given. The list changes through `mountsChanged`, not here.
    virtual bool eject(const QString& mountPoint, QString* reason = nullptr) = 0;

signals:
    // A volume was mounted, unmounted or renamed (main thread). Backends that cannot see
    // such changes never emit it.
    void mountsChanged();
};

} // namespace platform
