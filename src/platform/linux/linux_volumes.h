#pragma once

#include "platform/volumes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QSocketNotifier;

namespace platform {

// Volumes of this machine: a volume is a device number; its available space is what an
// ordinary user may still write (statvfs's blocks available to the unprivileged). The mounted
// volumes come from the kernel's mount table (/proc/self/mountinfo), whose changes it follows;
// a user is shown the root and what is mounted under /media, /run/media, /mnt or the home
// folder, never a pseudo file system. Names are the file systems' labels; ejecting goes through
// UDisks2 on the system bus.
class LinuxVolumes final : public Volumes {
    Q_OBJECT
public:
    // Where the machine's facts are read; tests point them at fixtures.
    struct Paths {
        QString mountTable = QStringLiteral("/proc/self/mountinfo");
        QString devices = QStringLiteral("/sys/dev/block"); // "<major>:<minor>" links
        QString labels = QStringLiteral("/dev/disk/by-label");
        QString home; // the user's home folder; the process's when empty
        // The address of the bus the disk service is on; the system bus when empty.
        QString diskServiceBus;
    };

    // One line of the mount table.
    struct MountEntry {
        quint32 major = 0;
        quint32 minor = 0;
        QString mountPoint;
        QStringList options; // the mount's own options ("rw", "nosuid"...)
        QString fileSystem;
        QString source;

        friend bool operator==(const MountEntry&, const MountEntry&) = default;
    };

    LinuxVolumes();
    explicit LinuxVolumes(Paths paths);
    ~LinuxVolumes() override;

    std::optional<QString> identifier(const QString& path) const override;
    std::optional<qint64> availableCapacity(const QString& path) const override;
    QList<MountedVolume> mountedVolumes() const override;
    bool eject(const QString& mountPoint, QString* reason = nullptr) override;

    // The lines of a mount table in its order, with escaped characters ("\040") decoded;
    // malformed lines are skipped.
    static QList<MountEntry> parseMountTable(const QByteArray& text);
    // Kernel and virtual file systems (proc, sysfs, tmpfs, cgroup...), never shown.
    static bool isPseudoFileSystem(const QString& type);
    // The entries a user is shown, in the table's order; a mount point mounted over again
    // keeps its place with the newest mount's facts.
    static QList<MountEntry> shownEntries(const QList<MountEntry>& entries, const QString& home);

private:
    Paths paths_;
    std::unique_ptr<QSocketNotifier> tableWatch_;
    int tableDescriptor_ = -1;
};

} // namespace platform
