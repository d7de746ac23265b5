#pragma once

#include <QString>

#include <optional>
#include <sys/types.h>

namespace platform {

// What the system tells of another process. May be called from any thread.
class ProcessInfo {
public:
    struct Process {
        // The user whose rights it runs with (its effective user).
        uid_t user = 0;
        // The executable file it runs, links resolved; empty when that file was removed or
        // replaced since the process started.
        QString executable;
    };

    ProcessInfo() = default;
    ProcessInfo(const ProcessInfo&) = delete;
    ProcessInfo& operator=(const ProcessInfo&) = delete;
    virtual ~ProcessInfo() = default;

    // Nothing when no such process runs or it is not ours to look at.
    virtual std::optional<Process> process(pid_t pid) const = 0;
};

} // namespace platform
