#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The digests the checksum tool offers. A kind's label is also its stored name.
class HashKind final {
public:
    enum Value : std::uint8_t { md5, sha1, sha256, sha512 };
    static constexpr std::array<Value, 4> all = {md5, sha1, sha256, sha512};

    HashKind() = delete;

    // "MD5", "SHA-1", "SHA-256", "SHA-512".
    static QString label(Value kind);
    // The kind of a label, matched exactly.
    static std::optional<Value> fromLabel(const QString& label);
    // The digest's length in bytes: 16, 20, 32, 64.
    static int digestLength(Value kind);
};
