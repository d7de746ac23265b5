#pragma once

#include "platform/command_runner.h"

namespace platform {

// Runs real programs with QProcess: by absolute path, arguments as given, standard error
// discarded, standard output discarded unless captured. A run past its time-out is killed.
class ProcessCommandRunner final : public CommandRunner {
public:
    CommandResult run(const QString& path, const QStringList& arguments, bool captureOutput,
                      Duration timeout) override;
    CommandResult runIn(const QString& workingDirectory, const QString& path,
                        const QStringList& arguments, bool captureOutput,
                        Duration timeout) override;
    // posix_spawn with a new session, the signal mask and dispositions reset, the standard
    // streams on /dev/null and every other descriptor closed; a thread of its own waits for
    // the child, so it never stays a zombie.
    bool launch(const QString& path, const QStringList& arguments) override;
    // The same, started in `workingFolder` (none: this process's own).
    bool launchIn(const QString& workingFolder, const QString& path, const QStringList& arguments);
};

} // namespace platform
