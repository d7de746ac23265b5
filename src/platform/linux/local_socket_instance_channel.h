#pragma once

#include "platform/instance_channel.h"

class QLocalServer;
class QLocalSocket;

namespace platform {

// Single instances through the user's private temporary folder: the instance of an identifier
// holds an exclusive lock on "<identifier>.lock" and listens on the local socket
// "<identifier>.socket" beside it; later launches connect there and send their URLs as one
// JSON line ({"urls": [...], "activate": bool}), which the instance acknowledges with "ok".
// Where the folder is too deep for a socket named "<identifier>.socket" beside the lock, the
// socket is at the short place of that name (LocalSocket::place), so both ends still find the
// same one. Its folder must be the user's own and closed to others (0700), the socket is 0600,
// and both ends talk only to peers of the same user.
class LocalSocketInstanceChannel final : public InstanceChannel {
    Q_OBJECT
public:
    explicit LocalSocketInstanceChannel(QString folder, QObject* parent = nullptr);
    ~LocalSocketInstanceChannel() override;

    bool claim(const QString& identifier) override;
    bool forward(const QStringList& urls, bool activate) override;
    void release() override;

    // The socket of the identifier last claimed (empty before).
    QString socketPath() const;

    // The longest message taken from a peer, in bytes.
    static constexpr qint64 maximumMessage = 1 << 20;

private:
    QString lockPath() const;
    bool preparePrivateFolder() const;
    void acceptPending();
    void readFrom(QLocalSocket* socket);

    QString folder_;
    QString identifier_;
    int lockDescriptor_ = -1;
    QLocalServer* server_ = nullptr;
};

} // namespace platform
