#include "core/capture_key_channel.h"

#include "core/app_role.h"
#include "core/capture_key_channel_client.h"
#include "core/capture_key_channel_server.h"
#include "core/capture_link.h"
#include "platform/folders.h"
#include "platform/local_socket.h"
#include "platform/peer_identity.h"
#include "platform/platform.h"
#include "platform/suite.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sys/socket.h>
#include <unistd.h>

namespace CaptureKeyChannel {

namespace {

// Both used on the main thread only.
std::unique_ptr<Server>& server()
{
    static std::unique_ptr<Server> server;
    return server;
}

std::unique_ptr<Client>& client()
{
    static std::unique_ptr<Client> client;
    return client;
}

// Counts the servers started and stopped, so the main-thread half of a server's report that
// arrives after it was stopped (or replaced) is dropped. Main thread only.
std::uint64_t& serverGeneration()
{
    static std::uint64_t generation = 0;
    return generation;
}

// Stands for the shell's use of the key feed.
const char shellOwner = 0;

void onMainThread(std::function<void()> work)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

constexpr qsizetype longestLine = 65536;
constexpr size_t longestPath = size_t(platform::LocalSocket::longestPath);

// An integer JSON value, without rounding (a number with a fraction is none).
std::optional<qint64> integer(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const qint64 one = value.toInteger(0);
    const qint64 other = value.toInteger(1);
    if (one != other)
        return std::nullopt;
    return one;
}

std::optional<Press> decode(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const std::optional<qint64> code = integer(object.value(QLatin1String("code")));
    const std::optional<qint64> flags = integer(object.value(QLatin1String("flags")));
    const QJsonValue down = object.value(QLatin1String("down"));
    const QJsonValue typed = object.value(QLatin1String("typed"));
    const QJsonValue characters = object.value(QLatin1String("characters"));
    const QJsonValue layout = object.value(QLatin1String("layout"));
    const QJsonValue time = object.value(QLatin1String("time"));
    if (!code || !flags || *flags < 0 || !down.isBool() || !typed.isString() ||
        !characters.isString() || !time.isDouble()) {
        return std::nullopt;
    }
    // "layout" may be missing or null; anything else but a string spoils the line.
    if (!layout.isUndefined() && !layout.isNull() && !layout.isString())
        return std::nullopt;

    Press press;
    press.code = *code;
    press.flags = static_cast<std::uint64_t>(*flags);
    press.down = down.toBool();
    press.typed = typed.toString();
    press.characters = characters.toString();
    if (layout.isString())
        press.layout = layout.toString();
    press.time = time.toDouble();
    return press;
}

} // namespace

void serve()
{
    if (AppRole::current() == AppRole::capture || server())
        return;
    const QString capture = platform::Suite::captureIdentifier();
    const std::uint64_t generation = ++serverGeneration();
    server() = std::make_unique<Server>(
        socketPath(), [capture](int fd) { return peerIs(capture, fd); },
        [generation](Server::Send send) {
            onMainThread([generation, send = std::move(send)] {
                if (generation == serverGeneration())
                    RecordingKeyFeed::shared().start(&shellOwner, send);
            });
        },
        [generation] {
            onMainThread([generation] {
                if (generation != serverGeneration())
                    return;
                RecordingKeyFeed::shared().stop(&shellOwner);
                // The capture program may have ended: its recording state ends with it.
                CaptureLink::refresh();
            });
        });
    server()->start();
}

void open(Received received)
{
    close();
    const QString shell = platform::Suite::shellIdentifier();
    client() = std::make_unique<Client>(
        socketPath(), [shell](int fd) { return peerIs(shell, fd); }, std::move(received));
    client()->open();
}

void close()
{
    if (!client())
        return;
    client()->close();
    client().reset();
}

void stop()
{
    close();
    if (!server())
        return;
    ++serverGeneration();
    // The server's destructor ends its thread and waits for it.
    server().reset();
    RecordingKeyFeed::shared().stop(&shellOwner);
}

QString socketPath()
{
    return platform::Platform::current().folders().path(platform::Folder::temporary) +
           QStringLiteral("/Tavelin/capture-keys");
}

std::optional<QString> privateFolder(const QString& path)
{
    const QString folder = QFileInfo(path).path();
    if (!platform::LocalSocket::makePrivateFolder(folder))
        return std::nullopt;
    return folder;
}

std::optional<sockaddr_un> address(const QString& path)
{
    const QByteArray bytes = path.toUtf8();
    if (static_cast<size_t>(bytes.size()) > longestPath)
        return std::nullopt;
    sockaddr_un socketAddress{};
    static_assert(sizeof(socketAddress.sun_path) > longestPath);
    socketAddress.sun_family = AF_UNIX;
    std::memcpy(socketAddress.sun_path, bytes.constData(), static_cast<size_t>(bytes.size()));
    return socketAddress;
}

bool peerIs(const QString& identifier, int fd)
{
    const platform::PeerIdentity& identity = platform::Platform::current().peerIdentity();
    const std::optional<platform::PeerIdentity::Peer> peer = identity.peerOf(fd);
    if (!peer || peer->uid != ::geteuid())
        return false;
    return identity.programIdentifierOf(peer->pid) == identifier;
}

std::optional<QByteArray> line(const Press& press)
{
    // JSON has no infinities or NaN.
    if (!std::isfinite(press.time) ||
        press.flags > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
        return std::nullopt;
    }
    QJsonObject object{
        {QLatin1String("code"), static_cast<qint64>(press.code)},
        {QLatin1String("flags"), static_cast<qint64>(press.flags)},
        {QLatin1String("down"), press.down},
        {QLatin1String("typed"), press.typed},
        {QLatin1String("characters"), press.characters},
        {QLatin1String("time"), press.time},
    };
    if (press.layout)
        object.insert(QLatin1String("layout"), *press.layout);
    QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    bytes.append('\n');
    return bytes;
}

QList<Press> presses(QByteArray& buffer)
{
    QList<Press> decoded;
    qsizetype start = 0;
    qsizetype end = 0;
    while ((end = buffer.indexOf('\n', start)) >= 0) {
        if (std::optional<Press> press = decode(buffer.mid(start, end - start)))
            decoded.append(std::move(*press));
        start = end + 1;
    }
    buffer.remove(0, start);
    if (buffer.size() > longestLine)
        buffer.clear();
    return decoded;
}

} // namespace CaptureKeyChannel
