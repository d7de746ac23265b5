#include "platform/linux/process_command_runner.h"

#include "platform/file_system.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace platform {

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
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!captureOutput) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted())
        return result;

    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
    // QProcess keeps reading the pipe while it waits, so output larger than a pipe buffer
    // cannot block the child.
    if (!process.waitForFinished(ms > 0 ? int(std::min<qint64>(ms, INT_MAX)) : -1)) {
        process.kill();
        process.waitForFinished();
        result.status = CommandResult::Status::timedOut;
        result.exitCode = -1;
        return result;
    }
    if (captureOutput) {
        result.standardOutput = process.readAllStandardOutput();
        result.standardError = process.readAllStandardError();
    }
    if (process.exitStatus() == QProcess::CrashExit) {
        result.status = CommandResult::Status::crashed;
        result.exitCode = -1;
    } else {
        result.status = CommandResult::Status::exited;
        result.exitCode = process.exitCode();
    }
    return result;
}

bool ProcessCommandRunner::launch(const QString& path, const QStringList& arguments)
{
    return launchIn({}, path, arguments);
}

bool ProcessCommandRunner::launchIn(const QString& workingFolder, const QString& path,
                                    const QStringList& arguments)
{
    if (!QDir::isAbsolutePath(path))
        return false;
    // A word that holds a name's bytes that are no text is given as those bytes.
    const auto bytes = [](const QString& word) {
        return hasRawBytes(word) ? encodePath(word) : word.toLocal8Bit();
    };
    std::vector<QByteArray> words;
    words.reserve(size_t(arguments.size()) + 1);
    words.push_back(bytes(path));
    for (const QString& argument : arguments)
        words.push_back(bytes(argument));
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    const QByteArray folder = bytes(workingFolder);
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
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    const int error =
        posix_spawn(&child, argv.front(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return false;
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

} // namespace platform
