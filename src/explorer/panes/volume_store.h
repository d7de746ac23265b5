#pragma once

#include "explorer/panes/volume.h"

#include <QList>
#include <QObject>

namespace platform {
class Scheduler;
class Volumes;
enum class TimerId : quint64;
} // namespace platform

// The mounted volumes the sidebar shows, in the system's order. It reads them again whenever
// the system mounts, unmounts or renames a volume, and every 30 seconds for changes of free
// space; `volumesChanged` comes only when the list differs. Main thread only.
class VolumeStore final : public QObject {
    Q_OBJECT

public:
    static constexpr double refreshInterval = 30.0; // seconds

    // The program's one store, made on first use over the installed platform and kept for
    // the program's life.
    static VolumeStore& shared();
    // A store of its own over the installed platform's volumes and scheduler (for tests); it
    // reads the volumes at once.
    explicit VolumeStore(QObject* parent = nullptr);
    ~VolumeStore() override;

    const QList<Volume>& volumes() const { return volumes_; }
    // Reads the mounted volumes again.
    void refresh();
    // Unmounts the volume and ejects its device; false, with the system's reason, when that
    // failed. The list follows through the system's unmount notice.
    bool eject(const Volume& volume, QString* reason = nullptr);

signals:
    void volumesChanged();

private:
    platform::Volumes& system_;
    platform::Scheduler& scheduler_;
    platform::TimerId timer_;
    QList<Volume> volumes_;
};
