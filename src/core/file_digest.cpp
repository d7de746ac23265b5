/*
 * Hashes files with OpenSSL: ofFile opens the path and lends the descriptor to ofDescriptor, which
 * feeds one digest context chunk by chunk. Failed opens and reads come back as errno values with
 * an empty hex.
 */
#include "core/file_digest.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <unistd.h>

namespace FileDigest {

namespace {

constexpr size_t digestChunkSize = 1024 * 1024;

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

const EVP_MD* digestAlgorithm(Algorithm algorithm)
{
    switch (algorithm) {
    case Algorithm::md5:
        return EVP_md5();
    case Algorithm::sha1:
        return EVP_sha1();
    case Algorithm::sha256:
        return EVP_sha256();
    case Algorithm::sha512:
        return EVP_sha512();
    }
    return nullptr;
}

} // namespace

Result ofDescriptor(Algorithm algorithm, int descriptor)
{
    const std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    // A failed allocation and a failed start both come back as ENOMEM.
    if (!context || EVP_DigestInit_ex(context.get(), digestAlgorithm(algorithm), nullptr) != 1)
        return {{}, ENOMEM};

    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[digestChunkSize]);
    off_t offset = 0;
    for (;;) {
        // pread takes its own offset, so the descriptor's position stays put; it needs a seekable
        // file, and a pipe fails with ESPIPE.
        const ssize_t length = ::pread(descriptor, buffer.get(), digestChunkSize, offset);
        if (length < 0) {
            // The offset has not moved yet, so the retry reads the same bytes.
            if (errno == EINTR)
                continue;
            return {{}, errno};
        }
        if (length == 0)
            break;
        EVP_DigestUpdate(context.get(), buffer.get(), size_t(length));
        offset += length;
    }
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(context.get(), value, &size);
    // Two hex digits a byte: the 32 bytes of SHA-256 give 64 characters.
    return {QString::fromLatin1(
                QByteArray(reinterpret_cast<const char*>(value), int(size)).toHex()),
            0};
}

Result ofFile(Algorithm algorithm, const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return {{}, errno};
    // Any errno is already stored in the result, so close cannot overwrite it.
    Result result = ofDescriptor(algorithm, descriptor);
    ::close(descriptor);
    return result;
}

} // namespace FileDigest
