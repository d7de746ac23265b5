/*
 * Checks a detached Ed25519 signature with OpenSSL. verify() decodes the Base64 text once and
 * hands the raw bytes to verifiedBy() for each key until one matches. No state is kept between
 * calls.
 */
#include "utilities/update_signature.h"

#include <memory>
#include <openssl/evp.h>

namespace UpdateSignature {

namespace {

constexpr qsizetype ed25519KeySize = 32;
constexpr qsizetype ed25519SignatureSize = 64;

// These deleters let the OpenSSL objects be released on every return path of verifiedBy().
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct VerifyContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

bool verifiedBy(const QByteArray& message, const QByteArray& signature, const QByteArray& publicKey)
{
    if (publicKey.size() != ed25519KeySize)
        return false;
    const std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(publicKey.constData()),
        size_t(publicKey.size())));
    const std::unique_ptr<EVP_MD_CTX, VerifyContextFree> context(EVP_MD_CTX_new());
    // No digest is named because Ed25519 does its own hashing; the message therefore goes in whole
    // through the one-shot call below.
    if (!key || !context ||
        EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only 1 means a match: 0 is a mismatch and negative values are errors, which would count as
    // true in a plain boolean test.
    return EVP_DigestVerify(context.get(),
                            reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char*>(message.constData()),
                            size_t(message.size())) == 1;
}

} // namespace

bool verify(const QByteArray& message, const QByteArray& signature,
            const QList<QByteArray>& publicKeys)
{
    // Strict decoding rejects any stray character, so a trailing newline has to be trimmed first.
    const auto decoded = QByteArray::fromBase64Encoding(signature.trimmed(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != ed25519SignatureSize)
        return false;
    for (const QByteArray& key : publicKeys) {
        if (verifiedBy(message, decoded.decoded, key))
            return true;
    }
    // Also the result for an empty key list.
    return false;
}

} // namespace UpdateSignature
