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
};

} // namespace platform
