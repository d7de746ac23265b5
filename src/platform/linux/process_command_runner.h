#pragma once

#include "platform/command_runner.h"

namespace platform {

// Runs real programs by absolute path with posix_spawn, each argument (and the working folder)
// given as its bytes, so that a file name that is no text reaches the tool as it is on the disk:
// the standard input on the null device, the output and error output read apart when captured
// (else on the null device), no other descriptor of this process, the signal mask and
// dispositions reset. A run past its time-out is killed.
class ProcessCommandRunner final : public CommandRunner {
public:
    CommandResult run(const QString& path, const QStringList& arguments, bool captureOutput,
                      Duration timeout) override;
    CommandResult runIn(const QString& workingDirectory, const QString& path,
                        const QStringList& arguments, bool captureOutput,
                        Duration timeout) override;
    // The same start, in a new session, with the standard streams on the null device; a thread
    // of its own waits for the child, so it never stays a zombie.
    bool launch(const QString& path, const QStringList& arguments) override;
    // The same start; the child's end is awaited on its process descriptor up to the limit, and
    // a child still running then is handed to a thread of its own that reaps it.
    LaunchWait launchAndWait(const QString& path, const QStringList& arguments,
                             Duration limit) override;
    // The same, started in `workingFolder` (none: this process's own).
    bool launchIn(const QString& workingFolder, const QString& path, const QStringList& arguments);
};

} // namespace platform
