#include "explorer/panes/file_hasher.h"

#include <QFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <unistd.h>

namespace FileHasher {

namespace {

constexpr size_t chunkSize = 1024 * 1024;

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextFree>;

// An open file, closed at the end of its scope (a failure to close a read changes nothing).
struct OpenFile {
    int fd;
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

const EVP_MD* algorithm(HashKind::Value kind)
{
    switch (kind) {
    case HashKind::md5:
        return EVP_md5();
    case HashKind::sha1:
        return EVP_sha1();
    case HashKind::sha256:
        return EVP_sha256();
    case HashKind::sha512:
        return EVP_sha512();
    }
    return nullptr;
}

} // namespace

FileResult<QString> digest(HashKind::Value kind, const QString& path)
{
    const OpenFile file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        return FileOpError::system(errno);

    DigestContext context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), algorithm(kind), nullptr) != 1)
        return FileOpError::system(ENOMEM);

    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[chunkSize]);
    for (;;) {
        const ssize_t length = ::read(file.fd, buffer.get(), chunkSize);
        if (length < 0) {
            if (errno == EINTR)
                continue;
            return FileOpError::system(errno);
        }
        if (length == 0)
            break;
        EVP_DigestUpdate(context.get(), buffer.get(), size_t(length));
    }
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(context.get(), value, &size);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(value), int(size)).toHex());
}

QFuture<FileResult<QString>> compute(HashKind::Value kind, const QString& path)
{
    return QtConcurrent::run(QThreadPool::globalInstance(),
                             [kind, path] { return digest(kind, path); });
}

} // namespace FileHasher
