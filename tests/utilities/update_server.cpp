/*
 * Runs a small HTTPS server inside the test process and makes the keys, certificates and
 * signatures it needs at run time with OpenSSL. The constructor builds an authority, lets it sign
 * a certificate for localhost, hands the results to Qt as PEM text and starts listening. Each
 * connection then goes to serve(), which collects the request head, records the path, looks up the
 * scripted answer and writes it, including the answers that stall, flood or stop short. SigningKey
 * stands apart from the server: tests use it to sign the bytes they publish.
 */
#include "utilities/update_server.h"

#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace utilities_testing {

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using OwnedKey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using OwnedCertificate = std::unique_ptr<X509, X509Free>;

void addExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    // The context names both certificates because some values are computed from them: "hash" is
    // taken from the subject's public key, "keyid" is copied from the issuer's subject key
    // identifier. Both must therefore be in place before the call.
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    X509_add_ext(certificate, extension, -1);
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(extension);
}

// A certificate for `key` named `commonName`, signed by `issuerKey` (itself when no issuer).
OwnedCertificate makeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer,
                                 EVP_PKEY* issuerKey, long serial)
{
    OwnedCertificate certificate(X509_new());
    // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 7 * 86400);
    X509_set_pubkey(certificate.get(), key);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509* signer = issuer ? issuer : certificate.get();
    X509_set_issuer_name(certificate.get(), X509_get_subject_name(signer));
    addExtension(certificate.get(), signer, NID_subject_key_identifier, "hash");
    if (!issuer) {
        addExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(certificate.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(certificate.get(), signer, NID_authority_key_identifier, "keyid");
        addExtension(certificate.get(), signer, NID_ext_key_usage, "serverAuth");
        addExtension(certificate.get(), signer, NID_subject_alt_name,
                     "DNS:localhost,IP:127.0.0.1");
    }
    // Signed last: the signature covers everything set above, and a later change would break it.
    X509_sign(certificate.get(), issuerKey, EVP_sha256());
    return certificate;
}

QByteArray bioText(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The bytes belong to the BIO, so they are copied before the caller frees it.
    return QByteArray(data, int(size));
}

QByteArray certificatePem(X509* certificate)
{
    const std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), certificate);
    return bioText(bio.get());
}

QByteArray keyPem(EVP_PKEY* key)
{
    const std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    return bioText(bio.get());
}

// The largest single write of filler. serve() adds another only while less than four of these, 256
// KiB, are queued.
constexpr qint64 floodChunk = 64 * 1024;

} // namespace

struct SigningKey::Key {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    ~Key() { EVP_PKEY_free(key); }
};

SigningKey::SigningKey() : key_(std::make_unique<Key>()) {}

// Out of line because the unique_ptr can only delete Key where its definition is visible.
SigningKey::~SigningKey() = default;

QByteArray SigningKey::publicKey() const
{
    QByteArray raw(32, '\0');
    size_t size = size_t(raw.size());
    EVP_PKEY_get_raw_public_key(key_->key, reinterpret_cast<unsigned char*>(raw.data()),
                                &size);
    raw.resize(qsizetype(size));
    return raw;
}

QByteArray SigningKey::sign(const QByteArray& message) const
{
    QByteArray signature(64, '\0');
    size_t size = size_t(signature.size());
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Ed25519 does its own hashing, so no digest is named and the whole message goes through one
    // EVP_DigestSign call.
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key_->key);
    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                   reinterpret_cast<const unsigned char*>(message.constData()),
                   size_t(message.size()));
    EVP_MD_CTX_free(context);
    return signature.toBase64();
}

UpdateServer::UpdateServer()
{
    const OwnedKey authorityKey(EVP_EC_gen("P-256"));
    const OwnedCertificate authority =
        makeCertificate(authorityKey.get(), "Tavelin Test Authority", nullptr, authorityKey.get(), 1);
    const OwnedKey serverKey(EVP_EC_gen("P-256"));
    const OwnedCertificate server =
        makeCertificate(serverKey.get(), "localhost", authority.get(), authorityKey.get(), 2);
    authority_ = QSslCertificate(certificatePem(authority.get()));

    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(certificatePem(server.get())));
    configuration.setPrivateKey(QSslKey(keyPem(serverKey.get()), QSsl::Ec));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(configuration);
    QObject::connect(&server_, &QSslServer::pendingConnectionAvailable, &server_, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied. The cast
        // holds because QSslServer queues QSslSocket objects.
        while (QTcpSocket* socket = server_.nextPendingConnection())
            serve(static_cast<QSslSocket*>(socket));
    });
    // No port is given, so the system picks a free one, which url() reads back.
    server_.listen(QHostAddress::LocalHost);
}

UpdateServer::~UpdateServer() = default;

bool UpdateServer::isListening() const
{
    return server_.isListening() && !authority_.isNull();
}

QSslCertificate UpdateServer::authority() const
{
    return authority_;
}

QUrl UpdateServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("https://localhost:%1%2").arg(server_.serverPort()).arg(path));
}

void UpdateServer::answer(const QString& path, Answer answer)
{
    // Replaces an earlier answer for the path. serve() looks it up when the request arrives, so a
    // test can change it between requests.
    answers_.insert(path, std::move(answer));
}

void UpdateServer::serve(QSslSocket* socket)
{
    QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    // Shared by the calls of the handler, since a request head may arrive in several pieces.
    auto request = std::make_shared<QByteArray>();
    QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, request] {
        request->append(socket->readAll());
        // Waits for the blank line that ends the head; the property keeps later bytes from being
        // answered a second time.
        if (!request->contains("\r\n\r\n") || socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        const QList<QByteArray> words = request->left(request->indexOf("\r\n")).split(' ');
        const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
        // Recorded before the answer is chosen, so stalled and unknown paths count as requests
        // too.
        requests_.append(path);
        const Answer answer = answers_.value(path, Answer{404, "not here", {}, false, 0, false});
        if (answer.stalls)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\n" +
                          answer.headers + "Connection: close\r\n";
        // A flood carries no length unless its own headers announce one. An answer that never ends
        // announces 1000 bytes more than it has: 11 bytes of body go out as 1011.
        if (answer.floodBytes == 0)
            head += "Content-Length: " +
                    QByteArray::number(answer.body.size() + (answer.neverEnds ? 1000 : 0)) +
                    "\r\n";
        socket->write(head + "\r\n" + answer.body);
        if (answer.neverEnds)
            return;
        if (answer.floodBytes == 0) {
            // Closes only after the queued bytes have been written.
            socket->disconnectFromHost();
            return;
        }
        // Filler as fast as the client takes it, until it has all been sent or the client goes.
        auto left = std::make_shared<qint64>(answer.floodBytes);
        auto more = [this, socket, left] {
            // Counts both the plain and the encrypted queue, so floodSent_ stays close to what the
            // client has taken and a test can tell how early it gave up.
            while (*left > 0 && socket->encryptedBytesToWrite() + socket->bytesToWrite() <
                                    4 * floodChunk) {
                const qint64 size = std::min(*left, floodChunk);
                socket->write(QByteArray(qsizetype(size), 'x'));
                *left -= size;
                floodSent_ += size;
            }
            if (*left == 0)
                socket->disconnectFromHost();
        };
        QObject::connect(socket, &QSslSocket::encryptedBytesWritten, socket, more);
        more();
    });
}

} // namespace utilities_testing
