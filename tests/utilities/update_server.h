#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslServer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace utilities_testing {

// An Ed25519 signing key made for one test.
class SigningKey {
public:
    SigningKey();
    ~SigningKey();
    SigningKey(const SigningKey&) = delete;
    SigningKey& operator=(const SigningKey&) = delete;

    // The 32 raw bytes of the public key.
    QByteArray publicKey() const;
    // The Base64 of the 64-byte signature of `message`.
    QByteArray sign(const QByteArray& message) const;

private:
    struct Key;
    std::unique_ptr<Key> key_;
};

// What the server answers for one path.
struct Answer {
    int status = 200;
    QByteArray body;
    // Extra header lines, each ending in "\r\n".
    QByteArray headers;
    // Reads the request and never answers.
    bool stalls = false;
    // Sends this many bytes of filler without a length after the headers.
    qint64 floodBytes = 0;
    // Announces more than the body, sends the body and then nothing, never closing.
    bool neverEnds = false;
};

// An HTTPS server on the loopback, whose certificate for "localhost" a certificate authority made
// for the test signed. Each connection takes one GET and is closed after its answer. Paths
// without an answer get 404. Main thread; answers while the event loop turns.
class UpdateServer {
public:
    UpdateServer();
    ~UpdateServer();

    bool isListening() const;
    // The test's certificate authority, for the client to trust.
    QSslCertificate authority() const;
    QUrl url(const QString& path) const;
    void answer(const QString& path, Answer answer);
    // The paths asked for, in order.
    const QStringList& requests() const { return requests_; }
    // Filler bytes sent so far.
    qint64 floodSent() const { return floodSent_; }

private:
    void serve(QSslSocket* socket);

    QSslServer server_;
    QSslCertificate authority_;
    QHash<QString, Answer> answers_;
    QStringList requests_;
    qint64 floodSent_ = 0;
};

} // namespace utilities_testing
