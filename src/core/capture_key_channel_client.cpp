#include "core/capture_key_channel_client.h"

#include "core/wake_pipe.h"
#include "platform/local_socket.h"

#include <QThread>

#include <atomic>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace CaptureKeyChannel {

struct Client::Core {
    Core(QString path, Accepts accepts, Received received, std::chrono::milliseconds retryInterval);
    ~Core();

    void wake();
    // The client's thread.
    void run();
    void connect();
    void readSome();
    void disconnect();

    const QString path;
    const Accepts accepts;
    const Received received;
    const std::chrono::milliseconds retryInterval;

    WakePipe wakePipe;
    std::atomic<bool> closed = false;

    // Owned by the client's thread.
    int fd = -1;
    QByteArray buffer;
};

Client::Core::Core(QString path, Accepts accepts, Received received,
                   std::chrono::milliseconds retryInterval)
    : path(std::move(path)), accepts(std::move(accepts)), received(std::move(received)),
      retryInterval(retryInterval)
{}

Client::Core::~Core()
{
    disconnect();
}

void Client::Core::wake()
{
    wakePipe.wake();
}

void Client::Core::run()
{
    using Clock = std::chrono::steady_clock;
    // The first attempt is at once; then one every interval, ignored while connected.
    Clock::time_point nextTry = Clock::now();
    while (!closed) {
        Clock::time_point now = Clock::now();
        if (now >= nextTry) {
            connect();
            now = Clock::now();
            nextTry = std::max(nextTry + retryInterval, now);
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextTry - now);
        pollfd fds[2] = {{wakePipe.readEnd(), POLLIN, 0}, {fd, POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(wait.count())) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents != 0)
            wakePipe.drain();
        if (!closed && fds[1].revents != 0 && fds[1].fd == fd)
            readSome();
    }
    disconnect();
}

void Client::Core::connect()
{
    if (closed || fd >= 0)
        return;
    const std::optional<sockaddr_un> socketAddress = address(platform::LocalSocket::place(path));
    if (!socketAddress)
        return;
    const int socket = platform::LocalSocket::open();
    if (socket < 0)
        return;
    // Bounds the wait of a connection to a server whose backlog is full.
    timeval timeout{};
    timeout.tv_sec = 1;
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    // A missing or refused server is tried again at the next tick, without a log line.
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&*socketAddress),
                  sizeof(sockaddr_un)) != 0 ||
        !accepts || !accepts(socket)) {
        ::close(socket);
        return;
    }
    fd = socket;
    buffer.clear();
}

void Client::Core::readSome()
{
    char bytes[4096];
    const ssize_t count = ::read(fd, bytes, sizeof(bytes));
    if (count < 0 && errno == EINTR)
        return;
    if (count <= 0) {
        disconnect();
        return;
    }
    buffer.append(bytes, count);
    const QList<Press> decoded = presses(buffer);
    for (const Press& press : decoded) {
        if (received)
            received(press);
    }
}

void Client::Core::disconnect()
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    buffer.clear();
}

Client::Client(QString path, Accepts accepts, Received received,
               std::chrono::milliseconds retryInterval)
    : core_(std::make_shared<Core>(std::move(path), std::move(accepts), std::move(received),
                                   retryInterval))
{}

Client::~Client()
{
    close();
    // Destroyed by its own thread: the thread ends once this returns and then deletes itself.
    if (thread_ && QThread::currentThread() == thread_.get()) {
        QThread* running = thread_.release();
        QObject::connect(running, &QThread::finished, running, &QObject::deleteLater);
    }
}

void Client::open()
{
    if (thread_ || core_->closed || !core_->wakePipe.isValid())
        return;
    // The thread keeps its state alive for as long as it runs.
    thread_.reset(QThread::create([core = core_] { core->run(); }));
    // Shown as the first 15 bytes by the system.
    thread_->setObjectName(QStringLiteral("Tavelin.CaptureKeys.Client"));
    thread_->start();
}

void Client::close()
{
    core_->closed = true;
    core_->wake();
    // From the client's own thread (a `received` that closes it) the loop ends on its return.
    if (thread_ && QThread::currentThread() != thread_.get())
        thread_->wait();
}

const QString& Client::path() const
{
    return core_->path;
}

} // namespace CaptureKeyChannel
