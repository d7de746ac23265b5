#pragma once

#include "platform/workspace.h"

namespace platform {

// The Linux desktop's workspace. The suite's programs live side by side in one folder
// (`programFolder`); other URLs and files go to xdg-open.
class LinuxWorkspace final : public Workspace {
    Q_OBJECT
public:
    explicit LinuxWorkspace(QString programFolder, QObject* parent = nullptr);

    using Workspace::openUrl;
    // A suite program is started with the URL (and "--activate" when it should come to the
    // front); a launch whose program already runs hands both to the running one and ends.
    bool openUrl(const QUrl& url, const OpenConfiguration& configuration) override;
    bool openFile(const QString& path) override;
    // The terminal Debian's alternatives name (x-terminal-emulator), started in the folder.
    bool openTerminal(const QString& folder) override;
    bool launchApplication(const QString& bundleIdentifier,
                           const QStringList& arguments = {}) override;
    QList<RunningApplication> runningApplications() const override;

private:
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingFolder = {}) const;

    QString programFolder_;
};

} // namespace platform
