#include "platform/local_socket.h"

#include <cerrno>
#include <sys/socket.h>

namespace platform::LocalSocket {

int open()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

int accept(int listener)
{
    int fd = -1;
    do {
        fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace platform::LocalSocket
