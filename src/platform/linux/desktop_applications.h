#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace platform {

// The applications the desktop has installed (its desktop entries) and which of them open which
// types of file (the entries' own types and the users' and the system's mimeapps.list), as the
// freedesktop conventions lay them out. The files are read once and kept while the applications
// folders (and their subfolders) and the lists are unchanged: a question first compares their
// modification times and sizes with those of the last reading (entries are added, removed and
// replaced in their folders), and a reading that saw one of them modified in the last 2 s is
// not kept (a second change within the same tick of the clock would not show).
// Reads files only, and runs nothing. Any thread.
class DesktopApplications final {
public:
    // Where the desktop keeps its files, most important first.
    struct Folders {
        QStringList config;   // $XDG_CONFIG_HOME, then $XDG_CONFIG_DIRS
        QStringList data;     // $XDG_DATA_HOME, then $XDG_DATA_DIRS
        QStringList desktops; // $XDG_CURRENT_DESKTOP, in lower case
    };

    // One application entry.
    struct Entry {
        QString id;           // "org.example.Viewer.desktop", subfolders joined by "-"
        QString file;         // where it was read
        QString name;         // in the user's language where the entry has it
        QString genericName;  // what kind of program it is ("Web Browser"), in the same way
        QStringList keywords; // further words to find it by, in the same way
        QString icon;         // a theme icon name or an absolute path
        QString exec;
        QString tryExec;
        QString workingFolder;
        QString startupWMClass; // the class its windows carry, when the entry says
        bool terminal = false;
        bool noDisplay = false;
        QStringList mimeTypes;
        QStringList categories; // the menu categories it names ("System", "TerminalEmulator")
        QStringList onlyShowIn; // the desktops whose menus alone show it, when not empty
        QStringList notShowIn;  // the desktops whose menus never show it
    };

    explicit DesktopApplications(Folders folders);
    ~DesktopApplications();
    DesktopApplications(DesktopApplications&&) noexcept;
    DesktopApplications& operator=(DesktopApplications&&) noexcept;
    // The folders it reads.
    const Folders& folders() const { return folders_; }
    // The folders the environment names, with the conventions' defaults.
    static Folders environmentFolders();
    // The same with the data folder beside a folder of programs ("share" beside "bin") last,
    // when it holds desktop entries and is not named already: the entries of programs started
    // from where they were built, with nothing installed.
    static Folders withProgramData(Folders folders, const QString& programFolder);

    // The entry of that id, when it is installed, is an application, is not hidden and can run
    // here (its TryExec program is there, its Exec names one).
    std::optional<Entry> entry(const QString& id) const;
    // The application entry in that file, read as `entry` reads one (its id the file's name).
    std::optional<Entry> entryAt(const QString& file) const;
    // The applications for a file of that MIME type: the default one first, then those the
    // lists add, then those whose entries name the type, then the same for the types it
    // derives from (plain data aside); removed associations left out, each application once.
    // Entries hidden from menus only come as a default or an added association. Without
    // `parentTypes`, those of the type itself alone.
    QList<Entry> applicationsFor(const QString& mimeType, bool parentTypes = true) const;
    // The same for a file, by the type its name and contents give.
    QList<Entry> applicationsForFile(const QString& path) const;

    // Every application entry that can run here, by id; those hidden from menus included.
    QList<Entry> applications() const;
    // Every application entry the menus show on this desktop, by id: those hidden from menus
    // and those the current desktops are kept from (`shownOn`) left out.
    QList<Entry> menuApplications() const;
    // Whether menus on a desktop of those names (any letter case) show the entry: it is not
    // hidden from menus, no desktop is in its NotShowIn and, when it has an OnlyShowIn, one is
    // there.
    static bool shownOn(const Entry& entry, const QStringList& desktops);
    // A stamp of the folders the entries are read from: it changes when an entry folder is
    // made, removed, or has an entry added, removed or replaced in it.
    QList<qint64> stamp() const;

    // What is known of a running program with windows: its windows' class (the WM_CLASS
    // instance and class names) and its executable (absolute, links resolved).
    struct Program {
        QString instance;
        QString className;
        QString executable;
    };
    // The entry a program comes from, among `entries`: the one whose StartupWMClass is the
    // windows' class (or instance), else the one whose id or Exec program is named like the
    // class or instance (letter case aside), else the one whose Exec program is the
    // executable. An Exec program given an operand (an interpreter's script, a terminal's
    // command) is not the entry's own and matches nothing. Entries shown in menus go before
    // hidden ones, then by id.
    static std::optional<Entry> entryForProgram(const QList<Entry>& entries,
                                                const Program& program);
    // The identifier a program gets from its entry: the entry's id without ".desktop".
    static QString identifier(const Entry& entry);

    // The values of an Exec key split into its arguments as the conventions quote them; none
    // when the quoting is broken.
    static std::optional<QStringList> splitExec(const QString& exec);
    // The program and arguments that open `file` (an absolute path) with the entry: its field
    // codes filled in, each file code giving exactly one argument (the path, or for URL codes
    // its file URL), never read by a shell; the path appended when the entry has no file code.
    // The program is found on PATH when not given absolutely; a terminal entry runs in the
    // desktop's terminal. None when the command cannot be made.
    static std::optional<QStringList> commandLine(const Entry& entry, const QString& file);

    // The largest entry or list read; a bigger file, or one that is not valid UTF-8, is skipped
    // and said once in the log while it stays the same.
    static constexpr qint64 largestFile = 1024 * 1024;

    // How many times the desktop's files were read so far.
    quint64 readings() const;

private:
    struct Installed;
    struct Memory;

    QHash<QString, QString> entryFiles() const;
    std::optional<Entry> read(const QString& id, const QString& file) const;
    // Says in the log that a file was skipped and why, once while the file stays the same.
    static void noteSkipped(const QString& file, const char* reason);
    QStringList listFiles() const;
    // The times of the applications folders and the lists, and whether one of them is recent.
    QByteArray stamp(bool* recent) const;
    // What the desktop has installed: kept, or read again when it changed.
    std::shared_ptr<const Installed> installed() const;

    Folders folders_;
    std::unique_ptr<Memory> memory_;
};

} // namespace platform
