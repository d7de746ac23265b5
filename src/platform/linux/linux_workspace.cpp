#include "platform/linux/linux_workspace.h"

#include "platform/bundle.h"
#include "platform/linux/x11_windows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QProcess>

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
    }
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
    const QList<qint64> withWindows = windows_ ? windows_->pids() : QList<qint64>();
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
        RunningApplication running{pid, bundle.identifier(), bundle.name(), executable,
                                   ActivationPolicy::prohibited};
        if (withWindows.contains(pid)) {
            running.activationPolicy = ActivationPolicy::regular;
            if (!running.bundleIdentifier) {
                running.bundleIdentifier = windows_->applicationClass(pid);
                if (running.name.isEmpty() && running.bundleIdentifier)
                    running.name = *running.bundleIdentifier;
            }
        }
        applications.append(running);
    }
    return applications;
}

QImage LinuxWorkspace::genericApplicationIcon() const
{
    // Drawn once: every program without an icon of its own shows it.
    if (!genericIcon_) {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return {};
        genericIcon_ =
            QIcon::fromTheme(QStringLiteral("application-x-executable")).pixmap(64).toImage();
    }
    return *genericIcon_;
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
