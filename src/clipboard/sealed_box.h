#pragma once

#include <QByteArray>

#include <optional>

// AES-256-GCM sealed boxes in their combined form: a fresh random 12-byte nonce, the
// ciphertext (as long as the plaintext) and the 16-byte tag; no associated data. Any thread.
namespace SealedBox {

constexpr int keySize = 32;
constexpr int nonceSize = 12;
constexpr int tagSize = 16;
constexpr int overhead = nonceSize + tagSize;

// `count` bytes from the system's secure random source; none when it fails.
std::optional<QByteArray> randomBytes(int count);

// The sealed box of `plaintext` under the 32-byte `key`; none on a wrong key size or a failure
// of the cipher.
std::optional<QByteArray> seal(const QByteArray& plaintext, const QByteArray& key);
// The plaintext of `box`; none when it is shorter than the overhead, the key is not 32 bytes or
// the tag does not verify.
std::optional<QByteArray> open(const QByteArray& box, const QByteArray& key);

} // namespace SealedBox
