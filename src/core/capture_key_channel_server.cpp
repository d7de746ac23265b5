#include "core/capture_key_channel_server.h"

#include "core/log.h"
#include "core/wake_pipe.h"
#include "platform/local_socket.h"

#include <QThread>

#include <cerrno>
#include <cstdint>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CaptureKeyChannel {

struct Server::Core {
    Core(QString path, Accepts accepts, Opened opened, Closed closed,
         std::chrono::milliseconds sendTimeout);
    ~Core();

    // Any thread: queues work for the server's thread and wakes it.
    void async(std::function<void()> work);
    void stop();
    // The server's thread.
    void run();
    void listen();
    void accept();
    void readPeer();
    void write(std::uint64_t connection, const QByteArray& bytes);
    void drop();
    Send sendFor(std::uint64_t connection);

    const QString path;
    const Accepts accepts;
    const Opened opened;
    const Closed closed;
    const std::chrono::milliseconds sendTimeout;
    std::weak_ptr<Core> self;

    WakePipe wakePipe;
    std::mutex mutex;
    std::deque<std::function<void()>> work;
    bool stopping = false;

    // Owned by the server's thread.
    int listener = -1;
    // The socket's file once bound, known by its device and inode, so that only this server's
    // own file is taken away as it ends (a later server may have put its own there since).
    QByteArray boundFile;
    dev_t boundDevice = 0;
    ino_t boundInode = 0;
    int peer = -1;
    // Counts accepted peers, so a send function stays bound to its own connection even when a
    // later socket reuses the descriptor number.
    std::uint64_t connection = 0;
};

Server::Core::Core(QString path, Accepts accepts, Opened opened, Closed closed,
                   std::chrono::milliseconds sendTimeout)
    : path(std::move(path)), accepts(std::move(accepts)), opened(std::move(opened)),
      closed(std::move(closed)), sendTimeout(sendTimeout)
{}

Server::Core::~Core()
{
    struct stat status {};
    if (listener >= 0 && ::lstat(boundFile.constData(), &status) == 0 &&
        status.st_dev == boundDevice && status.st_ino == boundInode) {
        ::unlink(boundFile.constData());
    }
    for (int fd : {listener, peer}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void Server::Core::async(std::function<void()> task)
{
    {
        std::lock_guard lock(mutex);
        if (stopping)
            return;
        work.push_back(std::move(task));
    }
    wakePipe.wake();
}

void Server::Core::stop()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wakePipe.wake();
}

void Server::Core::run()
{
    while (true) {
        pollfd fds[3] = {{wakePipe.readEnd(), POLLIN, 0}, {listener, POLLIN, 0}, {peer, POLLIN, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[2].revents != 0 && fds[2].fd == peer)
            readPeer();
        if (fds[1].revents != 0 && fds[1].fd == listener)
            accept();
        if (fds[0].revents != 0) {
            wakePipe.drain();
            std::deque<std::function<void()>> due;
            {
                std::lock_guard lock(mutex);
                if (stopping)
                    return;
                due.swap(work);
            }
            for (const auto& task : due)
                task();
        }
    }
}

void Server::Core::listen()
{
    const QString socket = platform::LocalSocket::place(path);
    const std::optional<QString> folder = privateFolder(socket);
    const std::optional<sockaddr_un> socketAddress = address(socket);
    if (!folder || !socketAddress) {
        Log::error(QStringLiteral("Tavelin Capture keys: no private folder for the channel"));
        return;
    }
    const int fd = platform::LocalSocket::open();
    if (fd < 0)
        return;
    // Accepting never blocks the thread: a connection that vanished leaves nothing to accept.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);

    const QByteArray file = socket.toUtf8();
    ::unlink(file.constData());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&*socketAddress), sizeof(sockaddr_un)) != 0 ||
        ::chmod(file.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 2) != 0) {
        const int error = errno;
        Log::error(QStringLiteral("Tavelin Capture keys: can't listen (%1)").arg(error));
        ::close(fd);
        return;
    }
    struct stat status {};
    if (::lstat(file.constData(), &status) == 0) {
        boundFile = file;
        boundDevice = status.st_dev;
        boundInode = status.st_ino;
    }
    listener = fd;
}

void Server::Core::accept()
{
    const int fd = platform::LocalSocket::accept(listener);
    if (fd < 0)
        return;
    timeval timeout{};
    timeout.tv_sec = static_cast<time_t>(sendTimeout.count() / 1000);
    timeout.tv_usec = static_cast<suseconds_t>((sendTimeout.count() % 1000) * 1000);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));

    if (!accepts || !accepts(fd)) {
        Log::error(
            QStringLiteral("Tavelin Capture keys: refused an app that isn't Tavelin Capture"));
        ::close(fd);
        return;
    }
    drop();
    peer = fd;
    ++connection;
    if (opened)
        opened(sendFor(connection));
}

void Server::Core::readPeer()
{
    // The capture role sends nothing; whatever arrives is discarded. End of file or an error
    // ends the connection.
    char bytes[256];
    const ssize_t count = ::read(peer, bytes, sizeof(bytes));
    if (count > 0 || (count < 0 && (errno == EINTR || errno == EAGAIN)))
        return;
    drop();
}

void Server::Core::write(std::uint64_t target, const QByteArray& bytes)
{
    if (peer < 0 || target != connection)
        return;
    qsizetype done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL: a peer that went away gives an error here, never SIGPIPE.
        const ssize_t count = ::send(peer, bytes.constData() + done,
                                     static_cast<size_t>(bytes.size() - done), MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            // An error, or a peer that took nothing for the whole send time-out.
            drop();
            return;
        }
        done += count;
    }
}

void Server::Core::drop()
{
    if (peer < 0)
        return;
    ::close(peer);
    peer = -1;
    if (closed)
        closed();
}

Server::Send Server::Core::sendFor(std::uint64_t target)
{
    return [weak = self, target](const Press& press) {
        std::optional<QByteArray> bytes = line(press);
        if (!bytes)
            return;
        const std::shared_ptr<Core> core = weak.lock();
        if (!core)
            return;
        Core* server = core.get();
        server->async(
            [server, target, bytes = std::move(*bytes)] { server->write(target, bytes); });
    };
}

Server::Server(QString path, Accepts accepts, Opened opened, Closed closed,
               std::chrono::milliseconds sendTimeout)
    : core_(std::make_shared<Core>(std::move(path), std::move(accepts), std::move(opened),
                                   std::move(closed), sendTimeout))
{
    core_->self = core_;
}

Server::~Server()
{
    if (thread_) {
        core_->stop();
        thread_->wait();
    }
}

void Server::start()
{
    if (thread_ || !core_->wakePipe.isValid())
        return;
    Core* core = core_.get();
    // The thread keeps its state alive for as long as it runs.
    thread_.reset(QThread::create([core = core_] { core->run(); }));
    // Shown as the first 15 bytes by the system.
    thread_->setObjectName(QStringLiteral("Tavelin.CaptureKeys.Server"));
    core->async([core] { core->listen(); });
    thread_->start();
}

const QString& Server::path() const
{
    return core_->path;
}

} // namespace CaptureKeyChannel
