#include "platform/linux/linux_workspace.h"

#include "platform/bundle.h"
#include "platform/file_system.h"
#include "platform/input_event.h"
#include "platform/linux/process_command_runner.h"
#include "platform/linux/x11_windows.h"
#include "platform/suite.h"
#include "platform/unique_fd.h"

#include <QDBusMessage>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMimeDatabase>
#include <QPainter>
#include <QStandardPaths>
#include <QThread>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
const QString xdgOpen = QStringLiteral("/usr/bin/xdg-open");
const QString terminal = QStringLiteral("/usr/bin/x-terminal-emulator");

// An application without an icon where the theme has no generic one: a window, its title bar
// darker, on a rounded square.
QImage drawnGenericIcon(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square(side * 0.06, side * 0.06, side * 0.88, side * 0.88);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x5f, 0x6b, 0x7a));
    painter.drawRoundedRect(square, side * 0.18, side * 0.18);
    const QRectF window = square.adjusted(side * 0.16, side * 0.2, -side * 0.16, -side * 0.2);
    painter.setBrush(QColor(0xf4, 0xf6, 0xf8));
    painter.drawRoundedRect(window, side * 0.05, side * 0.05);
    painter.setBrush(QColor(0x9a, 0xa6, 0xb4));
    painter.drawRect(QRectF(window.left(), window.top(), window.width(), window.height() * 0.22));
    return image;
}
// The whole of a file of /proc, read with plain calls: the scan of the running programs reads
// the command line of every process not known yet, most of them kernel threads that are read
// again at each scan. None when it cannot be opened or read.
std::optional<QByteArray> procFile(const QByteArray& path)
{
    const platform::UniqueFd file(::open(path.constData(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return std::nullopt;
    QByteArray content;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return content;
        content.append(buffer, got);
    }
}

// When the system started, in milliseconds since the epoch ("btime" of /proc/stat); none when it
// cannot be read.
std::optional<qint64> bootTime()
{
    static const std::optional<qint64> booted = []() -> std::optional<qint64> {
        QFile stat(QStringLiteral("/proc/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            return std::nullopt;
        for (QByteArray line = stat.readLine(); !line.isEmpty(); line = stat.readLine()) {
            if (!line.startsWith("btime "))
                continue;
            bool number = false;
            const qint64 seconds = line.mid(6).trimmed().toLongLong(&number);
            if (number)
                return seconds * 1000;
        }
        return std::nullopt;
    }();
    return booted;
}

// When the process in that folder of /proc started (its "starttime", in clock ticks since the
// system started); none when it cannot be read.
std::optional<QDateTime> processStart(const QString& folder)
{
    const std::optional<qint64> booted = bootTime();
    const long ticks = ::sysconf(_SC_CLK_TCK);
    QFile stat(folder + QStringLiteral("/stat"));
    if (!booted || ticks <= 0 || !stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "pid (name) state ...": the name may hold spaces and brackets; the start time is the 20th
    // field after it.
    const QByteArray line = stat.read(1024);
    const qsizetype end = line.lastIndexOf(')');
    if (end < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(end + 2).split(' ');
    constexpr qsizetype startField = 19;
    if (fields.size() <= startField)
        return std::nullopt;
    bool number = false;
    const qint64 started = fields[startField].toLongLong(&number);
    if (!number)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*booted + started * 1000 / ticks, QTimeZone::utc());
}

// Whether there is an item at `path` (its link followed), and whether it is a folder: asked by the
// name's own bytes, which QFileInfo would change where they are no text.
bool itemExists(const QString& path, bool* isFolder = nullptr)
{
    struct stat info {};
    if (path.isEmpty() || ::stat(encodePath(path).constData(), &info) != 0)
        return false;
    if (isFolder)
        *isFolder = S_ISDIR(info.st_mode);
    return true;
}
} // namespace

LinuxWorkspace::LinuxWorkspace(QString programFolder, std::shared_ptr<X11Windows> windows,
                               QObject* parent)
    : Workspace(parent), programFolder_(QDir::cleanPath(std::move(programFolder))),
      windows_(std::move(windows))
{
    if (windows_) {
        windows_->setActivationHandler([this](qint64 pid) {
            if (const std::optional<RunningApplication> front = application(pid))
                emit applicationActivated(*front);
        });
        windows_->setProgramsHandler([this](qint64 pid, bool appeared) {
            if (appeared)
                programAppeared(pid);
            else
                programMayHaveEnded(pid, /*again=*/true);
        });
    }
}

void LinuxWorkspace::programAppeared(qint64 processId)
{
    if (withWindows_.contains(processId))
        return;
    std::optional<RunningApplication> launched = application(processId);
    if (!launched)
        return;
    launched->activationPolicy = ActivationPolicy::regular;
    withWindows_.insert(processId, *launched);
    emit applicationLaunched(*launched);
}

void LinuxWorkspace::programMayHaveEnded(qint64 processId, bool again)
{
    if (isRunning(processId)) {
        // A program usually ends a moment after its last window; one that lives on without
        // windows stays listed.
        if (again)
            QTimer::singleShot(std::chrono::milliseconds(500), this,
                               [this, processId] { programMayHaveEnded(processId, false); });
        return;
    }
    // One that had windows before this workspace was made is known by its number alone.
    RunningApplication ended = withWindows_.take(processId);
    ended.processId = processId;
    emit applicationTerminated(ended);
}

bool LinuxWorkspace::isRunning(qint64 processId)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(processId));
    // A zombie has an empty command line.
    return cmdline.open(QIODevice::ReadOnly) && !cmdline.read(1).isEmpty();
}

bool LinuxWorkspace::startDetached(const QString& program, const QStringList& arguments,
                                   const QString& workingFolder) const
{
    if (!QFileInfo(program).isExecutable())
        return false;
    // Arguments go as bytes: a file's name that is no text reaches the program as it is.
    return ProcessCommandRunner().launchIn(workingFolder, program, arguments);
}

bool LinuxWorkspace::openUrl(const QUrl& url, const OpenConfiguration& configuration)
{
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    if (const auto handler = handlerForScheme(url.scheme())) {
        QStringList arguments;
        if (configuration.activates)
            arguments << QStringLiteral("--activate");
        arguments << url.toString(QUrl::FullyEncoded);
        return launchApplication(*handler, arguments);
    }
    if (url.isLocalFile())
        return openFile(url.toLocalFile());
    return startDetached(xdgOpen, {url.toString(QUrl::FullyEncoded)});
}

std::optional<QString> LinuxWorkspace::openableFile(const QString& path) const
{
    bool isFolder = false;
    if (!itemExists(path, &isFolder))
        return std::nullopt;
    const QString file = QFileInfo(path).absoluteFilePath();
    if (!isFolder && applications_.applicationsForFile(file).isEmpty())
        return std::nullopt;
    return file;
}

bool LinuxWorkspace::openFile(const QString& path)
{
    const std::optional<QString> file = openableFile(path);
    return file && startDetached(xdgOpen, {*file});
}

Workspace::Opening LinuxWorkspace::openAndWait(const QUrl& url, Duration limit)
{
    if (url.isLocalFile()) {
        const std::optional<QString> file = openableFile(url.toLocalFile());
        return file ? startAndWait(xdgOpen, {*file}, limit) : Opening::failed;
    }
    if (!url.isValid() || url.scheme().isEmpty())
        return Opening::failed;
    if (handlerForScheme(url.scheme()))
        return openUrl(url) ? Opening::opened : Opening::failed;
    return startAndWait(xdgOpen, {url.toString(QUrl::FullyEncoded)}, limit);
}

Workspace::Opening LinuxWorkspace::startAndWait(const QString& program, const QStringList& arguments,
                                                Duration limit) const
{
    if (!QFileInfo(program).isExecutable())
        return Opening::failed;
    switch (ProcessCommandRunner().launchAndWait(program, arguments, limit).status) {
    case LaunchWait::Status::ended:
        return Opening::opened;
    case LaunchWait::Status::stillRunning:
        return Opening::late;
    case LaunchWait::Status::failedToStart:
        break;
    }
    return Opening::failed;
}

Workspace::Reveal LinuxWorkspace::showItem(const QString& path)
{
    if (!itemExists(path))
        return Reveal::failed;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QDBusConnection bus = [this] {
        const std::lock_guard guard(busMutex_);
        return revealBus_;
    }();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{fileUrlText(absolute)} << QString();
        const QDBusMessage reply = bus.call(
            call, QDBus::Block,
            int(std::chrono::duration_cast<std::chrono::milliseconds>(revealLimit).count()));
        if (reply.type() == QDBusMessage::ReplyMessage)
            return Reveal::shown;
        // A file manager that took the call but never answered may still show the item: the
        // folder is not opened beside it.
        if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply")
            || reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
            return Reveal::late;
    }
    // No file manager took the call: the item's folder with the desktop's program for folders,
    // and where the desktop has none (or no opener at all), the suite's explorer at the item.
    const QString folder = QFileInfo(absolute).path();
    if (!applications_.applicationsForFile(folder).isEmpty() && openFile(folder))
        return Reveal::shown;
    return launchApplication(Suite::explorerIdentifier(), {absolute}) ? Reveal::shown : Reveal::failed;
}

void LinuxWorkspace::setRevealBus(const QDBusConnection& bus)
{
    const std::lock_guard guard(busMutex_);
    revealBus_ = bus;
}

namespace {

QList<ApplicationChoice> choicesOf(const QList<DesktopApplications::Entry>& entries)
{
    QList<ApplicationChoice> choices;
    const bool canDraw = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    for (const DesktopApplications::Entry& entry : entries) {
        ApplicationChoice choice{entry.id, entry.name, {}};
        if (canDraw && !entry.icon.isEmpty()) {
            const QIcon icon =
                QDir::isAbsolutePath(entry.icon) ? QIcon(entry.icon) : QIcon::fromTheme(entry.icon);
            choice.icon = icon.pixmap(32).toImage();
        }
        choices << choice;
    }
    return choices;
}

} // namespace

QList<ApplicationChoice> LinuxWorkspace::applicationsToOpen(const QString& path) const
{
    if (!itemExists(path))
        return {};
    return choicesOf(applications_.applicationsForFile(path));
}

QList<ApplicationChoice> LinuxWorkspace::applicationsForType(const QString& mimeType) const
{
    if (mimeType.isEmpty())
        return {};
    return choicesOf(applications_.applicationsFor(mimeType));
}

bool LinuxWorkspace::openFileWith(const QString& path, const QString& applicationIdentifier)
{
    if (!itemExists(path))
        return false;
    const QString file = QFileInfo(path).absoluteFilePath();
    // Only an entry the desktop lists for this file is started.
    const QList<DesktopApplications::Entry> entries = applications_.applicationsForFile(file);
    const auto chosen = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) {
        return entry.id == applicationIdentifier;
    });
    if (chosen == entries.end())
        return false;
    const std::optional<QStringList> command = DesktopApplications::commandLine(*chosen, file);
    if (!command)
        return false;
    const QString folder =
        QFileInfo(chosen->workingFolder).isDir() ? chosen->workingFolder : QString();
    return startDetached(command->first(), command->mid(1), folder);
}

bool LinuxWorkspace::openTerminal(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    return startDetached(terminal, {}, QFileInfo(folder).absoluteFilePath());
}

bool LinuxWorkspace::launchApplication(const QString& bundleIdentifier,
                                       const QStringList& arguments)
{
    const QString programName = Bundle::programNameForIdentifier(bundleIdentifier);
    if (!programName.isEmpty())
        return startDetached(programFolder_ + QLatin1Char('/') + programName, arguments);
    // Another application: its desktop entry's command, without its field codes.
    const std::optional<DesktopApplications::Entry> entry = installedEntry(bundleIdentifier);
    if (!entry || entry->terminal)
        return false;
    const std::optional<QStringList> command = launchCommand(entry->exec);
    if (!command)
        return false;
    return ProcessCommandRunner().launch(command->first(), command->mid(1) + arguments);
}

std::optional<bool> LinuxWorkspace::openNewWindow(const QString& bundleIdentifier)
{
    return launchApplication(bundleIdentifier);
}

bool LinuxWorkspace::openApplication(const QString& path, const QStringList& arguments)
{
    if (!path.endsWith(QLatin1String(".desktop")))
        return false;
    std::optional<DesktopApplications::Entry> entry;
    {
        std::lock_guard guard(cacheMutex_);
        entry = applications_.entryAt(path);
    }
    if (!entry || entry->terminal)
        return false;
    const std::optional<QStringList> command = launchCommand(entry->exec);
    if (!command)
        return false;
    return ProcessCommandRunner().launch(command->first(), command->mid(1) + arguments);
}

std::optional<DesktopApplications::Entry>
LinuxWorkspace::installedEntry(const QString& bundleIdentifier) const
{
    if (bundleIdentifier.isEmpty() || bundleIdentifier.contains(QLatin1Char('/')))
        return std::nullopt;
    std::lock_guard guard(cacheMutex_);
    return applications_.entry(bundleIdentifier + QLatin1String(".desktop"));
}

std::optional<QStringList> LinuxWorkspace::launchCommand(const QString& exec)
{
    const std::optional<QStringList> words = DesktopApplications::splitExec(exec);
    if (!words || words->isEmpty())
        return std::nullopt;
    QStringList command;
    for (const QString& word : *words) {
        // A field code alone stands for files, URLs or the entry's icon: nothing to give here.
        if (word.size() == 2 && word.startsWith(QLatin1Char('%')) && word != QLatin1String("%%"))
            continue;
        QString kept;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (word[i] == QLatin1Char('%') && i + 1 < word.size()) {
                if (word[i + 1] == QLatin1Char('%'))
                    kept += QLatin1Char('%');
                ++i; // a code inside an argument is dropped
                continue;
            }
            kept += word[i];
        }
        command << kept;
    }
    if (command.isEmpty() || command.first().isEmpty())
        return std::nullopt;
    if (!QDir::isAbsolutePath(command.first())) {
        const QString found = QStandardPaths::findExecutable(command.first());
        if (found.isEmpty())
            return std::nullopt;
        command.first() = found;
    }
    return command;
}

bool LinuxWorkspace::openFilesWithApplication(const QStringList& paths,
                                              const QString& bundleIdentifier)
{
    const std::optional<DesktopApplications::Entry> entry = installedEntry(bundleIdentifier);
    if (!entry)
        return false;
    bool started = false;
    // The entry's command takes one file at a time here; each file starts it once.
    for (const QString& path : paths) {
        if (!itemExists(path))
            continue;
        const std::optional<QStringList> command =
            DesktopApplications::commandLine(*entry, QFileInfo(path).absoluteFilePath());
        if (!command)
            return started;
        const QString folder =
            QFileInfo(entry->workingFolder).isDir() ? entry->workingFolder : QString();
        started = startDetached(command->first(), command->mid(1), folder) || started;
    }
    return started;
}

std::uint64_t LinuxWorkspace::menuShortcutFlags() const
{
    return event_flags::control;
}

void LinuxWorkspace::setApplicationFolders(DesktopApplications::Folders folders)
{
    std::lock_guard guard(cacheMutex_);
    applications_ = DesktopApplications(std::move(folders));
    entriesStamp_.reset();
    processes_.clear();
}

void LinuxWorkspace::watchEntryFolders() const
{
    entryWatch_.reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (entryWatch_.get() < 0)
        return;
    constexpr uint32_t changes = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                 IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
    const auto watch = [this](const QString& folder, uint32_t mask) {
        return ::inotify_add_watch(entryWatch_.get(), QFile::encodeName(folder).constData(),
                                   mask | IN_ONLYDIR) >= 0;
    };
    for (const QString& data : applications_.folders().data) {
        const QString root = data + QStringLiteral("/applications");
        if (QFileInfo(root).isDir()) {
            watch(root, changes);
            QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext())
                watch(it.next(), changes);
        }
        // The folder that would hold it, or the nearest one that is there, for its making.
        QString parent = data;
        while (!parent.isEmpty() && !QFileInfo(parent).isDir() && parent != QLatin1String("/"))
            parent = QFileInfo(parent).path();
        if (!watch(parent, IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM)) {
            entryWatch_.reset(); // not all can be watched: the folders are compared each time
            return;
        }
    }
}

bool LinuxWorkspace::entryFoldersChanged() const
{
    if (entryWatch_.get() < 0)
        return true;
    bool changed = false;
    alignas(inotify_event) char events[4096];
    while (::read(entryWatch_.get(), events, sizeof events) > 0)
        changed = true;
    return changed;
}

void LinuxWorkspace::refreshEntries() const
{
    // Nothing was made, removed or written in the entries' folders since they were read.
    if (entriesStamp_ && !entryFoldersChanged())
        return;
    ++entryChecks_;
    // Watched afresh (new subfolders too) before they are read, so that no change between the
    // two goes unheard.
    watchEntryFolders();
    const QList<qint64> stamp = applications_.stamp();
    if (entriesStamp_ == stamp)
        return;
    entries_ = applications_.applications();
    entriesStamp_ = stamp;
    // Programs are identified again against the new entries.
    processes_.clear();
}

std::optional<LinuxWorkspace::Process> LinuxWorkspace::process(qint64 processId, bool ownOnly,
                                                               bool hasWindows) const
{
    if (X11Windows::isUnowned(processId)) {
        // A window that names no process: no process facts, known by its class alone.
        auto kept = processes_.find(processId);
        if (kept == processes_.end()) {
            Process unowned;
            unowned.application.processId = processId;
            // Known by its windows alone, it was launched for the desktop when it was first
            // seen with them.
            unowned.application.launchDate = QDateTime::currentDateTimeUtc();
            kept = processes_.insert(processId, unowned);
        }
        if (hasWindows && !kept->identified)
            identify(*kept);
        return *kept;
    }
    const QString folder = QStringLiteral("/proc/%1").arg(processId);
    const QByteArray path = QFile::encodeName(folder);
    struct stat info {};
    if (::stat(path.constData(), &info) != 0 || (ownOnly && info.st_uid != ::getuid()))
        return std::nullopt;
    const qint64 made = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    auto kept = processes_.find(processId);
    if (kept == processes_.end() || kept->folder != quint64(info.st_ino) || kept->made != made) {
        const std::optional<QByteArray> commandLine = procFile(path + "/cmdline");
        if (!commandLine || commandLine->isEmpty())
            return std::nullopt; // kernel threads and zombies
        const QByteArray& arguments = *commandLine;
        const QString argv0 = QString::fromLocal8Bit(arguments.left(arguments.indexOf('\0')));
        Process read;
        read.folder = quint64(info.st_ino);
        read.made = made;
        read.application.processId = processId;
        read.application.launchDate = processStart(folder);
        read.application.executablePath = QFileInfo(folder + QLatin1String("/exe")).symLinkTarget();
        const Bundle bundle = Bundle::forProgramName(argv0, read.application.executablePath);
        read.application.bundleIdentifier = bundle.identifier();
        read.application.name = bundle.name();
        read.identified = bundle.identifier().has_value();
        kept = processes_.insert(processId, read);
    }
    if (hasWindows && !kept->identified)
        identify(*kept);
    return *kept;
}

void LinuxWorkspace::identify(Process& process) const
{
    const std::optional<X11Windows::WindowClass> classes =
        windows_ ? windows_->windowClass(process.application.processId) : std::nullopt;
    if (!classes)
        return; // no window to tell yet
    process.identified = true;
    RunningApplication& application = process.application;
    const DesktopApplications::Program program{classes->instance, classes->className,
                                               application.executablePath};
    if (const std::optional<DesktopApplications::Entry> entry =
            DesktopApplications::entryForProgram(entries_, program)) {
        application.bundleIdentifier = DesktopApplications::identifier(*entry);
        application.name = entry->name;
        process.icon = entry->icon;
        return;
    }
    // Without an entry it has no identifier: it is known by its process and its class's name,
    // and started again by the command its windows tell, else by its process's command line.
    if (application.name.isEmpty())
        application.name = classes->className;
    std::optional<QStringList> command = windows_->windowCommand(application.processId);
    if (!command && !X11Windows::isUnowned(application.processId))
        command = ownCommandLine(application.processId);
    application.command = command ? startableCommand(*command) : QStringList();
}

std::optional<QStringList> LinuxWorkspace::ownCommandLine(qint64 processId)
{
    const QByteArray folder = QStringLiteral("/proc/%1").arg(processId).toLocal8Bit();
    struct stat info {};
    // Another user's program is not started again as this one.
    if (::stat(folder.constData(), &info) != 0 || info.st_uid != ::getuid())
        return std::nullopt;
    QFile cmdline(QString::fromLocal8Bit(folder) + QLatin1String("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList words = commandWords(cmdline.readAll());
    if (words.isEmpty())
        return std::nullopt;
    return words;
}

QStringList LinuxWorkspace::startableCommand(QStringList command)
{
    if (command.isEmpty() || command.first().isEmpty())
        return {};
    QString& program = command.first();
    if (!QDir::isAbsolutePath(program)) {
        // A bare name is looked for on PATH; a path relative to a folder nobody knows any more
        // names nothing.
        if (program.contains(QLatin1Char('/')))
            return {};
        program = QStandardPaths::findExecutable(program);
        if (program.isEmpty())
            return {};
    }
    if (!QFileInfo(program).isExecutable() || QFileInfo(program).isDir())
        return {};
    return command;
}

QList<RunningApplication> LinuxWorkspace::runningApplications() const
{
    QList<RunningApplication> applications;
    // A program with windows is an ordinary one; the rest run in the background.
    const QList<qint64> withWindows = windows_ ? windows_->pids() : QList<qint64>{};
    std::lock_guard guard(cacheMutex_);
    refreshEntries();
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return applications;
    QHash<qint64, Process> running;
    while (const dirent* entry = ::readdir(proc)) {
        if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN)
            continue;
        bool numeric = false;
        const qint64 pid = QByteArray(entry->d_name).toLongLong(&numeric);
        if (!numeric || pid <= 0)
            continue;
        const bool shown = withWindows.contains(pid);
        const std::optional<Process> found = process(pid, /*ownOnly=*/true, shown);
        if (!found)
            continue;
        running.insert(pid, *found);
        RunningApplication application = found->application;
        application.activationPolicy =
            shown ? ActivationPolicy::regular : ActivationPolicy::prohibited;
        applications.append(application);
    }
    ::closedir(proc);
    // Windows whose program is not one of this user's processes here (none named, another
    // machine's, another user's, or gone) are programs known by their windows alone.
    for (const qint64 pid : withWindows) {
        if (running.contains(pid))
            continue;
        Process known;
        if (const std::optional<Process> unowned = process(pid, false, true);
            unowned && X11Windows::isUnowned(pid)) {
            known = *unowned;
            running.insert(pid, known);
        } else {
            // Another user's process, or one that is gone: kept by its id while its windows are
            // there, launched when it started or, gone, when it was first seen with them.
            const auto kept = processes_.constFind(pid);
            if (kept != processes_.cend() && kept->folder == 0) {
                known = *kept;
            } else {
                known.application.processId = pid;
                known.application.launchDate = processStart(QStringLiteral("/proc/%1").arg(pid))
                                                   .value_or(QDateTime::currentDateTimeUtc());
            }
            if (!known.identified)
                identify(known);
            running.insert(pid, known);
        }
        // Only an ordinary window or dialog makes it an application: a dock or a desktop
        // window of its own runs in the background.
        known.application.activationPolicy = hasOrdinaryWindow(pid)
                                                 ? ActivationPolicy::regular
                                                 : ActivationPolicy::prohibited;
        applications.append(known.application);
    }
    // Those that ended are forgotten.
    processes_ = std::move(running);
    return applications;
}

bool LinuxWorkspace::hasOrdinaryWindow(qint64 processId) const
{
    const AXValueResult windows =
        windows_->copyAttributeValue(AXElement{processId, 0, 0}, QStringLiteral("AXWindows"));
    if (!windows.ok())
        return false;
    const QList<AXElement> elements = windows.value.value<QList<AXElement>>();
    return std::any_of(elements.begin(), elements.end(), [this](const AXElement& window) {
        const AXValueResult subrole =
            windows_->copyAttributeValue(window, QStringLiteral("AXSubrole"));
        const QString kind = subrole.ok() ? subrole.value.toString() : QString();
        return kind == QLatin1String("AXStandardWindow") || kind == QLatin1String("AXDialog");
    });
}

QImage LinuxWorkspace::applicationIcon(qint64 processId) const
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (!qobject_cast<const QGuiApplication*>(application) ||
        QThread::currentThread() != application->thread())
        return {};
    std::lock_guard guard(cacheMutex_);
    refreshEntries();
    const std::optional<Process> found = process(processId, false, windows_ != nullptr);
    if (!found)
        return {};
    // Its entry's icon, else the theme's icon named after its windows' class, else the one its
    // windows carry: a manager may set a picture of its own on windows that carry none
    // (openbox does), which must not hide the other two.
    if (const QImage fromEntry = drawnIcon(found->icon); !fromEntry.isNull())
        return fromEntry;
    if (!windows_)
        return {};
    if (const std::optional<X11Windows::WindowClass> classes = windows_->windowClass(processId)) {
        for (const QString& name : {classes->instance, classes->className.toLower()}) {
            if (name.isEmpty() || name.contains(QLatin1Char('/')))
                continue;
            if (const QImage themed = drawnIcon(name); !themed.isNull())
                return themed;
        }
    }
    return windows_->windowIcon(processId).value_or(QImage());
}

QImage LinuxWorkspace::drawnIcon(const QString& name) const
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (name.isEmpty() || !qobject_cast<const QGuiApplication*>(application) ||
        QThread::currentThread() != application->thread())
        return {};
    const auto drawn = icons_.constFind(name);
    if (drawn != icons_.cend())
        return *drawn;
    QIcon icon = QDir::isAbsolutePath(name) ? QIcon(name) : QIcon::fromTheme(name);
    if (icon.isNull() && !QDir::isAbsolutePath(name) && !name.contains(QLatin1Char('/'))) {
        // The suite's own icons lie beside its programs, installed or not.
        const QString own = QDir::cleanPath(programFolder_ + QStringLiteral("/../share/icons/"
                                                                            "hicolor/64x64/apps/")) +
                            QLatin1Char('/') + name + QStringLiteral(".png");
        if (QFileInfo::exists(own))
            icon = QIcon(own);
    }
    const QImage image = icon.isNull() ? QImage() : icon.pixmap(64).toImage();
    icons_.insert(name, image);
    return image;
}

std::optional<ApplicationLabel> LinuxWorkspace::applicationLabel(
    const QString& bundleIdentifier) const
{
    if (bundleIdentifier.isEmpty() || bundleIdentifier.contains(QLatin1Char('/')))
        return std::nullopt;
    std::lock_guard guard(cacheMutex_);
    const std::optional<DesktopApplications::Entry> entry =
        applications_.entry(bundleIdentifier + QLatin1String(".desktop"));
    if (!entry)
        return std::nullopt;
    return ApplicationLabel{entry->name, drawnIcon(entry->icon)};
}

QStringList LinuxWorkspace::fileIconNames(const QString& path) const
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    QStringList names;
    if (info.isFile() && path.endsWith(QLatin1String(".desktop"))) {
        const std::optional<DesktopApplications::Entry> entry = [&] {
            std::lock_guard guard(cacheMutex_);
            return applications_.entryAt(info.absoluteFilePath());
        }();
        if (!entry)
            return {};
        if (!entry->icon.isEmpty())
            names << entry->icon;
        names << QStringLiteral("application-x-executable");
        return names;
    }
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(info);
    if (!type.isValid())
        return {};
    names << type.iconName();
    if (type.genericIconName() != type.iconName())
        names << type.genericIconName();
    return names;
}

QImage LinuxWorkspace::genericApplicationIcon() const
{
    // Drawn once: every program without an icon of its own shows it.
    static std::optional<QImage> icon;
    if (!icon) {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return {};
        icon = QIcon::fromTheme(QStringLiteral("application-x-executable")).pixmap(64).toImage();
        if (icon->isNull())
            icon = drawnGenericIcon(64);
    }
    return *icon;
}

std::optional<RunningApplication> LinuxWorkspace::application(qint64 processId) const
{
    std::lock_guard guard(cacheMutex_);
    refreshEntries();
    if (const std::optional<Process> found = process(processId, false, windows_ != nullptr))
        return found->application;
    // Gone, or not readable: known by its windows alone.
    Process unknown;
    unknown.application.processId = processId;
    identify(unknown);
    return unknown.application;
}

std::optional<RunningApplication> LinuxWorkspace::frontmostApplication() const
{
    if (!windows_)
        return std::nullopt;
    const std::optional<qint64> pid = windows_->activePid();
    return pid ? application(*pid) : std::nullopt;
}

bool LinuxWorkspace::activate(qint64 processId)
{
    return windows_ && windows_->activate(processId);
}

bool LinuxWorkspace::activateAllWindows(qint64 processId)
{
    return windows_ && windows_->activateAllWindows(processId);
}

bool LinuxWorkspace::hide(qint64 processId)
{
    if (!windows_ || !windows_->setHidden(processId, true))
        return false;
    if (const std::optional<RunningApplication> hidden = application(processId))
        emit applicationHidden(*hidden);
    return true;
}

bool LinuxWorkspace::unhide(qint64 processId)
{
    if (!windows_ || !windows_->setHidden(processId, false))
        return false;
    if (const std::optional<RunningApplication> shown = application(processId))
        emit applicationUnhidden(*shown);
    return true;
}

bool LinuxWorkspace::isHidden(qint64 processId) const
{
    return windows_ && windows_->isHidden(processId);
}

bool LinuxWorkspace::terminate(qint64 processId)
{
    if (X11Windows::isUnowned(processId))
        return windows_ && windows_->closeWindows(processId);
    if (processId <= 1 || processId == ::getpid())
        return false;
    struct stat info {};
    const QByteArray folder = QStringLiteral("/proc/%1").arg(processId).toLocal8Bit();
    if (::stat(folder.constData(), &info) != 0 || info.st_uid != ::getuid())
        return false;
    return ::kill(pid_t(processId), SIGTERM) == 0;
}

} // namespace platform
