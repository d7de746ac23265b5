#include "platform/linux/process_command_runner.h"

#include "platform/file_system.h"
#include "platform/unique_fd.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace platform {

namespace {

// A word that holds a name's bytes that are no text is given as those bytes.
QByteArray wordBytes(const QString& word)
{
    return hasRawBytes(word) ? encodePath(word) : word.toLocal8Bit();
}

// Starts the tool at `path` with `arguments`, each given as its bytes, in `workingFolder` (none:
// this process's own): the standard input on the null device, the output and error output on
// the descriptors given (-1: the null device), every other descriptor closed, the signal mask
// and dispositions reset; in a session of its own when asked. The child, or -1.
pid_t spawn(const QString& workingFolder, const QString& path, const QStringList& arguments,
            int output, int errors, bool ownSession)
{
    std::vector<QByteArray> words;
    words.reserve(size_t(arguments.size()) + 1);
    words.push_back(wordBytes(path));
    for (const QString& argument : arguments)
        words.push_back(wordBytes(argument));
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const std::pair<int, int> streams[] = {{output, STDOUT_FILENO}, {errors, STDERR_FILENO}};
    for (const auto& [descriptor, target] : streams) {
        if (descriptor >= 0)
            posix_spawn_file_actions_adddup2(&actions, descriptor, target);
        else
            posix_spawn_file_actions_addopen(&actions, target, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    const QByteArray folder = wordBytes(workingFolder);
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, short(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                (ownSession ? POSIX_SPAWN_SETSID : 0)));
    pid_t child = -1;
    const int error =
        posix_spawn(&child, argv.front(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? child : -1;
}

// A pipe for a tool's output: both ends closed on exec, the reading end (ends[0]) never
// blocking; the tool's end blocks as a pipe does.
bool makeOutputPipe(UniqueFd ends[2])
{
    int made[2];
    if (::pipe2(made, O_CLOEXEC) != 0)
        return false;
    ends[0].reset(made[0]);
    ends[1].reset(made[1]);
    return ::fcntl(made[0], F_SETFL, ::fcntl(made[0], F_GETFL) | O_NONBLOCK) == 0;
}

// Reads what the pipe holds now into `into`; closes it at its end.
void readAvailable(UniqueFd& pipe, QByteArray* into)
{
    char buffer[65536];
    while (pipe.get() >= 0) {
        const ssize_t got = ::read(pipe.get(), buffer, sizeof buffer);
        if (got > 0)
            into->append(buffer, qsizetype(got));
        else if (got < 0 && errno == EAGAIN)
            return;
        else if (got == 0 || errno != EINTR)
            pipe.reset();
    }
}

bool hasEnded(pid_t child)
{
    siginfo_t info {};
    return ::waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child;
}

// Waits for the child and gives its status.
int reap(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

} // namespace

CommandResult ProcessCommandRunner::run(const QString& path, const QStringList& arguments,
                                        bool captureOutput, Duration timeout)
{
    return runIn(QString(), path, arguments, captureOutput, timeout);
}

CommandResult ProcessCommandRunner::runIn(const QString& workingDirectory, const QString& path,
                                          const QStringList& arguments, bool captureOutput,
                                          Duration timeout)
{
    CommandResult result;
    if (!QDir::isAbsolutePath(path))
        return result;
    UniqueFd output[2], errors[2];
    if (captureOutput && (!makeOutputPipe(output) || !makeOutputPipe(errors)))
        return result;
    const pid_t child = spawn(workingDirectory, path, arguments, output[1].get(), errors[1].get(),
                              false);
    output[1].reset();
    errors[1].reset();
    if (child <= 0)
        return result;

    // The tool's end is told by its process descriptor, not by the end of its output, which a
    // program it left running may hold open.
    UniqueFd exit(int(::syscall(SYS_pidfd_open, child, 0)));
    using Clock = std::chrono::steady_clock;
    const bool bounded = timeout > Duration::zero();
    const Clock::time_point deadline = Clock::now() + timeout;
    bool ended = false;
    while (!ended) {
        pollfd watched[3];
        nfds_t count = 0;
        for (UniqueFd* pipe : {&output[0], &errors[0]})
            if (pipe->get() >= 0)
                watched[count++] = {pipe->get(), POLLIN, 0};
        if ((exit.get() >= 0))
            watched[count++] = {exit.get(), POLLIN, 0};
        int wait = -1;
        if (bounded) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            wait = int(std::clamp<qint64>(left.count(), 0, INT_MAX));
        }
        // Without a process descriptor, the tool's end is looked for now and then.
        if (!(exit.get() >= 0))
            wait = wait < 0 ? 100 : std::min(wait, 100);
        const int ready = ::poll(watched, count, wait);
        if (ready < 0 && errno != EINTR)
            break;
        readAvailable(output[0], &result.standardOutput);
        readAvailable(errors[0], &result.standardError);
        if ((exit.get() >= 0))
            ended = ready > 0 && (watched[count - 1].revents & (POLLIN | POLLHUP));
        else
            ended = output[0].get() < 0 && errors[0].get() < 0 && hasEnded(child);
        if (!ended && bounded && Clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            reap(child);
            result.status = CommandResult::Status::timedOut;
            result.exitCode = -1;
            result.standardOutput.clear();
            result.standardError.clear();
            return result;
        }
    }
    // What it wrote before it ended.
    readAvailable(output[0], &result.standardOutput);
    readAvailable(errors[0], &result.standardError);
    const int status = reap(child);
    if (WIFEXITED(status)) {
        result.status = CommandResult::Status::exited;
        result.exitCode = WEXITSTATUS(status);
    } else {
        result.status = CommandResult::Status::crashed;
        result.exitCode = -1;
    }
    return result;
}

bool ProcessCommandRunner::launch(const QString& path, const QStringList& arguments)
{
    return launchIn({}, path, arguments);
}

LaunchWait ProcessCommandRunner::launchAndWait(const QString& path, const QStringList& arguments,
                                               Duration limit)
{
    LaunchWait result;
    if (!QDir::isAbsolutePath(path))
        return result;
    const pid_t child = spawn({}, path, arguments, -1, -1, true);
    if (child <= 0)
        return result;
    result.processId = child;
    UniqueFd exit(int(::syscall(SYS_pidfd_open, child, 0)));
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + limit;
    while (!hasEnded(child)) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        // Without a process descriptor, the child's end is looked for now and then.
        const int wait = int(std::min<qint64>(left.count(), exit.get() >= 0 ? INT_MAX : 100));
        pollfd watched{exit.get(), POLLIN, 0};
        if (::poll(&watched, exit.get() >= 0 ? 1 : 0, wait) < 0 && errno != EINTR)
            break;
    }
    if (hasEnded(child)) {
        reap(child);
        result.status = LaunchWait::Status::ended;
        return result;
    }
    // Past the limit it goes on, and is reaped whenever it ends.
    std::thread([child] { reap(child); }).detach();
    result.status = LaunchWait::Status::stillRunning;
    return result;
}

bool ProcessCommandRunner::launchIn(const QString& workingFolder, const QString& path,
                                    const QStringList& arguments)
{
    if (!QDir::isAbsolutePath(path))
        return false;
    const pid_t child = spawn(workingFolder, path, arguments, -1, -1, true);
    if (child <= 0)
        return false;
    std::thread([child] { reap(child); }).detach();
    return true;
}

} // namespace platform
