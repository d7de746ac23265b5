#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The kinds of archive Compress makes.
class ArchiveFormat final {
public:
    enum Value : std::uint8_t { zip, sevenZip, tarGz };
    static constexpr std::array<Value, 3> all = {zip, sevenZip, tarGz};

    ArchiveFormat() = delete;

    // "zip", "sevenZip", "tarGz".
    static QString rawValue(Value format);
    static std::optional<Value> fromRawValue(const QString& raw);
    // The archive's extension: "zip", "7z", "tar.gz".
    static QString extension(Value format);
    // The tool that makes it, by absolute path.
    static QString tool(Value format);
};
