#pragma once

#include "platform/volumes.h"

#include <QList>
#include <QStringList>

#include <mutex>

namespace platform {

// Volumes of the simulated desktop over the real files under it: every existing item lies
// on the volume whose mount point is the longest prefix of its path, else on the start-up
// volume "SimVolume" ("Macintosh HD", 100 GB available of 500 GB). Tests mount more, unmount
// them and script how ejecting ends; each change is told through `mountsChanged`.
class SimVolumes final : public Volumes {
    Q_OBJECT
public:
    SimVolumes();

    std::optional<QString> identifier(const QString& path) const override;
    std::optional<qint64> availableCapacity(const QString& path) const override;
    QList<MountedVolume> mountedVolumes() const override;
    // Takes the volume away (as the disk service would) unless a failure is scripted.
    bool eject(const QString& mountPoint, QString* reason = nullptr) override;

    // A volume at `mountPoint`; `available` none when it does not tell. It is listed with
    // its identifier as its name and no other facts.
    void mount(const QString& mountPoint, const QString& identifier,
               std::optional<qint64> available);
    // A volume with every fact given; `hidden` ones hold items but are not listed.
    void mount(const MountedVolume& facts, const QString& identifier, bool hidden = false);
    void unmount(const QString& mountPoint);
    void setAvailableCapacity(const QString& identifier, std::optional<qint64> available);
    // Every later eject fails with this reason; none lets them succeed again.
    void setEjectFailure(const std::optional<QString>& reason);
    // The mount points ejected so far, in order (failed attempts too).
    QStringList ejectRequests() const;
    // The paths whose available capacity was asked on the application's main thread so far,
    // in order: a caller that must not stall the user's window asks elsewhere.
    QStringList capacityRequestsOnMainThread() const;
    // How many times the mounted volumes have been listed.
    int listings() const;

private:
    struct Volume {
        QString identifier;
        MountedVolume facts;
        bool hidden = false;
    };
    std::optional<Volume> volumeOf(const QString& path) const;

    mutable std::mutex mutex_;
    QList<Volume> volumes_;
    std::optional<QString> ejectFailure_;
    QStringList ejectRequests_;
    mutable QStringList capacityOnMain_;
    mutable int listings_ = 0;
};

} // namespace platform
