/*
 * Logs each call and answers from handlers_, keyed by the exact path; no process is started. run()
 * goes through runIn() with an empty directory, so both fill the same log, while launch() keeps a
 * separate one and asks no handler.
 */
#include "platform/sim/sim_command_runner.h"

namespace platform {

CommandResult SimCommandRunner::run(const QString& path, const QStringList& arguments,
                                    bool captureOutput, Duration timeout)
{
    return runIn(QString(), path, arguments, captureOutput, timeout);
}

CommandResult SimCommandRunner::runIn(const QString& workingDirectory, const QString& path,
                                      const QStringList& arguments, bool captureOutput, Duration)
{
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        calls_.append({path, arguments, captureOutput, workingDirectory});
        // A copy is taken so the handler can run without the lock; it may then call this runner or
        // script its own path anew. A path without a script gives an empty handler.
        handler = handlers_.value(path);
    }
    if (!handler)
        return {};
    CommandResult result = handler(arguments);
    // The handler need not know whether output was wanted: what it prints is dropped here, and the
    // status and exit code stay.
    if (!captureOutput) {
        result.standardOutput.clear();
        result.standardError.clear();
    }
    return result;
}

bool SimCommandRunner::launch(const QString& path, const QStringList& arguments)
{
    std::lock_guard lock(mutex_);
    launches_.append({path, arguments});
    return true;
}

QList<SimCommandRunner::Call> SimCommandRunner::launches() const
{
    std::lock_guard lock(mutex_);
    return launches_;
}

void SimCommandRunner::script(const QString& path, Handler handler)
{
    std::lock_guard lock(mutex_);
    handlers_.insert(path, std::move(handler));
}

void SimCommandRunner::scriptResult(const QString& path, int exitCode, const QByteArray& output)
{
    script(path, [exitCode, output](const QStringList&) {
        return CommandResult{CommandResult::Status::exited, exitCode, output};
    });
}

QList<SimCommandRunner::Call> SimCommandRunner::calls() const
{
    std::lock_guard lock(mutex_);
    return calls_;
}

void SimCommandRunner::clearCalls()
{
    std::lock_guard lock(mutex_);
    calls_.clear();
}

} // namespace platform
