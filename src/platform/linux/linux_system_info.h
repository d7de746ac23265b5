#pragma once

#include "platform/system_info.h"

namespace platform {

// The distribution's name and version from os-release, the machine's model from the firmware's
// product name (DMI, else the device tree's model), the processor's maker from the kernel's
// processor description, the languages of the system locale, and the login name from the user
// database (else $USER).
class LinuxSystemInfo final : public SystemInfo {
public:
    // Where the answers are read; the system's own files by default.
    struct Files {
        QString productName;
        QString deviceTreeModel;
        // The first that can be read is used.
        QStringList osRelease;
        QString cpuInfo;
    };
    static Files systemFiles();

    explicit LinuxSystemInfo(Files files = systemFiles());

    QString systemName() const override;
    QString systemVersion() const override;
    QString machineKind() const override;
    std::optional<QString> model() const override;
    QString processorKind() const override;
    QStringList preferredLanguages() const override;
    QString loginName() const override;
    QString loginShell() const override;

private:
    // The value of `key` in the os-release file; empty when absent.
    QString osRelease(const QString& key) const;

    Files files_;
};

} // namespace platform
