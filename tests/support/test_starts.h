#pragma once

// Test starts from a loaded image: a test program started with `--serve-test-starts <name>
// <ready-fd>` loads its shared libraries once and then forks one process per test that
// tavelin_test_start (tests/support/test_start.cpp) asks it for, each with that starter's
// arguments, environment, working folder and standard streams. Every test still runs in a
// process of its own that begins where main begins; it only skips the dynamic loader's work
// (binding the 100 to 235 libraries a test program loads costs most of a start).

#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace testing_support::test_starts {

// The messages on the socket (SOCK_SEQPACKET): the starter sends one request (its kind's letter,
// then for a run the working folder, the argument count, the arguments, the environment's
// count and entries, each ending with a NUL, and the standard streams as SCM_RIGHTS); the
// server answers a run with the test process's id, then with its wait status.
inline constexpr char runRequest = 'R';
inline constexpr char stopRequest = 'S';
inline constexpr std::size_t largestRequest = 1 << 20;

// The abstract socket name of the server of the program at `path`, as it is on the disk now: a
// relinked program has another, so a server of an older build is never asked. Empty when the
// program cannot be read.
inline std::string socketName(const char* path)
{
    struct stat status {};
    if (::stat(path, &status) != 0)
        return {};
    return "tavelin-test-starts-" + std::to_string(::getuid()) + "-" +
           std::to_string(status.st_dev) + "-" + std::to_string(status.st_ino) + "-" +
           std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec) +
           "-" + std::to_string(status.st_size);
}

// In main, before anything else: with `--serve-test-starts`, serves test starts and returns
// only in each test's process, with argc and argv its starter's; otherwise returns at once.
void serveWhenAsked(int& argc, char**& argv);

} // namespace testing_support::test_starts
