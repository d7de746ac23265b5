#include "platform/linux/local_socket_instance_channel.h"

#include "platform/local_socket.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int forwardTimeoutMs = 5000;
constexpr int peerIdleTimeoutMs = 5000;

// Whether the process at the other end of a connected local socket runs as this user.
bool peerIsThisUser(qintptr descriptor)
{
    struct ucred credentials {};
    socklen_t length = sizeof(credentials);
    if (descriptor < 0 ||
        ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof(credentials))
        return false;
    return credentials.uid == ::getuid();
}

// Identifiers become file names: only letters, digits, dots, dashes and underscores.
bool isSafeIdentifier(const QString& identifier)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]*$"));
    return pattern.match(identifier).hasMatch();
}

struct Message {
    QStringList urls;
    bool activate = false;
};

std::optional<Message> parse(const QByteArray& line)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue urls = object.value(QLatin1String("urls"));
    const QJsonValue activate = object.value(QLatin1String("activate"));
    if (!urls.isArray() || !activate.isBool())
        return std::nullopt;
    Message message;
    message.activate = activate.toBool();
    for (const QJsonValue& url : urls.toArray()) {
        if (!url.isString())
            return std::nullopt;
        message.urls << url.toString();
    }
    return message;
}

// Whether some process holds the lock at `path`.
bool isLockHeld(const QByteArray& path)
{
    const int descriptor = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool held = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    ::close(descriptor);
    return held;
}

} // namespace

LocalSocketInstanceChannel::LocalSocketInstanceChannel(QString folder, QObject* parent)
    : InstanceChannel(parent), folder_(QDir::cleanPath(std::move(folder)))
{}

LocalSocketInstanceChannel::~LocalSocketInstanceChannel()
{
    release();
}

void LocalSocketInstanceChannel::release()
{
    // The socket goes first, so no later launch connects to an instance that is ending.
    delete server_;
    server_ = nullptr;
    if (lockDescriptor_ >= 0)
        ::close(lockDescriptor_);
    lockDescriptor_ = -1;
}

QString LocalSocketInstanceChannel::lockPath() const
{
    return folder_ + QLatin1Char('/') + identifier_ + QLatin1String(".lock");
}

QString LocalSocketInstanceChannel::socketPath() const
{
    if (identifier_.isEmpty())
        return {};
    return LocalSocket::place(folder_ + QLatin1Char('/') + identifier_ + QLatin1String(".socket"));
}

bool LocalSocketInstanceChannel::preparePrivateFolder() const
{
    return LocalSocket::makePrivateFolder(folder_);
}

bool LocalSocketInstanceChannel::claim(const QString& identifier)
{
    // A claim may be tried again after it failed, never after it succeeded.
    Q_ASSERT(lockDescriptor_ < 0 && !server_);
    // Without a safe place for the lock and the socket the program runs on alone.
    if (!isSafeIdentifier(identifier) || !preparePrivateFolder()) {
        qWarning("Single instance: no private folder at %s; running without one",
                 qPrintable(folder_));
        return true;
    }
    identifier_ = identifier;
    // A socket whose name is too long beside the lock is in a private folder of its own.
    const QString socketFolder = QFileInfo(socketPath()).path();
    if (socketFolder != folder_ && !LocalSocket::makePrivateFolder(socketFolder)) {
        qWarning("Single instance: no private folder at %s; running without one",
                 qPrintable(socketFolder));
        identifier_.clear();
        return true;
    }
    const QByteArray lockPath = QFile::encodeName(this->lockPath());
    const int descriptor = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        qWarning("Single instance: cannot open %s; running without one", lockPath.constData());
        return true;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return false; // another instance holds it
    }
    lockDescriptor_ = descriptor;

    // Holding the lock, any socket left behind belongs to an instance that has ended.
    const QString path = socketPath();
    QLocalServer::removeServer(path);
    server_ = new QLocalServer(this);
    if (!server_->listen(path)) {
        qWarning("Single instance: cannot listen on %s: %s", qPrintable(path),
                 qPrintable(server_->errorString()));
        return true;
    }
    ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR);
    connect(server_, &QLocalServer::newConnection, this,
            &LocalSocketInstanceChannel::acceptPending);
    return true;
}

void LocalSocketInstanceChannel::acceptPending()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // A peer that says nothing is not kept waiting for.
        QTimer::singleShot(peerIdleTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        readFrom(socket);
    }
}

void LocalSocketInstanceChannel::readFrom(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > maximumMessage) {
            socket->abort();
            socket->deleteLater();
        }
        return;
    }
    const std::optional<Message> message = parse(socket->readLine(maximumMessage + 1));
    if (!message) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    // The acknowledgement leaves at once: the receiver may well end right after this message.
    socket->write("ok\n");
    socket->flush();
    socket->disconnectFromServer();
    emit urlsReceived(message->urls, message->activate);
}

bool LocalSocketInstanceChannel::forward(const QStringList& urls, bool activate)
{
    if (identifier_.isEmpty() || lockDescriptor_ >= 0)
        return false;
    const QDeadlineTimer deadline(forwardTimeoutMs);
    QLocalSocket socket;
    // The instance may hold the lock a moment before it listens.
    for (;;) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(int(qMax<qint64>(deadline.remainingTime(), 1))))
            break;
        // Nobody to wait for once the instance has ended.
        if (deadline.hasExpired() || !isLockHeld(QFile::encodeName(lockPath())))
            return false;
        QThread::msleep(20);
    }
    if (!peerIsThisUser(socket.socketDescriptor()))
        return false;

    QJsonObject object;
    object.insert(QLatin1String("urls"), QJsonArray::fromStringList(urls));
    object.insert(QLatin1String("activate"), activate);
    socket.write(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
    QByteArray reply;
    while (!reply.contains('\n')) {
        if (deadline.hasExpired() ||
            !socket.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1)))) {
            reply += socket.readAll();
            break;
        }
        reply += socket.readAll();
    }
    return reply.startsWith("ok\n");
}

} // namespace platform
