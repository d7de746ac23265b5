// tavelin_test_start: how CTest starts a test program (tests/support/test_starts.h).
//   tavelin_test_start <program> <arguments>...  runs it, forked by the program's server when
//                                                one serves it, else as a process of its own;
//                                                exits as the test did.
//   tavelin_test_start --serve <program>         starts the program's server (a run's set-up).
//   tavelin_test_start --stop <program>          ends it (the run's clean-up).
// It links nothing but the C and C++ runtimes, so its own start costs next to nothing.
#include "support/test_starts.h"

#include <cerrno>
#include <cstddef>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace starts = testing_support::test_starts;

volatile sig_atomic_t testProcess = 0;

void forward(int signal)
{
    if (testProcess > 0)
        ::kill(-testProcess, signal);
}

int connectTo(const std::string& name)
{
    if (name.empty())
        return -1;
    const int connection = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (connection < 0 || name.size() + 1 > sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::connect(connection, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        ::close(connection);
        return -1;
    }
    return connection;
}

[[noreturn]] void runDirectly(char** arguments)
{
    ::execv(arguments[0], arguments);
    std::fprintf(stderr, "tavelin_test_start: cannot run %s: %s\n", arguments[0],
                 std::strerror(errno));
    std::_Exit(127);
}

// Ends as the test ended: its exit code, or the same signal.
[[noreturn]] void endAs(int status)
{
    if (WIFEXITED(status))
        std::_Exit(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
        std::signal(WTERMSIG(status), SIG_DFL);
        ::raise(WTERMSIG(status));
    }
    std::_Exit(1);
}

bool receiveNumber(int connection, int& number)
{
    for (;;) {
        const ssize_t got = ::recv(connection, &number, sizeof number, 0);
        if (got == ssize_t(sizeof number))
            return true;
        if (got < 0 && errno == EINTR)
            continue;
        return false;
    }
}

[[noreturn]] void run(char** arguments)
{
    const int connection = connectTo(starts::socketName(arguments[0]));
    if (connection < 0)
        runDirectly(arguments);

    std::string request(1, starts::runRequest);
    auto add = [&](const std::string& text) {
        request += text;
        request += '\0';
    };
    char folder[4096];
    if (!::getcwd(folder, sizeof folder))
        runDirectly(arguments);
    add(folder);
    std::vector<const char*> given;
    for (char** argument = arguments; *argument; ++argument)
        given.push_back(*argument);
    add(std::to_string(given.size()));
    for (const char* argument : given)
        add(argument);
    std::vector<const char*> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.push_back(*entry);
    add(std::to_string(environment.size()));
    for (const char* entry : environment)
        add(entry);
    if (request.size() > starts::largestRequest)
        runDirectly(arguments);

    iovec part{request.data(), request.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 3)] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int) * 3);
    const int streams[3] = {0, 1, 2};
    std::memcpy(CMSG_DATA(header), streams, sizeof streams);
    int pid = -1;
    if (::sendmsg(connection, &message, MSG_NOSIGNAL) < 0 || !receiveNumber(connection, pid) ||
        pid <= 0) {
        // Not served (the server is ending, or could not fork): the test runs as it always did.
        ::close(connection);
        runDirectly(arguments);
    }
    testProcess = pid;
    struct sigaction passOn {};
    passOn.sa_handler = forward;
    sigemptyset(&passOn.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        ::sigaction(signal, &passOn, nullptr);
    int status = 0;
    if (!receiveNumber(connection, status)) {
        std::fprintf(stderr, "tavelin_test_start: the server of %s ended before the test did\n",
                     arguments[0]);
        std::_Exit(1);
    }
    endAs(status);
}

int serve(const char* program)
{
    const std::string name = starts::socketName(program);
    if (name.empty()) {
        std::fprintf(stderr, "tavelin_test_start: no program %s\n", program);
        return 1;
    }
    // A server of this same build left by a run that was broken off goes first.
    if (const int old = connectTo(name); old >= 0) {
        const char stop = starts::stopRequest;
        ::send(old, &stop, 1, MSG_NOSIGNAL);
        ::close(old);
    }
    int ready[2];
    if (::pipe(ready) != 0)
        return 1;
    const pid_t first = ::fork();
    if (first == 0) {
        // Away from CTest's process group and its output pipes: CTest waits for those to close.
        ::setsid();
        if (::fork() != 0)
            std::_Exit(0);
        ::close(ready[0]);
        const int nothing = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3; ++fd)
            ::dup2(nothing, fd);
        for (int fd = 3; fd < 1024; ++fd) {
            if (fd != ready[1])
                ::close(fd);
        }
        const std::string readyFd = std::to_string(ready[1]);
        const char* arguments[] = {program, "--serve-test-starts", name.c_str(), readyFd.c_str(),
                                   nullptr};
        ::execv(program, const_cast<char**>(arguments));
        std::_Exit(127);
    }
    ::close(ready[1]);
    int status = 0;
    ::waitpid(first, &status, 0);
    char byte = 0;
    ssize_t got;
    do {
        got = ::read(ready[0], &byte, 1);
    } while (got < 0 && errno == EINTR);
    ::close(ready[0]);
    // Without a server the tests still run, each as a program of its own.
    std::printf(got == 1 ? "serving the tests of %s\n"
                         : "no server for %s: its tests start as programs of their own\n",
                program);
    return 0;
}

int stop(const char* program)
{
    if (const int connection = connectTo(starts::socketName(program)); connection >= 0) {
        const char request = starts::stopRequest;
        ::send(connection, &request, 1, MSG_NOSIGNAL);
        ::close(connection);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--serve") == 0)
        return serve(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--stop") == 0)
        return stop(argv[2]);
    if (argc < 2) {
        std::fprintf(stderr, "usage: tavelin_test_start [--serve|--stop] <program> [arguments]\n");
        return 2;
    }
    run(argv + 1);
}
