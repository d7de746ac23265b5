/*
 * Encrypts and authenticates byte arrays with AES-256-GCM through OpenSSL. seal lays a box out as
 * nonce, ciphertext and tag, and open cuts it at the same sizes, so the two must change together.
 * A failed step gives none, and open returns plaintext only once the tag has matched.
 */
#include "clipboard/sealed_box.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>

namespace {

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

auto* bytes(QByteArray& array)
{
    return reinterpret_cast<unsigned char*>(array.data());
}
// Goes through constData, so a shared array is not copied merely to be read.
auto* bytes(const QByteArray& array)
{
    return reinterpret_cast<const unsigned char*>(array.constData());
}

} // namespace

namespace SealedBox {

std::optional<QByteArray> randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    if (RAND_bytes(bytes(out), count) != 1)
        return std::nullopt;
    return out;
}

std::optional<QByteArray> seal(const QByteArray& plaintext, const QByteArray& key)
{
    // OpenSSL takes these lengths as int, so the plaintext and the overhead together have to fit
    // in INT_MAX.
    if (key.size() != keySize || plaintext.size() > INT_MAX - overhead)
        return std::nullopt;
    // A nonce must not repeat under one key, or GCM loses its protection, so each call draws a new
    // random one.
    const auto nonce = randomBytes(nonceSize);
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!nonce || !context)
        return std::nullopt;
    QByteArray box(nonceSize + plaintext.size() + tagSize, Qt::Uninitialized);
    std::copy(nonce->begin(), nonce->end(), box.begin());
    unsigned char* out = bytes(box) + nonceSize;
    int written = 0;
    int finalWritten = 0;
    // The order matters: the nonce length is set after the cipher is chosen and before the nonce
    // is handed over, and the tag can be fetched only after the final step.
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) != 1
        || EVP_EncryptInit_ex(context.get(), nullptr, nullptr, bytes(key), bytes(*nonce)) != 1
        || EVP_EncryptUpdate(context.get(), out, &written, bytes(plaintext),
                             int(plaintext.size())) != 1
        || EVP_EncryptFinal_ex(context.get(), out + written, &finalWritten) != 1
        || written + finalWritten != plaintext.size()
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagSize,
                               out + plaintext.size()) != 1)
        return std::nullopt;
    return box;
}

std::optional<QByteArray> open(const QByteArray& box, const QByteArray& key)
{
    if (key.size() != keySize || box.size() < overhead)
        return std::nullopt;
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context)
        return std::nullopt;
    // An empty plaintext gives a box of exactly `overhead` bytes, so the length can be 0 here.
    const int length = int(box.size()) - overhead;
    const unsigned char* nonce = bytes(box);
    const unsigned char* ciphertext = nonce + nonceSize;
    QByteArray tag = box.right(tagSize);
    QByteArray plaintext(length, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    // The tag is set before the final step, which compares it. Until that step succeeds the
    // decrypted bytes are unverified and must not leave this function.
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, nonceSize, nullptr) != 1
        || EVP_DecryptInit_ex(context.get(), nullptr, nullptr, bytes(key), nonce) != 1
        || EVP_DecryptUpdate(context.get(), bytes(plaintext), &written, ciphertext, length) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagSize, bytes(tag)) != 1
        || EVP_DecryptFinal_ex(context.get(), bytes(plaintext) + written, &finalWritten) != 1
        || written + finalWritten != length)
        return std::nullopt;
    return plaintext;
}

} // namespace SealedBox
