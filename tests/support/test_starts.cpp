#include "support/test_starts.h"

#include <cctype>
#include <cerrno>
#include <cstddef>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <vector>

namespace testing_support::test_starts {

namespace {

// A server with no test running and no request for this long ends by itself (a run that was
// broken off never sent it its stop).
constexpr int idleLimitSeconds = 900;

int childPipe[2] = {-1, -1};

void onChild(int)
{
    const int saved = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(childPipe[1], &byte, 1);
    errno = saved;
}

// Whether this process has a single thread: a fork copies only the calling one, so a program
// whose static set-up started others cannot be served.
bool singleThreaded()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return false;
    char line[256];
    int threads = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "Threads:", 8) == 0)
            threads = std::atoi(line + 8);
    }
    std::fclose(status);
    return threads == 1;
}

// Whether the peer of a connection runs as this process's user.
bool sameUser(int connection)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == ::getuid();
}

struct Request {
    std::string folder;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::vector<int> streams;
};

// Reads one run request's text (the kind's letter already taken off).
bool parse(const char* data, std::size_t size, Request& request)
{
    std::size_t at = 0;
    auto next = [&](std::string& into) {
        const void* end = std::memchr(data + at, '\0', size - at);
        if (!end)
            return false;
        const std::size_t length = static_cast<const char*>(end) - (data + at);
        into.assign(data + at, length);
        at += length + 1;
        return true;
    };
    auto list = [&](std::vector<std::string>& into) {
        std::string count;
        if (!next(count))
            return false;
        const long n = std::strtol(count.c_str(), nullptr, 10);
        if (n < 0 || n > 100000)
            return false;
        into.resize(std::size_t(n));
        for (std::string& entry : into) {
            if (!next(entry))
                return false;
        }
        return true;
    };
    return next(request.folder) && list(request.arguments) && list(request.environment) &&
           !request.arguments.empty();
}

// Receives a request; its kind, or 0 when none came.
char receive(int connection, Request& request)
{
    std::vector<char> buffer(largestRequest);
    iovec part{buffer.data(), buffer.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 3)];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = ::recvmsg(connection, &message, MSG_CMSG_CLOEXEC);
    if (got <= 0)
        return 0;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
            continue;
        const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof fd);
            request.streams.push_back(fd);
        }
    }
    const char kind = buffer[0];
    if (kind == runRequest &&
        (request.streams.size() != 3 || (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) ||
         !parse(buffer.data() + 1, std::size_t(got) - 1, request)))
        return 0;
    return kind;
}

void closeAll(std::vector<int>& fds)
{
    for (const int fd : fds)
        ::close(fd);
    fds.clear();
}

// In the forked test process: becomes what its starter asked for.
void become(Request& request, int& argc, char**& argv)
{
    for (int i = 0; i < 3; ++i) {
        ::dup2(request.streams[std::size_t(i)], i);
    }
    closeAll(request.streams);
    if (::chdir(request.folder.c_str()) != 0) {
        std::fprintf(stderr, "test start: cannot enter %s: %s\n", request.folder.c_str(),
                     std::strerror(errno));
        std::_Exit(127);
    }
    ::clearenv();
    // The process keeps these strings for its whole life, as it would its own.
    for (const std::string& entry : request.environment)
        ::putenv(::strdup(entry.c_str()));
    // GoogleTest takes its flags' defaults from GTEST_* variables while the program loads, that
    // is in the server: the test's own ones go before its arguments, which still override them.
    static const char* const flags[] = {
        "also_run_disabled_tests", "break_on_failure", "brief", "catch_exceptions", "color",
        "death_test_style", "death_test_use_fork", "fail_fast", "filter", "flagfile", "output",
        "print_time", "print_utf8", "random_seed", "recreate_environments_when_repeating",
        "repeat", "show_internal_stack_frames", "shuffle", "stack_trace_depth",
        "stream_result_to", "throw_on_failure"};
    std::vector<std::string> fromEnvironment;
    for (const char* flag : flags) {
        std::string variable = "GTEST_";
        for (const char* c = flag; *c; ++c)
            variable += char(std::toupper(static_cast<unsigned char>(*c)));
        if (const char* value = std::getenv(variable.c_str()))
            fromEnvironment.push_back(std::string("--gtest_") + flag + "=" + value);
    }
    request.arguments.insert(request.arguments.begin() + 1, fromEnvironment.begin(),
                             fromEnvironment.end());
    auto** own = new char*[request.arguments.size() + 1];
    for (std::size_t i = 0; i < request.arguments.size(); ++i)
        own[i] = ::strdup(request.arguments[i].c_str());
    own[request.arguments.size()] = nullptr;
    argc = int(request.arguments.size());
    argv = own;
}

} // namespace

void serveWhenAsked(int& argc, char**& argv)
{
    if (argc != 4 || std::strcmp(argv[1], "--serve-test-starts") != 0)
        return;
    const std::string name = argv[2];
    const int ready = std::atoi(argv[3]);
    if (!singleThreaded())
        std::_Exit(3);

    const int listener = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (listener < 0 || name.size() + 1 > sizeof address.sun_path)
        std::_Exit(4);
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener, 64) != 0)
        std::_Exit(5);

    if (::pipe2(childPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        std::_Exit(6);
    struct sigaction previousChild {}, previousPipe {};
    struct sigaction onChildAction {};
    onChildAction.sa_handler = onChild;
    onChildAction.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&onChildAction.sa_mask);
    ::sigaction(SIGCHLD, &onChildAction, &previousChild);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previousPipe);

    // GoogleTest keeps the folder the program started in (for its relative output paths and
    // its death tests): only a test asked for from that same folder is served.
    char own[4096];
    if (!::getcwd(own, sizeof own))
        std::_Exit(8);
    const std::string folder = own;

    const char yes = 1;
    [[maybe_unused]] const ssize_t told = ::write(ready, &yes, 1);
    ::close(ready);

    // The starters' connections by the test process each waits for.
    std::map<pid_t, int> waiting;
    int idleSeconds = 0;
    // Once asked to stop, the server takes no new test and ends when its last one has.
    int listening = listener;
    for (;;) {
        std::vector<pollfd> watched{{listening, POLLIN, 0}, {childPipe[0], POLLIN, 0}};
        for (const auto& [pid, connection] : waiting)
            watched.push_back({connection, POLLIN, 0});
        const int count = ::poll(watched.data(), watched.size(), 1000);
        if (count < 0 && errno != EINTR)
            std::_Exit(7);
        if (count <= 0) {
            if (waiting.empty() && ++idleSeconds >= idleLimitSeconds)
                std::_Exit(0);
            continue;
        }
        idleSeconds = 0;

        if (watched[1].revents) {
            char drained[64];
            while (::read(childPipe[0], drained, sizeof drained) > 0) {
            }
            int status = 0;
            pid_t ended;
            while ((ended = ::waitpid(-1, &status, WNOHANG)) > 0) {
                const auto found = waiting.find(ended);
                if (found == waiting.end())
                    continue;
                ::send(found->second, &status, sizeof status, MSG_NOSIGNAL);
                ::close(found->second);
                waiting.erase(found);
            }
            if (listening < 0 && waiting.empty())
                std::_Exit(0);
        }
        // A starter that went away (killed at its time limit) takes its test with it.
        for (std::size_t i = 2; i < watched.size(); ++i) {
            if (!watched[i].revents)
                continue;
            for (const auto& [pid, connection] : waiting) {
                if (connection == watched[i].fd)
                    ::kill(-pid, SIGKILL);
            }
        }
        if (!(watched[0].revents & POLLIN))
            continue;
        const int connection = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        // An abstract socket has no file permissions: anyone on the machine may connect, and a
        // test's arguments can write files. Only a starter of this same user is heard.
        if (!sameUser(connection)) {
            ::close(connection);
            continue;
        }
        Request request;
        const char kind = receive(connection, request);
        if (kind == stopRequest) {
            // A test still running (one CTest started beside the clean-up) is seen to its end.
            ::close(connection);
            ::close(listening);
            listening = -1;
            if (waiting.empty())
                std::_Exit(0);
            continue;
        }
        if (kind != runRequest) {
            closeAll(request.streams);
            ::close(connection);
            continue;
        }
        if (request.folder != folder) {
            // Not served: the starter runs the test as a program of its own.
            closeAll(request.streams);
            const int none = -1;
            ::send(connection, &none, sizeof none, MSG_NOSIGNAL);
            ::close(connection);
            continue;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(listening);
            ::close(childPipe[0]);
            ::close(childPipe[1]);
            ::close(connection);
            for (const auto& [pid, other] : waiting)
                ::close(other);
            ::sigaction(SIGCHLD, &previousChild, nullptr);
            ::sigaction(SIGPIPE, &previousPipe, nullptr);
            // A group of its own, so that a test killed at its limit takes what it started too.
            ::setpgid(0, 0);
            become(request, argc, argv);
            return;
        }
        closeAll(request.streams);
        const int answer = child;
        if (child < 0 || ::send(connection, &answer, sizeof answer, MSG_NOSIGNAL) < 0) {
            if (child > 0)
                ::kill(child, SIGKILL);
            ::close(connection);
            continue;
        }
        ::setpgid(child, child);
        waiting[child] = connection;
    }
}

} // namespace testing_support::test_starts
