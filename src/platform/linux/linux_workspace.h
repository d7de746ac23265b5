#pragma once

#include "platform/linux/desktop_applications.h"
#include "platform/unique_fd.h"
#include "platform/workspace.h"

#include <QDBusConnection>
#include <QHash>

#include <memory>
#include <mutex>

namespace platform {

class X11Windows;

// The Linux desktop's workspace. The suite's programs live side by side in one folder
// (`programFolder`); other URLs and files go to xdg-open. The front program, activation and
// hiding go through the X11 windows (`windows`, may be null: then there is no front program
// and nothing can be activated). A program outside the suite that has windows takes the
// identifier, name and icon of the desktop entry it comes from (`DesktopApplications::
// entryForProgram`), else no identifier, its windows' class as name and, as its command, the
// WM_COMMAND its windows carry, else its process's command line. What is read of each
// process is kept while its /proc folder stays the same, and the entries until their folders
// change, so that listing the programs costs little more than listing /proc. Any thread.
class LinuxWorkspace final : public Workspace {
    Q_OBJECT
public:
    explicit LinuxWorkspace(QString programFolder, std::shared_ptr<X11Windows> windows = nullptr,
                            QObject* parent = nullptr);

    using Workspace::openUrl;
    // A suite program is started with the URL (and "--activate" when it should come to the
    // front); a launch whose program already runs hands both to the running one and ends.
    bool openUrl(const QUrl& url, const OpenConfiguration& configuration) override;
    bool openFile(const QString& path) override;
    // The same opening, xdg-open awaited on its process up to the limit; a suite program is
    // started as `openUrl` starts it, without a wait.
    Opening openAndWait(const QUrl& url, Duration limit) override;
    // The file manager's `org.freedesktop.FileManager1.ShowItems` on the session bus (its reply
    // awaited at most `revealLimit`); where no file manager answers it, the item's folder
    // through xdg-open, and where the desktop has no program for folders, the suite's explorer
    // showing the item.
    Reveal showItem(const QString& path) override;
    // The bus the reveal calls on (the session bus at first).
    void setRevealBus(const QDBusConnection& bus);
    // The desktop's applications for the file's type (`DesktopApplications`), with their icons
    // from the icon theme (none without a graphical application).
    QList<ApplicationChoice> applicationsToOpen(const QString& path) const override;
    QList<ApplicationChoice> applicationsForType(const QString& mimeType) const override;
    // Starts the entry's command with the file, without a shell.
    bool openFileWith(const QString& path, const QString& applicationIdentifier) override;
    // Where the desktop entries and their lists are read (the environment's folders at first).
    void setApplicationFolders(DesktopApplications::Folders folders);
    // How many times the entries' folders were compared with their last reading.
    quint64 entryFolderChecks() const
    {
        std::lock_guard guard(cacheMutex_);
        return entryChecks_;
    }
    // The terminal Debian's alternatives name (x-terminal-emulator), started in the folder.
    bool openTerminal(const QString& folder) override;
    // A suite program from the program folder; another application by its desktop entry (the
    // identifier and ".desktop"): its Exec command with the field codes dropped, started without
    // a shell. False when there is no such entry, it runs in a terminal, its command cannot be
    // read or its program cannot be started.
    bool launchApplication(const QString& bundleIdentifier,
                           const QStringList& arguments = {}) override;
    // A new launch of the application (launchApplication): another application's desktop
    // entry's command, as the start menu starts it; a suite program hands the launch to its
    // running instance, which opens a window.
    std::optional<bool> openNewWindow(const QString& bundleIdentifier) override;
    // The application entry in that desktop entry file: its Exec command with the field codes
    // dropped and the arguments after it, started without a shell. False for any other path, an
    // entry that runs in a terminal, or one whose command cannot be read or started.
    bool openApplication(const QString& path, const QStringList& arguments) override;
    // The desktop entry's command with each file, without a shell.
    bool openFilesWithApplication(const QStringList& paths,
                                  const QString& bundleIdentifier) override;
    // Control: the desktop's applications take Ctrl+N, Ctrl+O...
    std::uint64_t menuShortcutFlags() const override;
    // An Exec value as a command to launch: its field codes dropped ("%%" kept as "%"), the
    // program found on PATH when not given absolutely; none when the quoting is broken or there
    // is no program.
    static std::optional<QStringList> launchCommand(const QString& exec);
    QList<RunningApplication> runningApplications() const override;
    // The icon of the program's desktop entry (found by its windows' class), from the icon
    // theme, else the theme's icon named after its windows' class (instance, then class in
    // lower case), else the icon its windows carry (_NET_WM_ICON); none without a graphical
    // application, off the main thread, or without any of them.
    QImage applicationIcon(qint64 processId) const override;
    // The desktop entry whose id is the identifier and ".desktop" (the identifier of a program
    // that comes from it): its name, and its icon from the icon theme (none without a graphical
    // application or off the main thread).
    std::optional<ApplicationLabel> applicationLabel(const QString& bundleIdentifier) const override;
    // The icon theme's icon for executables, else one drawn here (none without a graphical
    // application).
    QImage genericApplicationIcon() const override;
    // A desktop entry's Icon; for anything else its MIME type's icon, then its generic one.
    QStringList fileIconNames(const QString& path) const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    bool activate(qint64 processId) override;
    bool activateAllWindows(qint64 processId) override;
    bool hide(qint64 processId) override;
    bool unhide(qint64 processId) override;
    bool isHidden(qint64 processId) const override;
    // SIGTERM, to a program of this user only; a program known by its windows alone is asked
    // to close them.
    bool terminate(qint64 processId) override;

private:
    // The absolute path xdg-open is given for an item: none when the item is missing or, for a
    // file, the desktop has no program for it (the opener would find none either, and say so to
    // nobody).
    std::optional<QString> openableFile(const QString& path) const;
    Opening startAndWait(const QString& program, const QStringList& arguments,
                         Duration limit) const;
    bool startDetached(const QString& program, const QStringList& arguments,
                       const QString& workingFolder = {}) const;

    std::optional<RunningApplication> application(qint64 processId) const;
    std::optional<DesktopApplications::Entry> installedEntry(const QString& bundleIdentifier) const;
    // A program counts as launched when its first window appears, and as terminated when its
    // process has ended after its last window went.
    void programAppeared(qint64 processId);
    void programMayHaveEnded(qint64 processId, bool again);
    static bool isRunning(qint64 processId);
    // The icon of that theme name or path at 64 pixels, drawn once (null off the main thread or
    // without a graphical application); a name the theme lacks is looked for among the suite's
    // own icons beside its programs. Called with `cacheMutex_` held.
    QImage drawnIcon(const QString& icon) const;

    // What is known of one process, kept while its /proc folder is the same (a number taken
    // again by a new process gets a new folder).
    struct Process {
        quint64 folder = 0; // the folder's inode
        qint64 made = 0;    // its change time, in nanoseconds
        RunningApplication application;
        bool identified = false; // looked up by its windows
        QString icon;            // its entry's icon
    };
    // The process, read or from what is kept; none when it is not there or (with `ownOnly`)
    // belongs to another user. With `hasWindows`, a program outside the suite is identified
    // by its windows. Called with `cacheMutex_` held.
    std::optional<Process> process(qint64 processId, bool ownOnly, bool hasWindows) const;
    // Finds the program's desktop entry by its windows' class; without one, reads how it is
    // started again (`RunningApplication::command`).
    void identify(Process& process) const;
    // The words of the process's command line, when it is this user's.
    static std::optional<QStringList> ownCommandLine(qint64 processId);
    // The command with its program as an absolute path to an executable (a bare name found on
    // PATH); empty when it has none.
    static QStringList startableCommand(QStringList command);
    // Whether the program has a window that is an ordinary one or a dialog (through `windows_`).
    bool hasOrdinaryWindow(qint64 processId) const;
    // Reads the entries again when their folders changed: asked of the folders only after the
    // file system told of a change in them (an inotify descriptor read without waiting, which
    // wakes nothing), else compared with their last reading each time. Called with
    // `cacheMutex_` held.
    void refreshEntries() const;
    // Watches the entries' folders and their subfolders (those that are not there yet through
    // the nearest folder that is); none when one cannot be watched.
    void watchEntryFolders() const;
    // Whether the file system told of a change since the last look (true without a watch).
    bool entryFoldersChanged() const;

    mutable std::mutex busMutex_; // guards the one that follows
    QDBusConnection revealBus_ = QDBusConnection::sessionBus();
    QString programFolder_;
    std::shared_ptr<X11Windows> windows_;
    QHash<qint64, RunningApplication> withWindows_;
    DesktopApplications applications_{DesktopApplications::environmentFolders()};

    mutable std::recursive_mutex cacheMutex_; // guards what follows
    mutable QHash<qint64, Process> processes_;
    mutable QList<DesktopApplications::Entry> entries_;
    mutable std::optional<QList<qint64>> entriesStamp_;
    mutable UniqueFd entryWatch_;
    mutable quint64 entryChecks_ = 0;
    mutable QHash<QString, QImage> icons_; // by icon name
};

} // namespace platform
