#include "explorer/fileops/file_names.h"

namespace FileNames {

Parts split(const QString& name, bool isDirectory)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (isDirectory || dot <= 0 || dot == name.size() - 1)
        return {name, QString(), false};
    return {name.left(dot), name.mid(dot + 1), true};
}

QString join(const Parts& parts, const QString& infix)
{
    return parts.hasExtension ? parts.base + infix + QLatin1Char('.') + parts.extension
                              : parts.base + infix;
}

QString child(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace FileNames
