#pragma once

#include "platform/volumes.h"

#include <QList>

#include <mutex>

namespace platform {

// Volumes of the simulated desktop over the real files under it: every existing item lies
// on the volume whose mount point is the longest prefix of its path, else on the start-up
// volume "SimVolume" with 100 GB available. Tests mount more.
class SimVolumes final : public Volumes {
public:
    SimVolumes();

    std::optional<QString> identifier(const QString& path) const override;
    std::optional<qint64> availableCapacity(const QString& path) const override;

    // A volume at `mountPoint`; `available` none when it does not tell.
    void mount(const QString& mountPoint, const QString& identifier,
               std::optional<qint64> available);
    void setAvailableCapacity(const QString& identifier, std::optional<qint64> available);

private:
    struct Volume {
        QString mountPoint;
        QString identifier;
        std::optional<qint64> available;
    };
    std::optional<Volume> volumeOf(const QString& path) const;

    mutable std::mutex mutex_;
    QList<Volume> volumes_;
};

} // namespace platform
