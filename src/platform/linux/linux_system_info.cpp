#include "platform/linux/linux_system_info.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// A short text file's first `limit` bytes, trimmed of blanks and of the zero bytes the device
// tree ends its strings with; empty when it cannot be read.
QString readShortText(const QString& path, qint64 limit = 256)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.read(limit);
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes).trimmed();
}

// One os-release value: quoted in double or single quotes (with backslash escapes in double
// quotes), or bare.
QString unquoted(QByteArray value)
{
    value = value.trimmed();
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
        return QString::fromUtf8(value.mid(1, value.size() - 2));
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return QString::fromUtf8(value);
    QByteArray text;
    for (qsizetype i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == '\\' && i + 2 < value.size())
            ++i;
        text += value[i];
    }
    return QString::fromUtf8(text);
}

// The maker named by a processor description's first "vendor_id" (x86) or "CPU implementer"
// (ARM) line; empty when it names none.
QString processorMaker(const QByteArray& cpuInfo)
{
    static const QHash<QByteArray, QString> x86{
        {"GenuineIntel", QStringLiteral("Intel")},
        {"AuthenticAMD", QStringLiteral("AMD")},
        {"HygonGenuine", QStringLiteral("Hygon")},
        {"CentaurHauls", QStringLiteral("Centaur")},
        {"Shanghai", QStringLiteral("Zhaoxin")},
        {"GenuineTMx86", QStringLiteral("Transmeta")},
        {"TransmetaCPU", QStringLiteral("Transmeta")},
    };
    static const QHash<int, QString> arm{
        {0x41, QStringLiteral("Arm")},           {0x42, QStringLiteral("Broadcom")},
        {0x43, QStringLiteral("Cavium")},        {0x46, QStringLiteral("Fujitsu")},
        {0x48, QStringLiteral("HiSilicon")},     {0x4e, QStringLiteral("NVIDIA")},
        {0x50, QStringLiteral("Applied Micro")}, {0x51, QStringLiteral("Qualcomm")},
        {0x53, QStringLiteral("Samsung")},       {0x56, QStringLiteral("Marvell")},
        {0x61, QStringLiteral("Apple")},         {0x69, QStringLiteral("Intel")},
        {0xc0, QStringLiteral("Ampere")},
    };
    for (const QByteArray& line : cpuInfo.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (value.isEmpty())
            continue;
        if (key == "vendor_id")
            return x86.value(value, QString::fromUtf8(value));
        if (key == "CPU implementer") {
            bool ok = false;
            const int code = value.toInt(&ok, 0);
            if (!ok)
                continue;
            return arm.value(code,
                             QStringLiteral("implementer 0x%1").arg(code, 2, 16, QLatin1Char('0')));
        }
    }
    return {};
}

} // namespace

LinuxSystemInfo::Files LinuxSystemInfo::systemFiles()
{
    return {
        QStringLiteral("/sys/devices/virtual/dmi/id/product_name"),
        QStringLiteral("/sys/firmware/devicetree/base/model"),
        {QStringLiteral("/etc/os-release"), QStringLiteral("/usr/lib/os-release")},
        QStringLiteral("/proc/cpuinfo"),
    };
}

LinuxSystemInfo::LinuxSystemInfo(Files files) : files_(std::move(files)) {}

QString LinuxSystemInfo::osRelease(const QString& key) const
{
    for (const QString& path : files_.osRelease) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The file is a few short lines; a bound keeps a wrong path from reading something large.
        const QByteArray content = file.read(64 * 1024);
        const QByteArray wanted = key.toUtf8() + '=';
        for (const QByteArray& line : content.split('\n')) {
            if (line.startsWith(wanted))
                return unquoted(line.mid(wanted.size()));
        }
        return {};
    }
    return {};
}

QString LinuxSystemInfo::systemName() const
{
    const QString name = osRelease(QStringLiteral("NAME"));
    // What os-release itself takes when it names nothing.
    return name.isEmpty() ? QStringLiteral("Linux") : name;
}

QString LinuxSystemInfo::systemVersion() const
{
    for (const char* key : {"VERSION", "VERSION_ID", "BUILD_ID"}) {
        const QString version = osRelease(QString::fromLatin1(key));
        if (!version.isEmpty())
            return version;
    }
    return {};
}

QString LinuxSystemInfo::machineKind() const
{
    return QStringLiteral("Machine");
}

std::optional<QString> LinuxSystemInfo::model() const
{
    for (const QString& path : {files_.productName, files_.deviceTreeModel}) {
        const QString name = readShortText(path);
        if (!name.isEmpty())
            return name;
    }
    return std::nullopt;
}

QString LinuxSystemInfo::processorKind() const
{
    QByteArray cpuInfo;
    QFile file(files_.cpuInfo);
    // The maker is named in the first processor's lines; many processors make a long file.
    if (file.open(QIODevice::ReadOnly))
        cpuInfo = file.read(64 * 1024);
    const QString maker = processorMaker(cpuInfo);
    const QString architecture = QSysInfo::currentCpuArchitecture();
    if (maker.isEmpty())
        return architecture;
    return architecture.isEmpty() ? maker : maker + QStringLiteral(" (") + architecture + ')';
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

namespace {

// One field of this user's entry in the user database; empty when there is none.
QByteArray userEntryField(char* passwd::*field)
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->*field)
        return QByteArray(found->*field);
    return {};
}

} // namespace

QString LinuxSystemInfo::loginName() const
{
    const QByteArray name = userEntryField(&passwd::pw_name);
    if (!name.isEmpty())
        return QString::fromLocal8Bit(name);
    return qEnvironmentVariable("USER");
}

QString LinuxSystemInfo::loginShell() const
{
    const QByteArray shell = userEntryField(&passwd::pw_shell);
    if (shell.startsWith('/'))
        return QFile::decodeName(shell);
    return QStringLiteral("/bin/sh");
}

} // namespace platform
