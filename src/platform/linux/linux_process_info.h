#pragma once

#include "platform/process_info.h"

namespace platform {

// From /proc/<pid>: the effective user of its "Uid:" status line and the file its "exe" link
// names. The kernel marks a removed or replaced executable " (deleted)": that is no executable.
class LinuxProcessInfo final : public ProcessInfo {
public:
    std::optional<Process> process(pid_t pid) const override;

    // The effective user of a /proc/<pid>/status text; nothing when it names none.
    static std::optional<uid_t> effectiveUserOf(const QByteArray& status);
};

} // namespace platform
