#pragma once

#include <QString>

#include <sys/types.h>

namespace platform {

// The executable file process `pid` runs, links resolved. A file that was replaced or removed
// since the process started keeps the path it had (without the system's " (deleted)" mark).
// Empty when the process is gone or not ours to look at.
QString executablePathOf(pid_t pid);

// The executable file this process runs, links resolved: read once, on the first call (the
// program's start), so a package upgrade that replaces the file later does not change it. Empty
// when the system cannot tell.
QString ownExecutablePath();

} // namespace platform
