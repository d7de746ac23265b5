#include "platform/linux/plist_user_defaults.h"

#include "platform/property_list.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace platform {

PlistUserDefaults::PlistUserDefaults(QString folder, QString standardDomain)
    : UserDefaults(std::move(standardDomain)), folder_(QDir::cleanPath(std::move(folder)))
{
}

QString PlistUserDefaults::fileForDomain(const QString& name) const
{
    return folder_ + QLatin1Char('/') + name + QLatin1String(".plist");
}

std::optional<QVariantMap> PlistUserDefaults::persistentDomain(const QString& name) const
{
    if (!isValidDomainName(name))
        return std::nullopt;
    QFile file(fileForDomain(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return PropertyList::decode(file.readAll());
}

bool PlistUserDefaults::setPersistentDomain(const QVariantMap& values, const QString& name)
{
    if (!isValidDomainName(name))
        return false;
    const auto data = PropertyList::encode(values);
    if (!data)
        return false;
    if (!QDir().mkpath(folder_))
        return false;
    QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QSaveFile file(fileForDomain(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (file.write(*data) != data->size())
        return false;
    return file.commit();
}

bool PlistUserDefaults::removePersistentDomain(const QString& name)
{
    if (!isValidDomainName(name))
        return false;
    QFile file(fileForDomain(name));
    return !file.exists() || file.remove();
}

} // namespace platform
