// Connects to a local socket over and over, as a capture program that keeps trying would, until
// it is ended. The socket is named as the suite names its sockets: it is found at its place.
// Usage: key_channel_peer SOCKET      connects to SOCKET's place
//        key_channel_peer --place SOCKET   prints SOCKET's place and ends
#include "platform/local_socket.h"

#include <QFile>

#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--place") == 0) {
        const QByteArray place =
            QFile::encodeName(platform::LocalSocket::place(QFile::decodeName(argv[2])));
        std::printf("%s\n", place.constData());
        return 0;
    }
    if (argc != 2)
        return 2;
    const QByteArray place =
        QFile::encodeName(platform::LocalSocket::place(QFile::decodeName(argv[1])));
    sockaddr_un address{};
    if (size_t(place.size()) >= sizeof(address.sun_path))
        return 2;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, place.constData(), size_t(place.size()));
    for (;;) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return 1;
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        close(fd);
    }
}
