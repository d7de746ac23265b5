#pragma once

#include "platform/workspace.h"

namespace platform {

// The simulated desktop's workspace: records what was opened and keeps a list of running
// programs that tests can change. Launching one of the suite's programs adds it to the list.
class SimWorkspace final : public Workspace {
    Q_OBJECT
public:
    using Workspace::openUrl;
    using Workspace::Workspace;

    bool openUrl(const QUrl& url, const OpenConfiguration& configuration) override;
    bool openFile(const QString& path) override;
    bool openTerminal(const QString& folder) override;
    bool launchApplication(const QString& bundleIdentifier,
                           const QStringList& arguments = {}) override;
    QList<RunningApplication> runningApplications() const override { return running_; }

    // Scripting.
    void addRunning(const RunningApplication& application);
    void removeRunning(qint64 processId);
    void setLaunchesSucceed(bool succeed) { launchesSucceed_ = succeed; }

    // Records.
    const QList<QUrl>& openedUrls() const { return openedUrls_; }
    // The configuration of each opened URL, in the same order.
    const QList<OpenConfiguration>& openConfigurations() const { return openConfigurations_; }
    const QStringList& openedFiles() const { return openedFiles_; }
    const QStringList& terminalFolders() const { return terminalFolders_; }
    struct Launch {
        QString bundleIdentifier;
        QStringList arguments;
    };
    const QList<Launch>& launches() const { return launches_; }

private:
    QList<RunningApplication> running_;
    QList<QUrl> openedUrls_;
    QList<OpenConfiguration> openConfigurations_;
    QStringList openedFiles_;
    QStringList terminalFolders_;
    QList<Launch> launches_;
    qint64 nextProcessId_ = 1000;
    bool launchesSucceed_ = true;
};

} // namespace platform
