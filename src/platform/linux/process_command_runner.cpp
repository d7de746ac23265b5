#include "platform/linux/process_command_runner.h"

#include <QDir>
#include <QProcess>

namespace platform {

CommandResult ProcessCommandRunner::run(const QString& path, const QStringList& arguments,
                                        bool captureOutput, Duration timeout)
{
    return runIn(QString(), path, arguments, captureOutput, timeout);
}

CommandResult ProcessCommandRunner::runIn(const QString& workingDirectory, const QString& path,
                                          const QStringList& arguments, bool captureOutput,
                                          Duration timeout)
{
    CommandResult result;
    if (!QDir::isAbsolutePath(path))
        return result;
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!captureOutput) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted())
        return result;

    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
    // QProcess keeps reading the pipe while it waits, so output larger than a pipe buffer
    // cannot block the child.
    if (!process.waitForFinished(ms > 0 ? int(std::min<qint64>(ms, INT_MAX)) : -1)) {
        process.kill();
        process.waitForFinished();
        result.status = CommandResult::Status::timedOut;
        result.exitCode = -1;
        return result;
    }
    if (captureOutput) {
        result.standardOutput = process.readAllStandardOutput();
        result.standardError = process.readAllStandardError();
    }
    if (process.exitStatus() == QProcess::CrashExit) {
        result.status = CommandResult::Status::crashed;
        result.exitCode = -1;
    } else {
        result.status = CommandResult::Status::exited;
        result.exitCode = process.exitCode();
    }
    return result;
}

} // namespace platform
