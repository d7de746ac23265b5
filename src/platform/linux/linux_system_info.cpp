#include "platform/linux/linux_system_info.h"

#include <QFile>
#include <QLocale>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform {

LinuxSystemInfo::LinuxSystemInfo(QString productNameFile)
    : productNameFile_(std::move(productNameFile))
{}

QString LinuxSystemInfo::defaultProductNameFile()
{
    return QStringLiteral("/sys/devices/virtual/dmi/id/product_name");
}

std::optional<QString> LinuxSystemInfo::model() const
{
    QFile file(productNameFile_);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The file is a short line; a bound keeps a wrong path from reading something large.
    const QString name = QString::fromUtf8(file.read(256)).trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

QString LinuxSystemInfo::systemVersion() const
{
    return QSysInfo::prettyProductName();
}

QStringList LinuxSystemInfo::preferredLanguages() const
{
    QStringList languages;
    for (QString language : QLocale::system().uiLanguages()) {
        language.replace(QLatin1Char('_'), QLatin1Char('-'));
        // The C and POSIX locales name no language.
        if (language.isEmpty() || language == QLatin1String("C") ||
            language == QLatin1String("POSIX") || languages.contains(language)) {
            continue;
        }
        languages << language;
    }
    return languages;
}

QString LinuxSystemInfo::loginName() const
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name && found->pw_name[0] != '\0') {
        return QString::fromLocal8Bit(found->pw_name);
    }
    return qEnvironmentVariable("USER");
}

} // namespace platform
