#include "platform/linux/routing_command_runner.h"

#include "platform/linux/process_command_runner.h"
#include "platform/sim/sim_command_runner.h"

#include <QDir>

namespace platform {

RoutingCommandRunner::RoutingCommandRunner()
    : simulated_(std::make_unique<SimCommandRunner>()),
      process_(std::make_unique<ProcessCommandRunner>())
{}

RoutingCommandRunner::~RoutingCommandRunner() = default;

bool RoutingCommandRunner::isSimulatedTool(const QString& path)
{
    static const QStringList tools = {
        QStringLiteral("/usr/bin/defaults"),      QStringLiteral("/usr/bin/osascript"),
        QStringLiteral("/usr/bin/killall"),       QStringLiteral("/usr/bin/pmset"),
        QStringLiteral("/usr/sbin/networksetup"), QStringLiteral("/usr/sbin/pkgutil"),
        QStringLiteral("/usr/bin/open"),          QStringLiteral("/usr/bin/mdfind"),
        QStringLiteral("/bin/launchctl"),
    };
    // With merged /usr, /bin/x and /usr/bin/x are one file.
    QString clean = QDir::cleanPath(path);
    if (clean.startsWith(QLatin1String("/bin/")) || clean.startsWith(QLatin1String("/sbin/")))
        clean.prepend(QLatin1String("/usr"));
    return tools.contains(clean) || tools.contains(QString(clean).replace(
                                        QLatin1String("/usr/bin/"), QLatin1String("/bin/")));
}

CommandResult RoutingCommandRunner::run(const QString& path, const QStringList& arguments,
                                        bool captureOutput, Duration timeout)
{
    if (isSimulatedTool(path))
        return simulated_->run(path, arguments, captureOutput, timeout);
    return process_->run(path, arguments, captureOutput, timeout);
}

CommandResult RoutingCommandRunner::runIn(const QString& workingDirectory, const QString& path,
                                          const QStringList& arguments, bool captureOutput,
                                          Duration timeout)
{
    if (isSimulatedTool(path))
        return simulated_->runIn(workingDirectory, path, arguments, captureOutput, timeout);
    return process_->runIn(workingDirectory, path, arguments, captureOutput, timeout);
}

bool RoutingCommandRunner::launch(const QString& path, const QStringList& arguments)
{
    if (isSimulatedTool(path))
        return simulated_->launch(path, arguments);
    return process_->launch(path, arguments);
}

} // namespace platform
