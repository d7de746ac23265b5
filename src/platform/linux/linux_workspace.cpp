#include "platform/linux/linux_workspace.h"

#include "platform/bundle.h"
#include "platform/linux/x11_windows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
const QString xdgOpen = QStringLiteral("/usr/bin/xdg-open");
const QString terminal = QStringLiteral("/usr/bin/x-terminal-emulator");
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
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    return process.startDetached();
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

bool LinuxWorkspace::openFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return false;
    return startDetached(xdgOpen, {QFileInfo(path).absoluteFilePath()});
}

QList<ApplicationChoice> LinuxWorkspace::applicationsToOpen(const QString& path) const
{
    QList<ApplicationChoice> choices;
    if (!QFileInfo::exists(path))
        return choices;
    const bool canDraw = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    for (const DesktopApplications::Entry& entry : applications_.applicationsForFile(path)) {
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

bool LinuxWorkspace::openFileWith(const QString& path, const QString& applicationIdentifier)
{
    if (!QFileInfo::exists(path))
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
    if (programName.isEmpty())
        return false;
    return startDetached(programFolder_ + QLatin1Char('/') + programName, arguments);
}

QList<RunningApplication> LinuxWorkspace::runningApplications() const
{
    QList<RunningApplication> applications;
    // A program with windows is an ordinary one; the rest run in the background.
    const QList<qint64> withWindows = windows_ ? windows_->pids() : QList<qint64>{};
    const QDir proc(QStringLiteral("/proc"));
    const uid_t me = ::getuid();
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QString folder = QStringLiteral("/proc/") + entry;
        struct stat info {};
        if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || info.st_uid != me)
            continue;
        QFile cmdline(folder + QLatin1String("/cmdline"));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray arguments = cmdline.readAll();
        if (arguments.isEmpty())
            continue; // kernel threads and zombies
        const QString argv0 = QString::fromLocal8Bit(arguments.left(arguments.indexOf('\0')));
        const QString executable = QFileInfo(folder + QLatin1String("/exe")).symLinkTarget();
        const Bundle bundle = Bundle::forProgramName(argv0, executable);
        applications.append(
            {pid, bundle.identifier(), bundle.name(), executable,
             withWindows.contains(pid) ? ActivationPolicy::regular : ActivationPolicy::prohibited});
    }
    return applications;
}

QImage LinuxWorkspace::genericApplicationIcon() const
{
    // Drawn once: every program without an icon of its own shows it.
    static std::optional<QImage> icon;
    if (!icon) {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return {};
        icon = QIcon::fromTheme(QStringLiteral("application-x-executable")).pixmap(64).toImage();
    }
    return *icon;
}

std::optional<RunningApplication> LinuxWorkspace::application(qint64 processId) const
{
    const QString folder = QStringLiteral("/proc/%1").arg(processId);
    QFile cmdline(folder + QLatin1String("/cmdline"));
    RunningApplication found{processId, std::nullopt, QString(), QString()};
    if (cmdline.open(QIODevice::ReadOnly)) {
        const QByteArray arguments = cmdline.readAll();
        const QString argv0 = QString::fromLocal8Bit(arguments.left(arguments.indexOf('\0')));
        found.executablePath = QFileInfo(folder + QLatin1String("/exe")).symLinkTarget();
        const Bundle bundle = Bundle::forProgramName(argv0, found.executablePath);
        found.bundleIdentifier = bundle.identifier();
        found.name = bundle.name();
    }
    if (!found.bundleIdentifier && windows_) {
        found.bundleIdentifier = windows_->applicationClass(processId);
        if (found.name.isEmpty() && found.bundleIdentifier)
            found.name = *found.bundleIdentifier;
    }
    return found;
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
    if (processId <= 1 || processId == ::getpid())
        return false;
    struct stat info {};
    const QByteArray folder = QStringLiteral("/proc/%1").arg(processId).toLocal8Bit();
    if (::stat(folder.constData(), &info) != 0 || info.st_uid != ::getuid())
        return false;
    return ::kill(pid_t(processId), SIGTERM) == 0;
}

} // namespace platform
