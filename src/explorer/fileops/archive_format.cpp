/*
 * Maps each archive format to its raw name, extension and tool, and finds a format from its raw
 * name by trying `rawValue` on each member of `all`.
 */
#include "explorer/fileops/archive_format.h"

QString ArchiveFormat::rawValue(Value format)
{
    switch (format) {
    case zip:
        return QStringLiteral("zip");
    case sevenZip:
        return QStringLiteral("sevenZip");
    case tarGz:
        return QStringLiteral("tarGz");
    }
    return QString();
}

std::optional<ArchiveFormat::Value> ArchiveFormat::fromRawValue(const QString& raw)
{
    // The match is exact: "sevenZip" is found, "7z" gives none.
    for (Value format : all) {
        if (rawValue(format) == raw)
            return format;
    }
    return std::nullopt;
}

QString ArchiveFormat::extension(Value format)
{
    switch (format) {
    case zip:
        return QStringLiteral("zip");
    case sevenZip:
        return QStringLiteral("7z");
    case tarGz:
        return QStringLiteral("tar.gz");
    }
    return QString();
}

QString ArchiveFormat::tool(Value format)
{
    // Every format but zip gets bsdtar, a newly added one included.
    return format == zip ? QStringLiteral("/usr/bin/zip") : QStringLiteral("/usr/bin/bsdtar");
}
