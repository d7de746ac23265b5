#pragma once

#include "platform/process_info.h"

#include <QHash>

#include <mutex>

namespace platform {

// Scripted processes: none runs until a test says so.
class SimProcessInfo final : public ProcessInfo {
public:
    std::optional<Process> process(pid_t pid) const override
    {
        std::lock_guard lock(mutex_);
        const auto found = processes_.constFind(pid);
        if (found == processes_.constEnd())
            return std::nullopt;
        return *found;
    }

    // Scripting: nothing ends the process.
    void setProcess(pid_t pid, std::optional<Process> process)
    {
        std::lock_guard lock(mutex_);
        if (process)
            processes_.insert(pid, *process);
        else
            processes_.remove(pid);
    }

private:
    mutable std::mutex mutex_;
    QHash<pid_t, Process> processes_;
};

} // namespace platform
