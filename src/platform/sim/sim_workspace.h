#pragma once

#include "platform/workspace.h"

#include <QHash>

#include <functional>
#include <mutex>

namespace platform {

class SimWindows;

// The simulated desktop's workspace: records what was opened and keeps a list of running
// programs that tests can change. Launching one of the suite's programs adds it to the list.
class SimWorkspace final : public Workspace {
    Q_OBJECT
public:
    using Workspace::openUrl;
    using Workspace::Workspace;

    bool openUrl(const QUrl& url, const OpenConfiguration& configuration) override;
    bool openFile(const QString& path) override;
    // Records the opening as `openUrl` or `openFile` does, then plays the opener as scripted
    // (`setOpenerRun`): the scripted wait, if any, stands for the time the opener runs, up to
    // the limit; any thread.
    Opening openAndWait(const QUrl& url, Duration limit) override;
    // Records the item (any thread) after the scripted wait, if any; `failed` when launches
    // fail, `late` while reveals are scripted to time out.
    Reveal showItem(const QString& path) override;
    // The applications scripted for that file (`setApplicationsToOpen`), else none.
    QList<ApplicationChoice> applicationsToOpen(const QString& path) const override;
    // The applications scripted for that type (`setApplicationsForType`), else none.
    QList<ApplicationChoice> applicationsForType(const QString& mimeType) const override;
    // Records the opening when the application is one of the file's, or of the file's type.
    bool openFileWith(const QString& path, const QString& applicationIdentifier) override;
    // Records the opening when the application is installed or runs.
    bool openFilesWithApplication(const QStringList& paths,
                                  const QString& bundleIdentifier) override;
    bool openTerminal(const QString& folder) override;
    bool launchApplication(const QString& bundleIdentifier,
                           const QStringList& arguments = {}) override;
    QList<RunningApplication> runningApplications() const override { return running_; }
    // The icon of the desktop's program (SimApplication::icon).
    QImage applicationIcon(qint64 processId) const override;
    // The application scripted for that identifier (`setInstalledApplication`), else a running
    // program that has it, with its name and icon.
    std::optional<ApplicationLabel> applicationLabel(const QString& bundleIdentifier) const override;
    // A plain grey square, drawn once.
    QImage genericApplicationIcon() const override;
    bool hasApplication(const QString& path) const override;
    // The names scripted for that path (`setFileIconNames`), else none.
    QStringList fileIconNames(const QString& path) const override;
    // Records the opening of an installed application.
    bool openApplication(const QString& path, const QStringList& arguments) override;
    // The program of the front window when the desktop has windows, else the one activated
    // last.
    std::optional<RunningApplication> frontmostApplication() const override;
    bool activate(qint64 processId) override;
    bool activateAllWindows(qint64 processId) override;
    bool hide(qint64 processId) override;
    bool unhide(qint64 processId) override;
    bool isHidden(qint64 processId) const override;
    // The program leaves the list (a simulated program always agrees to quit).
    bool terminate(qint64 processId) override;

    // The desktop's windows, which activation and hiding act on.
    void setWindows(SimWindows* windows) { windows_ = windows; }
    // A program came to the front (a window of it was raised).
    void noteActivated(qint64 processId);

    // Scripting.
    void addRunning(const RunningApplication& application);
    void removeRunning(qint64 processId);
    void setLaunchesSucceed(bool succeed) { launchesSucceed_ = succeed; }
    // The applications that open a file, in order, by its path.
    void setApplicationsToOpen(const QString& path, QList<ApplicationChoice> applications)
    {
        applications_.insert(path, std::move(applications));
    }
    // The applications that open files of a MIME type, in order.
    void setApplicationsForType(const QString& mimeType, QList<ApplicationChoice> applications)
    {
        typeApplications_.insert(mimeType, std::move(applications));
    }
    // The applications installed by path: Mission Control, Launchpad and the Finder at first,
    // as on the system the desktop plays.
    void setInstalledApplications(QStringList paths) { installed_ = std::move(paths); }
    // An application installed under an identifier (or, with none, no longer installed).
    void setInstalledApplication(const QString& bundleIdentifier,
                                 std::optional<ApplicationLabel> label);

    // How the desktop's opener runs for `openAndWait`: it ends in time (at once, or once the
    // wait returns), it never ends (the wait stands for the limit), or it cannot start (nothing
    // is recorded). `setLaunchesSucceed(false)` still fails every opening.
    enum class OpenerRun { endsInTime, neverEnds, cannotStart };
    void setOpenerRun(OpenerRun run, std::function<void(const QUrl& url)> wait = {});

    // Runs on the revealing thread before each reveal is recorded (a test's hold on it).
    void setRevealWait(std::function<void(const QString& path)> wait);
    // Whether the file manager takes reveals without answering in time (any thread).
    void setRevealsTimeOut(bool late);

    // The icon names of a path; may be set while other threads read them.
    void setFileIconNames(const QString& path, QStringList names);

    // Records. The URLs and files opened, their configurations and the launches may be
    // recorded on one thread while another reads them.
    QList<QUrl> openedUrls() const;
    // The configuration of each opened URL, in the same order.
    QList<OpenConfiguration> openConfigurations() const;
    QStringList openedFiles() const;
    // The items revealed, in order; any thread.
    QStringList revealed() const;
    struct FileOpening {
        QString path;
        QString applicationIdentifier;
        bool operator==(const FileOpening&) const = default;
    };
    const QList<FileOpening>& filesOpenedWith() const { return filesOpenedWith_; }
    struct FilesOpening {
        QStringList paths;
        QString bundleIdentifier;
        bool operator==(const FilesOpening&) const = default;
    };
    const QList<FilesOpening>& filesOpenedWithApplication() const
    {
        return filesOpenedWithApplication_;
    }
    const QStringList& terminalFolders() const { return terminalFolders_; }
    struct Launch {
        QString bundleIdentifier;
        QStringList arguments;
    };
    QList<Launch> launches() const;
    const QList<qint64>& terminations() const { return terminations_; }
    struct ApplicationOpen {
        QString path;
        QStringList arguments;
        bool operator==(const ApplicationOpen&) const = default;
    };
    const QList<ApplicationOpen>& openedApplications() const { return openedApplications_; }

private:
    mutable std::mutex revealMutex_; // guards the three that follow
    std::function<void(const QString&)> revealWait_;
    QStringList revealed_;
    bool revealsLate_ = false;
    std::mutex openerMutex_; // guards the two that follow
    OpenerRun openerRun_ = OpenerRun::endsInTime;
    std::function<void(const QUrl&)> openerWait_;
    mutable std::mutex iconNamesMutex_;
    QHash<QString, QStringList> iconNames_;
    QList<RunningApplication> running_;
    mutable std::mutex recordsMutex_; // guards the three that follow and `launches_`
    QList<QUrl> openedUrls_;
    QList<OpenConfiguration> openConfigurations_;
    QStringList openedFiles_;
    QStringList terminalFolders_;
    QList<FilesOpening> filesOpenedWithApplication_;
    QHash<QString, QList<ApplicationChoice>> applications_;
    QHash<QString, QList<ApplicationChoice>> typeApplications_;
    QList<FileOpening> filesOpenedWith_;
    QList<Launch> launches_;
    QList<qint64> terminations_;
    QList<ApplicationOpen> openedApplications_;
    QStringList installed_{QStringLiteral("/System/Applications/Mission Control.app"),
                           QStringLiteral("/System/Applications/Launchpad.app"),
                           QStringLiteral("/System/Library/CoreServices/Finder.app")};
    QHash<QString, ApplicationLabel> labels_;
    QList<qint64> hidden_;
    std::optional<qint64> front_;
    SimWindows* windows_ = nullptr;
    qint64 nextProcessId_ = 1000;
    bool launchesSucceed_ = true;
};

} // namespace platform
