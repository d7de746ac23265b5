#pragma once

#include <QString>

// Digests of files as lower-case hexadecimal text, read in chunks of 1 MiB so memory stays
// bounded whatever the size. Any thread.
namespace FileDigest {

enum class Algorithm { md5, sha1, sha256, sha512 };

// A digest, or the system's error number that stopped it (0 with a digest).
struct Result {
    QString hex;
    int error = 0;
    explicit operator bool() const { return error == 0; }
};

// The digest of the file at `path`.
Result ofFile(Algorithm algorithm, const QString& path);
// The digest of everything in the open file `descriptor`, from its first byte to its end,
// whatever its offset (which it leaves where it was): so a file is hashed through the very
// descriptor it was written to, whatever happens to its name meanwhile.
Result ofDescriptor(Algorithm algorithm, int descriptor);

} // namespace FileDigest
