#pragma once

#include "explorer/panes/volume.h"

#include <QList>
#include <QObject>

namespace platform {
class Platform;
class Scheduler;
class Volumes;
enum class TimerId : quint64;
} // namespace platform

// The mounted volumes the sidebar shows, in the system's order. It reads them again whenever
// the system mounts, unmounts or renames a volume, and every 30 seconds for changes of free
// space; `volumesChanged` comes only when the list differs. Every window's sidebar shows the
// one shared store, so the volumes are read once for all of them. Main thread only.
class VolumeStore final : public QObject {
    Q_OBJECT

public:
    static constexpr double refreshInterval = 30.0; // seconds

    // The program's one store, made on first use over the installed platform and kept for
    // the program's life, its notices and its timer with it. Made anew when another platform
    // was installed (tests install their own); one whose platform is gone follows it no more.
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
    bool uses(const platform::Platform& platform) const;
    // Stops following the platform (its notices and timer), which is going.
    void detach();

    platform::Volumes& system_;
    platform::Scheduler& scheduler_;
    platform::TimerId timer_;
    bool detached_ = false;
    QList<Volume> volumes_;
};
