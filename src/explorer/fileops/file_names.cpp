/*
 * Takes names and paths apart and puts them together as strings, leaving links unresolved.
 */
#include "explorer/fileops/file_names.h"

#include <QDir>
#include <QFileInfo>

namespace FileNames {

Parts split(const QString& name, bool isDirectory)
{
    // No dot gives -1 and a leading dot 0, so `dot <= 0` covers both: ".profile" stays whole.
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

QString absolute(const QString& path)
{
    // cleanPath also drops a trailing slash, without which nameOf would give an empty name.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).path();
}

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

bool isWithin(const QString& path, const QString& item)
{
    if (item == QLatin1String("/"))
        return true;
    // The added slash keeps "/a/bc" from counting as inside "/a/b".
    return path == item || path.startsWith(item + QLatin1Char('/'));
}

} // namespace FileNames
