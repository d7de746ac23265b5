// Connects to a local socket over and over, as a capture program that keeps trying would, until
// it is ended.  Usage: key_channel_peer SOCKET
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    sockaddr_un address{};
    if (argc != 2 || std::strlen(argv[1]) >= sizeof(address.sun_path))
        return 2;
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, argv[1]);
    for (;;) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return 1;
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        close(fd);
    }
}
