#pragma once

#include "platform/clock.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

struct CommandResult {
    enum class Status { exited, failedToStart, timedOut, crashed };
    Status status = Status::failedToStart;
    int exitCode = -1;
    QByteArray standardOutput;     // only when asked for
    QByteArray standardError = {}; // likewise
    bool started() const { return status != Status::failedToStart; }
};

// How a program started and waited for (`CommandRunner::launchAndWait`) came out.
struct LaunchWait {
    enum class Status { ended, stillRunning, failedToStart };
    Status status = Status::failedToStart;
    // The program's process while it was waited for; 0 when it did not start.
    qint64 processId = 0;
};

// Runs an outside tool by absolute path with an argument list, never through a command
// interpreter. Blocks the calling thread; callers that must not block call it off the main
// thread.
class CommandRunner {
public:
    CommandRunner() = default;
    CommandRunner(const CommandRunner&) = delete;
    CommandRunner& operator=(const CommandRunner&) = delete;
    virtual ~CommandRunner() = default;

    virtual CommandResult run(const QString& path, const QStringList& arguments, bool captureOutput,
                              Duration timeout) = 0;
    // The same, with the tool started in the folder `workingDirectory` (empty: the caller's).
    // A time-out of 0 waits as long as the tool runs.
    virtual CommandResult runIn(const QString& workingDirectory, const QString& path,
                                const QStringList& arguments, bool captureOutput,
                                Duration timeout) = 0;
    // Starts the tool and returns at once: in a session of its own, with the standard streams
    // on the null device and no other descriptor of this process; it is reaped when it ends,
    // and nobody reads its output. False when it could not be started (and always where
    // tools cannot be started this way). Does not block.
    virtual bool launch(const QString& path, const QStringList& arguments)
    {
        Q_UNUSED(path)
        Q_UNUSED(arguments)
        return false;
    }
    // Starts the tool as `launch` does and waits at most `limit` for it to end. A tool still
    // running at the limit is left running (it is not stopped) and reaped whenever it ends.
    // `failedToStart` always where tools cannot be started this way.
    virtual LaunchWait launchAndWait(const QString& path, const QStringList& arguments,
                                     Duration limit)
    {
        Q_UNUSED(path)
        Q_UNUSED(arguments)
        Q_UNUSED(limit)
        return {};
    }
};

} // namespace platform
