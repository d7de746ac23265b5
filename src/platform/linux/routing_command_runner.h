#pragma once

#include "platform/command_runner.h"

#include <memory>

namespace platform {

class ProcessCommandRunner;
class SimCommandRunner;

// The outside tools of this machine. The Mac tools the suite drives (defaults, osascript,
// killall, pmset, networksetup, pkgutil, open, mdfind, launchctl) do not exist here, and some
// Linux programs share their paths with other meanings, so those paths go to a simulated
// runner that records the call and answers as a tool that is not there (unless scripted).
// Every other path runs for real.
class RoutingCommandRunner final : public CommandRunner {
public:
    RoutingCommandRunner();
    ~RoutingCommandRunner() override;

    CommandResult run(const QString& path, const QStringList& arguments, bool captureOutput,
                      Duration timeout) override;
    CommandResult runIn(const QString& workingDirectory, const QString& path,
                        const QStringList& arguments, bool captureOutput,
                        Duration timeout) override;
    bool launch(const QString& path, const QStringList& arguments) override;

    static bool isSimulatedTool(const QString& path);
    SimCommandRunner& simulated() const { return *simulated_; }

private:
    std::unique_ptr<SimCommandRunner> simulated_;
    std::unique_ptr<ProcessCommandRunner> process_;
};

} // namespace platform
