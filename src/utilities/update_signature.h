#pragma once

#include <QByteArray>
#include <QList>

// The detached signature of the update manifest: a 64-byte Ed25519 signature over the manifest's
// exact bytes, in Base64 (white space around it allowed).
namespace UpdateSignature {

// Whether `signature` is a valid signature of `message` by one of `publicKeys` (each the 32 raw
// bytes of an Ed25519 public key; others are passed over). False for anything malformed.
bool verify(const QByteArray& message, const QByteArray& signature,
            const QList<QByteArray>& publicKeys);

} // namespace UpdateSignature
