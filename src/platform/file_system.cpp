#include "platform/file_system.h"

namespace platform {

QString numberedName(const QString& name, int number, bool isDirectory)
{
    const QString suffix = QLatin1Char(' ') + QString::number(number);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (isDirectory || dot <= 0 || dot == name.size() - 1)
        return name + suffix;
    return name.left(dot) + suffix + name.mid(dot);
}

} // namespace platform
